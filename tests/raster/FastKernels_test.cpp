// The SSE2 (and, where the processor has them, AVX2 and AVX-512) pixel kernels against the plain
// loops they replace: a table of triangles (tiny, sliver, clipped, perspective-steep, longer than a
// chunk, Gouraud-shaded) drawn under every blend, filter, addressing, texture format, colour and
// alpha operation, key, depth test and target format must leave the same colour and depth pixels,
// bit for bit.
#include "platform/raster/RasterBlit.h"
#include "platform/raster/RasterPixel.h"
#include "platform/raster/RasterSurface.h"
#include "platform/raster/Rasterizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int W = 300; // wider than a chunk of pixels
constexpr int H = 90;

struct Random {
    uint32_t seed;
    uint32_t Next() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    float Unit() { return static_cast<float>(Next() & 0xFFFF) / 65535.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

RasterVertex At(float x, float y, float eye, float u, float v, uint32_t diffuse) {
    return RasterVertex{x, y, eye / 50.0f, 1.0f / eye, diffuse, diffuse, u, v};
}

std::vector<RasterVertex> Triangles() {
    Random rnd{7};
    auto colour = [&rnd]() { return rnd.Next() * 2654435761u; };
    std::vector<RasterVertex> t = {
        // tiny: less than a pixel, and one that covers exactly one centre
        At(10.2f, 10.2f, 5, 0, 0, colour()),
        At(10.6f, 10.3f, 5, 0.1f, 0, colour()),
        At(10.4f, 10.9f, 5, 0, 0.1f, colour()),
        At(20.0f, 20.0f, 5, 0, 0, colour()),
        At(21.0f, 20.0f, 5, 0.5f, 0, colour()),
        At(20.0f, 21.0f, 5, 0, 0.5f, colour()),
        // slivers: long and one pixel thin, across and down
        At(1.0f, 40.0f, 3, -1, 0, colour()),
        At(299.0f, 41.0f, 30, 4, 0.2f, colour()),
        At(1.0f, 40.7f, 3, -1, 0.3f, colour()),
        At(150.0f, 0.5f, 4, 0, -2, colour()),
        At(150.8f, 89.0f, 9, 0.1f, 3, colour()),
        At(150.3f, 89.5f, 9, 0.3f, 3, colour()),
        // clipped by the target on every side
        At(-40.0f, -30.0f, 2, -3, -3, colour()),
        At(340.0f, 10.0f, 20, 5, -1, colour()),
        At(100.0f, 130.0f, 8, 1, 6, colour()),
        // perspective-steep: the near corner at eye depth 1, the far ones at 40
        At(5.0f, 85.0f, 1, 0, 8, colour()),
        At(295.0f, 60.0f, 40, 8, 8, colour()),
        At(160.0f, 2.0f, 40, 4, 0, colour()),
        // a wide span longer than one chunk, far coordinates that wrap many times
        At(0.0f, 50.0f, 6, -30, -30, colour()),
        At(300.0f, 52.0f, 6, 40, -28, colour()),
        At(0.0f, 70.0f, 6, -30, 25, colour()),
    };
    // And a crowd of random overlapping ones at random depths.
    for (int i = 0; i < 60 * 3; ++i) {
        t.push_back(At(rnd.Range(-20, W + 20), rnd.Range(-10, H + 10), rnd.Range(1.5f, 45),
                       rnd.Range(-2, 3), rnd.Range(-2, 3), colour()));
    }
    return t;
}

const std::vector<RasterVertex>& Table() {
    static const std::vector<RasterVertex> table = Triangles();
    return table;
}

struct Target {
    RasterSurface color, depth;
    Rasterizer raster;
};

class FastKernels : public ::testing::Test {
  protected:
    void SetUp() override {
        Random rnd{99};
        for (const RasterFormat f :
             {RASTER_FORMAT_RGB565, RASTER_FORMAT_RGB555, RASTER_FORMAT_ARGB1555,
              RASTER_FORMAT_ARGB4444, RASTER_FORMAT_A8}) {
            RasterSurface& t = textures[f];
            ASSERT_TRUE(t.Create(64, 32, f));
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const uint16_t v = static_cast<uint16_t>(rnd.Next());
                    if (f == RASTER_FORMAT_A8) {
                        t.Row(y)[x] = static_cast<uint8_t>(v);
                    } else {
                        std::memcpy(t.Row(y) + 2 * x, &v, sizeof v);
                    }
                }
            }
        }
        for (int i = 0; i < RASTER_FOG_TABLE_SIZE; ++i) {
            fogTable[i] = static_cast<uint8_t>(255 - i);
        }
    }

    // Draws the table under s into a target of the format by the plain loops, by the SSE2
    // kernels, by the AVX2 ones and by the fastest set this processor runs (AVX-512 where it has
    // it), and expects the same pixels from all four.
    void ExpectSame(RasterState s, const std::string& what,
                    RasterFormat format = RASTER_FORMAT_RGB565) {
        SCOPED_TRACE(what);
        const RasterKernelSet sets[4] = {RASTER_KERNELS_PLAIN, RASTER_KERNELS_SSE2,
                                         RASTER_KERNELS_AVX2, RASTER_KERNELS_FAST};
        const char* names[4] = {"plain", "SSE2", "AVX2", "fastest"};
        Target t[4];
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(t[k].color.Create(W, H, format));
            ASSERT_TRUE(t[k].depth.Create(W, H, RASTER_FORMAT_DEPTH16));
            // A background of varied colours and depths, so that blends and tests matter.
            Random rnd{3};
            for (int y = 0; y < H; ++y) {
                uint16_t* c = reinterpret_cast<uint16_t*>(t[k].color.Row(y));
                uint16_t* d = reinterpret_cast<uint16_t*>(t[k].depth.Row(y));
                for (int x = 0; x < W; ++x) {
                    c[x] = static_cast<uint16_t>(rnd.Next());
                    d[x] = static_cast<uint16_t>(rnd.Next() | 0x8000);
                }
            }
            ASSERT_TRUE(t[k].raster.SetTarget(&t[k].color, &t[k].depth));
            t[k].raster.SetKernelSet(sets[k]);
            ASSERT_TRUE(t[k].raster.SetState(s));
            t[k].raster.DrawTriangles(Table().data(), static_cast<int>(Table().size()));
        }
        for (int k = 1; k < 4; ++k) {
            SCOPED_TRACE(names[k]);
            int colourDiffs = 0, depthDiffs = 0;
            for (int y = 0; y < H; ++y) {
                const uint16_t* plainColour = reinterpret_cast<const uint16_t*>(t[0].color.Row(y));
                const uint16_t* colour = reinterpret_cast<const uint16_t*>(t[k].color.Row(y));
                const uint16_t* plainDepth = reinterpret_cast<const uint16_t*>(t[0].depth.Row(y));
                const uint16_t* depth = reinterpret_cast<const uint16_t*>(t[k].depth.Row(y));
                for (int x = 0; x < W; ++x) {
                    if (colour[x] != plainColour[x] && colourDiffs++ == 0) {
                        ADD_FAILURE() << "colour differs first at " << x << ", " << y << ": "
                                      << colour[x] << ", plain " << plainColour[x];
                    }
                    if (depth[x] != plainDepth[x] && depthDiffs++ == 0) {
                        ADD_FAILURE() << "depth differs first at " << x << ", " << y;
                    }
                }
            }
            EXPECT_EQ(colourDiffs, 0);
            EXPECT_EQ(depthDiffs, 0);
        }
    }

    // Textured, Gouraud, depth-tested and written: the editor's usual state.
    RasterState Base(RasterFormat texture = RASTER_FORMAT_RGB565) {
        RasterState s;
        s.depthFunc = RASTER_CMP_LESSEQUAL;
        s.depthWrite = true;
        s.texture = &textures[texture];
        s.colorOp = RASTER_COLOR_MODULATE;
        s.alphaOp = RASTER_ALPHA_MODULATE;
        return s;
    }

    RasterSurface textures[RASTER_FORMAT_COUNT];
    uint8_t fogTable[RASTER_FOG_TABLE_SIZE];
};

TEST_F(FastKernels, EveryFormatFilterAddressingAndKey) {
    for (const RasterFormat f : {RASTER_FORMAT_RGB565, RASTER_FORMAT_RGB555, RASTER_FORMAT_ARGB1555,
                                 RASTER_FORMAT_ARGB4444, RASTER_FORMAT_A8}) {
        for (const RasterFilter filter : {RASTER_FILTER_POINT, RASTER_FILTER_BILINEAR}) {
            for (int address = 0; address < 4; ++address) {
                for (const bool key : {false, true}) {
                    RasterState s = Base(f);
                    s.minFilter = s.magFilter = filter;
                    s.addressU = static_cast<RasterAddress>(address & 1);
                    s.addressV = static_cast<RasterAddress>(address >> 1);
                    s.colorKey = key;
                    // A key value that the random texels do hit.
                    s.colorKeyValue = static_cast<uint16_t>(
                        f == RASTER_FORMAT_A8
                            ? textures[f].Row(3)[5]
                            : reinterpret_cast<const uint16_t*>(textures[f].Row(3))[5]);
                    ExpectSame(s, "format " + std::to_string(f) + " filter " +
                                      std::to_string(filter) + " address " +
                                      std::to_string(address) + " key " + std::to_string(key));
                }
            }
        }
    }
    // Minifying and magnifying triangles under different filters in one draw.
    RasterState s = Base();
    s.minFilter = RASTER_FILTER_POINT;
    s.magFilter = RASTER_FILTER_BILINEAR;
    ExpectSame(s, "point minification, bilinear magnification");
}

TEST_F(FastKernels, EveryColourAndAlphaOperation) {
    for (int op = 0; op < RASTER_COLOR_OP_COUNT; ++op) {
        for (int alpha = 0; alpha < RASTER_ALPHA_OP_COUNT; ++alpha) {
            for (const RasterShade shade : {RASTER_SHADE_GOURAUD, RASTER_SHADE_FLAT}) {
                RasterState s = Base(RASTER_FORMAT_ARGB4444);
                s.colorOp = static_cast<RasterColorOp>(op);
                s.alphaOp = static_cast<RasterAlphaOp>(alpha);
                s.shade = shade;
                s.minFilter = s.magFilter = RASTER_FILTER_BILINEAR;
                // The alpha is seen through a blend.
                s.blend = true;
                s.blendSrc = RASTER_BLEND_SRCALPHA;
                s.blendDst = RASTER_BLEND_INVSRCALPHA;
                ExpectSame(s, "colour op " + std::to_string(op) + " alpha op " +
                                  std::to_string(alpha) + " shade " + std::to_string(shade));
            }
        }
    }
}

TEST_F(FastKernels, EveryBlendIntoBothTargetFormats) {
    for (const RasterFormat target : {RASTER_FORMAT_RGB565, RASTER_FORMAT_RGB555}) {
        RasterState off = Base(RASTER_FORMAT_ARGB1555);
        ExpectSame(off, "no blend", target);
        for (int src = 0; src < RASTER_BLEND_COUNT; ++src) {
            for (int dst = 0; dst < RASTER_BLEND_COUNT; ++dst) {
                RasterState s = Base(RASTER_FORMAT_ARGB4444);
                s.blend = true;
                s.blendSrc = static_cast<RasterBlend>(src);
                s.blendDst = static_cast<RasterBlend>(dst);
                ExpectSame(s,
                           "target " + std::to_string(target) + " blend " + std::to_string(src) +
                               " " + std::to_string(dst),
                           target);
            }
        }
    }
}

TEST_F(FastKernels, EveryDepthTestModeAndTheStagesAfterIt) {
    // Under both filters: the bilinear one has a kernel of its own after the depth test.
    for (int cmp = 0; cmp < RASTER_CMP_COUNT; ++cmp) {
        for (const RasterDepthMode mode : {RASTER_DEPTH_Z, RASTER_DEPTH_W}) {
            for (const bool write : {false, true}) {
                for (const RasterFilter filter : {RASTER_FILTER_POINT, RASTER_FILTER_BILINEAR}) {
                    RasterState s = Base();
                    s.depthFunc = static_cast<RasterCompare>(cmp);
                    s.depthMode = mode;
                    s.depthWrite = write;
                    s.minFilter = s.magFilter = filter;
                    ExpectSame(s, "depth " + std::to_string(cmp) + " mode " + std::to_string(mode) +
                                      " write " + std::to_string(write) + " filter " +
                                      std::to_string(filter));
                }
            }
        }
    }
    RasterState s = Base(RASTER_FORMAT_ARGB4444);
    s.alphaFunc = RASTER_CMP_GREATER;
    s.alphaRef = 100;
    ExpectSame(s, "alpha test");
    s = Base();
    s.fog = RASTER_FOG_VERTEX;
    s.fogColor = 0x3080C0;
    ExpectSame(s, "vertex fog");
    s.fog = RASTER_FOG_TABLE;
    s.fogTable = fogTable;
    ExpectSame(s, "table fog");
    s = Base();
    s.colorOp = RASTER_COLOR_DIFFUSE;
    s.alphaOp = RASTER_ALPHA_DIFFUSE;
    ExpectSame(s, "untextured");
    s = Base();
    s.colorWrite = false;
    s.colorKey = true;
    ExpectSame(s, "depth only, keyed");
}

} // namespace
