// Vector3 arithmetic in 32-bit floats, evaluated in the order written.
#include "core/Vector3.h"

#include <cmath>

// The constexpr constructor with literal arguments makes these constants ready before any run-time
// initialiser runs, so other static objects may use them while being built.
const Vector3 Vector3::AxisX{1.0f, 0.0f, 0.0f};
const Vector3 Vector3::AxisY{0.0f, 1.0f, 0.0f};
const Vector3 Vector3::AxisZ{0.0f, 0.0f, 1.0f};
const Vector3 Vector3::Origin{0.0f, 0.0f, 0.0f};
const Vector3 Vector3::Zero{0.0f, 0.0f, 0.0f};

Vector3& Vector3::operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}

Vector3& Vector3::operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
}

Vector3& Vector3::operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

Vector3 Vector3::operator+(const Vector3& o) const {
    return Vector3(x + o.x, y + o.y, z + o.z);
}

Vector3 Vector3::operator-(const Vector3& o) const {
    return Vector3(x - o.x, y - o.y, z - o.z);
}

Vector3 Vector3::operator*(float s) const {
    return Vector3(x * s, y * s, z * s);
}

Vector3 Vector3::operator/(float s) const {
    return Vector3(x / s, y / s, z / s);
}

// Right-handed order: AxisX x AxisY gives (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0) = AxisZ, and swapping
// the operands flips the sign.
Vector3 Vector3::Cross(const Vector3& o) const {
    return Vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

float Vector3::Dot(const Vector3& o) const {
    return x * o.x + y * o.y + z * o.z;
}

float Vector3::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

void Vector3::Normalize() {
    const float length = Length();
    // Without this test 0 / 0 would fill the vector with NaN.
    if (length == 0.0f) {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
}

bool Vector3::IsWithin(const Vector3& point, float radius) const {
    return (*this - point).Length() <= radius;
}

bool Vector3::Differs(const Vector3& o) const {
    return (*this - o).Length() > 1e-6f;
}

void NormalizeVector(Vector3& out, const Vector3& in) {
    const float length = in.Length();
    // The length and the temporary are both finished before out is written, so out and in may be
    // the same vector.
    out = Vector3(in.x / length, in.y / length, in.z / length);
}

void VectorLerp(Vector3& out, const Vector3& a, const Vector3& b, float t) {
    // t is not clamped: 0 gives a, 0.5 the midpoint, and 2 a point as far beyond b as b is from a.
    out = Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
