// The 3 x 4 matrix of the engine: a 3 x 3 rotation (possibly scaled) and a translation column,
// twelve 32-bit floats in three rows. A point transforms as p' = R p + t (column vectors);
// element (row i, column j) is float 4i + j and the translation of row i is float 4i + 3.
#pragma once

#include "core/Vector3.h"

#include <cstdint>

struct Quaternion;
struct EulerAngles;

struct Matrix34 {
    float m[3][4];

    void SetIdentity();

    // this = a * b. Any of this, a and b may be the same matrix.
    void Multiply(const Matrix34& a, const Matrix34& b);

    Vector3 Transform(const Vector3& p) const; // R p + t
    Vector3 Rotate(const Vector3& v) const; // R v
    Vector3 InverseRotate(const Vector3& v) const; // R^T v
    Vector3 InverseTransform(const Vector3& p) const; // R^T (p - t)

    // The inverse of a rotation plus translation (rotation R^T, translation -R^T t); wrong for a
    // scaled rotation. out may be this.
    void GetRigidInverse(Matrix34& out) const;
    void InvertRigid();

    // Row i, translation included, times component i of s.
    void ScaleRows(const Vector3& s);

    // The rotation part from a quaternion of any length (the zero quaternion gives the
    // identity); the translation is kept.
    void SetFromQuaternion(const Quaternion& q);

    // The rotation part from 32768-step Euler angles and their order code; translation kept.
    void SetFromEuler(const EulerAngles& angles);

    // The rotation part from three 4096-step angles by the preset frames' fixed formula;
    // translation kept.
    void SetFromAngles(int32_t a, int32_t b, int32_t c);

    static const Matrix34 Identity;
};

// out's rotation rows = in's rotation rows times s.x, s.y, s.z; out's own translation is kept.
void ScaleMatrixRows(Matrix34& out, const Vector3& s, const Matrix34& in);

// The same as out.SetFromQuaternion(q).
void QuaternionToMatrix(Matrix34& out, const Quaternion& q);
