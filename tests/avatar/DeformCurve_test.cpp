/*
 * Samples curves from short point lists, linearly and as splines, compares the tables with values
 * worked out by hand, and then covers twin links, the gain and reading from a section file. The
 * table has 258 samples, entry j standing for x = j / 258, and an entry 258 that repeats entry
 * 257. Setting points does not sample them, so a test samples before it looks at valueTable or at
 * scaledTable, which is valueTable times the scale.
 */
#include "avatar/DeformCurve.h"

#include "core/ErrorLog.h"
#include "core/SectionFile.h"
#include "tests/avatar/DeformFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Stores the points and their count without sampling or touching the dirty flag; points past the
// new count keep their old values. The list has to fit the curve's point array, since its size is
// not checked here.
void SetPoints(DeformCurve& curve, std::vector<DeformPoint> points) {
    curve.pointCount = static_cast<int32_t>(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        curve.points[k] = points[k];
    }
}

float SampleX(int j) {
    return static_cast<float>(j) / DEFORM_CURVE_SAMPLES;
}

// The five points of a new curve all have height 0, and that is what makes valueTable zero: the
// scale of 0 enters scaledTable alone.
TEST(DeformCurve, NewCurveIsLinearFlatAndZero) {
    DeformCurve curve;
    EXPECT_EQ(curve.spline, 0);
    EXPECT_EQ(curve.pointCount, 5);
    EXPECT_EQ(curve.points[4].x, 1.0f);
    EXPECT_EQ(curve.scale, 0.0f);
    EXPECT_EQ(curve.sampleCount, DEFORM_CURVE_SAMPLES);
    curve.SampleLinear();
    for (int j = 0; j < DEFORM_CURVE_TABLE_SIZE; ++j) {
        ASSERT_EQ(curve.valueTable[j], 0.0f) << j;
        ASSERT_EQ(curve.scaledTable[j], 0.0f) << j;
    }
}

// The middle point falls on entry 0.5 x 258 = 129, so each side takes 129 steps: entry 43 is 43 /
// 129 = 1/3, entry 129 is the peak, entry 172 is back at 2/3.
TEST(DeformCurve, LinearTentRisesAndFallsInStepsOf129th) {
    DeformCurve curve;
    SetPoints(curve, {{0, 0}, {0.5f, 1}, {1, 0}});
    curve.scale = 2.0f;
    curve.SampleLinear();
    for (int j = 0; j <= 128; ++j) {
        EXPECT_NEAR(curve.valueTable[j], j / 129.0f, 1e-6f) << j;
    }
    for (int j = 129; j <= 257; ++j) {
        EXPECT_NEAR(curve.valueTable[j], 1.0f - (j - 129) / 129.0f, 1e-6f) << j;
    }
    // x = 1 would be entry 258, one past the samples, so that entry holds the last sample, 1 - 128
    // / 129, and not the 0 of the end point.
    EXPECT_EQ(curve.valueTable[258], curve.valueTable[257]);
    for (int j = 0; j < DEFORM_CURVE_TABLE_SIZE; ++j) {
        ASSERT_FLOAT_EQ(curve.scaledTable[j], 2.0f * curve.valueTable[j]) << j;
    }
}

TEST(DeformCurve, LinearPointsOutsideTheUnitRangeStayInsideTheTable) {
    DeformCurve curve;
    curve.scale = 1.0f;
    curve.scaledTable[100] = 9.0f;
    SetPoints(curve, {{0, 1}, {0.25f, 3}}); // stops short of 1: the end value holds
    curve.SampleLinear();
    EXPECT_FLOAT_EQ(curve.valueTable[100], 3.0f);
    EXPECT_FLOAT_EQ(curve.valueTable[258], 3.0f);
    SetPoints(curve, {{0, 1}, {4.0f, 5}}); // runs past 1: cut at the last sample
    curve.SampleLinear();
    EXPECT_NEAR(curve.valueTable[257], 1.0f + 4.0f * 257.0f / 258.0f, 1e-5f);
}

// The not-a-knot spline reproduces any cubic exactly, and with three points the parabola
// through them.
TEST(DeformCurve, SplineReproducesCubicsAndParabolas) {
    struct Case {
        const char* name;
        std::vector<DeformPoint> points;
        float (*f)(float);
    };
    const Case cases[] = {
        {"cubic, five points",
         {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1, 0}},
         [](float x) { return x * x * x - x; }},
        {"cubic, uneven points",
         {{0, 0}, {0.1f, 0}, {0.5f, 0}, {0.6f, 0}, {1, 0}},
         [](float x) { return 2 * x * x * x - 3 * x * x + 0.5f; }},
        {"parabola, three points",
         {{0, 0}, {0.5f, 0}, {1, 0}},
         [](float x) { return 4 * x * (1 - x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeformCurve curve;
        // The cases are const, so a copy takes the heights. Points and expected samples then come
        // from the same function: the parabola's middle point becomes (0.5, 1), so entry 129 is 1
        // and its scaled value 0.5.
        std::vector<DeformPoint> points = c.points;
        for (DeformPoint& p : points) {
            p.y = c.f(p.x);
        }
        SetPoints(curve, points);
        curve.scale = 0.5f;
        curve.SampleSpline();
        EXPECT_EQ(curve.spline, 1);
        EXPECT_TRUE(curve.slopes.empty());
        for (int j = 0; j < DEFORM_CURVE_SAMPLES; ++j) {
            ASSERT_NEAR(curve.valueTable[j], c.f(SampleX(j)), 2e-4f) << j;
            ASSERT_FLOAT_EQ(curve.scaledTable[j], 0.5f * curve.valueTable[j]) << j;
        }
        EXPECT_EQ(curve.valueTable[258], curve.valueTable[257]);
    }
}

// Two points have no inner point to bend at, so the result is 1 + 2x, which is 2 at entry 129,
// where x = 0.5.
TEST(DeformCurve, SplineOfTwoPointsIsTheirLine) {
    DeformCurve curve;
    SetPoints(curve, {{0, 1}, {1, 3}});
    curve.SampleSpline();
    EXPECT_EQ(curve.spline, 1);
    EXPECT_FLOAT_EQ(curve.valueTable[129], 2.0f);
}

// Row k takes sub[k], diagonal[k] and super[k]; sub[0] and super[2] fall outside the matrix. The
// middle row checks as 1 x 1 + 3 x 2 + 1 x 3 = 10. The solution is written over rhs, which is why
// that array is not const.
TEST(DeformCurve, TridiagonalSolve) {
    // [2 1 0; 1 3 1; 0 1 2] x = [4 10 8] has the solution (1, 2, 3).
    const float sub[] = {0, 1, 1};
    const float diagonal[] = {2, 3, 2};
    const float super[] = {1, 1, 0};
    float rhs[] = {4, 10, 8};
    DeformCurve::SolveTridiagonal(sub, diagonal, super, rhs, 3);
    EXPECT_NEAR(rhs[0], 1.0f, 1e-6f);
    EXPECT_NEAR(rhs[1], 2.0f, 1e-6f);
    EXPECT_NEAR(rhs[2], 3.0f, 1e-6f);
}

// LinkTwin copies the points, gain settings, spline flag and scale, and marks the twin dirty
// because its tables still show the old shape. The link runs one way: Reset on left also resets
// right, while right has no twin to pass anything back to.
TEST(DeformCurve, LinkedTwinCopiesAndFollowsReset) {
    DeformCurve left;
    DeformCurve right;
    SetPoints(left, {{0, 0}, {0.5f, 1}, {1, 0}});
    left.gainFollowsWeight = 0;
    left.gainAtWeight0 = 0.3f;
    left.gainAtWeight1 = 0.7f;
    left.spline = 1;
    left.scale = 4.0f;
    right.dirty = 0;
    right.scaledTable[7] = 5.0f;
    left.LinkTwin(&right);
    EXPECT_EQ(right.dirty, 1);
    EXPECT_EQ(right.pointCount, 3);
    EXPECT_EQ(right.points[1].y, 1.0f);
    EXPECT_EQ(right.gainFollowsWeight, 0);
    EXPECT_EQ(right.gainAtWeight0, 0.3f);
    EXPECT_EQ(right.gainAtWeight1, 0.7f);
    EXPECT_EQ(right.spline, 1);
    EXPECT_EQ(right.scale, 4.0f);
    EXPECT_EQ(right.scaledTable[7], 5.0f); // tables are the twin's own
    EXPECT_EQ(right.twin, nullptr);

    left.Reset();
    EXPECT_EQ(right.pointCount, 5);
    EXPECT_EQ(right.points[1].y, 0.0f);
    EXPECT_EQ(right.scale, 0.0f);

    left.LinkTwin(&left); // a curve is never its own twin
    EXPECT_EQ(left.twin, &right);
    left.LinkTwin(nullptr);
    EXPECT_EQ(left.twin, nullptr);
}

// A new curve's gain follows the weight: 0.2 + 0.5 x (0.8 - 0.2) = 0.5. With that switched off the
// gain is 1 and the two limits play no part.
TEST(DeformCurve, GainFromWeight) {
    DeformCurve curve;
    curve.gainAtWeight0 = 0.2f;
    curve.gainAtWeight1 = 0.8f;
    EXPECT_FLOAT_EQ(curve.GainAt(0.5f), 0.5f);
    curve.gainFollowsWeight = 0;
    EXPECT_EQ(curve.GainAt(0.0f), 1.0f);
    EXPECT_EQ(curve.GainAt(0.5f), 1.0f);
}

struct ReadCase {
    const char* name;
    const char* lines;
    int spline;
    int gainFollows;
    float gain0, gain1, scale;
    int points;
    float lastY;
};

// A section without the word Linear makes the curve a spline, although a new curve has spline 0.
// Without a Tulka line the gain follows the weight from 0 to 1. The points are the lines after
// scale, and a section with none brings the count from 5 down to 0.
TEST(DeformCurve, ReadsCurveSections) {
    const ReadCase cases[] = {
        {"spline by default", "   Tulka,ON,0.25,0.75\n   Spline\n   scale,2.5\n0,0\n0.5,1\n1,0\n",
         1, 1, 0.25f, 0.75f, 2.5f, 3, 0.0f},
        {"linear, gain fixed", "   Tulka,OFF,0,1\n   Linear\n   scale,1\n0,0\n1,2\n", 0, 0, 0, 1, 1,
         2, 2.0f},
        {"keywords in any case", "tulka, on ,1,2\n LINEAR \nSCALE,3\n0,1\n", 0, 1, 1, 2, 3, 1,
         1.0f},
        {"unknown words ignored", "   Bezier\n   scale,1\n0,0\n1,5\n", 1, 1, 0, 1, 1, 2, 5.0f},
        {"no points", "   scale,1\n", 1, 1, 0, 1, 1, 0, 0.0f},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path =
            deform_files::WritePreset(folder, "c.dfm", {{"LeftCurve", c.lines}});
        ErrorLog log;
        QRN_File file(&log);
        ASSERT_TRUE(file.Open(path));
        DeformCurve curve;
        curve.dirty = 0;
        curve.Read(file, "LeftCurve");
        EXPECT_EQ(curve.dirty, 1);
        EXPECT_EQ(curve.spline, c.spline);
        EXPECT_EQ(curve.gainFollowsWeight, c.gainFollows);
        EXPECT_FLOAT_EQ(curve.gainAtWeight0, c.gain0);
        EXPECT_FLOAT_EQ(curve.gainAtWeight1, c.gain1);
        EXPECT_FLOAT_EQ(curve.scale, c.scale);
        ASSERT_EQ(curve.pointCount, c.points);
        if (c.points > 0) {
            EXPECT_FLOAT_EQ(curve.points[c.points - 1].y, c.lastY);
        }
    }
}

TEST(DeformCurve, ReadKeepsWhatTheSectionLacks) {
    std::string many = "   scale,1\n";
    // Forty points are more than a curve holds: the count stops at DEFORM_CURVE_MAX_POINTS and the
    // surplus is dropped from the end, so points[33] is still 33.
    for (int k = 0; k < 40; ++k) {
        many += std::to_string(k / 40.0) + "," + std::to_string(k) + "\n";
    }
    TempFolder folder;
    const std::string path = deform_files::WritePreset(
        folder, "c.dfm", {{"LeftCurve", many}, {"RightCurve", "   Linear\n0,7\n1,7\n"}});
    ErrorLog log;
    QRN_File file(&log);
    ASSERT_TRUE(file.Open(path));

    DeformCurve curve;
    curve.Read(file, "LeftCurve");
    ASSERT_EQ(curve.pointCount, DEFORM_CURVE_MAX_POINTS);
    EXPECT_FLOAT_EQ(curve.points[33].y, 33.0f);

    // No scale line: the header scan ends with the section and the points stay.
    curve.Read(file, "RightCurve");
    EXPECT_EQ(curve.spline, 0);
    EXPECT_EQ(curve.pointCount, DEFORM_CURVE_MAX_POINTS);
    EXPECT_FLOAT_EQ(curve.points[33].y, 33.0f);

    // A section that the file does not have leaves the curve alone, dirty flag included; a section
    // found without Linear would have set spline to 1.
    DeformCurve untouched;
    untouched.dirty = 0;
    untouched.Read(file, "FrontCurve");
    EXPECT_EQ(untouched.dirty, 0);
    EXPECT_EQ(untouched.spline, 0);
    EXPECT_EQ(untouched.pointCount, 5);
}

} // namespace
