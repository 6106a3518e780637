// Triangle fills: coverage masks for both orientations and the flat cases, clipping to the
// plane (checked against the same triangle drawn into a larger plane), and the mapped fill's
// texture lookups.
#include "core/PixelOps.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Draws triangles into small byte planes and compares the result with text masks, with a second
// drawing or with known texels. Flat fills go through Fill, which hands its plane to Mask, so a
// failed expectation prints the shape row by row; the clipping test passes its two planes to Mask
// directly. The mapped fills write four planes at once and are checked byte by byte against values
// planted in the source.
std::string Mask(const std::vector<uint8_t>& plane, int width) {
    std::string text;
    for (size_t k = 0; k < plane.size(); ++k) {
        text += plane[k] ? '#' : '.';
        if ((k + 1) % size_t(width) == 0) {
            text += '\n';
        }
    }
    return text;
}

// The plane starts at 0 and the triangle is drawn with value 1, so each '#' is a pixel the fill
// wrote. The u and v of the corners play no part here.
std::string Fill(int width, int height, TriangleVertex a, TriangleVertex b, TriangleVertex c) {
    std::vector<uint8_t> plane(size_t(width * height), 0);
    const TriangleVertex v[3] = {a, b, c};
    FillFlatTriangle(plane.data(), width, height, 1, v);
    return Mask(plane, width);
}

// The masks fix the edge rules. Both ends of a row are drawn, and a position halfway between
// columns goes to the higher one: in the first case the left edge is at 1.5 in row 1 and drawing
// starts at column 2. The row of the lowest corner is left out, so the flat cases from y 0 to 4
// fill rows 0 to 3 only. Heights 2.2 to 2.9 span no row at all.
TEST(Triangles, CoverageOnEitherSideOfTheLongEdge) {
    struct Case {
        const char* name;
        TriangleVertex a, b, c;
        const char* mask;
    } cases[] = {
        {"middle left of the long edge",
         {2, 0, 0, 0},
         {0, 4, 0, 0},
         {2, 8, 0, 0},
         "..#..\n..#..\n.##..\n.##..\n###..\n.##..\n.##..\n..#..\n"},
        {"middle right of the long edge",
         {2, 0, 0, 0},
         {4, 4, 0, 0},
         {2, 8, 0, 0},
         "..#..\n..##.\n..##.\n..###\n..###\n..###\n..##.\n..##.\n"},
        {"vertex order does not matter",
         {2, 8, 0, 0},
         {2, 0, 0, 0},
         {4, 4, 0, 0},
         "..#..\n..##.\n..##.\n..###\n..###\n..###\n..##.\n..##.\n"},
        {"flat top",
         {0, 0, 0, 0},
         {4, 0, 0, 0},
         {0, 4, 0, 0},
         "#####\n####.\n###..\n##...\n.....\n.....\n.....\n.....\n"},
        {"flat bottom",
         {0, 0, 0, 0},
         {0, 4, 0, 0},
         {4, 4, 0, 0},
         "#....\n##...\n###..\n####.\n.....\n.....\n.....\n.....\n"},
        {"one row high writes nothing",
         {0, 2.2f, 0, 0},
         {4, 2.9f, 0, 0},
         {2, 2.5f, 0, 0},
         ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mask, Fill(5, 8, c.a, c.b, c.c));
    }
}

TEST(Triangles, ClippedToThePlane) {
    // Each triangle crosses the plane's edges; inside the plane it must cover exactly what it
    // covers in a larger plane around it, and nothing may be written outside (ASan watches the
    // exact-size plane). Edge heights are powers of two, so that the edge steps are exact and
    // the shifted copy walks the same positions.
    const TriangleVertex triangles[][3] = {
        {{-6, -5, 0, 0}, {20, 3, 0, 0}, {4, 11, 0, 0}},
        {{15, -3, 0, 0}, {-9, 1, 0, 0}, {12, 5, 0, 0}},
        {{-40, -40, 0, 0}, {60, -8, 0, 0}, {5, 24, 0, 0}},
        {{3, 2, 0, 0}, {30, 6, 0, 0}, {5, 10, 0, 0}},
    };
    // The margin has to hold every triangle whole, or the reference would be clipped as well. The
    // corner at (-40, -40) moves to (24, 24) and x 60 moves to 124, inside the 140 x 138 plane.
    constexpr int W = 12, H = 10, MARGIN = 64;
    for (const auto& t : triangles) {
        std::vector<uint8_t> small(size_t(W * H), 0);
        FillFlatTriangle(small.data(), W, H, 1, t);
        const int bigW = W + 2 * MARGIN, bigH = H + 2 * MARGIN;
        std::vector<uint8_t> big(size_t(bigW * bigH), 0);
        TriangleVertex moved[3];
        for (int i = 0; i < 3; ++i) {
            moved[i] = {t[i].x + MARGIN, t[i].y + MARGIN, 0, 0};
        }
        FillFlatTriangle(big.data(), bigW, bigH, 1, moved);
        std::vector<uint8_t> crop;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Pixel (0, 0) of the small plane is index 64 * 140 + 64 = 9024 of the large one.
                crop.push_back(big[size_t((y + MARGIN) * bigW + x + MARGIN)]);
            }
        }
        EXPECT_EQ(Mask(crop, W), Mask(small, W));
    }
}

// Four planes with the raw pointer array the mapped fill takes. The pointers are read once, after
// the vectors have their size: a later resize, or a copy of the struct, can leave them on other
// buffers.
struct Planes {
    std::vector<uint8_t> data[4];
    uint8_t* pointers[4];
    Planes(size_t size, uint8_t fill) {
        for (int p = 0; p < 4; ++p) {
            data[p].assign(size, fill);
            pointers[p] = data[p].data();
        }
    }
};

TEST(Triangles, MappedFillCoversLikeTheFlatFill) {
    // All three corners carry u = v = 5, so interpolation has nothing to vary and each covered
    // pixel reads texel 5 * 256 + 5. That texel holds 10, 11, 12 and 13 in the four planes, which
    // makes plane 0 equal to a flat fill of value 10.
    const TriangleVertex v[3] = {{2, 0, 5, 5}, {4, 4, 5, 5}, {2, 8, 5, 5}};
    Planes source(256 * 16, 0);
    for (int p = 0; p < 4; ++p) {
        source.data[p][5 * 256 + 5] = uint8_t(10 + p);
    }
    Planes target(5 * 8, 0);
    const uint8_t* sources[4] = {source.pointers[0], source.pointers[1], source.pointers[2],
                                 source.pointers[3]};
    FillMappedTriangle(target.pointers, 5, 8, sources, 16, v);
    std::vector<uint8_t> flat(5 * 8, 0);
    FillFlatTriangle(flat.data(), 5, 8, 10, v);
    EXPECT_EQ(flat, target.data[0]);
    for (size_t k = 0; k < flat.size(); ++k) {
        EXPECT_EQ(flat[k] ? 13 : 0, target.data[3][k]);
    }
}

TEST(Triangles, MappedFillInterpolatesAndStaysInsideTheSource) {
    Planes source(256 * 4, 0);
    for (int v = 0; v < 4; ++v) {
        for (int u = 0; u < 256; ++u) {
            source.data[0][size_t(v * 256 + u)] = uint8_t(u);
            source.data[1][size_t(v * 256 + u)] = uint8_t(v);
        }
    }
    const uint8_t* sources[4] = {source.pointers[0], source.pointers[1], source.pointers[2],
                                 source.pointers[3]};
    // u = 10 x across the plane; v runs far outside the 4 source rows.
    const TriangleVertex v[3] = {{0, 0, 0, -50}, {20, 0, 200, -50}, {0, 20, 0, 90}};
    // v is -50 + 7y: -50 in row 0 and 83 in row 19, so both ends need holding to the source rows.
    // The target starts at 255, which is neither a valid v nor near any 10x tested, so a pixel
    // left undrawn fails too.
    Planes target(20 * 20, 255);
    FillMappedTriangle(target.pointers, 20, 20, sources, 4, v);
    for (int y = 0; y < 20; ++y) {
        // Stops short of the slanted edge x + y = 20, where coverage depends on rounding. The
        // tolerance of 10 is one pixel's step in u.
        for (int x = 0; x + y < 19; ++x) {
            const int k = y * 20 + x;
            EXPECT_NEAR(10 * x, target.data[0][size_t(k)], 10) << x << "," << y;
            EXPECT_LE(target.data[1][size_t(k)], 3);
        }
    }
    EXPECT_EQ(0, target.data[1][0]); // v below the source: its first row
    EXPECT_EQ(3, target.data[1][19 * 20 + 0]); // v beyond: its last row
}

TEST(Triangles, FarOffAndNonFiniteCornersDrawNothingOutsideThePlanes) {
    Planes source(256 * 4, 7);
    const uint8_t* sources[4] = {source.pointers[0], source.pointers[1], source.pointers[2],
                                 source.pointers[3]};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TriangleVertex cases[][3] = {
        {{0, 0, 1e30f, 0}, {1e30f, 5, 0, 0}, {0, 9, 0, -1e30f}},
        {{nan, 0, 0, 0}, {8, nan, 0, 0}, {0, 9, nan, nan}},
        {{-inf, 0, 0, 0}, {inf, 5, inf, 0}, {0, inf, 0, -inf}},
    };
    for (const auto& v : cases) {
        // The source is 7 everywhere and the target 255, so any third value was read from outside
        // the source.
        Planes target(10 * 10, 255);
        FillMappedTriangle(target.pointers, 10, 10, sources, 4, v);
        // The flat result has no expectation of its own. The buffer is exactly 10 x 10, so a
        // memory checker can report a write beyond it.
        std::vector<uint8_t> plane(100, 0);
        FillFlatTriangle(plane.data(), 10, 10, 1, v);
        for (int p = 0; p < 4; ++p) {
            for (uint8_t value : target.data[p]) {
                EXPECT_TRUE(value == 255 || value == 7);
            }
        }
    }
}

} // namespace
