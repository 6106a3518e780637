// Matrix34 products, transforms, rigid inverses and the rotation builders that do not depend on
// an axis order (Euler orders are in EulerAngles.cpp).
#include "core/Matrix34.h"

#include "core/MathTables.h"
#include "core/Quaternion.h"

// Does the arithmetic of 3 x 4 matrices, with the absent fourth row taken as 0 0 0 1. Points get
// rotation and translation, directions the rotation alone. The inverse functions use the transpose
// in place of a true inverse, so they hold for unscaled rotations only. The builders from a
// quaternion or angles write just the 3 x 3 part, so a fresh matrix needs its translation set
// separately. SetFromAngles also needs the 4096-step table built first.
const Matrix34 Matrix34::Identity = {{
    {1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f, 0.0f},
}};

void Matrix34::SetIdentity() {
    *this = Identity;
}

void Matrix34::Multiply(const Matrix34& a, const Matrix34& b) {
    // Built aside first: this may be a or b.
    Matrix34 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
        // a turns b's translation and then adds its own, so the product applies b to a point first
        // and a second.
        r.m[i][3] =
            a.m[i][0] * b.m[0][3] + a.m[i][1] * b.m[1][3] + a.m[i][2] * b.m[2][3] + a.m[i][3];
    }
    *this = r;
}

Vector3 Matrix34::Transform(const Vector3& p) const {
    return Vector3(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                   m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                   m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

Vector3 Matrix34::Rotate(const Vector3& v) const {
    return Vector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                   m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                   m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

// Reads the columns where Rotate reads the rows, which multiplies by the transpose. It does not
// undo a scale: with 2 on the diagonal, v comes back doubled, not halved.
Vector3 Matrix34::InverseRotate(const Vector3& v) const {
    return Vector3(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
                   m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                   m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z);
}

Vector3 Matrix34::InverseTransform(const Vector3& p) const {
    // The translation was added last by Transform, so it has to come off before the rotation is
    // undone.
    return InverseRotate(Vector3(p.x - m[0][3], p.y - m[1][3], p.z - m[2][3]));
}

void Matrix34::GetRigidInverse(Matrix34& out) const {
    Matrix34 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = m[j][i];
        }
    }
    // From R^T (R p + t) + t' = p follows t' = -R^T t. This still reads the source matrix, so out,
    // which may be the same one, is assigned only at the end.
    const Vector3 t = InverseRotate(Vector3(m[0][3], m[1][3], m[2][3]));
    r.m[0][3] = -t.x;
    r.m[1][3] = -t.y;
    r.m[2][3] = -t.z;
    out = r;
}

void Matrix34::InvertRigid() {
    GetRigidInverse(*this);
}

void Matrix34::ScaleRows(const Vector3& s) {
    const float factor[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i) {
        // Column 3 is included, so the result equals scaling a point after the old transform.
        for (int j = 0; j < 4; ++j) {
            m[i][j] *= factor[i];
        }
    }
}

void ScaleMatrixRows(Matrix34& out, const Vector3& s, const Matrix34& in) {
    const float factor[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i) {
        // Stops before the translation column. Each element depends only on its own counterpart,
        // so out and in may be the same matrix.
        for (int j = 0; j < 3; ++j) {
            out.m[i][j] = in.m[i][j] * factor[i];
        }
    }
}

void Matrix34::SetFromQuaternion(const Quaternion& q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Dividing by the squared length normalises without a square root. For (0, 0, 2, 0), n = 4 and
    // s = 0.5, so zs = 1 and the diagonal becomes -1, -1, 1: a half turn about Z. For the zero
    // quaternion s = 0 leaves the identity.
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xs = q.x * s;
    const float ys = q.y * s;
    const float zs = q.z * s;
    m[0][0] = 1.0f - (q.y * ys + q.z * zs);
    m[0][1] = q.x * ys - q.w * zs;
    m[0][2] = q.x * zs + q.w * ys;
    m[1][0] = q.x * ys + q.w * zs;
    m[1][1] = 1.0f - (q.x * xs + q.z * zs);
    m[1][2] = q.y * zs - q.w * xs;
    m[2][0] = q.x * zs - q.w * ys;
    m[2][1] = q.y * zs + q.w * xs;
    m[2][2] = 1.0f - (q.x * xs + q.y * ys);
}

void QuaternionToMatrix(Matrix34& out, const Quaternion& q) {
    out.SetFromQuaternion(q);
}

void Matrix34::SetFromAngles(int32_t a, int32_t b, int32_t c) {
    const float ca = TableCos(a);
    const float sa = TableSin(a);
    const float cb = TableCos(b);
    const float sb = TableSin(b);
    const float cc = TableCos(c);
    const float sc = TableSin(c);
    // The nine elements are the product Ry(b) * Rx(a) * Rz(-c): a vector turns by -c about Z
    // first, then by a about X, then by b about Y. With a = b = 0 and c = 1024, the X axis goes to
    // -Y.
    m[0][0] = cc * cb - sc * sb * sa;
    m[0][1] = sb * sa * cc + sc * cb;
    m[0][2] = sb * ca;
    m[1][0] = -sc * ca;
    m[1][1] = cc * ca;
    m[1][2] = -sa;
    m[2][0] = -sc * sa * cb - sb * cc;
    m[2][1] = sa * cc * cb - sc * sb;
    m[2][2] = cb * ca;
}
