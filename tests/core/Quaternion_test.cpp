// Quaternion to axis-angle and slerp: identity, the angle past a half turn, the shorter arc,
// a quaternion against its negation, and the linear fallback.
#include "core/Quaternion.h"

#include "core/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds rotations from an axis and an angle, runs them through the conversion or the slerp, and
// compares the components. The comparison includes the sign, so a quaternion and its negation
// count as different although they turn the same way; the slerp tests use this to fix which of the
// two comes out. A tolerance of 0 asks for exactly equal components.
void ExpectQuaternion(const Quaternion& q, const Quaternion& expected, float tolerance) {
    EXPECT_NEAR(q.x, expected.x, tolerance);
    EXPECT_NEAR(q.y, expected.y, tolerance);
    EXPECT_NEAR(q.z, expected.z, tolerance);
    EXPECT_NEAR(q.w, expected.w, tolerance);
}

// Takes degrees and returns radians: 180 gives MATH_PI.
float Degrees(float d) {
    return d * MATH_PI / 180.0f;
}

// The angle comes back within half a turn either way: 270 becomes -90 and 200 becomes -160 about
// the same axis. A turn of -60 has a positive w, so it returns as +60 about the opposite axis.
// Both identities have no axis to normalise and report +Y with angle 0.
TEST(Quaternion, ToAxisAngle) {
    // The axis has to be of unit length, because the expected result is compared with its
    // components directly.
    Vector3 tilted(1.0f, -1.0f, 2.0f);
    tilted.Normalize();
    struct Case {
        const char* name;
        Quaternion q;
        AxisAngle expected;
    } cases[] = {
        {"identity", {0, 0, 0, 1}, {0, 1, 0, 0}},
        {"negated identity", {0, 0, 0, -1}, {0, 1, 0, 0}},
        {"270 about +Y",
         Quaternion::FromAxisAngle(Vector3::AxisY, Degrees(270)),
         {0, 1, 0, Degrees(-90)}},
        {"90 about +X",
         Quaternion::FromAxisAngle(Vector3::AxisX, Degrees(90)),
         {1, 0, 0, Degrees(90)}},
        {"-60 about tilted",
         Quaternion::FromAxisAngle(tilted, Degrees(-60)),
         {-tilted.x, -tilted.y, -tilted.z, Degrees(60)}},
        {"200 about +Z",
         Quaternion::FromAxisAngle(Vector3::AxisZ, Degrees(200)),
         {0, 0, 1, Degrees(-160)}},
        // Under about half a degree: no angle, the axis only normalised.
        {"tiny turn", {0.002f, 0.0f, 0.0f, 0.999998f}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        AxisAngle out{};
        c.q.ToAxisAngle(out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-4f) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-4f) << c.name;
        EXPECT_NEAR(out.z, c.expected.z, 1e-4f) << c.name;
        EXPECT_NEAR(out.angle, c.expected.angle, 1e-4f) << c.name;
    }
}

TEST(QuaternionSlerp, EndpointsAndMidpoint) {
    const Quaternion identity{0, 0, 0, 1};
    const Quaternion quarter = Quaternion::FromAxisAngle(Vector3::AxisZ, Degrees(90));
    Quaternion out;
    QuaternionSlerp(out, identity, quarter, 0.0f);
    ExpectQuaternion(out, identity, 1e-6f);
    QuaternionSlerp(out, identity, quarter, 1.0f);
    ExpectQuaternion(out, quarter, 1e-6f);
    QuaternionSlerp(out, identity, quarter, 0.5f);
    ExpectQuaternion(out, Quaternion::FromAxisAngle(Vector3::AxisZ, Degrees(45)), 1e-6f);
    // Equal inputs have an angle of 0 between them, where slerp's division by the sine has no
    // value. The result must still be exact.
    QuaternionSlerp(out, identity, identity, 0.3f);
    ExpectQuaternion(out, identity, 0.0f);
}

TEST(QuaternionSlerp, TakesTheShorterArc) {
    const Quaternion identity{0, 0, 0, 1};
    const Quaternion quarter = Quaternion::FromAxisAngle(Vector3::AxisZ, Degrees(90));
    // The same rotation as quarter, but with a negative dot product against the identity. Without
    // turning the sign, the halfway point would be a turn of -135 degrees about Z instead of 45.
    const Quaternion negated{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
    Quaternion out;
    QuaternionSlerp(out, identity, negated, 0.5f);
    ExpectQuaternion(out, Quaternion::FromAxisAngle(Vector3::AxisZ, Degrees(45)), 1e-6f);
}

TEST(QuaternionSlerp, AgainstItsNegationStaysPut) {
    Vector3 axis(0.0f, 3.0f, 4.0f);
    axis.Normalize();
    const Quaternion q = Quaternion::FromAxisAngle(axis, 1.3f);
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    // The dot product is -1 here. Blending without a sign change would cancel to zero at t = 0.5,
    // since 0.5q - 0.5q = 0; with it both ends are q, and each t must return q.
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        Quaternion out;
        QuaternionSlerp(out, q, negated, t);
        ExpectQuaternion(out, q, 1e-6f);
    }
}

TEST(QuaternionSlerp, NearlyEqualBlendsLinearly) {
    const Quaternion q1{0.0f, 0.0f, 0.0f, 1.0f};
    // Close enough to q1 that the plain weights 1 - t and t are expected: x is a quarter of 0.001.
    // EXPECT_EQ leaves no room for the sine weights to differ.
    const Quaternion q2{0.001f, 0.0f, 0.0f, 0.9999995f};
    Quaternion out;
    QuaternionSlerp(out, q1, q2, 0.25f);
    EXPECT_EQ(out.x, 0.75f * q1.x + 0.25f * q2.x);
    EXPECT_EQ(out.w, 0.75f * q1.w + 0.25f * q2.w);
}

// The result may be the same object as either input, so an input component has to be read before
// that component of the result is written. Each direction starts from a fresh copy, because the
// call overwrites it.
TEST(QuaternionSlerp, ResultMayAliasAnInput) {
    const Quaternion q1 = Quaternion::FromAxisAngle(Vector3::AxisX, 0.4f);
    const Quaternion q2 = Quaternion::FromAxisAngle(Vector3::AxisY, 1.2f);
    Quaternion separate;
    QuaternionSlerp(separate, q1, q2, 0.6f);
    Quaternion first = q1;
    QuaternionSlerp(first, first, q2, 0.6f);
    ExpectQuaternion(first, separate, 0.0f);
    Quaternion second = q2;
    QuaternionSlerp(second, q1, second, 0.6f);
    ExpectQuaternion(second, separate, 0.0f);
}

} // namespace
