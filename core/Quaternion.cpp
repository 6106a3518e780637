// Quaternion conversions and slerp in 32-bit floats.
#include "core/Quaternion.h"

#include "core/MathConstants.h"

#include <cmath>

// Converts between axis-angle and quaternion form through the half angle, and blends two
// quaternions by sine weights; inputs are taken as unit length and not normalised here.
Quaternion Quaternion::FromAxisAngle(const Vector3& axis, float angle) {
    const float half = angle / 2.0f;
    const float s = std::sin(half);
    return Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAxisAngle(AxisAngle& out) const {
    // Near w = 1 or -1 the sine below nears zero and could not be divided by; a w rounded past 1
    // also stays out of acos.
    if (std::fabs(w) >= 0.99999f) {
        Vector3 axis(x, y, z);
        if (axis.Length() == 0.0f) {
            axis = Vector3::AxisY;
        } else {
            axis.Normalize();
        }
        out = AxisAngle{axis.x, axis.y, axis.z, 0.0f};
        return;
    }
    const float theta = std::acos(w);
    const float s = std::sin(theta);
    float angle = 2.0f * theta;
    // With w = -0.5, theta is 120 degrees and angle 240, which becomes -120.
    if (angle > MATH_PI) {
        angle -= MATH_TWO_PI;
    }
    out = AxisAngle{x / s, y / s, z / s, angle};
}

void QuaternionSlerp(Quaternion& out, const Quaternion& q1, const Quaternion& q2, float t) {
    float c = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    float sign = 1.0f;
    // q2 and its negation are the same rotation; a negative dot product means the negation is
    // nearer.
    if (c < 0.0f) {
        c = -c;
        sign = -1.0f;
    }
    float w1;
    float w2;
    if (1.0f - c >= 1e-6f) {
        const float theta = std::acos(c);
        const float s = std::sin(theta);
        w1 = std::sin(theta - theta * t) / s;
        w2 = std::sin(theta * t) / s;
    } else {
        w1 = 1.0f - t;
        w2 = t;
    }
    w2 *= sign;
    out = Quaternion{w1 * q1.x + w2 * q2.x, w1 * q1.y + w2 * q2.y, w1 * q1.z + w2 * q2.z,
                     w1 * q1.w + w2 * q2.w};
}
