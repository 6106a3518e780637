// Euler order codes against rotations composed by hand from single-axis turns, and the two
// table resolutions against each other.
#include "core/EulerAngles.h"

#include "core/MathTables.h"
#include "core/Matrix34.h"
#include "tests/core/RotationCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace rotation_check;

constexpr int X = 0;
constexpr int Y = 1;
constexpr int Z = 2;

// An order code and the axes it names. A static frame turns about the fixed axes in the order
// written (first angle first): R = R_c(third) R_b(second) R_a(first). A rotating frame turns
// about the moving axes in the order written: R = R_a(first) R_b(second) R_c(third).
struct OrderCase {
    int32_t code;
    const char* name;
    int axes[3];
    bool rotating;
};

// Codes 1 and 20 name the same axes, Z Y X, but compose them in opposite orders, so confusing
// static with rotating shows up. The first entry must stay XYZ static, because
// FineAnglesBetweenCoarseSteps takes it by index.
const OrderCase ORDER_CASES[] = {
    {0, "XYZ static", {X, Y, Z}, false},   {21, "XYZ rotating", {X, Y, Z}, true},
    {1, "ZYX rotating", {Z, Y, X}, true},  {20, "ZYX static", {Z, Y, X}, false},
    {2, "XYX static", {X, Y, X}, false},   {22, "ZYZ static", {Z, Y, Z}, false},
    {19, "ZXZ rotating", {Z, X, Z}, true}, {13, "ZXY rotating", {Z, X, Y}, true},
    {12, "YXZ static", {Y, X, Z}, false},  {9, "XZY rotating", {X, Z, Y}, true},
    {8, "YZX static", {Y, Z, X}, false},   {15, "YXY rotating", {Y, X, Y}, true},
};

// Angles are in steps of 4096 to the turn. The triples with one non-zero angle test each position
// alone, and the last two mix signs, so both the order and the direction of the turns matter.
const int32_t ANGLE_TRIPLES[][3] = {
    {0, 0, 0}, {300, 0, 0}, {0, 700, 0}, {0, 0, -900}, {123, -456, 789}, {-2000, 1500, 4000},
};

// Builds the reference matrix without the lookup tables under test. Vectors are multiplied on the
// right, so the rightmost factor acts first: a static order puts turns[0] there, a rotating one
// puts turns[2] there.
Rotation Expected(const OrderCase& order, const int32_t angles[3], int perTurn) {
    Rotation turns[3];
    for (int n = 0; n < 3; ++n) {
        turns[n] = AxisTurn(order.axes[n], StepsToRadians(angles[n], perTurn));
    }
    return order.rotating ? turns[0] * turns[1] * turns[2] : turns[2] * turns[1] * turns[0];
}

class EulerAnglesTest : public ::testing::Test {
  protected:
    // The conversions read the sine tables, so these must exist first. A failed ASSERT in SetUp
    // keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(InitMathTables()); }
};

TEST_F(EulerAnglesTest, OrderCodesMatchComposedTurns) {
    for (const OrderCase& order : ORDER_CASES) {
        for (const auto& a : ANGLE_TRIPLES) {
            Matrix34 m = Matrix34::Identity;
            EulerToMatrix(m, EulerAngles{a[0], a[1], a[2], order.code});
            EXPECT_TRUE(SameRotation(m, Expected(order, a, 4096), 1e-5))
                << order.name << " angles " << a[0] << ", " << a[1] << ", " << a[2];
            EXPECT_TRUE(IsProperRotation(m, 1e-5)) << order.name;
        }
    }
}

TEST_F(EulerAnglesTest, BothResolutionsGiveTheSameMatrix) {
    for (const OrderCase& order : ORDER_CASES) {
        for (const auto& a : ANGLE_TRIPLES) {
            Matrix34 coarse = Matrix34::Identity;
            Matrix34 fine = Matrix34::Identity;
            EulerToMatrix(coarse, EulerAngles{a[0], a[1], a[2], order.code});
            // The fine scale has 32768 steps to the turn, 8 for each coarse one, so 300 becomes
            // 2400 and names the same angle. Both lookups then yield the same value, which is why
            // the comparison is exact.
            fine.SetFromEuler(EulerAngles{a[0] * 8, a[1] * 8, a[2] * 8, order.code});
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 4; ++j) {
                    EXPECT_EQ(fine.m[i][j], coarse.m[i][j])
                        << order.name << " [" << i << "][" << j << "]";
                }
            }
        }
    }
}

TEST_F(EulerAnglesTest, FineAnglesBetweenCoarseSteps) {
    // 803 and -5 are not multiples of 8, so they fall between coarse steps and only the fine table
    // can represent them. The reference therefore uses 32768 steps to the turn.
    const int32_t a[3] = {8 * 100 + 3, -5, 20000};
    Matrix34 m = Matrix34::Identity;
    m.SetFromEuler(EulerAngles{a[0], a[1], a[2], EULER_ORDER_XYZ_STATIC});
    EXPECT_TRUE(SameRotation(m, Expected(ORDER_CASES[0], a, 32768), 1e-5));
}

TEST_F(EulerAnglesTest, TranslationIsKept) {
    Matrix34 m = Matrix34::Identity;
    m.m[0][3] = 1.5f;
    m.m[1][3] = -2.0f;
    m.m[2][3] = 7.0f;
    // Both builders run one after the other on the same matrix, so the fourth column must survive
    // each of them.
    EulerToMatrix(m, EulerAngles{100, 200, 300, EULER_ORDER_XYZ_ROTATING});
    m.SetFromEuler(EulerAngles{100, 200, 300, EULER_ORDER_XYZ_STATIC});
    EXPECT_EQ(m.m[0][3], 1.5f);
    EXPECT_EQ(m.m[1][3], -2.0f);
    EXPECT_EQ(m.m[2][3], 7.0f);
}

} // namespace
