#include "anim/PoseQuaternion.h"

#include <cmath>

namespace {

constexpr float TINY_VECTOR = 0.0001f;
constexpr float NEARLY_NONE = 0.9999f;

} // namespace

Quaternion QuaternionProduct(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion QuaternionConjugate(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

Quaternion NormalizeQuaternion(const Quaternion& q) {
    const float squared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (squared == 0.0f) {
        return QUATERNION_IDENTITY;
    }
    const float inverse = 1.0f / std::sqrt(squared);
    return {q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

Vector3 QuaternionApply(const Quaternion& q, const Vector3& v) {
    const Quaternion p = {v.x, v.y, v.z, 0.0f};
    const Quaternion r = QuaternionProduct(QuaternionProduct(q, p), QuaternionConjugate(q));
    return Vector3(r.x, r.y, r.z);
}

Quaternion ShortestArc(const Vector3& a, const Vector3& b) {
    const float length = b.Length();
    if (length < TINY_VECTOR) {
        return QUATERNION_IDENTITY;
    }
    const Vector3 unit(b.x / length, b.y / length, b.z / length);
    const Vector3 axis = a.Cross(unit);
    return {axis.x, axis.y, axis.z, a.Dot(unit) + 1.0f};
}

Quaternion QuaternionHalf(const Quaternion& q) {
    if (std::fabs(q.w) >= NEARLY_NONE) {
        return q;
    }
    const float angle = std::acos(q.w);
    const float factor = std::sin(angle * 0.5f) / std::sin(angle);
    return NormalizeQuaternion({q.x * factor, q.y * factor, q.z * factor, factor * (q.w + 1.0f)});
}

Quaternion TwistAbout(const Vector3& bone, float s, float w) {
    return NormalizeQuaternion({s * bone.x, s * bone.y, s * bone.z, w});
}
