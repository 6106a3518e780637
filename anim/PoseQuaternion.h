// The quaternion steps the pose solver is made of, (x, y, z, w) with Hamilton products.
#pragma once

#include "core/Quaternion.h"
#include "core/Vector3.h"

constexpr Quaternion QUATERNION_IDENTITY = {0.0f, 0.0f, 0.0f, 1.0f};

Quaternion QuaternionProduct(const Quaternion& a, const Quaternion& b);
Quaternion QuaternionConjugate(const Quaternion& q);
// Identity when the squared length is 0.
Quaternion NormalizeQuaternion(const Quaternion& q);
// v turned by the unit quaternion q.
Vector3 QuaternionApply(const Quaternion& q, const Vector3& v);
// The turn from a onto b, (a x b, a . b + 1) after normalising b, not normalised; identity when
// |b| < 0.0001.
Quaternion ShortestArc(const Vector3& a, const Vector3& b);
inline Quaternion QuaternionFromVectors(const Vector3& a, const Vector3& b) {
    return ShortestArc(a, b);
}
// Half of the rotation; rotations within 0.0001 of none are left as they are.
Quaternion QuaternionHalf(const Quaternion& q);
// The twist about a unit bone whose vector part is s x bone: (s bone, w) normalised.
Quaternion TwistAbout(const Vector3& bone, float s, float w);
// Splits q into swing x twist: the swing turns about an axis perpendicular to u, the twist about
// the unit axis v, with the twist's w not negative. False, writing nothing, when q does not
// tell the two apart (a turn about an axis perpendicular to both u and v's plane, or none).
bool SplitSwingTwist(const Quaternion& q, const Vector3& u, const Vector3& v, Quaternion& swing,
                     Quaternion& twist);
// The turn about an axis perpendicular to pole that carries from onto to; identity when from
// and to are the same or no such turn exists.
Quaternion TurnAboutPerpendicular(const Vector3& pole, const Vector3& from, const Vector3& to);
