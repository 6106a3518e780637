// Texturing: point and bilinear sampling, perspective correction, wrap and clamp, minification
// and magnification filters, colour and alpha operations, colour keys and the alpha test.
#include "RasterTestUtil.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Checks texturing by filling small textures with known texels, drawing them and comparing the
// pixels that come back. A test creates the texture, writes it through SetTexels, wraps it with
// Textured in a RasterState and hands that to the rasterizer before drawing. Create must come
// first, since SetTexels takes size and format from the surface, and the lock is released before
// anything is drawn. The state refers to the texture by pointer, so some tests recreate or release
// it between SetState and the draw.
void SetTexels(RasterSurface* t, const std::vector<uint16_t>& texels) {
    int pitch = 0;
    uint8_t* bits = static_cast<uint8_t*>(t->Lock(&pitch));
    // A fatal assertion leaves only this helper; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(bits, nullptr);
    for (int y = 0; y < t->Height(); ++y) {
        for (int x = 0; x < t->Width(); ++x) {
            // Texels are given row by row without padding, so the vector needs at least width x
            // height entries.
            const uint16_t v = texels[static_cast<size_t>(y * t->Width() + x)];
            if (t->Format() == RASTER_FORMAT_A8) {
                bits[y * pitch + x] = static_cast<uint8_t>(v);
            } else {
                // The pitch is in bytes, so the row offset is added before the cast and only x
                // counts in 16-bit units.
                reinterpret_cast<uint16_t*>(bits + y * pitch)[x] = v;
            }
        }
    }
    t->Unlock();
}

// The other fields keep their defaults, on which callers rely for point sampling and wrapping.
RasterState Textured(const RasterSurface* t, RasterColorOp op = RASTER_COLOR_TEXTURE) {
    RasterState s;
    s.texture = t;
    s.colorOp = op;
    return s;
}

// A stored 5-bit channel (at the given shift of a 5-6-5 pixel) lies within the rounding of
// expected +-1 on the 8-bit scale.
void ExpectChannel5Near(uint16_t pixel, int shift, float expected) {
    const int stored = (pixel >> shift) & 0x1F;
    // Compares 5-bit steps of 8. For 31.875 the limits are 30 >> 3 = 3 and 32 >> 3 = 4, so both
    // sides of the step are accepted. At 0 and 255 the limits fall just outside 0..31, which does
    // no harm.
    const int lo = static_cast<int>(std::floor(expected - 1.0f)) >> 3;
    const int hi = static_cast<int>(std::floor(expected + 1.0f)) >> 3;
    EXPECT_GE(stored, lo) << expected;
    EXPECT_LE(stored, hi) << expected;
}

} // namespace

class RasterTexture : public RasterTarget {
  protected:
    RasterSurface tex;
};

TEST_F(RasterTexture, PointSamplingMapsTexelsExactly) {
    ASSERT_TRUE(tex.Create(4, 4, RASTER_FORMAT_RGB565));
    std::vector<uint16_t> texels(16);
    for (int i = 0; i < 16; ++i) {
        // 0x0841 is 1, 2, 1 in the three channels. Multiplied by up to 16 no channel carries into
        // the next, so the 16 texels are distinct and none is black.
        texels[static_cast<size_t>(i)] = static_cast<uint16_t>(0x0841 * (i + 1));
    }
    SetTexels(&tex, texels);
    ASSERT_TRUE(raster.SetState(Textured(&tex)));
    Quad(0, 0, 16, 16, 0xFFFFFFFF);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Four pixels share a texel: pixel 5 has its centre at 5.5 / 16 x 4 = 1.375, inside
            // texel 1. The exact match also requires that unpacking and packing a 5-6-5 value
            // gives it back unchanged.
            ASSERT_EQ(Pixel(x, y), texels[static_cast<size_t>((y / 4) * 4 + x / 4)])
                << x << "," << y;
        }
    }
}

TEST_F(RasterTexture, PerspectiveCorrectCoordinates) {
    // A 32-texel ramp (texel i has blue i) on a quad whose right side is four times as far.
    ASSERT_TRUE(tex.Create(32, 1, RASTER_FORMAT_RGB565));
    std::vector<uint16_t> ramp(32);
    for (int i = 0; i < 32; ++i) {
        ramp[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    }
    SetTexels(&tex, ramp);
    ASSERT_TRUE(raster.SetState(Textured(&tex)));
    const float farRhw = 0.25f;
    const RasterVertex v[4] = {
        Vtx(0, 0, ~0u, 0.5f, 0, 0, 1.0f), Vtx(32, 0, ~0u, 0.5f, 1, 0, farRhw),
        Vtx(32, 4, ~0u, 0.5f, 1, 0, farRhw), Vtx(0, 4, ~0u, 0.5f, 0, 0, 1.0f)};
    raster.DrawFan(v, 4);
    int differsFromAffine = 0;
    for (int x = 0; x < 32; ++x) {
        const float t = (x + 0.5f) / 32.0f;
        // u x rhw and rhw are linear across the screen, u itself is not. At x = 16, t is 0.516 and
        // u is 0.129 / 0.613 = 0.21, so texel 6 is expected where affine mapping would give 16.
        const float u = (t * farRhw) / ((1 - t) * 1.0f + t * farRhw);
        const float texel = u * 32.0f;
        if (std::fabs(texel - std::round(texel)) < 1e-3f) {
            continue; // on a texel boundary: either neighbour is right
        }
        EXPECT_EQ(Pixel(x, 2), static_cast<uint16_t>(std::floor(texel))) << x;
        differsFromAffine += static_cast<int>(std::floor(texel)) != x ? 1 : 0;
    }
    // Makes sure the ramp can tell the two mappings apart; otherwise affine sampling could pass
    // the loop too.
    EXPECT_GT(differsFromAffine, 10);
}

TEST_F(RasterTexture, WrapAndClampAddressing) {
    ASSERT_TRUE(tex.Create(2, 1, RASTER_FORMAT_RGB565));
    SetTexels(&tex, {0xF800, 0x07E0}); // red, green
    struct Case {
        RasterAddress mode;
        uint16_t expected[4];
    } cases[] = {
        {RASTER_ADDRESS_WRAP, {0xF800, 0x07E0, 0xF800, 0x07E0}},
        {RASTER_ADDRESS_CLAMP, {0xF800, 0x07E0, 0x07E0, 0x07E0}},
    };
    for (const Case& c : cases) {
        RasterState s = Textured(&tex);
        s.addressU = c.mode;
        ASSERT_TRUE(raster.SetState(s));
        Quad(0, 0, 16, 2, ~0u, 0.5f, 2.0f, 1.0f); // u from 0 to 2
        for (int k = 0; k < 4; ++k) {
            // A texel is 4 pixels wide, so these columns sit near texel middles. For k = 2, pixel
            // 10 has u = 10.5 / 8 = 1.31, which wraps to 0.31 (red) or clamps to the last texel
            // (green).
            EXPECT_EQ(Pixel(k * 4 + 2, 1), c.expected[k]) << int(c.mode) << " " << k;
        }
    }
    // Negative coordinates wrap the same way.
    RasterState s = Textured(&tex);
    ASSERT_TRUE(raster.SetState(s));
    const RasterVertex v[4] = {Vtx(0, 4, ~0u, 0.5f, -1, 0), Vtx(8, 4, ~0u, 0.5f, 0, 0),
                               Vtx(8, 6, ~0u, 0.5f, 0, 1), Vtx(0, 6, ~0u, 0.5f, -1, 1)};
    raster.DrawFan(v, 4);
    // Here u is -1 + 1.5 / 8 = -0.81, which wraps to 0.19 and hits red. Pixel 6 has -0.19, wraps
    // to 0.81 and hits green.
    EXPECT_EQ(Pixel(1, 5), 0xF800);
    EXPECT_EQ(Pixel(6, 5), 0x07E0);
}

TEST_F(RasterTexture, BilinearFilteringWeighsNeighbours) {
    // Black and white texels; with clamping the sample positions across 8 pixels run from
    // texel coordinate 0.125 to 1.875, the centres of the two texels being 0.5 and 1.5.
    ASSERT_TRUE(tex.Create(2, 2, RASTER_FORMAT_RGB565));
    // Both rows are alike, so vertical filtering cannot change the result and only the horizontal
    // weight is tested.
    SetTexels(&tex, {0x0000, 0xFFFF, 0x0000, 0xFFFF});
    RasterState s = Textured(&tex);
    s.minFilter = s.magFilter = RASTER_FILTER_BILINEAR;
    s.addressU = s.addressV = RASTER_ADDRESS_CLAMP;
    ASSERT_TRUE(raster.SetState(s));
    Quad(0, 0, 8, 8, ~0u);
    for (int x = 0; x < 8; ++x) {
        // The 0.5 taken off makes 0 and 1 the two texel centres, so pos is directly the share of
        // white. Column 3 gives 0.375; column 0 gives -0.375, where clamping leaves pure black.
        const float pos = (x + 0.5f) / 8.0f * 2.0f - 0.5f;
        const float weight = pos < 0 ? 0 : (pos > 1 ? 1 : pos);
        ExpectChannel5Near(Pixel(x, 3), 11, 255.0f * weight);
        ExpectChannel5Near(Pixel(x, 3), 0, 255.0f * weight);
    }
}

TEST_F(RasterTexture, MinificationAndMagnificationFiltersPerTriangle) {
    ASSERT_TRUE(tex.Create(2, 2, RASTER_FORMAT_RGB565));
    SetTexels(&tex, {0x0000, 0xFFFF, 0xFFFF, 0x0000});
    RasterState s = Textured(&tex);
    s.minFilter = RASTER_FILTER_POINT;
    s.magFilter = RASTER_FILTER_BILINEAR;
    ASSERT_TRUE(raster.SetState(s));
    auto countGrey = [&](int x0, int x1) {
        int grey = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Point sampling can return only the two stored values, so any other value proves
                // that filtering took place.
                grey += Pixel(x, y) != 0x0000 && Pixel(x, y) != 0xFFFF ? 1 : 0;
            }
        }
        return grey;
    };
    Quad(0, 0, 16, 16, ~0u, 0.5f, 1.0f, 1.0f); // 2 texels over 16 pixels: magnified
    EXPECT_GT(countGrey(0, 16), 0);
    // Drawn beside the first quad under the same state, so only the texel density can have
    // switched the filter. The 32 repeats depend on the default wrap mode.
    Quad(16, 0, 32, 16, ~0u, 0.5f, 32.0f, 32.0f); // 64 texels over 16 pixels: minified
    EXPECT_EQ(countGrey(16, 32), 0);
}

TEST_F(RasterTexture, ColourOperations) {
    // Texel 0xFF8200, vertex colour 0x80 8040FF (alpha one half); expected worked by hand.
    ASSERT_TRUE(tex.Create(1, 1, RASTER_FORMAT_RGB565));
    SetTexels(&tex, {0xFC00});
    struct Case {
        RasterColorOp op;
        uint32_t expected;
    } cases[] = {
        {RASTER_COLOR_DIFFUSE, 0x8040FF},  {RASTER_COLOR_TEXTURE, 0xFF8200},
        {RASTER_COLOR_MODULATE, 0x802100}, {RASTER_COLOR_BLEND, 0xC0617F},
        {RASTER_COLOR_ADD, 0xFFC2FF},      {RASTER_COLOR_SUBTRACT, 0x7F4200},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(raster.SetState(Textured(&tex, c.op)));
        Quad(0, 0, 4, 4, 0x808040FF);
        // In MODULATE, green is 130 x 64 / 255 = 33 or 0x21. ADD stops at 255 and SUBTRACT at 0.
        // BLEND weighs the texture by the vertex alpha: red is 255 x 128/255 + 128 x 127/255 = 192
        // or 0xC0.
        EXPECT_EQ(Rgb(1, 1), Q565(c.expected)) << int(c.op);
    }
}

// 136 x 128 / 255 = 68.3, stored as 68. References of 67, 68 and 69 around it would expose a
// product that is off by one.
TEST_F(RasterTexture, AlphaOperationsAndAlphaTest) {
    // 4-4-4-4 texel with alpha 0x88, vertex alpha 0x80: texture 136, diffuse 128, product 68.
    ASSERT_TRUE(tex.Create(1, 1, RASTER_FORMAT_ARGB4444));
    SetTexels(&tex, {0x8FFF});
    struct Case {
        RasterAlphaOp op;
        RasterCompare func;
        uint8_t ref;
        bool drawn;
    } cases[] = {
        {RASTER_ALPHA_TEXTURE, RASTER_CMP_EQUAL, 136, true},
        {RASTER_ALPHA_DIFFUSE, RASTER_CMP_EQUAL, 128, true},
        {RASTER_ALPHA_MODULATE, RASTER_CMP_EQUAL, 68, true},
        {RASTER_ALPHA_MODULATE, RASTER_CMP_GREATER, 67, true},
        {RASTER_ALPHA_MODULATE, RASTER_CMP_GREATER, 68, false},
        {RASTER_ALPHA_MODULATE, RASTER_CMP_LESS, 69, true},
        {RASTER_ALPHA_MODULATE, RASTER_CMP_LESSEQUAL, 67, false},
        {RASTER_ALPHA_MODULATE, RASTER_CMP_NOTEQUAL, 68, false},
        {RASTER_ALPHA_MODULATE, RASTER_CMP_GREATEREQUAL, 68, true},
        {RASTER_ALPHA_MODULATE, RASTER_CMP_NEVER, 0, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RasterClearColor(&color, 0, nullptr, 0));
        // Without this reset, a quad at 0.25 would fail LESS against the 0.25 written by the
        // previous drawn case.
        ASSERT_TRUE(RasterFill(&depth, 0xFFFF, nullptr, 0));
        RasterState s = Textured(&tex);
        s.alphaOp = c.op;
        s.alphaFunc = c.func;
        s.alphaRef = c.ref;
        s.depthFunc = RASTER_CMP_LESS;
        s.depthWrite = true;
        ASSERT_TRUE(raster.SetState(s));
        Quad(0, 0, 4, 4, 0x80FFFFFF, 0.25f);
        EXPECT_EQ(Pixel(1, 1) != 0, c.drawn)
            << int(c.op) << " " << int(c.func) << " " << int(c.ref);
        // A pixel dropped by the alpha test leaves the depth buffer alone.
        EXPECT_EQ(Depth(1, 1), c.drawn ? RasterEncodeZ(0.25f) : 0xFFFF);
    }
}

TEST_F(RasterTexture, AlphaBitTextureDropsTransparentTexels) {
    // 1-5-5-5 with the alpha bit as the key: alpha modulated with the vertex, tested >= 1.
    ASSERT_TRUE(tex.Create(2, 1, RASTER_FORMAT_ARGB1555));
    SetTexels(&tex, {0x7C00, 0x83E0}); // transparent red, opaque green
    // Blue differs from both texels, so a dropped texel shows as background and not as a drawn
    // colour.
    ASSERT_TRUE(RasterClearColor(&color, 0xFF0000FF, nullptr, 0));
    RasterState s = Textured(&tex);
    s.alphaOp = RASTER_ALPHA_MODULATE;
    s.alphaFunc = RASTER_CMP_GREATEREQUAL;
    s.alphaRef = 1;
    ASSERT_TRUE(raster.SetState(s));
    Quad(0, 0, 8, 2, 0xFFFFFFFF);
    // Pixel 1 lies in the left texel, whose alpha 0 stays 0 after modulation and fails the test.
    // The right texel gives 255 and passes.
    EXPECT_EQ(Rgb(1, 1), 0x0000FFu);
    EXPECT_EQ(Rgb(6, 1), 0x00FF00u);
}

TEST_F(RasterTexture, ColourKeyedTexture) {
    struct Case {
        RasterFormat format;
        uint16_t keyed, other, key;
        RasterFilter filter;
    } cases[] = {
        {RASTER_FORMAT_RGB565, 0xF81F, 0x07E0, 0xF81F, RASTER_FILTER_POINT},
        {RASTER_FORMAT_RGB565, 0xF81F, 0x07E0, 0xF81F, RASTER_FILTER_BILINEAR},
        // The unused top bit of 5-5-5 takes no part in the comparison.
        {RASTER_FORMAT_RGB555, 0xFC1F, 0x03E0, 0x7C1F, RASTER_FILTER_POINT},
        {RASTER_FORMAT_A8, 0x00, 0xFF, 0x00, RASTER_FILTER_POINT},
    };
    for (const Case& c : cases) {
        // The pass with the key off draws the same texel, which proves that the key is what drops
        // it and not some other test.
        for (bool keyOn : {true, false}) {
            ASSERT_TRUE(tex.Create(2, 2, c.format));
            // Only the top left texel holds the key. In the 5-5-5 case it differs from the key
            // value in its top bit alone.
            SetTexels(&tex, {c.keyed, c.other, c.other, c.other});
            ASSERT_TRUE(RasterClearColor(&color, 0xFF0000FF, nullptr, 0));
            ASSERT_TRUE(RasterFill(&depth, 0xFFFF, nullptr, 0));
            RasterState s = Textured(&tex);
            s.colorKey = keyOn;
            s.colorKeyValue = c.key;
            s.minFilter = s.magFilter = c.filter;
            s.depthFunc = RASTER_CMP_LESS;
            s.depthWrite = true;
            ASSERT_TRUE(raster.SetState(s));
            Quad(0, 0, 16, 16, ~0u, 0.25f);
            // Pixel (2, 2) samples the keyed texel's centre region.
            if (keyOn) {
                EXPECT_EQ(Rgb(2, 2), 0x0000FFu) << int(c.format);
                // A keyed pixel must be dropped before the depth write, or it would hide things
                // drawn behind it later.
                EXPECT_EQ(Depth(2, 2), 0xFFFF) << int(c.format);
            } else {
                EXPECT_NE(Rgb(2, 2), 0x0000FFu) << int(c.format);
            }
            // Pixel 13 lies in the opposite texel, so the key must not remove more than its own
            // texel.
            EXPECT_NE(Rgb(13, 13), 0x0000FFu) << int(c.format);
        }
    }
}

TEST_F(RasterTexture, TextureThatCannotBeSampledIsNotDrawn) {
    ASSERT_TRUE(tex.Create(3, 4, RASTER_FORMAT_RGB565)); // not a power of two
    // A wrong size is accepted here and only stops the draw, whereas a depth format is refused by
    // SetState itself.
    ASSERT_TRUE(raster.SetState(Textured(&tex)));
    Quad(0, 0, 8, 8, ~0u);
    EXPECT_EQ(CountNonBlack(), 0);
    RasterSurface depthTex;
    ASSERT_TRUE(depthTex.Create(4, 4, RASTER_FORMAT_DEPTH16));
    EXPECT_FALSE(raster.SetState(Textured(&depthTex)));
    // A texture recreated in a one-byte format after the state was set is read as such.
    ASSERT_TRUE(tex.Create(4, 4, RASTER_FORMAT_RGB565));
    ASSERT_TRUE(raster.SetState(Textured(&tex)));
    ASSERT_TRUE(tex.Create(4, 4, RASTER_FORMAT_A8));
    SetTexels(&tex, std::vector<uint16_t>(16, 0xFF));
    Quad(0, 0, 8, 8, ~0u);
    // The state was set while the texture had two bytes a texel, so the format has to be looked up
    // again when drawing.
    EXPECT_EQ(Rgb(7, 7), 0xFFFFFFu);
    // A colour target recreated as 5-5-5 gets 5-5-5 pixels.
    ASSERT_TRUE(color.Create(W, H, RASTER_FORMAT_RGB555));
    // Drops the texture from the state, so that the quad shows its plain vertex colour.
    raster.SetState(RasterState());
    Quad(0, 0, 8, 8, 0xFFFF0000);
    EXPECT_EQ(Pixel(1, 1), 0x7C00);
    // Recreating the target also discards the pixels drawn so far; the final count depends on it
    // starting black.
    ASSERT_TRUE(color.Create(W, H, RASTER_FORMAT_RGB565));
    // A texture released after the state was set is not read.
    ASSERT_TRUE(tex.Create(4, 4, RASTER_FORMAT_RGB565));
    ASSERT_TRUE(raster.SetState(Textured(&tex)));
    // The surface object still exists, only its pixels are gone, so the pointer in the state stays
    // valid and the draw has to notice the missing contents.
    tex.Release();
    Quad(0, 0, 8, 8, ~0u);
    EXPECT_EQ(CountNonBlack(), 0);
}

TEST_F(RasterTexture, NonFiniteAttributesStayInsideTheTexture) {
    // Garbage depths and coordinates may draw garbage, but never read or write out of bounds.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(tex.Create(4, 4, RASTER_FORMAT_ARGB4444));
    // Point and bilinear sampling, and z and w depth, turn floats into integers in different ways,
    // so all four combinations run.
    for (RasterFilter filter : {RASTER_FILTER_POINT, RASTER_FILTER_BILINEAR}) {
        for (RasterDepthMode mode : {RASTER_DEPTH_Z, RASTER_DEPTH_W}) {
            RasterState s = Textured(&tex, RASTER_COLOR_MODULATE);
            s.minFilter = s.magFilter = filter;
            s.depthMode = mode;
            s.depthFunc = RASTER_CMP_LESSEQUAL;
            s.depthWrite = true;
            s.fog = RASTER_FOG_VERTEX;
            ASSERT_TRUE(raster.SetState(s));
            // The positions are finite and inside the target, so pixels are really covered and the
            // bad values reach the per-pixel work. No pixel is compared afterwards; a stray access
            // would show as a crash or in a memory checker.
            const RasterVertex v[3] = {Vtx(0, 0, ~0u, nan, nan, 1e30f, nan),
                                       Vtx(31, 0, ~0u, inf, -inf, 0, 0.0f),
                                       Vtx(0, 31, ~0u, -1e30f, 1e20f, nan, -inf)};
            raster.DrawTriangles(v, 3);
            // A sliver only 0.02 high, so attributes change enormously per pixel: v goes from 0 to
            // 1e9 over that height.
            const RasterVertex thin[3] = {Vtx(0, 0, ~0u, 0, 0, 0, 1e-30f),
                                          Vtx(31, 0.01f, ~0u, 1, 1e9f, 0, 1e30f),
                                          Vtx(0, 0.02f, ~0u, 0.5f, 0, 1e9f, 1)};
            raster.DrawTriangles(thin, 3);
            // Lines and points get the same vertices, since they do not have to share the triangle
            // path.
            raster.DrawLines(v, 2);
            raster.DrawPoints(v, 3);
        }
    }
}
