// Pixels of the Glide draws through the real stand-in: coverage, colours, the combine units,
// blending, the alpha test, depth, fog, the clip window and culling.
#include "GlideFixture.h"

#include <cstring>

namespace {

constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t WHITE = 0xFFFF;

TEST_F(GlideScreen, QuadCoversThePixelsWhoseCentresLieInside) {
    Quad(4, 4, 12, 12, 0xFFFF0000);
    EXPECT_EQ(CountPixels(RED), 64);
    EXPECT_EQ(Pixel(4, 4), RED);
    EXPECT_EQ(Pixel(11, 11), RED);
    EXPECT_EQ(Pixel(12, 11), 0);
    EXPECT_EQ(Pixel(3, 4), 0);
}

TEST_F(GlideScreen, ColoursAreTakenAsTheirIntegerPart) {
    // 127.9 reaches the pixel as 127, as the board's iterators drop the fraction.
    GlideTestVertex v[3] = {Gv(0, 0, 0xFF000000), Gv(20, 0, 0xFF000000), Gv(0, 20, 0xFF000000)};
    for (GlideTestVertex& x : v) {
        x.r = 127.9f;
        x.b = 300.0f; // limited to 255
    }
    gl->grDrawTriangle(&v[0], &v[1], &v[2]);
    EXPECT_EQ(Pixel(2, 2), RasterPack(RASTER_FORMAT_RGB565, 0xFF7F00FF));
}

TEST_F(GlideScreen, GouraudInterpolatesBetweenTheVertices) {
    const GlideTestVertex v[4] = {Gv(0, 0, 0xFF000000), Gv(16, 0, 0xFFFF0000),
                                  Gv(16, 16, 0xFFFF0000), Gv(0, 16, 0xFF000000)};
    gl->grDrawVertexArrayContiguous(GR_TRIANGLE_FAN, 4, v, sizeof v[0]);
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF800000), Pixel(8, 5), 1);
}

TEST_F(GlideScreen, PointsAndLinesDrawEveryPixelTheyReach) {
    const GlideTestVertex p = Gv(7.5f, 9.5f, 0xFF00FF00);
    gl->grDrawPoint(&p);
    EXPECT_EQ(Pixel(7, 9), GREEN);
    EXPECT_EQ(CountPixels(GREEN), 1);
    // Both ends are drawn, whichever way the line runs.
    struct Case {
        float x0, y0, x1, y1;
        int count;
    } cases[] = {{20.5f, 30.5f, 29.5f, 30.5f, 10},
                 {29.5f, 40.5f, 20.5f, 40.5f, 10},
                 {50.5f, 20.5f, 50.5f, 25.5f, 6},
                 {60.2f, 20.5f, 64.8f, 20.5f, 5}};
    for (const Case& c : cases) {
        gl->grBufferClear(0, 0, 0xFFFF);
        const GlideTestVertex a = Gv(c.x0, c.y0, 0xFF0000FF), b = Gv(c.x1, c.y1, 0xFF0000FF);
        gl->grDrawLine(&a, &b);
        EXPECT_EQ(CountPixels(BLUE), c.count) << c.x0 << "," << c.y0;
        EXPECT_EQ(Pixel(static_cast<int>(c.x1), static_cast<int>(c.y1)), BLUE);
        EXPECT_EQ(Pixel(static_cast<int>(c.x0), static_cast<int>(c.y0)), BLUE);
    }
}

TEST_F(GlideScreen, ClipWindowLimitsDrawing) {
    gl->grClipWindow(2, 3, 6, 8);
    Quad(0, 0, 16, 16, 0xFFFF0000);
    EXPECT_EQ(CountPixels(RED), 4 * 5);
    EXPECT_EQ(Pixel(2, 3), RED);
    EXPECT_EQ(Pixel(5, 7), RED);
    EXPECT_EQ(Pixel(6, 7), 0);
}

TEST_F(GlideScreen, CullModeDropsTrianglesByTheirTurn) {
    const GlideTestVertex a = Gv(0, 0, 0xFFFF0000), b = Gv(10, 0, 0xFFFF0000),
                          c = Gv(0, 10, 0xFFFF0000);
    struct Case {
        int32_t mode;
        bool clockwiseDrawn, anticlockwiseDrawn;
    } cases[] = {{GR_CULL_DISABLE, true, true},
                 {GR_CULL_NEGATIVE, true, false},
                 {GR_CULL_POSITIVE, false, true}};
    for (const Case& k : cases) {
        gl->grCullMode(k.mode);
        gl->grBufferClear(0, 0, 0xFFFF);
        gl->grDrawTriangle(&a, &b, &c); // clockwise on the screen
        EXPECT_EQ(Pixel(2, 2) == RED, k.clockwiseDrawn) << k.mode;
        gl->grBufferClear(0, 0, 0xFFFF);
        gl->grDrawTriangle(&a, &c, &b);
        EXPECT_EQ(Pixel(2, 2) == RED, k.anticlockwiseDrawn) << k.mode;
    }
}

TEST_F(GlideScreen, PointSampledTextureMapsTexelsOntoPixels) {
    // 4 x 4 texels on 8 x 8 pixels.
    std::vector<uint16_t> texels(16);
    for (int i = 0; i < 16; ++i) {
        texels[i] = static_cast<uint16_t>((i * 2) << 11 | (i * 4) << 5 | (31 - i * 2));
    }
    Texture(4, 4, GR_TEXFMT_RGB_565, texels);
    TexturedFill(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE);
    Quad(0, 0, 8, 8, 0xFF000000, 256, 256, 0.25f);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(Pixel(x, y), texels[(y / 2) * 4 + x / 2]) << x << "," << y;
        }
    }
}

TEST_F(GlideScreen, TheShorterSideSpansPartOf256) {
    // 8 x 2 texels (aspect 4): s / q 0..256 spans the width, t / q 0..64 the height.
    std::vector<uint16_t> texels(16);
    for (int i = 0; i < 16; ++i) {
        texels[i] = static_cast<uint16_t>(i < 8 ? (i << 11) : (i << 5));
    }
    Texture(8, 2, GR_TEXFMT_RGB_565, texels);
    TexturedFill(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE);
    Quad(0, 0, 8, 2, 0xFF000000, 256, 64);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(Pixel(x, y), texels[y * 8 + x]) << x << "," << y;
        }
    }
}

TEST_F(GlideScreen, ColourCombineOfTheDrivers) {
    // A grey texel (0x80) under a vertex colour of (255, 0, 64) with alpha 255 or 0.
    const uint16_t grey = RasterPack(RASTER_FORMAT_RGB565, 0xFF808080);
    const uint32_t texel = RasterUnpack565(grey);
    struct Case {
        int32_t function, factor;
        uint32_t vertex;
        uint32_t expected; // ARGB
    } cases[] = {
        {GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, 0xFFFF0040, texel},
        {GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, 0xFFFF0040,
         RasterArgb(0xFF, RasterMul255(0x84, 0xFF), 0, RasterMul255(0x84, 0x40))},
        {GR_COMBINE_FUNCTION_BLEND, GR_COMBINE_FACTOR_LOCAL_ALPHA, 0xFFFF0040, texel},
        {GR_COMBINE_FUNCTION_BLEND, GR_COMBINE_FACTOR_LOCAL_ALPHA, 0x01FF0040, 0xFFFE0140},
        {GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL, GR_COMBINE_FACTOR_ONE, 0xFFFF0040,
         RasterArgb(0xFF, 0xFF, 0x82, 0xC4)},
        {GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL, GR_COMBINE_FACTOR_ONE, 0xFFFF0040,
         RasterArgb(0xFF, 0, 0x82, 0x44)},
        {GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, 0xFFFF0040, 0xFFFF0040},
    };
    Texture(4, 4, GR_TEXFMT_RGB_565, std::vector<uint16_t>(16, grey));
    for (const Case& c : cases) {
        gl->grBufferClear(0, 0, 0xFFFF);
        TexturedFill(c.function, c.factor);
        Quad(0, 0, 8, 8, c.vertex);
        ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, c.expected), Pixel(3, 3), 1);
    }
}

TEST_F(GlideScreen, ConstantColourStandsForTheLocalInput) {
    gl->grConstantColorValue(0xFF00FF00);
    gl->grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, GR_COMBINE_LOCAL_CONSTANT,
                       GR_COMBINE_OTHER_ITERATED, 0);
    Quad(0, 0, 8, 8, 0xFFFF0000);
    EXPECT_EQ(Pixel(3, 3), GREEN);
}

TEST_F(GlideScreen, CombinationsWithoutARasterOperationDrawNothing) {
    gl->grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, GR_COMBINE_LOCAL_ITERATED,
                       GR_COMBINE_OTHER_CONSTANT, 1); // inverted
    Quad(0, 0, 8, 8, 0xFFFF0000);
    EXPECT_EQ(CountPixels(0), W * H);
    PlainFill();
    Quad(0, 0, 8, 8, 0xFFFF0000);
    EXPECT_EQ(Pixel(3, 3), RED);
}

TEST_F(GlideScreen, AlphaTestDropsTexelsWithoutTheirAlphaBit) {
    // ARGB 1-5-5-5: a transparent red texel beside opaque blue ones.
    const uint16_t opaqueBlue = 0x801F, clearRed = 0x7C00;
    Texture(4, 4, GR_TEXFMT_ARGB_1555,
            {clearRed, opaqueBlue, opaqueBlue, opaqueBlue, opaqueBlue, opaqueBlue, opaqueBlue,
             opaqueBlue, opaqueBlue, opaqueBlue, opaqueBlue, opaqueBlue, opaqueBlue, opaqueBlue,
             opaqueBlue, opaqueBlue});
    TexturedFill(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE);
    gl->grAlphaTestReferenceValue(1);
    gl->grAlphaTestFunction(GR_CMP_GEQUAL);
    gl->grBufferClear(0xFF00FF00, 0, 0xFFFF);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(0, 0), GREEN) << "dropped";
    EXPECT_EQ(Pixel(1, 0), BLUE);
    gl->grAlphaTestFunction(GR_CMP_ALWAYS);
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(0, 0), RED);
}

TEST_F(GlideScreen, FourBitAlphaAndEightBitTexelsBlend) {
    gl->grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE,
                             GR_BLEND_ZERO);
    TexturedFill(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE);
    // 4-4-4-4 white at alpha 0x8 over black: about half white.
    Texture(4, 4, GR_TEXFMT_ARGB_4444, std::vector<uint16_t>(16, 0x8FFF));
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF888888), Pixel(1, 1), 1);
    // An 8-bit texel is grey and alpha at once: 0x40 over black gives 0x40 x 0x40 / 255.
    gl->grBufferClear(0, 0, 0xFFFF);
    Texture(4, 4, GR_TEXFMT_ALPHA_8, std::vector<uint16_t>(16, 0x40));
    Quad(0, 0, 4, 4, 0xFFFFFFFF);
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF101010), Pixel(1, 1), 1);
}

TEST_F(GlideScreen, SourceColourFactorReadsTheDestination) {
    // (DST_COLOR, ZERO) multiplies the buffer by the source: grey over red halves the red.
    gl->grBufferClear(0xFFFF0000, 0, 0xFFFF);
    gl->grAlphaBlendFunction(GR_BLEND_DST_COLOR, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
    Quad(0, 0, 4, 4, 0xFF808080);
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF800000), Pixel(1, 1), 1);
    // As a destination factor it is the source colour: (ZERO, SRC_COLOR) gives red x grey.
    gl->grBufferClear(0xFFFF0000, 0, 0xFFFF);
    gl->grAlphaBlendFunction(GR_BLEND_ZERO, GR_BLEND_SRC_COLOR, GR_BLEND_ONE, GR_BLEND_ZERO);
    Quad(0, 0, 4, 4, 0xFF808080);
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF800000), Pixel(1, 1), 1);
}

TEST_F(GlideScreen, WBufferKeepsTheNearerWhateverTheOrder) {
    gl->grDepthBufferFunction(GR_CMP_LESS);
    // q = 1 / w: the red quad at w = 4 is nearer than the blue one at w = 8.
    Quad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 0.25f);
    Quad(0, 0, 8, 8, 0xFF0000FF, 0, 0, 0.125f);
    EXPECT_EQ(Pixel(3, 3), RED);
    gl->grBufferClear(0, 0, 0xFFFF);
    Quad(0, 0, 8, 8, 0xFF0000FF, 0, 0, 0.125f);
    Quad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 0.25f);
    EXPECT_EQ(Pixel(3, 3), RED);
    // Without depth buffering the last one drawn shows.
    gl->grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
    Quad(0, 0, 8, 8, 0xFF0000FF, 0, 0, 0.125f);
    EXPECT_EQ(Pixel(3, 3), BLUE);
}

TEST_F(GlideScreen, FogTableBlendsTowardsTheFogColourByW) {
    gl->grFogColorValue(0xFF0000FF);
    gl->grFogMode(GR_FOG_WITH_TABLE_ON_Q);
    // All zero (the drivers' table): no fog at all.
    Quad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 0.5f);
    EXPECT_EQ(Pixel(3, 3), RED);
    // Full fog from entry 8 on (w = 4): a quad at w = 2 stays red, one at w = 16 turns blue,
    // one between entries 7 and 8 (w = 3.5 and 4, amounts 0 and 255) mixes the two.
    uint8_t table[64] = {};
    std::memset(table + 8, 255, 56);
    gl->grFogTable(table);
    Quad(0, 0, 8, 8, 0xFFFF0000, 0, 0, 0.5f);
    EXPECT_EQ(Pixel(3, 3), RED);
    Quad(8, 0, 16, 8, 0xFFFF0000, 0, 0, 1.0f / 16);
    EXPECT_EQ(Pixel(11, 3), BLUE);
    Quad(16, 0, 24, 8, 0xFFFF0000, 0, 0, 1.0f / 3.75f);
    const uint16_t p = Pixel(19, 3);
    EXPECT_NEAR(p >> 11, 15, 8);
    EXPECT_NEAR(p & 0x1F, 15, 8);
}

TEST_F(GlideScreen, BilinearFilterBlendsNeighbouringTexels) {
    // Black and white columns, clamped: half way between their centres is mid grey.
    Texture(2, 2, GR_TEXFMT_RGB_565, {0, WHITE, 0, WHITE});
    TexturedFill(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE);
    gl->grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_CLAMP, GR_TEXTURECLAMP_CLAMP);
    gl->grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
    Quad(0, 0, 16, 16, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(0, 8), 0);
    EXPECT_EQ(Pixel(15, 8), WHITE);
    // Pixel 8 samples 9 / 16 of the way from the black texel's centre to the white one's.
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF8F8F8F), Pixel(8, 8), 1);
}

} // namespace
