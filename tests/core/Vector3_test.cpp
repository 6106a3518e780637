// Vector3: the zero-length and distance boundaries, and the products' orientation.
#include "core/Vector3.h"

#include <gtest/gtest.h>

namespace {

// Checks Vector3 against values worked out by hand, comparing each component within a few float
// steps. Exact comparison is kept for the zero vector, where a division by the length would give
// NaN.
void ExpectVector(const Vector3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(Vector3, NormalizeLeavesTheZeroVectorAlone) {
    Vector3 zero(0.0f, 0.0f, 0.0f);
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);

    // The length is 5, so the components become 3/5 and -4/5.
    Vector3 v(3.0f, 0.0f, -4.0f);
    v.Normalize();
    ExpectVector(v, 0.6f, 0.0f, -0.8f);

    Vector3 out;
    NormalizeVector(out, Vector3(0.0f, 2.0f, 0.0f));
    ExpectVector(out, 0.0f, 1.0f, 0.0f);
}

TEST(Vector3, CrossFollowsTheRightHand) {
    ExpectVector(Vector3::AxisX.Cross(Vector3::AxisY), 0.0f, 0.0f, 1.0f);
    ExpectVector(Vector3::AxisY.Cross(Vector3::AxisZ), 1.0f, 0.0f, 0.0f);
    ExpectVector(Vector3::AxisZ.Cross(Vector3::AxisX), 0.0f, 1.0f, 0.0f);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    ExpectVector(Vector3(1, 2, 3).Cross(Vector3(4, 5, 6)), -3.0f, 6.0f, -3.0f);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).Dot(Vector3(4, -5, 6)), 12.0f);
}

TEST(Vector3, DistanceTests) {
    const Vector3 p(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(p.IsWithin(Vector3(1.0f, 4.0f, 5.0f), 5.0f)); // exactly on the sphere
    EXPECT_FALSE(p.IsWithin(Vector3(1.0f, 4.0f, 5.0f), 4.999f));
    EXPECT_FALSE(p.Differs(p));
    // The sum rounds to the next float above 1, so the vectors are not bit-equal and the tolerance
    // decides.
    EXPECT_FALSE(p.Differs(Vector3(1.0f, 1.0f, 1.0f + 1e-7f)));
    EXPECT_TRUE(p.Differs(Vector3(1.0f, 1.0f, 1.0f + 1e-5f)));
}

TEST(Vector3, ArithmeticAndLerp) {
    Vector3 v(1.0f, 2.0f, 3.0f);
    v += Vector3(1.0f, 1.0f, 1.0f);
    v -= Vector3(0.5f, 0.0f, 0.0f);
    // (1, 2, 3) has become (1.5, 3, 4) here, and doubles to (3, 6, 8).
    v *= 2.0f;
    ExpectVector(v, 3.0f, 6.0f, 8.0f);
    ExpectVector(v / 2.0f - Vector3(1, 1, 1) * 0.5f + Vector3::AxisZ, 1.0f, 2.5f, 4.5f);

    Vector3 out;
    VectorLerp(out, Vector3(0, 10, -2), Vector3(4, 20, 2), 0.25f);
    ExpectVector(out, 1.0f, 12.5f, -1.0f);
    // The output is also the start vector, so writing it must not disturb the interpolation.
    VectorLerp(out, out, Vector3::Zero, 1.0f);
    ExpectVector(out, 0.0f, 0.0f, 0.0f);
}

} // namespace
