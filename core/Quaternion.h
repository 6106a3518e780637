// Rotations as quaternions, their axis-angle form and the interpolation between them that
// gesture playback uses.
#pragma once

#include "core/Vector3.h"

// Axis and angle in radians, in the order VRML writes a rotation.
struct AxisAngle {
    float x, y, z;
    float angle;
};

// x, y, z the vector part and w the scalar part; a unit quaternion is a rotation.
struct Quaternion {
    float x, y, z, w;

    // axis must be a unit vector; angle in radians.
    static Quaternion FromAxisAngle(const Vector3& axis, float angle);

    // The angle is in (-pi, pi]; a turn past pi is given as its negative, about the same axis.
    // Rotations within about 0.5 degrees of none give angle 0 and the normalised vector part
    // (0, 1, 0 when there is none) as axis.
    void ToAxisAngle(AxisAngle& out) const;
};

// Spherical interpolation along the shorter arc; nearly equal rotations are blended linearly
// without renormalising. out may be q1 or q2.
void QuaternionSlerp(Quaternion& out, const Quaternion& q1, const Quaternion& q2, float t);
