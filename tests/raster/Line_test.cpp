// Lines and points: which pixels they light, the left-out last pixel, colour along the line.
#include "RasterTestUtil.h"

#include <set>
#include <utility>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

} // namespace

// Reads the whole target back as a set of lit coordinates, so a missing pixel and an extra one
// both fail the comparison. The tests draw through the fixture's rasterizer onto a black target,
// then compare that set or sample single pixels.
class RasterLines : public RasterTarget {
  protected:
    PixelSet Lit() const {
        PixelSet lit;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Tests the stored 16-bit value, so a colour that packs to 0 counts as unlit.
                if (Pixel(x, y) != 0) {
                    lit.insert({x, y});
                }
            }
        }
        return lit;
    }
};

// Worked tie: from (0.5, 0.5) to (8.5, 2.5) the slope is 0.25, so at column 2's centre y is 1.0,
// midway between two row centres, and row 1 is lit.
TEST_F(RasterLines, PixelsOfLines) {
    struct Case {
        float x0, y0, x1, y1;
        PixelSet expected;
    } cases[] = {
        {1.5f, 2.5f, 5.5f, 2.5f, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}}, // last pixel left out
        {5.5f, 2.5f, 1.5f, 2.5f, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}}, // the same from the other end
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {2.5f, 1.0f, 2.5f, 6.0f, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
        // Each column takes the row whose centre is nearest the line (ties go down).
        {0.5f, 0.5f, 8.5f, 2.5f, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}}},
        {-10.0f, 3.5f, 2.5f, 3.5f, {{0, 3}, {1, 3}}}, // clipped at the target's edge
        {3.0f, 3.0f, 3.0f, 3.0f, {}}, // no length
    };
    for (const Case& c : cases) {
        // Lit() sees the whole target, so pixels left by the previous case would count.
        ASSERT_TRUE(RasterClearColor(&color, 0, nullptr, 0));
        const RasterVertex v[2] = {Vtx(c.x0, c.y0), Vtx(c.x1, c.y1)};
        raster.DrawLines(v, 2);
        EXPECT_EQ(Lit(), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST_F(RasterLines, ColourAndDepthAlongLine) {
    RasterState s;
    s.depthFunc = RASTER_CMP_LESS;
    s.depthWrite = true;
    ASSERT_TRUE(raster.SetState(s));
    const RasterVertex v[2] = {Vtx(0, 1.5f, 0xFF000000, 0.0f), Vtx(32, 1.5f, 0xFFFFFFFF, 1.0f)};
    raster.DrawLines(v, 2);
    ExpectRgbNear(Rgb(0, 1), 0x000000, 12);
    ExpectRgbNear(Rgb(16, 1), 0x848284, 12);
    ExpectRgbNear(Rgb(31, 1), 0xFFFFFF, 12);
    // One column is 65535 / 32 = 2048 depth steps, so 2100 allows about one column of sampling
    // offset.
    EXPECT_NEAR(Depth(16, 1), 0.5 * 65535, 2100);
    EXPECT_LT(Depth(4, 1), Depth(8, 1));

    s.shade = RASTER_SHADE_FLAT;
    ASSERT_TRUE(raster.SetState(s));
    const RasterVertex flat[2] = {Vtx(0, 5.5f, 0xFFFF0000, 0.1f), Vtx(32, 5.5f, 0xFF0000FF, 0.1f)};
    raster.DrawLines(flat, 2);
    // Flat shading takes the first vertex's colour; interpolated, column 30 would be almost blue.
    EXPECT_EQ(Rgb(30, 5), 0xFF0000u);
}

TEST_F(RasterLines, PointsLightTheirPixel) {
    // The last two points must light nothing: -0.5 would reach column 0 if truncated towards zero,
    // and 32 is one past the last column.
    const RasterVertex v[4] = {Vtx(3.7f, 4.2f, 0xFFFF0000), Vtx(0.0f, 0.0f, 0xFF00FF00),
                               Vtx(-0.5f, 3.0f), Vtx(32.0f, 3.0f)};
    raster.DrawPoints(v, 4);
    EXPECT_EQ(Lit(), (PixelSet{{3, 4}, {0, 0}}));
    EXPECT_EQ(Rgb(3, 4), 0xFF0000u);
}
