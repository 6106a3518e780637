// Per-pixel operations after coverage: depth test and write in z and w form, blend factors and
// fog.
#include "RasterTestUtil.h"

// Checks the 16-bit encodings first by calling the conversion functions directly, then the
// per-pixel stages by drawing. The drawing tests set a RasterState, draw overlapping shapes and
// read back one or two pixels of the colour or depth surface. A state stays in force until the
// next SetState, and surface contents carry over between draws, so loops clear what would
// influence the next case. Expected colours pass through Q565, because the target keeps only 5 or
// 6 bits of a channel.
TEST(RasterPixel, PackAndUnpackKeepTopBits) {
    EXPECT_EQ(RasterPack(RASTER_FORMAT_RGB565, 0xFFFF00FF), 0xF81F);
    EXPECT_EQ(RasterPack(RASTER_FORMAT_RGB555, 0xFFFF00FF), 0x7C1F);
    EXPECT_EQ(RasterPack(RASTER_FORMAT_ARGB1555, 0x80FF00FF), 0xFC1F);
    // The single alpha bit is the top bit of the 8-bit alpha: 0x80 sets it, 0x7F does not.
    EXPECT_EQ(RasterPack(RASTER_FORMAT_ARGB1555, 0x7FFF00FF), 0x7C1F);
    // The high nibble of each byte survives: 0x12, 0x34, 0x56, 0x78 give 1, 3, 5, 7.
    EXPECT_EQ(RasterPack(RASTER_FORMAT_ARGB4444, 0x12345678), 0x1357);
    // Unpacking copies the top bits into the low ones: red 16 of 31 gives 128 + 4 = 0x84, green 32
    // of 63 gives 128 + 2 = 0x82.
    EXPECT_EQ(RasterUnpack(RASTER_FORMAT_RGB565, 0x8410), 0xFF848284u);
    // The unused top bit has no effect and the result is opaque.
    EXPECT_EQ(RasterUnpack(RASTER_FORMAT_RGB555, 0xFFFF), 0xFFFFFFFFu);
    // A clear alpha bit gives alpha 0 but keeps the colour.
    EXPECT_EQ(RasterUnpack(RASTER_FORMAT_ARGB1555, 0x7C00), 0x00FF0000u);
    EXPECT_EQ(RasterUnpack(RASTER_FORMAT_ARGB4444, 0x8F00), 0x88FF0000u);
    EXPECT_EQ(RasterUnpack(RASTER_FORMAT_A8, 0x5A), 0x5A5A5A5Au);
}

TEST(RasterPixel, DepthEncodings) {
    EXPECT_EQ(RasterEncodeZ(0.0f), 0);
    EXPECT_EQ(RasterEncodeZ(1.0f), 0xFFFF);
    // 0.25 x 65535 = 16383.75 is cut down, not rounded.
    EXPECT_EQ(RasterEncodeZ(0.25f), 16383);
    EXPECT_EQ(RasterEncodeZ(-3.0f), 0);
    EXPECT_EQ(RasterEncodeZ(7.0f), 0xFFFF);
    EXPECT_EQ(RasterEncodeW(1.0f), 0);
    // The argument is 1/w. A w of 2 gives 0x1000 and a w of 3, halfway to 4, gives 0x1800, so each
    // doubling of w takes 0x1000 codes.
    EXPECT_EQ(RasterEncodeW(0.5f), 0x1000);
    EXPECT_EQ(RasterEncodeW(1.0f / 3.0f), 0x1800);
    EXPECT_EQ(RasterEncodeW(1.0f / 65536.0f), 0xFFFF);
    // Zero and negative 1/w count as farthest, while a w below 1 (here 0.25) is held at the
    // nearest code, 0.
    EXPECT_EQ(RasterEncodeW(0.0f), 0xFFFF);
    EXPECT_EQ(RasterEncodeW(-1.0f), 0xFFFF);
    EXPECT_EQ(RasterEncodeW(4.0f), 0);
    EXPECT_LT(RasterEncodeW(1.0f / 100.0f), RasterEncodeW(1.0f / 101.0f));
}

// The extra half step in the equal depth keeps it on 0x8000 after truncation even if interpolation
// is slightly off; 0.25 and 0.75 encode to 16383 and 49151, well to either side.
TEST_F(RasterTarget, DepthCompareFunctions) {
    // Stored depth 0x8000; the quad arrives nearer, equal or farther.
    const float nearer = 0.25f, equal = 32768.5f / 65535.0f, farther = 0.75f;
    struct Case {
        RasterCompare func;
        bool passNear, passEqual, passFar;
    } cases[] = {
        {RASTER_CMP_NEVER, false, false, false},      {RASTER_CMP_LESS, true, false, false},
        {RASTER_CMP_EQUAL, false, true, false},       {RASTER_CMP_LESSEQUAL, true, true, false},
        {RASTER_CMP_GREATER, false, false, true},     {RASTER_CMP_NOTEQUAL, true, false, true},
        {RASTER_CMP_GREATEREQUAL, false, true, true}, {RASTER_CMP_ALWAYS, true, true, true},
    };
    for (const Case& c : cases) {
        const float zs[3] = {nearer, equal, farther};
        const bool pass[3] = {c.passNear, c.passEqual, c.passFar};
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(RasterClearColor(&color, 0, nullptr, 0));
            // A passing quad overwrites the stored depth, so it is restored before each
            // comparison.
            ASSERT_TRUE(RasterFill(&depth, 0x8000, nullptr, 0));
            RasterState s;
            s.depthFunc = c.func;
            s.depthWrite = true;
            ASSERT_TRUE(raster.SetState(s));
            Quad(0, 0, 4, 4, 0xFFFFFFFF, zs[k]);
            EXPECT_EQ(Pixel(1, 1) != 0, pass[k]) << "func " << int(c.func) << " case " << k;
            // A failed test must leave the stored depth untouched as well as the colour.
            EXPECT_EQ(Depth(1, 1), pass[k] ? RasterEncodeZ(zs[k]) : 0x8000)
                << "func " << int(c.func) << " case " << k;
        }
    }
}

TEST_F(RasterTarget, DepthWriteMaskAndOrder) {
    RasterState s;
    s.depthFunc = RASTER_CMP_LESS;
    s.depthWrite = false;
    ASSERT_TRUE(raster.SetState(s));
    Quad(0, 0, 8, 8, 0xFFFF0000, 0.5f);
    // The red quad passes the test yet leaves the cleared depth, so the next quad is compared with
    // 0xFFFF, not with 0.5.
    EXPECT_EQ(Depth(3, 3), 0xFFFF);
    EXPECT_EQ(Rgb(3, 3), 0xFF0000u);

    s.depthWrite = true;
    ASSERT_TRUE(raster.SetState(s));
    Quad(0, 0, 8, 8, 0xFF00FF00, 0.3f); // nearer: drawn
    Quad(0, 0, 8, 8, 0xFF0000FF, 0.6f); // farther: hidden
    EXPECT_EQ(Rgb(3, 3), 0x00FF00u);
    // A triangle sloping in depth passes the test only where it is nearer.
    const RasterVertex slope[4] = {Vtx(0, 0, 0xFFFFFFFF, 0.0f), Vtx(8, 0, 0xFFFFFFFF, 0.6f),
                                   Vtx(8, 8, 0xFFFFFFFF, 0.6f), Vtx(0, 8, 0xFFFFFFFF, 0.0f)};
    // Depth rises by 0.075 a column and meets the green quad's 0.3 at x = 4, so the two sampled
    // columns lie on opposite sides of the crossing.
    raster.DrawFan(slope, 4);
    EXPECT_EQ(Rgb(1, 3), 0xFFFFFFu); // z about 0.04
    EXPECT_EQ(Rgb(7, 3), 0x00FF00u); // z about 0.56
}

TEST_F(RasterTarget, WBufferOrdersByEyeDepth) {
    RasterState s;
    s.depthFunc = RASTER_CMP_LESS;
    s.depthWrite = true;
    s.depthMode = RASTER_DEPTH_W;
    ASSERT_TRUE(raster.SetState(s));
    auto quadAt = [&](float eyeDepth, uint32_t colour) {
        const float rhw = 1.0f / eyeDepth;
        // z deliberately says the opposite: w mode must not look at it.
        const float z = 1.0f - eyeDepth / 1000.0f;
        const RasterVertex v[4] = {Vtx(0, 0, colour, z, 0, 0, rhw), Vtx(8, 0, colour, z, 0, 0, rhw),
                                   Vtx(8, 8, colour, z, 0, 0, rhw),
                                   Vtx(0, 8, colour, z, 0, 0, rhw)};
        raster.DrawFan(v, 4);
    };
    // The z values are 0.7, 0.8 and 0.75 in drawing order, so a z comparison would leave the
    // first, red quad on top. By w, green at 200 replaces red and blue at 250 stays hidden.
    quadAt(300.0f, 0xFFFF0000);
    quadAt(200.0f, 0xFF00FF00);
    quadAt(250.0f, 0xFF0000FF);
    EXPECT_EQ(Rgb(4, 4), 0x00FF00u);
    EXPECT_EQ(Depth(4, 4), RasterEncodeW(1.0f / 200.0f));
}

TEST_F(RasterTarget, BlendFactors) {
    // Source 0x80FF8200 (alpha one half) over destination 0x8441FF; expected values worked by
    // hand with round(a x b / 255) per term and the sum limited to 255.
    struct Case {
        RasterBlend src, dst;
        uint32_t expected;
    } cases[] = {
        {RASTER_BLEND_ONE, RASTER_BLEND_ZERO, 0xFF8200},
        {RASTER_BLEND_SRCALPHA, RASTER_BLEND_INVSRCALPHA, 0xC2617F},
        {RASTER_BLEND_ONE, RASTER_BLEND_ONE, 0xFFC3FF},
        {RASTER_BLEND_ZERO, RASTER_BLEND_SRCCOLOR, 0x842100},
        {RASTER_BLEND_DSTCOLOR, RASTER_BLEND_ZERO, 0x842100},
        {RASTER_BLEND_SRCCOLOR, RASTER_BLEND_INVSRCCOLOR, 0xFF62FF},
        {RASTER_BLEND_INVDSTCOLOR, RASTER_BLEND_ZERO, 0x7B6100},
        {RASTER_BLEND_ZERO, RASTER_BLEND_ONE, 0x8441FF},
        {RASTER_BLEND_INVSRCALPHA, RASTER_BLEND_SRCALPHA, 0xC16280},
        {RASTER_BLEND_SRCALPHA, RASTER_BLEND_ONE, 0xFF82FF},
        {RASTER_BLEND_ONE, RASTER_BLEND_INVSRCCOLOR, 0xFFA2FF},
        {RASTER_BLEND_DSTCOLOR, RASTER_BLEND_SRCCOLOR, 0xFF4200},
    };
    for (const Case& c : cases) {
        // The destination has to be restored because each case blends over it. 0x8441FF survives
        // 5-6-5 storage unchanged, so the hand-worked sums start from exact values.
        ASSERT_TRUE(RasterClearColor(&color, 0xFF8441FF, nullptr, 0));
        RasterState s;
        s.blend = true;
        s.blendSrc = c.src;
        s.blendDst = c.dst;
        ASSERT_TRUE(raster.SetState(s));
        Quad(0, 0, 4, 4, 0x80FF8200);
        // For SRCALPHA with INVSRCALPHA, red is 255 x 128/255 = 128 plus 132 x 127/255 = 66, which
        // makes 194 or 0xC2.
        EXPECT_EQ(Rgb(2, 2), Q565(c.expected)) << "src " << int(c.src) << " dst " << int(c.dst);
    }
    // Blending off ignores the factors.
    ASSERT_TRUE(RasterClearColor(&color, 0xFF8441FF, nullptr, 0));
    RasterState s;
    // These factors would keep the destination if they were applied, so seeing the source colour
    // proves they are skipped.
    s.blendSrc = RASTER_BLEND_ZERO;
    s.blendDst = RASTER_BLEND_ONE;
    ASSERT_TRUE(raster.SetState(s));
    Quad(0, 0, 4, 4, 0x80FF8200);
    EXPECT_EQ(Rgb(2, 2), Q565(0xFF8200));
}

TEST_F(RasterTarget, ColourWriteMaskKeepsPixelsButWritesDepth) {
    RasterState s;
    s.colorWrite = false;
    s.depthFunc = RASTER_CMP_ALWAYS;
    s.depthWrite = true;
    ASSERT_TRUE(raster.SetState(s));
    Quad(0, 0, 4, 4, 0xFFFFFFFF, 0.25f);
    // A white quad would make the pixel non-zero if the mask were ignored.
    EXPECT_EQ(Pixel(1, 1), 0);
    EXPECT_EQ(Depth(1, 1), RasterEncodeZ(0.25f));
}

TEST_F(RasterTarget, VertexFog) {
    struct Case {
        uint32_t factor;
        uint32_t expected;
    } cases[] = {
        {255, 0xFFFFFF}, // own colour
        {0, 0x0000FF}, // fog colour
        {128, 0x8080FF}, // white x 128/255 + blue x 127/255
    };
    for (const Case& c : cases) {
        RasterState s;
        s.fog = RASTER_FOG_VERTEX;
        s.fogColor = 0x0000FF;
        ASSERT_TRUE(raster.SetState(s));
        // The fog factor travels in the top byte of the specular colour; 255 means no fog.
        const uint32_t spec = c.factor << 24;
        const RasterVertex v[3] = {Vtx(0, 0, 0xFFFFFFFF, 0.5f, 0, 0, 1, spec),
                                   Vtx(8, 0, 0xFFFFFFFF, 0.5f, 0, 0, 1, spec),
                                   Vtx(0, 8, 0xFFFFFFFF, 0.5f, 0, 0, 1, spec)};
        raster.DrawTriangles(v, 3);
        EXPECT_EQ(Rgb(1, 1), Q565(c.expected)) << c.factor;
    }
    // Fog is interpolated like colour: clear at the left, fogged at the right.
    const RasterVertex v[4] = {Vtx(0, 0, 0xFFFFFFFF, 0.5f, 0, 0, 1, 0xFF000000),
                               Vtx(32, 0, 0xFFFFFFFF, 0.5f, 0, 0, 1, 0x00000000),
                               Vtx(32, 4, 0xFFFFFFFF, 0.5f, 0, 0, 1, 0x00000000),
                               Vtx(0, 4, 0xFFFFFFFF, 0.5f, 0, 0, 1, 0xFF000000)};
    // Still uses the state from the last loop pass, with vertex fog towards blue.
    raster.DrawFan(v, 4);
    ExpectRgbNear(Rgb(0, 1), 0xFFFFFF, 12);
    ExpectRgbNear(Rgb(31, 1), 0x0000FF, 12);
    ExpectRgbNear(Rgb(16, 1), 0x7F7FFF, 12);
}

TEST_F(RasterTarget, TableFogByDepth) {
    uint8_t table[RASTER_FOG_TABLE_SIZE];
    for (int i = 0; i < RASTER_FOG_TABLE_SIZE; ++i) {
        // A hard step instead of a ramp: 0.25 must index the half that keeps the pixel's own
        // colour, 0.75 the half that gives pure fog colour.
        table[i] = i < 128 ? 255 : 0;
    }
    RasterState s;
    s.fog = RASTER_FOG_TABLE;
    s.fogTable = table;
    s.fogColor = 0x00FF00;
    ASSERT_TRUE(raster.SetState(s));
    Quad(0, 0, 4, 4, 0xFFFF0000, 0.25f);
    Quad(4, 0, 8, 4, 0xFFFF0000, 0.75f);
    EXPECT_EQ(Rgb(1, 1), 0xFF0000u);
    EXPECT_EQ(Rgb(5, 1), 0x00FF00u);
    // Without a depth buffer the table still sees the pixel's depth.
    ASSERT_TRUE(raster.SetTarget(&color, nullptr));
    // Removes the green left by the first pass, which would otherwise satisfy the last check.
    ASSERT_TRUE(RasterClearColor(&color, 0, nullptr, 0));
    Quad(4, 0, 8, 4, 0xFFFF0000, 0.75f);
    EXPECT_EQ(Rgb(5, 1), 0x00FF00u);
}
