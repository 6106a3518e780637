/*
 * Checks the camera's lens, its frame and the view matrix built from them. The field of view is
 * kept as a half angle in 4096ths of a turn, set either from a focal length or from degrees.
 * SetAngles, Turn and AimAtTarget change the angles, and the frame is the transpose of the pitch,
 * yaw, roll product. BuildViewMatrix then inverts that frame and scales its rows.
 */
#include "core/scene/Camera.h"

#include "../RotationCheck.h"
#include "core/MathTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using rotation_check::AxisTurn;
using rotation_check::Rotation;
using rotation_check::StepsToRadians;

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(InitMathTables()); }
};

TEST_F(CameraTest, NewCameraIsANinetyDegreeViewAtTheOrigin) {
    Camera camera;
    // 512 of 4096 steps is 45 degrees, half of the ninety-degree view.
    EXPECT_EQ(camera.halfFov, 512);
    EXPECT_NEAR(camera.GetFocalLength(), 21.6f, 1e-4f);
    EXPECT_EQ(camera.flags, BODY_NODE_TOP_LEVEL);
    EXPECT_EQ(camera.parent, &RootSentinelNode);
    EXPECT_EQ(camera.meshNode, nullptr);
    for (int32_t cursor : camera.keyCursor) {
        EXPECT_EQ(cursor, 0);
    }
}

TEST_F(CameraTest, LensAndAngleGiveTruncatedHalfFields) {
    struct Case {
        bool byFocalLength;
        float value;
        int32_t expected;
    };
    // A lens gives atan(21.6 / f): for 50 this is 23.36 degrees, or 265.83 steps, cut to 265.
    // Degrees are halved first: 60 gives 30 / 360 * 4096 = 341.33, cut to 341.
    const Case cases[] = {
        {true, 35.0f, 360}, // 360.45
        {true, 50.0f, 265}, // 265.83
        {true, 21.6f, 512}, {false, 90.0f, 512}, {false, 60.0f, 341}, {false, 45.5f, 258},
    };
    for (const Case& c : cases) {
        Camera camera;
        if (c.byFocalLength) {
            camera.SetFocalLength(c.value);
        } else {
            camera.SetFieldOfView(c.value);
        }
        EXPECT_EQ(camera.halfFov, c.expected) << c.value;
    }
}

TEST_F(CameraTest, FrameIsTheTransposeOfPitchYawRoll) {
    const int angles[][3] = {
        {0, 0, 0}, {0, 1024, 0}, {300, 0, 0}, {0, 0, -700}, {250, -1300, 3000}, {-4100, 5000, 9},
    };
    for (const auto& a : angles) {
        Camera camera;
        camera.position = Vector3(1, 2, 3);
        camera.SetAngles(float(a[0]), float(a[1]), float(a[2]));
        // The order is x, y, z here, unlike the body nodes, whose yaw comes before pitch.
        const Rotation r = AxisTurn(0, StepsToRadians(a[0], 4096)) *
                           AxisTurn(1, StepsToRadians(a[1], 4096)) *
                           AxisTurn(2, StepsToRadians(a[2], 4096));
        Rotation transposed;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                transposed.m[i][j] = r.m[j][i];
            }
        }
        EXPECT_TRUE(rotation_check::SameRotation(camera.local, transposed, 2e-3))
            << a[0] << ", " << a[1] << ", " << a[2];
        // SetAngles also copies the position into the frame, so position must be set before it.
        EXPECT_EQ(camera.local.m[2][3], 3.0f);
    }
}

// Pins the signs: the untransposed turn would have 1 at the end of row 0 and -1 at the start of
// row 2.
TEST_F(CameraTest, QuarterYawRows) {
    Camera camera;
    camera.SetAngles(0, 1024, 0);
    const float row0[3] = {0, 0, -1};
    const float row2[3] = {1, 0, 0};
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(camera.local.m[0][j], row0[j], 1e-6f);
        EXPECT_NEAR(camera.local.m[2][j], row2[j], 1e-6f);
    }
}

TEST_F(CameraTest, AnglesAreTruncatedOnlyForTheMatrix) {
    Camera camera;
    // Half a step is kept in the angles but truncates to 0 for the matrix. A second half makes a
    // whole step, so slow turns add up instead of being lost.
    camera.Turn(0.5f, 0, 0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(camera.local.m[i][j], Matrix34::Identity.m[i][j]);
        }
    }
    camera.Turn(0.5f, 0, 0);
    EXPECT_EQ(camera.angles.x, 1.0f);
    Camera oneStep;
    oneStep.SetAngles(1, 0, 0);
    EXPECT_EQ(camera.local.m[1][2], oneStep.local.m[1][2]);
    // Makes sure that a single step is visible at all, or the comparison above could pass with two
    // identity matrices.
    EXPECT_NE(camera.local.m[1][2], 0.0f);
}

TEST_F(CameraTest, FarOffAndNonFiniteAnglesStillGiveARotation) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These angles do not fit a 32-bit integer, and a plain C++ cast of such a value, or of NaN,
    // is undefined. Each matrix entry must still be finite.
    for (const Vector3& angles : {Vector3(1.2e11f, -6e10f, 3e38f), Vector3(nan, nan, nan)}) {
        Camera camera;
        camera.SetAngles(angles.x, angles.y, angles.z);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_TRUE(std::isfinite(camera.local.m[i][j])) << i << "," << j;
            }
        }
    }
}

TEST_F(CameraTest, AimAtTarget) {
    struct Case {
        Vector3 eye, target;
        float yaw, pitch;
    };
    // Yaw is negative towards +x, so a target straight along +x needs -1024, a quarter turn. Equal
    // rises in y and z give a pitch of 512, an eighth. A target at the eye leaves both at 0.
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(0, 0, 10), 0, 0},
        {Vector3(1, 1, 1), Vector3(1, 1, 1), 0, 0},
        {Vector3(0, 0, 0), Vector3(10, 0, 0), -1024, 0},
        {Vector3(0, 0, 0), Vector3(-10, 0, 0), 1024, 0},
        {Vector3(0, 0, 0), Vector3(0, 10, 10), 0, 512},
        {Vector3(0, 5, 0), Vector3(0, 0, 5), 0, -512},
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.position = c.eye;
        camera.target = c.target;
        // Aiming sets yaw and pitch only, so this roll must survive.
        camera.angles.z = 77;
        camera.AimAtTarget();
        EXPECT_NEAR(camera.angles.y, c.yaw, 1e-3f);
        EXPECT_NEAR(camera.angles.x, c.pitch, 1e-3f);
        EXPECT_EQ(camera.angles.z, 77.0f);
    }
}

TEST_F(CameraTest, ViewTimesFrameIsTheScaleAlone) {
    Camera camera;
    camera.position = Vector3(4, -5, 6);
    camera.SetAngles(200, -900, 1500);
    Matrix34 view;
    camera.BuildViewMatrix(view, 320.0f, -240.0f, 1.0f);
    const float diagonal[3] = {320.0f, -240.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            // BuildViewMatrix leaves the view times the camera's frame in world. The view is the
            // scale times the inverse of that frame, so only the scale remains and the translation
            // column is zero.
            EXPECT_NEAR(camera.world.m[i][j], i == j ? diagonal[i] : 0.0f, 1e-3f) << i << j;
        }
    }
    // The eye point lands on the view's origin.
    const Vector3 eye = view.Transform(camera.position);
    EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-4f);
}

} // namespace
