/*
 * Composes, halves and splits rotations held as (x, y, z, w), and turns vectors by them. In a
 * QuaternionProduct the right factor turns first, as the q p conjugate(q) of QuaternionApply
 * implies. No state is kept between calls. ShortestArc leaves its result unnormalised, so it has
 * to go through NormalizeQuaternion before a step that expects a unit quaternion, such as
 * QuaternionApply or QuaternionHalf.
 */
#include "anim/PoseQuaternion.h"

#include <cmath>

namespace {

constexpr float TINY_VECTOR = 0.0001f;
constexpr float NEARLY_NONE = 0.9999f;
constexpr float UNDEFINED_SPLIT = 1e-7f;
constexpr float SAME_DIRECTION = 1e-6f;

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
    // The conjugate is the inverse only for a unit q; any other q also scales the result by its
    // squared length.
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
    // With a of unit length, (sin t, cos t + 1) is parallel to (sin t/2, cos t/2), so no
    // trigonometry is needed. For a = (1, 0, 0) and b = (0, 2, 0) this gives (0, 0, 1, 1), a
    // quarter turn about z once normalised.
    return {axis.x, axis.y, axis.z, a.Dot(unit) + 1.0f};
}

Quaternion QuaternionHalf(const Quaternion& q) {
    // Keeps sin(angle) below away from zero; w = 0.9999 is a turn of about 1.6 degrees.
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

bool SplitSwingTwist(const Quaternion& q, const Vector3& u, const Vector3& v, Quaternion& swing,
                     Quaternion& twist) {
    // swing = q x conjugate(twist) with twist = (sin h v, cos h); its vector part is
    // perpendicular to u when tan h = (qv . u) / (qw (v . u) + (qv x v) . u).
    const Vector3 qv(q.x, q.y, q.z);
    const float num = qv.Dot(u);
    const float den = q.w * v.Dot(u) + qv.Cross(v).Dot(u);
    // With both near zero atan2 would take its angle from rounding noise.
    if (std::fabs(num) < UNDEFINED_SPLIT && std::fabs(den) < UNDEFINED_SPLIT) {
        return false;
    }
    const float half = std::atan2(num, den);
    float s = std::sin(half);
    float c = std::cos(half);
    // Negating all four components keeps the same rotation, and swing is computed afterwards, so
    // swing x twist still gives q.
    if (c < 0.0f) {
        s = -s;
        c = -c;
    }
    twist = {s * v.x, s * v.y, s * v.z, c};
    swing = QuaternionProduct(q, QuaternionConjugate(twist));
    return true;
}

Quaternion TurnAboutPerpendicular(const Vector3& pole, const Vector3& from, const Vector3& to) {
    // A turn about n keeps n . from, so n is perpendicular to to - from as well as to the pole.
    Vector3 n = pole.Cross(to - from);
    if (n.Length() < SAME_DIRECTION) {
        if ((to - from).Length() < SAME_DIRECTION) {
            return QUATERNION_IDENTITY;
        }
        // Here to - from runs along the pole, so every axis perpendicular to the pole qualifies;
        // this one is perpendicular to from too.
        n = pole.Cross(from);
        if (n.Length() < SAME_DIRECTION) {
            return QUATERNION_IDENTITY;
        }
    }
    n.Normalize();
    // Only the parts perpendicular to n turn, so the signed angle is measured between those.
    const Vector3 a = from - n * from.Dot(n);
    const Vector3 b = to - n * to.Dot(n);
    const float angle = std::atan2(n.Dot(a.Cross(b)), a.Dot(b));
    const float s = std::sin(angle * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)};
}
