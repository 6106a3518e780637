// Coverage (top-left rule on 1/16-pixel positions), shared edges, Gouraud and flat colour,
// scissor and refusal of bad input.
#include "RasterTestUtil.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

int SnapRef(float v) {
    return static_cast<int>(std::floor(v * 16.0f + 0.5f));
}

// Reference coverage by edge functions: a pixel is covered when its centre is strictly inside,
// or on a top edge or a left edge.
bool CoversRef(const float (*p)[2], int px, int py) {
    long long x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = SnapRef(p[i][0]);
        y[i] = SnapRef(p[i][1]);
    }
    long long area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0) {
        return false;
    }
    if (area < 0) {
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
    }
    const long long cx = px * 16 + 8, cy = py * 16 + 8;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const long long dx = x[j] - x[i], dy = y[j] - y[i];
        const long long e = dx * (cy - y[i]) - dy * (cx - x[i]);
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        if (e < 0 || (e == 0 && !topLeft)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(RasterTarget, TriangleCoverageMatchesTopLeftRule) {
    const float cases[][3][2] = {
        {{0, 0}, {8, 0}, {0, 8}}, // edges through pixel centres' boundaries
        {{0.5f, 0.5f}, {8.5f, 0.5f}, {0.5f, 8.5f}}, // edges exactly on pixel centres
        {{3.3f, 1.7f}, {20.9f, 9.1f}, {7.2f, 25.4f}},
        {{30.0f, 2.0f}, {2.0f, 3.0f}, {16.0f, 30.0f}}, // clockwise and counter-clockwise alike
        {{16.0f, 16.0f}, {16.5f, 1.0f}, {17.0f, 31.0f}}, // thin sliver
        {{-5.0f, -3.0f}, {40.0f, 10.0f}, {10.0f, 50.0f}}, // larger than the target
        {{1.03f, 4.97f}, {27.51f, 5.02f}, {14.49f, 5.5f}},
    };
    for (const auto& tri : cases) {
        ASSERT_TRUE(RasterClearColor(&color, 0, nullptr, 0));
        const RasterVertex v[3] = {Vtx(tri[0][0], tri[0][1]), Vtx(tri[1][0], tri[1][1]),
                                   Vtx(tri[2][0], tri[2][1])};
        raster.DrawTriangles(v, 3);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                ASSERT_EQ(Pixel(x, y) != 0, CoversRef(tri, x, y))
                    << "pixel " << x << "," << y << " of triangle (" << tri[0][0] << ","
                    << tri[0][1] << ")";
            }
        }
    }
}

TEST_F(RasterTarget, TrianglesSharingEdgesCoverEveryPixelOnce) {
    // A fan of triangles around an off-centre point, drawn additively: any pixel drawn twice
    // would show twice the colour, any gap none.
    RasterState s;
    s.blend = true;
    s.blendSrc = RASTER_BLEND_ONE;
    s.blendDst = RASTER_BLEND_ONE;
    ASSERT_TRUE(raster.SetState(s));
    const float cx = 13.37f, cy = 17.71f;
    std::vector<RasterVertex> fan = {Vtx(cx, cy, 0xFF000008)};
    const float ring[][2] = {{0, 0},      {11.3f, 0}, {32, 0},    {32, 9.9f}, {32, 32},
                             {20.2f, 32}, {0, 32},    {0, 14.5f}, {0, 0}};
    for (const auto& p : ring) {
        fan.push_back(Vtx(p[0], p[1], 0xFF000008));
    }
    raster.DrawFan(fan.data(), static_cast<int>(fan.size()));
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(Pixel(x, y), 1) << x << "," << y;
        }
    }
}

TEST_F(RasterTarget, FlatTriangleIsExact) {
    Quad(2, 3, 10, 7, 0xFF84FF10);
    EXPECT_EQ(Rgb(2, 3), 0x84FF10u);
    EXPECT_EQ(Rgb(9, 6), 0x84FF10u);
    EXPECT_EQ(Pixel(10, 6), 0);
    EXPECT_EQ(Pixel(9, 7), 0);
    EXPECT_EQ(CountNonBlack(), 8 * 4);
}

TEST_F(RasterTarget, GouraudInterpolatesLinearlyAndFlatTakesFirstVertex) {
    // Red falls from 255 at x = 0 to 0 at x = 32 across the whole target.
    const RasterVertex v[4] = {Vtx(0, 0, 0xFFFF0000), Vtx(32, 0, 0xFF000000),
                               Vtx(32, 32, 0xFF000000), Vtx(0, 32, 0xFFFF0000)};
    raster.DrawFan(v, 4);
    for (int x = 0; x < W; x += 5) {
        const float expected = 255.0f * (1.0f - (x + 0.5f) / 32.0f);
        // 5 bits of red: within one 5-bit step.
        EXPECT_NEAR(static_cast<float>(Rgb(x, 9) >> 16), expected, 8.5f) << x;
    }
    RasterState s;
    s.shade = RASTER_SHADE_FLAT;
    ASSERT_TRUE(raster.SetState(s));
    const RasterVertex t[3] = {Vtx(0, 0, 0xFF0000FF), Vtx(32, 0, 0xFFFF0000),
                               Vtx(0, 32, 0xFF00FF00)};
    raster.DrawTriangles(t, 3);
    EXPECT_EQ(Rgb(1, 1), 0x0000FFu);
    EXPECT_EQ(Rgb(25, 2), 0x0000FFu);
    EXPECT_EQ(Rgb(2, 25), 0x0000FFu);
}

TEST_F(RasterTarget, GouraudStaysInRangeAtEdges) {
    // Extreme gradients on a sliver must not wrap around (white turning black).
    const RasterVertex v[3] = {Vtx(0, 0, 0xFFFFFFFF), Vtx(32, 0.2f, 0xFF000000),
                               Vtx(0, 1.0f, 0xFFFFFFFF)};
    raster.DrawTriangles(v, 3);
    uint32_t previous = 0xFF;
    for (int x = 0; x < W && Pixel(x, 0) != 0; ++x) {
        const uint32_t red = Rgb(x, 0) >> 16;
        EXPECT_LE(red, previous) << x;
        previous = red;
    }
    EXPECT_GE(Rgb(0, 0) >> 16, 0xF0u);
}

TEST_F(RasterTarget, ScissorLimitsPixels) {
    RasterState s;
    s.scissor = {4, 5, 9, 7};
    ASSERT_TRUE(raster.SetState(s));
    Quad(0, 0, 32, 32, 0xFFFFFFFF);
    EXPECT_EQ(CountNonBlack(), 5 * 2);
    EXPECT_NE(Pixel(4, 5), 0);
    EXPECT_NE(Pixel(8, 6), 0);
    EXPECT_EQ(Pixel(9, 6), 0);
}

TEST_F(RasterTarget, BadInputDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RasterVertex bad[][3] = {
        {Vtx(nan, 0), Vtx(10, 0), Vtx(0, 10)},   {Vtx(1e30f, 0), Vtx(10, 0), Vtx(0, 10)},
        {Vtx(0, -1e9f), Vtx(10, 0), Vtx(0, 10)}, {Vtx(5, 5), Vtx(5, 5), Vtx(5, 5)}, // no area
        {Vtx(0, 0), Vtx(10, 10), Vtx(20, 20)}, // collinear
    };
    for (const auto& t : bad) {
        raster.DrawTriangles(t, 3);
    }
    raster.DrawTriangles(bad[0], 2); // incomplete
    raster.DrawTriangles(nullptr, 3);
    EXPECT_EQ(CountNonBlack(), 0);

    // Texture operations without a texture, table fog without a table: refused, nothing drawn.
    RasterState s;
    s.colorOp = RASTER_COLOR_TEXTURE;
    EXPECT_FALSE(raster.SetState(s));
    Quad(0, 0, 32, 32, 0xFFFFFFFF);
    s = RasterState();
    s.fog = RASTER_FOG_TABLE;
    EXPECT_FALSE(raster.SetState(s));
    Quad(0, 0, 32, 32, 0xFFFFFFFF);
    s = RasterState();
    s.depthFunc = static_cast<RasterCompare>(9);
    EXPECT_FALSE(raster.SetState(s));
    Quad(0, 0, 32, 32, 0xFFFFFFFF);
    EXPECT_EQ(CountNonBlack(), 0);

    // A depth buffer smaller than the colour target is refused at draw time.
    ASSERT_TRUE(raster.SetState(RasterState()));
    ASSERT_TRUE(depth.Create(8, 8, RASTER_FORMAT_DEPTH16));
    Quad(0, 0, 32, 32, 0xFFFFFFFF);
    EXPECT_EQ(CountNonBlack(), 0);
    EXPECT_FALSE(raster.SetTarget(&depth, nullptr));
}
