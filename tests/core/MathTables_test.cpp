// The two sine tables: quarter turns, wrapping and negative angles, and agreement between the
// resolutions wherever their steps coincide.
#include "core/MathTables.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class MathTablesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(InitMathTables()); }
};

TEST_F(MathTablesTest, LookupsWrapAndTakeNegativeAngles) {
    // A quarter turn is 1024 steps for the Table functions and 8192 for the Lookup functions.
    // INT32_MIN is a multiple of both table sizes, so it wraps to entry 0. Results are compared
    // exactly, so the quarter-turn entries must be precisely 0, 1 or -1.
    struct Case {
        const char* name;
        float (*lookup)(int32_t);
        int32_t angle;
        float expected;
    } cases[] = {
        {"TableSin", TableSin, 1024, 1.0f},        {"TableSin", TableSin, -1024, -1.0f},
        {"TableSin", TableSin, 3072, -1.0f},       {"TableSin", TableSin, 0, 0.0f},
        {"TableSin", TableSin, INT32_MIN, 0.0f},   {"TableCos", TableCos, 0, 1.0f},
        {"TableCos", TableCos, 2048, -1.0f},       {"TableCos", TableCos, -2048, -1.0f},
        {"TableCos", TableCos, 4096 * 1000, 1.0f}, {"LookupSin", LookupSin, 8192, 1.0f},
        {"LookupSin", LookupSin, -8192, -1.0f},    {"LookupSin", LookupSin, 32768 + 8192, 1.0f},
        {"LookupSin", LookupSin, INT32_MIN, 0.0f}, {"LookupCos", LookupCos, 0, 1.0f},
        {"LookupCos", LookupCos, 16384, -1.0f},    {"LookupCos", LookupCos, -16384, -1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.lookup(c.angle), c.expected) << c.name << "(" << c.angle << ")";
    }
}

TEST_F(MathTablesTest, WrappedAnglesReadTheSameEntry) {
    // -7 covers a negative start: it wraps to 4089 in the coarse table and to 32761 in the fine
    // one.
    for (int32_t angle : {5, 1000, 3000, -7}) {
        EXPECT_EQ(TableSin(angle + 4096), TableSin(angle)) << angle;
        EXPECT_EQ(TableSin(angle - 4096 * 3), TableSin(angle)) << angle;
        EXPECT_EQ(TableCos(angle + 4096), TableCos(angle)) << angle;
        EXPECT_EQ(LookupSin(angle + 32768), LookupSin(angle)) << angle;
        EXPECT_EQ(LookupCos(angle - 32768), LookupCos(angle)) << angle;
    }
    // The largest angles must not overflow on the way into the mask.
    EXPECT_EQ(TableCos(INT32_MAX), TableSin(1023));
    // INT32_MAX wraps to 32767, and a cosine is the sine a quarter turn later: 32767 + 8192 wraps
    // to 8191. In the coarse table 4095 + 1024 wraps to 1023 likewise.
    EXPECT_EQ(LookupCos(INT32_MAX), LookupSin(8191));
}

TEST_F(MathTablesTest, ResolutionsAgreeOnCommonSteps) {
    // Three full turns are covered, one of them negative, and each coarse angle is compared with
    // the fine angle eight times as large.
    for (int32_t angle = -4096; angle < 8192; ++angle) {
        ASSERT_EQ(LookupSin(angle * 8), TableSin(angle)) << angle;
        ASSERT_EQ(LookupCos(angle * 8), TableCos(angle)) << angle;
    }
}

TEST_F(MathTablesTest, SecondInitialisationsOnlyCount) {
    EXPECT_TRUE(InitMathTables());
    EXPECT_TRUE(InitSineTable(SINE_TABLE_EXPONENT));
    // This release pairs with the InitSineTable call just above, so it must only lower the count
    // and leave the table in place for the lookups that follow.
    FreeSineTable();
    // The table built before main is still there.
    EXPECT_EQ(LookupSin(ANGLE_QUARTER_TURN), 1.0f);
    EXPECT_EQ(LookupCos(ANGLE_HALF_TURN), -1.0f);
}

TEST_F(MathTablesTest, RebuiltAfterFree) {
    // After a release, InitMathTables has to be called again before the coarse table is read. The
    // quarter turn then checks that its entries are filled.
    FreeMathTables();
    ASSERT_TRUE(InitMathTables());
    EXPECT_EQ(TableSin(1024), 1.0f);
}

TEST(NegateAngle, Values) {
    // INT32_MIN has no positive counterpart in 32 bits, so its negation is expected to wrap back
    // to itself.
    const int32_t cases[][2] = {
        {0, 0}, {5, -5}, {-4096, 4096}, {INT32_MAX, -INT32_MAX}, {INT32_MIN, INT32_MIN}};
    for (const auto& c : cases) {
        EXPECT_EQ(NegateAngle(c[0]), c[1]) << c[0];
    }
}

} // namespace
