// Matrix34: products with aliased arguments, transforms and their inverses, row scaling, and
// the quaternion and fixed-formula rotation builders against independently built rotations.
#include "core/Matrix34.h"

#include "core/MathTables.h"
#include "core/Quaternion.h"
#include "tests/core/RotationCheck.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace rotation_check;

// Fills all twelve entries with differing values, so a swapped row or column changes the result.
// For base 1, m[1][2] is 1 + 0.37 - 1.22 + 0.026 = 0.176. The result is not a rotation, so it does
// not suit the rigid inverse tests.
Matrix34 Sample(float base) {
    Matrix34 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = base + 0.37f * i - 0.61f * j + 0.013f * i * j;
        }
    }
    return r;
}

// A rotation about a tilted axis plus a translation.
Matrix34 Rigid() {
    // This axis has length 3 and must be brought to unit length before it is passed on: it becomes
    // (1/3, 2/3, -2/3).
    Vector3 axis(1.0f, 2.0f, -2.0f);
    axis.Normalize();
    Matrix34 r = Matrix34::Identity;
    r.SetFromQuaternion(Quaternion::FromAxisAngle(axis, 0.7f));
    r.m[0][3] = 3.0f;
    r.m[1][3] = -1.0f;
    r.m[2][3] = 0.5f;
    return r;
}

// Compares the bytes, which is stricter than comparing floats: 0 and -0 differ here. It suits
// results that must come from the same arithmetic, not merely lie close together.
bool Identical(const Matrix34& a, const Matrix34& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectNear(const Vector3& v, const Vector3& expected) {
    EXPECT_NEAR(v.x, expected.x, 1e-5f);
    EXPECT_NEAR(v.y, expected.y, 1e-5f);
    EXPECT_NEAR(v.z, expected.z, 1e-5f);
}

TEST(Matrix34, MultiplyComposesRotationAndTranslation) {
    const Matrix34 a = Sample(1.0f);
    const Matrix34 b = Sample(-0.5f);
    Matrix34 r;
    r.Multiply(a, b);
    const Vector3 p(0.3f, -1.2f, 2.0f);
    // (a b) p = a (b p)
    ExpectNear(r.Transform(p), a.Transform(b.Transform(p)));
}

TEST(Matrix34, MultiplyWithAliasedResult) {
    const Matrix34 a = Sample(1.0f);
    const Matrix34 b = Sample(-0.5f);
    Matrix34 separate;
    separate.Multiply(a, b);
    Matrix34 square;
    square.Multiply(a, a);

    // When the result is also an operand, writing entries straight into it would spoil values
    // still needed for later ones. Each form of aliasing must therefore give the very bytes of a
    // product written to a separate matrix.
    Matrix34 left = a;
    left.Multiply(left, b);
    EXPECT_TRUE(Identical(left, separate));
    Matrix34 right = b;
    right.Multiply(a, right);
    EXPECT_TRUE(Identical(right, separate));
    Matrix34 both = a;
    both.Multiply(both, both);
    EXPECT_TRUE(Identical(both, square));
}

TEST(Matrix34, RigidInverseUndoesTheTransform) {
    const Matrix34 m = Rigid();
    const Vector3 p(1.0f, 2.0f, 3.0f);
    // The inverse relies on the rotation part being orthonormal, which Rigid provides. Transform
    // and InverseTransform include the translation, while Rotate and InverseRotate are paired
    // separately without it.
    ExpectNear(m.InverseTransform(m.Transform(p)), p);
    ExpectNear(m.InverseRotate(m.Rotate(p)), p);

    Matrix34 inverse;
    m.GetRigidInverse(inverse);
    ExpectNear(inverse.Transform(m.Transform(p)), p);
    Matrix34 product;
    // The inverse times the matrix must be the identity with no translation left, checked in two
    // parts because SameRotation covers only the rotation.
    product.Multiply(inverse, m);
    EXPECT_TRUE(SameRotation(product, Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1e-6));
    ExpectNear(Vector3(product.m[0][3], product.m[1][3], product.m[2][3]), Vector3::Zero);

    // Inverting in place, by either method, must match the bytes of the separate result, so source
    // entries may not be overwritten while they are still needed.
    Matrix34 inPlace = m;
    inPlace.InvertRigid();
    EXPECT_TRUE(Identical(inPlace, inverse));
    Matrix34 self = m;
    self.GetRigidInverse(self);
    EXPECT_TRUE(Identical(self, inverse));
}

TEST(Matrix34, RowScaling) {
    const Matrix34 in = Sample(2.0f);
    const Vector3 s(2.0f, -1.0f, 0.5f);
    const float factor[3] = {2.0f, -1.0f, 0.5f};

    Matrix34 scaled = in;
    scaled.ScaleRows(s);
    // A different base makes the kept translation recognisable: out.m[1][3] starts at 7.579, while
    // the input has 0.579 there, which scaling by -1 would turn into -0.579.
    Matrix34 out = Sample(9.0f);
    ScaleMatrixRows(out, s, in);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(scaled.m[i][j], in.m[i][j] * factor[i]);
            EXPECT_EQ(out.m[i][j], in.m[i][j] * factor[i]);
        }
        EXPECT_EQ(scaled.m[i][3], in.m[i][3] * factor[i]) << "ScaleRows scales the translation";
        EXPECT_EQ(out.m[i][3], Sample(9.0f).m[i][3]) << "ScaleMatrixRows keeps out's translation";
    }
}

TEST(Matrix34, FromQuaternion) {
    Matrix34 m = Sample(4.0f);
    // A zero tolerance demands the exact identity. The matrix starts out as a sample, so all nine
    // rotation entries have to be written, while the translation stays as it was.
    m.SetFromQuaternion(Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(SameRotation(m, Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.0));
    EXPECT_EQ(m.m[1][3], Sample(4.0f).m[1][3]);

    const double angle = 1.1;
    for (int axis = 0; axis < 3; ++axis) {
        // The comparisons convert to 1 or 0, so axis 1 gives the unit vector (0, 1, 0).
        Vector3 unit(axis == 0, axis == 1, axis == 2);
        const Quaternion q = Quaternion::FromAxisAngle(unit, float(angle));
        QuaternionToMatrix(m, q);
        EXPECT_TRUE(SameRotation(m, AxisTurn(axis, angle), 1e-6)) << "axis " << axis;
        // The length of the quaternion does not matter.
        m.SetFromQuaternion(Quaternion{q.x * 3, q.y * 3, q.z * 3, q.w * 3});
        EXPECT_TRUE(SameRotation(m, AxisTurn(axis, angle), 1e-6)) << "axis " << axis;
    }

    // A zero quaternion has no length to divide by, and the identity is expected for it. The
    // matrix still holds the turn about Z from the loop, so leaving it untouched would fail.
    m.SetFromQuaternion(Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(SameRotation(m, Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.0));
}

TEST(Matrix34, FromAnglesIsYawPitchAndReversedRoll) {
    ASSERT_TRUE(InitMathTables());
    const int32_t cases[][3] = {
        {0, 0, 0}, {300, 0, 0}, {0, 700, 0}, {0, 0, 900}, {123, -456, 2789}};
    for (const auto& c : cases) {
        Matrix34 m = Matrix34::Identity;
        m.SetFromAngles(c[0], c[1], c[2]);
        // The rightmost turn acts first: the third angle about Z with its sign reversed, then the
        // first about X, then the second about Y. For {0, 0, 900} the result is a turn of about
        // -79.1 degrees about Z.
        const Rotation expected = AxisTurn(1, StepsToRadians(c[1], 4096)) *
                                  AxisTurn(0, StepsToRadians(c[0], 4096)) *
                                  AxisTurn(2, -StepsToRadians(c[2], 4096));
        EXPECT_TRUE(SameRotation(m, expected, 1e-5)) << c[0] << ", " << c[1] << ", " << c[2];
        EXPECT_TRUE(IsProperRotation(m, 1e-5));
    }
}

} // namespace
