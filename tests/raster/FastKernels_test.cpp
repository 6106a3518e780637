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
#include <iterator>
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

// The table and wide triangles that reach both ends of the w depth range: eye depths below 1
// (stored as 0) and from 65536 on (stored as 0xFFFF), their spans longer than a chunk.
const std::vector<RasterVertex>& DepthEndsTable() {
    static const std::vector<RasterVertex> table = [] {
        std::vector<RasterVertex> t = Table();
        const RasterVertex ends[] = {
            At(0.0f, 5.0f, 0.3f, 0, 0, 0xFF8040C0u),
            At(300.0f, 8.0f, 3.0f, 2, 0, 0xFF40C080u),
            At(0.0f, 45.0f, 0.7f, 0, 2, 0xFFC08040u),
            At(0.0f, 46.0f, 20000.0f, -1, 0, 0xFF102030u),
            At(300.0f, 47.0f, 200000.0f, 3, 1, 0xFF302010u),
            At(10.0f, 88.0f, 60000.0f, 0, 4, 0xFF203010u),
        };
        t.insert(t.end(), std::begin(ends), std::end(ends));
        return t;
    }();
    return table;
}

struct Target {
    RasterSurface color, depth;
    Rasterizer raster;
};

// What a state is drawn into and with.
struct Scene {
    RasterFormat format = RASTER_FORMAT_RGB565;
    bool withDepth = true;
    // Background depths below this, so that the tests both pass and fail; 0 for far ones only.
    uint32_t depthsBelow = 0;
    // The triangles are drawn this many times: again at the same depths, so that EQUAL passes.
    int draws = 1;
    const std::vector<RasterVertex>* triangles = &Table();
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

    // Draws the scene's triangles under s by the plain loops, by the SSE2 kernels, by the AVX2
    // ones and by the fastest set this processor runs (AVX-512 where it has it), and expects the
    // same pixels from all four.
    void ExpectSame(RasterState s, const std::string& what, const Scene& scene = Scene()) {
        SCOPED_TRACE(what);
        const RasterKernelSet sets[4] = {RASTER_KERNELS_PLAIN, RASTER_KERNELS_SSE2,
                                         RASTER_KERNELS_AVX2, RASTER_KERNELS_FAST};
        const char* names[4] = {"plain", "SSE2", "AVX2", "fastest"};
        Target t[4];
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(t[k].color.Create(W, H, scene.format));
            ASSERT_TRUE(t[k].depth.Create(W, H, RASTER_FORMAT_DEPTH16));
            // A background of varied colours and depths, so that blends and tests matter.
            Random rnd{3};
            for (int y = 0; y < H; ++y) {
                uint16_t* c = reinterpret_cast<uint16_t*>(t[k].color.Row(y));
                uint16_t* d = reinterpret_cast<uint16_t*>(t[k].depth.Row(y));
                for (int x = 0; x < W; ++x) {
                    c[x] = static_cast<uint16_t>(rnd.Next());
                    const uint32_t r = rnd.Next();
                    d[x] = static_cast<uint16_t>(scene.depthsBelow != 0 ? r % scene.depthsBelow
                                                                        : r | 0x8000);
                }
            }
            ASSERT_TRUE(
                t[k].raster.SetTarget(&t[k].color, scene.withDepth ? &t[k].depth : nullptr));
            t[k].raster.SetKernelSet(sets[k]);
            ASSERT_TRUE(t[k].raster.SetState(s));
            for (int draw = 0; draw < scene.draws; ++draw) {
                t[k].raster.DrawTriangles(scene.triangles->data(),
                                          static_cast<int>(scene.triangles->size()));
            }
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

    // Every compare in both depth modes, written or not, under both filters (the bilinear one
    // has a kernel of its own after the depth test). With nearDepths the background depths lie
    // among the triangles' own and the triangles are drawn twice, so that every compare passes
    // some pixels and fails others; and w depths reach 0 and 0xFFFF.
    void ExpectSameUnderEveryDepthTest(bool nearDepths) {
        for (int cmp = 0; cmp < RASTER_CMP_COUNT; ++cmp) {
            for (const RasterDepthMode mode : {RASTER_DEPTH_Z, RASTER_DEPTH_W}) {
                for (const bool write : {false, true}) {
                    for (const RasterFilter filter :
                         {RASTER_FILTER_POINT, RASTER_FILTER_BILINEAR}) {
                        RasterState s = Base();
                        s.depthFunc = static_cast<RasterCompare>(cmp);
                        s.depthMode = mode;
                        s.depthWrite = write;
                        s.minFilter = s.magFilter = filter;
                        Scene scene;
                        if (nearDepths) {
                            scene.depthsBelow = mode == RASTER_DEPTH_W ? 0x6000 : 0x10000;
                            scene.draws = 2;
                            scene.triangles = &DepthEndsTable();
                        }
                        ExpectSame(s,
                                   "depth " + std::to_string(cmp) + " mode " +
                                       std::to_string(mode) + " write " + std::to_string(write) +
                                       " filter " + std::to_string(filter),
                                   scene);
                    }
                }
            }
        }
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
        ExpectSame(off, "no blend", Scene{target});
        for (int src = 0; src < RASTER_BLEND_COUNT; ++src) {
            for (int dst = 0; dst < RASTER_BLEND_COUNT; ++dst) {
                RasterState s = Base(RASTER_FORMAT_ARGB4444);
                s.blend = true;
                s.blendSrc = static_cast<RasterBlend>(src);
                s.blendDst = static_cast<RasterBlend>(dst);
                ExpectSame(s,
                           "target " + std::to_string(target) + " blend " + std::to_string(src) +
                               " " + std::to_string(dst),
                           Scene{target});
            }
        }
    }
}

TEST_F(FastKernels, EveryDepthTestModeAndTheStagesAfterIt) {
    ExpectSameUnderEveryDepthTest(false);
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

TEST_F(FastKernels, EveryDepthCompareAgainstNearAndEqualDepths) {
    ExpectSameUnderEveryDepthTest(true);
}

TEST_F(FastKernels, TheStatesTheGlideBoardDraws) {
    // Always w depth, with or without a depth buffer, under the combinations the board's
    // combine units, blends, alpha test and fog table give.
    struct Case {
        const char* name;
        void (*change)(RasterState&);
    };
    const Case cases[] = {
        {"textured, modulated, depth-tested", [](RasterState&) {}},
        {"depth always, written", [](RasterState& s) { s.depthFunc = RASTER_CMP_ALWAYS; }},
        {"depth less, not written",
         [](RasterState& s) {
             s.depthFunc = RASTER_CMP_LESS;
             s.depthWrite = false;
         }},
        {"depth only", [](RasterState& s) { s.colorWrite = false; }},
        {"vertex colour",
         [](RasterState& s) {
             s.colorOp = RASTER_COLOR_DIFFUSE;
             s.alphaOp = RASTER_ALPHA_DIFFUSE;
         }},
        {"texel alone, clamped",
         [](RasterState& s) {
             s.colorOp = RASTER_COLOR_TEXTURE;
             s.alphaOp = RASTER_ALPHA_TEXTURE;
             s.addressU = s.addressV = RASTER_ADDRESS_CLAMP;
         }},
        {"texel blended by the vertex alpha",
         [](RasterState& s) { s.colorOp = RASTER_COLOR_BLEND; }},
        {"texel plus vertex colour", [](RasterState& s) { s.colorOp = RASTER_COLOR_ADD; }},
        {"texel minus vertex colour", [](RasterState& s) { s.colorOp = RASTER_COLOR_SUBTRACT; }},
        {"alpha blended",
         [](RasterState& s) {
             s.blend = true;
             s.blendSrc = RASTER_BLEND_SRCALPHA;
             s.blendDst = RASTER_BLEND_INVSRCALPHA;
         }},
        {"alpha tested",
         [](RasterState& s) {
             s.alphaFunc = RASTER_CMP_GREATEREQUAL;
             s.alphaRef = 128;
         }},
        {"table fog", [](RasterState& s) { s.fog = RASTER_FOG_TABLE; }},
    };
    // 5-6-5 textures, and the 1-5-5-5 ones the Voodoo drivers make of the editor's images.
    for (const Case& c : cases) {
        for (const RasterFormat texture : {RASTER_FORMAT_RGB565, RASTER_FORMAT_ARGB1555}) {
            for (const RasterFilter filter : {RASTER_FILTER_POINT, RASTER_FILTER_BILINEAR}) {
                for (const bool withDepth : {true, false}) {
                    RasterState s = Base(texture);
                    s.depthMode = RASTER_DEPTH_W;
                    s.minFilter = s.magFilter = filter;
                    s.fogTable = fogTable;
                    s.fogColor = 0x406080;
                    c.change(s);
                    if (!withDepth && !s.colorWrite) {
                        continue;
                    }
                    Scene scene;
                    scene.withDepth = withDepth;
                    scene.depthsBelow = 0x6000;
                    scene.triangles = &DepthEndsTable();
                    ExpectSame(s,
                               std::string(c.name) + " texture " + std::to_string(texture) +
                                   " filter " + std::to_string(filter) +
                                   (withDepth ? "" : " without a depth buffer"),
                               scene);
                }
            }
        }
    }
}

} // namespace
