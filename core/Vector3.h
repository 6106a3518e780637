// The 3D vector of the engine and the editors: three 32-bit floats, used for points and
// directions alike. Trivially copyable, so records holding it keep their layout.
#pragma once

struct Vector3 {
    float x, y, z;

    Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3& operator+=(const Vector3& o);
    Vector3& operator-=(const Vector3& o);
    Vector3& operator*=(float s);

    Vector3 operator+(const Vector3& o) const;
    Vector3 operator-(const Vector3& o) const;
    Vector3 operator*(float s) const;
    Vector3 operator/(float s) const;

    // this x other.
    Vector3 Cross(const Vector3& o) const;
    float Dot(const Vector3& o) const;
    float Length() const;

    // Divides by the length; a vector of length exactly 0 is left unchanged.
    void Normalize();

    // True when the distance to point is at most radius.
    bool IsWithin(const Vector3& point, float radius) const;

    // True when the distance to other is more than 1e-6.
    bool Differs(const Vector3& o) const;

    static const Vector3 AxisX;
    static const Vector3 AxisY;
    static const Vector3 AxisZ;
    // Two zero vectors, one read as a point and one as a direction; both stay (0, 0, 0).
    static const Vector3 Origin;
    static const Vector3 Zero;
};

// out = in divided by its length. NOTE: unlike Normalize, the zero vector is not caught; the
// caller makes sure in has a length.
void NormalizeVector(Vector3& out, const Vector3& in);

// out = a + (b - a) * t.
void VectorLerp(Vector3& out, const Vector3& a, const Vector3& b, float t);
