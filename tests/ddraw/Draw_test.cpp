// Pixels of DrawPrimitive through the real stand-in: coverage, flat colour, textures, depth
// order, blending, colour-keyed textures and fog.
#include "DdrawFixture.h"

#include <cmath>

namespace {

// Draws small screen-space primitives through a device and reads pixels and depth values back,
// comparing them with results worked out by hand. A test sets state with Rs and Tss, attaches a
// texture with Bind, draws with Quad or a direct DrawPrimitive, and then looks at Pixel, Depth or
// CountPixels. State stays in force from one draw to the next within a test, so the order of the
// state calls matters. Tests that loop over cases of state clear the target at the start of a
// round so that the previous round's pixels cannot satisfy a check. Where interpolation or
// blending may round differently, ExpectNear565 gets a tolerance of 1.
constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t MAGENTA = 0xF81F;

TEST_F(DdrawScene, FlatQuadCoversThePixelsWhoseIntegerCentresLieInside) {
    // Direct3D samples pixel (x, y) at x, y: a quad from 4 to 12 covers pixels 4..11, its left
    // and top edges counting as inside.
    Quad(4, 4, 12, 12, 0xFFFF0000);
    // 8 x 8 pixels. The count also catches stray pixels that the four probes below would miss.
    EXPECT_EQ(CountPixels(RED), 64);
    EXPECT_EQ(Pixel(4, 4), RED);
    EXPECT_EQ(Pixel(11, 11), RED);
    // x = 12 lies exactly on the right edge and is left out, so a neighbouring quad starting at 12
    // would neither overlap this one nor leave a gap.
    EXPECT_EQ(Pixel(12, 11), 0);
    EXPECT_EQ(Pixel(3, 4), 0);
}

TEST_F(DdrawScene, FlatShadingTakesTheFirstVertexColour) {
    Rs(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    // Three different colours, so interpolation would pull the probes near the second and third
    // vertex towards red and blue.
    const D3DTLVertex2 v[3] = {Tl(0, 0, 0xFF00FF00), Tl(20, 0, 0xFFFF0000), Tl(0, 20, 0xFF0000FF)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX2, v, 3, 0), DD_OK);
    EXPECT_EQ(Pixel(1, 1), GREEN);
    // Close to the red vertex yet still inside: the long edge is x + y = 20 and this pixel sums to
    // 17, as does the next probe near the blue vertex.
    EXPECT_EQ(Pixel(15, 2), GREEN);
    EXPECT_EQ(Pixel(2, 15), GREEN);
}

TEST_F(DdrawScene, GouraudInterpolatesBetweenTheVertices) {
    // The colour depends on x alone, so both triangles of the fan agree along their shared
    // diagonal.
    const D3DTLVertex2 v[4] = {Tl(0, 0, 0xFF000000), Tl(16, 0, 0xFFFF0000), Tl(16, 16, 0xFFFF0000),
                               Tl(0, 16, 0xFF000000)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX2, v, 4, 0), DD_OK);
    // Red is 255 x 8 / 16 at x = 8.
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF800000), Pixel(8, 5), 1);
    EXPECT_EQ(Pixel(0, 5), 0);
}

TEST_F(DdrawScene, PointFilteredTextureMapsTexelsOntoPixels) {
    // 4 x 4 texels on 8 x 8 pixels: pixel x samples u = x / 8, texel x / 2.
    std::vector<uint16_t> texels(16);
    for (int i = 0; i < 16; ++i) {
        // Gives the 16 texels distinct values without one channel spilling into the next: red
        // reaches 30 of 31, green 60 of 63, and blue falls from 31 to 1. Texel 5 is red 10, green
        // 20, blue 21. A swapped axis or an offset of one texel therefore shows up.
        texels[i] = static_cast<uint16_t>((i * 2) << 11 | (i * 4) << 5 | (31 - i * 2));
    }
    DdRef<DDrawSurface> texture = MakeTexture(4, 4, Format565(), texels);
    Bind(texture.get());
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Pixel (5, 2) takes row 1, column 2, which is texels[6].
            EXPECT_EQ(Pixel(x, y), texels[(y / 2) * 4 + x / 2]) << x << "," << y;
        }
    }
}

TEST_F(DdrawScene, ModulateMultipliesTexelAndVertexColour) {
    // White is 1.0 in each channel, so the product has to equal the vertex colour.
    DdRef<DDrawSurface> texture = MakeTexture(4, 4, Format565(), std::vector<uint16_t>(16, WHITE));
    Bind(texture.get());
    Tss(D3DTSS_COLOROP, D3DTOP_MODULATE);
    Quad(0, 0, 8, 8, 0xFF808080);
    EXPECT_EQ(Pixel(3, 3), RasterPack(RASTER_FORMAT_RGB565, 0xFF808080));
}

TEST_F(DdrawScene, StageWithoutTextureGivesTheVertexColour) {
    // The driver unbinds the texture for plain primitives and leaves the operation alone.
    Tss(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // SELECTARG1 passes on the stage's first argument, by Direct3D's default the texture. With
    // none bound the diffuse colour has to take its place, or untextured primitives would lose
    // their colour.
    Bind(nullptr);
    Quad(0, 0, 8, 8, 0xFF00FF00);
    EXPECT_EQ(Pixel(3, 3), GREEN);
}

TEST_F(DdrawScene, BilinearFilterBlendsNeighbouringTexels) {
    // Black and white columns; clamped so that the edges do not wrap into each other.
    DdRef<DDrawSurface> texture = MakeTexture(2, 2, Format565(), {0, WHITE, 0, WHITE});
    Bind(texture.get());
    // Two texels spread over 16 pixels are a magnification, so this filter decides the result; the
    // next line sets the minifying one to match.
    Tss(D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    Tss(D3DTSS_MINFILTER, D3DTFN_LINEAR);
    Tss(D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
    Quad(0, 0, 16, 16, 0xFFFFFFFF);
    // u x 2 - 0.5 at pixel x is x / 8 - 0.5: texel 0 at x = 4, half way at 8, texel 1 at 12.
    EXPECT_EQ(Pixel(4, 8), 0);
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF808080), Pixel(8, 8), 1);
    EXPECT_EQ(Pixel(12, 8), WHITE);
    // Here the sample position is -0.5, half way between texel -1 and texel 0. Clamping makes both
    // of them black, while wrapping would fetch the white column and give grey.
    EXPECT_EQ(Pixel(0, 8), 0);
    EXPECT_EQ(Pixel(15, 8), WHITE);
}

TEST_F(DdrawScene, WrapRepeatsTheTexture) {
    DdRef<DDrawSurface> texture = MakeTexture(2, 2, Format565(), {RED, BLUE, RED, BLUE});
    Bind(texture.get());
    // u runs from 0 to 2 across 8 pixels, so u = x / 4. Pixel 2 has u = 0.5 and takes the blue
    // column; pixel 4 has u = 1, which wraps to 0 and gives red again. The test sets no address
    // mode and so relies on the one in force at its start.
    const D3DTLVertex2 v[4] = {Tl(0, 0, 0xFFFFFFFF, 0.5f, 0, 0), Tl(8, 0, 0xFFFFFFFF, 0.5f, 2, 0),
                               Tl(8, 8, 0xFFFFFFFF, 0.5f, 2, 1), Tl(0, 8, 0xFFFFFFFF, 0.5f, 0, 1)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX2, v, 4, 0), DD_OK);
    const uint16_t expected[8] = {RED, RED, BLUE, BLUE, RED, RED, BLUE, BLUE};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(Pixel(x, 3), expected[x]) << x;
    }
}

// One comparison for the second quad against a stored depth of 0.5; secondWins says whether that
// quad passes the test and replaces the first.
struct DepthCase {
    uint32_t func;
    float second; // z of the second quad; the first is at 0.5
    bool secondWins;
};

TEST_F(DdrawScene, DepthFunctionsDecideWhichQuadStays) {
    // Entries at exactly 0.5 separate the strict comparisons from the inclusive ones. ALWAYS gets
    // a farther quad and NEVER a nearer one, the opposite of what an ordinary less-than test would
    // decide.
    const DepthCase cases[] = {
        {D3DCMP_LESS, 0.25f, true},        {D3DCMP_LESS, 0.5f, false},
        {D3DCMP_LESSEQUAL, 0.5f, true},    {D3DCMP_LESSEQUAL, 0.75f, false},
        {D3DCMP_GREATER, 0.75f, true},     {D3DCMP_GREATER, 0.5f, false},
        {D3DCMP_GREATEREQUAL, 0.5f, true}, {D3DCMP_GREATEREQUAL, 0.25f, false},
        {D3DCMP_EQUAL, 0.5f, true},        {D3DCMP_EQUAL, 0.25f, false},
        {D3DCMP_NOTEQUAL, 0.25f, true},    {D3DCMP_NOTEQUAL, 0.5f, false},
        {D3DCMP_ALWAYS, 0.75f, true},      {D3DCMP_NEVER, 0.25f, false},
    };
    for (const DepthCase& c : cases) {
        Clear(0xFF000000);
        Rs(D3DRS_ZWRITEENABLE, 1);
        // The function of the previous case is still set here. Without ALWAYS, GREATER or NEVER
        // could reject the first quad and leave nothing to compare against.
        Rs(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        Quad(0, 0, 16, 16, 0xFFFF0000, 0.5f);
        Rs(D3DRS_ZFUNC, c.func);
        Quad(4, 4, 12, 12, 0xFF0000FF, c.second);
        EXPECT_EQ(Pixel(8, 8), c.secondWins ? BLUE : RED) << "func " << c.func << " z " << c.second;
        // Outside the second quad the first one must survive, whatever the comparison decided.
        EXPECT_EQ(Pixel(1, 1), RED);
    }
}

TEST_F(DdrawScene, NearerFirstHidesFartherDrawnLater) {
    Rs(D3DRS_ZWRITEENABLE, 1);
    Rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    Quad(0, 0, 16, 16, 0xFFFF0000, 0.2f);
    // Overlaps the first quad in pixels 8 to 15 on both axes. There 0.8 fails against 0.2; beyond
    // it the quad meets the cleared depth and passes.
    Quad(8, 8, 24, 24, 0xFF0000FF, 0.8f);
    EXPECT_EQ(Pixel(10, 10), RED);
    EXPECT_EQ(Pixel(20, 20), BLUE);
    // The rejected quad must leave the stored depth alone as well as the colour.
    EXPECT_EQ(Depth(10, 10), RasterEncodeZ(0.2f));
}

TEST_F(DdrawScene, WriteMasksKeepColourOrDepth) {
    // Colour writes off: the depth still records the quad, the colour does not.
    Rs(D3DRS_ZWRITEENABLE, 1);
    Rs(D3DRS_PLANEMASK, 0);
    Quad(0, 0, 8, 8, 0xFFFF0000, 0.25f);
    EXPECT_EQ(Pixel(3, 3), 0);
    EXPECT_EQ(Depth(3, 3), RasterEncodeZ(0.25f));
    // Depth writes off: the colour is drawn, the depth stays.
    Rs(D3DRS_PLANEMASK, 0xFFFFFFFF);
    Rs(D3DRS_ZWRITEENABLE, 0);
    // Drawn on an area not used so far, so the depth read below can only be the cleared far value,
    // 0xFFFF, unless this quad wrote it.
    Quad(16, 16, 24, 24, 0xFFFF0000, 0.25f);
    EXPECT_EQ(Pixel(20, 20), RED);
    EXPECT_EQ(Depth(20, 20), 0xFFFF);
    // Depth off altogether: a farther quad is drawn over the nearer depth.
    Rs(D3DRS_ZENABLE, 0);
    // With LESS, 0.9 would lose to the 0.25 stored here by the first quad, so a blue pixel proves
    // that no comparison took place.
    Rs(D3DRS_ZFUNC, D3DCMP_LESS);
    Quad(0, 0, 8, 8, 0xFF0000FF, 0.9f);
    EXPECT_EQ(Pixel(3, 3), BLUE);
}

// One channel of a blend: source x its factor + destination x its factor, limited to 255.
double Factor(uint32_t factor, double src, double srcAlpha, double dst) {
    // Colours and alpha are fractions from 0 to 1. The colour factors use the value of the same
    // channel, so the caller asks once per channel.
    switch (factor) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 1;
    case D3DBLEND_SRCALPHA:
        return srcAlpha;
    case D3DBLEND_INVSRCALPHA:
        return 1 - srcAlpha;
    case D3DBLEND_SRCCOLOR:
        return src;
    case D3DBLEND_INVSRCCOLOR:
        return 1 - src;
    case D3DBLEND_DESTCOLOR:
        return dst;
    // The one remaining entry of the factor table, D3DBLEND_INVDESTCOLOR, ends up here.
    default:
        return 1 - dst;
    }
}

TEST_F(DdrawScene, EachBlendFactorPairTheDriverUses) {
    const uint32_t factors[] = {D3DBLEND_ZERO,        D3DBLEND_ONE,         D3DBLEND_SRCALPHA,
                                D3DBLEND_INVSRCALPHA, D3DBLEND_SRCCOLOR,    D3DBLEND_INVSRCCOLOR,
                                D3DBLEND_DESTCOLOR,   D3DBLEND_INVDESTCOLOR};
    const uint32_t background = 0xFF4080C0;
    const uint32_t source = 0x60C06020; // alpha 0x60
    // The background loses low bits when it is stored in 16 bits. Packing and unpacking it gives
    // the destination that the blend really reads, rather than the 32-bit constant.
    const uint16_t backPixel = RasterPack(RASTER_FORMAT_RGB565, background);
    const uint32_t dst = RasterUnpack565(backPixel);
    Rs(D3DRS_ALPHABLENDENABLE, 1);
    for (uint32_t s : factors) {
        for (uint32_t d : factors) {
            Clear(background);
            Rs(D3DRS_SRCBLEND, s);
            Rs(D3DRS_DESTBLEND, d);
            Quad(0, 0, 8, 8, source);
            const double sa = (source >> 24) / 255.0;
            uint32_t expected = 0xFF000000;
            // Blue, green and red in turn; the alpha of the expected colour stays 0xFF.
            for (int shift = 0; shift <= 16; shift += 8) {
                const double sc = ((source >> shift) & 0xFF) / 255.0;
                const double dc = ((dst >> shift) & 0xFF) / 255.0;
                // For red with SRCALPHA and INVSRCALPHA: sc is 192 / 255 = 0.753, sa is 96 / 255 =
                // 0.376 and dc is about 0.25, so v is 0.283 + 0.157, about 0.44, or a channel
                // value near 112.
                const double v = sc * Factor(s, sc, sa, dc) + dc * Factor(d, sc, sa, dc);
                // ONE with ONE brings red to about 0xC0 + 0x40 = 256. Without the limit that bit
                // would move into the alpha byte and red would come out as 0.
                const uint32_t c = static_cast<uint32_t>(std::lround(std::fmin(v, 1.0) * 255.0));
                expected |= c << shift;
            }
            SCOPED_TRACE(testing::Message() << "src " << s << " dst " << d);
            ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, expected), Pixel(3, 3), 1);
        }
    }
}

TEST_F(DdrawScene, BlendingOffIgnoresTheFactors) {
    // With blending on, ZERO and ONE would keep the background, so a green pixel shows that the
    // factors were not used.
    Rs(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    Rs(D3DRS_DESTBLEND, D3DBLEND_ONE);
    Quad(0, 0, 8, 8, 0xFF00FF00);
    EXPECT_EQ(Pixel(3, 3), GREEN);
}

struct KeyCase {
    DDPixelFormat format;
    uint16_t key; // magenta in the format
    uint16_t other; // pure green in the format
};

TEST_F(DdrawScene, ColourKeyedTexelsLeaveColourAndDepthAlone) {
    // 0x7C1F and 0x03E0 are full red plus blue and full green in 5-5-5. Converted to the 5-6-5
    // target they become MAGENTA and GREEN, which lets both rounds share the checks below.
    const KeyCase cases[] = {{Format565(), MAGENTA, GREEN}, {Format555(), 0x7C1F, 0x03E0}};
    for (const KeyCase& c : cases) {
        // The round before ends with a draw that writes depth over the keyed half, so this has to
        // reset the depth too for the 0xFFFF check to hold.
        Clear(0xFF0000FF);
        // Two texels across 8 pixels: x 0 to 3 show the keyed one and x 4 to 7 the other, hence
        // the probes at 1 and 6.
        DdRef<DDrawSurface> texture = MakeTexture(2, 1, c.format, {c.key, c.other});
        // A key is a range from low to high; equal ends select a single colour.
        const DDColorKey key = {c.key, c.key};
        ASSERT_EQ(texture->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        Bind(texture.get());
        Rs(D3DRS_COLORKEYENABLE, 1);
        Rs(D3DRS_ZWRITEENABLE, 1);
        Quad(0, 0, 8, 8, 0xFFFFFFFF, 0.25f);
        EXPECT_EQ(Pixel(1, 3), BLUE); // the keyed texel: background kept
        EXPECT_EQ(Depth(1, 3), 0xFFFF);
        EXPECT_EQ(Pixel(6, 3), GREEN);
        EXPECT_EQ(Depth(6, 3), RasterEncodeZ(0.25f));
        // Without colour keying the keyed texel is drawn.
        Rs(D3DRS_COLORKEYENABLE, 0);
        Quad(0, 0, 8, 8, 0xFFFFFFFF, 0.25f);
        EXPECT_EQ(Pixel(1, 3), MAGENTA);
        // The texture reference ends with the round, so the stage lets go of it first.
        Bind(nullptr);
    }
}

TEST_F(DdrawScene, KeySetAfterBindingTakesEffect) {
    // The first texel is 0, the same value a zero-filled key would hold, so having no key must be
    // distinguishable from having a black one.
    DdRef<DDrawSurface> texture = MakeTexture(2, 1, Format565(), {0, GREEN});
    Bind(texture.get());
    Rs(D3DRS_COLORKEYENABLE, 1);
    Clear(0xFF0000FF);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(1, 3), 0); // no key on the surface yet: black is drawn
    const DDColorKey black = {0, 0};
    // The texture is not bound again after this, so the next draw has to use the surface's current
    // key and not a state captured by Bind.
    ASSERT_EQ(texture->SetColorKey(DDCKEY_SRCBLT, &black), DD_OK);
    Clear(0xFF0000FF);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(1, 3), BLUE);
}

TEST_F(DdrawScene, VertexFogMixesTowardsTheFogColour) {
    Rs(D3DRS_FOGENABLE, 1);
    Rs(D3DRS_FOGCOLOR, 0x0000FF);
    // The last argument is the vertex's specular colour, whose top byte carries the fog factor.
    Quad(0, 0, 8, 8, 0xFFFF0000, 0.5f, 0xFF000000); // factor 255: no fog
    Quad(8, 0, 16, 8, 0xFFFF0000, 0.5f, 0x00000000); // factor 0: all fog
    Quad(16, 0, 24, 8, 0xFFFF0000, 0.5f, 0x80000000); // about half
    EXPECT_EQ(Pixel(3, 3), RED);
    EXPECT_EQ(Pixel(11, 3), BLUE);
    // A factor of 128 keeps 255 x 128 / 255 = 0x80 of red and adds 0x7F of the blue fog.
    ExpectNear565(RasterPack(RASTER_FORMAT_RGB565, 0xFF80007F), Pixel(19, 3), 1);
    Rs(D3DRS_FOGENABLE, 0);
    // Repeats the quad that came out fully fogged, over the same pixels; red there means the
    // factor is ignored once fog is off.
    Quad(8, 0, 16, 8, 0xFFFF0000, 0.5f, 0x00000000);
    EXPECT_EQ(Pixel(11, 3), RED);
}

TEST_F(DdrawScene, CullModesDropOneWinding) {
    // y grows downwards, so going right and then to the bottom left is clockwise as seen on the
    // screen.
    const D3DTLVertex2 clockwise[3] = {Tl(0, 0, 0xFFFF0000), Tl(16, 0, 0xFFFF0000),
                                       Tl(0, 16, 0xFFFF0000)};
    struct {
        uint32_t mode;
        bool drawn;
    } cases[] = {{D3DCULL_NONE, true}, {D3DCULL_CW, false}, {D3DCULL_CCW, true}};
    for (const auto& c : cases) {
        // Otherwise the triangle drawn under D3DCULL_NONE would still be there when the culled
        // case is checked.
        Clear(0xFF000000);
        Rs(D3DRS_CULLMODE, c.mode);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX2, clockwise, 3, 0),
                  DD_OK);
        EXPECT_EQ(Pixel(2, 2), c.drawn ? RED : 0) << c.mode;
    }
}

TEST_F(DdrawScene, ViewportLimitsDrawingAndClearing) {
    // Position (8, 8) and size 8 x 8, so pixels 8 to 15 on both axes; the remaining numbers are
    // the clip volume and the depth range.
    D3DViewportDesc vp = {sizeof vp, 8, 8, 8, 8, -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f};
    ASSERT_EQ(viewport->SetViewport2(&vp), DD_OK);
    Quad(0, 0, 32, 32, 0xFFFF0000);
    EXPECT_EQ(CountPixels(RED), 64);
    EXPECT_EQ(Pixel(8, 8), RED);
    EXPECT_EQ(Pixel(7, 8), 0);
    // Asks for the whole target, yet the clear must stop at the viewport and recolour the same 64
    // pixels.
    const DDRect all = {0, 0, W, H};
    ASSERT_EQ(viewport->Clear2(1, &all, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), DD_OK);
    EXPECT_EQ(CountPixels(GREEN), 64);
}

TEST_F(DdrawScene, LinesLeaveOutTheirLastPixelUnlessAsked) {
    // From x = 2 to x = 10: pixels 2 to 9 are drawn, which makes 8, and the end point is left out.
    const D3DTLVertex2 v[2] = {Tl(2, 2, 0xFFFF0000), Tl(10, 2, 0xFFFF0000)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX2, v, 2, 0), DD_OK);
    EXPECT_EQ(CountPixels(RED), 8);
    EXPECT_EQ(Pixel(10, 2), 0);
    Rs(D3DRS_LASTPIXEL, 1);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX2, v, 2, 0), DD_OK);
    EXPECT_EQ(Pixel(10, 2), RED);
}

TEST_F(DdrawScene, BadCallsAreRefused) {
    const D3DTLVertex2 v[3] = {Tl(0, 0, 0xFFFF0000), Tl(16, 0, 0xFFFF0000), Tl(0, 16, 0xFFFF0000)};
    // The vertices are the same as in a valid call; the format flags alone cause the refusal.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW, v, 3, 0),
              D3DERR_INVALIDVERTEXFORMAT);
    EXPECT_EQ(device->DrawPrimitive(static_cast<D3DPrimitiveType>(9), D3DFVF_TLVERTEX2, v, 3, 0),
              D3DERR_INVALIDPRIMITIVETYPE);
    // The array holds 3 vertices, so a count of 65 has to be refused before the vertices are read.
    // It is not a whole number of triangles either.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX2, v, 65, 0),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(CountPixels(RED), 0);
}

TEST_F(DdrawScene, LostTargetsRefuseDrawingWhileTexturesStay) {
    DdRef<DDrawSurface> texture = MakeTexture(2, 2, Format565(), std::vector<uint16_t>(4, RED));
    LoadDdraw()->LoseSurfaces();
    const D3DTLVertex2 v[3] = {Tl(0, 0, 0xFFFF0000), Tl(16, 0, 0xFFFF0000), Tl(0, 16, 0xFFFF0000)};
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX2, v, 3, 0),
              DDERR_SURFACELOST);
    EXPECT_EQ(zbuffer->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(texture->IsLost(), DD_OK);
    // Target and depth buffer are lost separately, and each needs its own Restore before drawing
    // is accepted again.
    ASSERT_EQ(target->Restore(), DD_OK);
    ASSERT_EQ(zbuffer->Restore(), DD_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX2, v, 3, 0), DD_OK);
}

TEST_F(DdrawScene, DrawingNeedsAScene) {
    const D3DTLVertex2 v[3] = {Tl(0, 0, 0xFFFF0000), Tl(16, 0, 0xFFFF0000), Tl(0, 16, 0xFFFF0000)};
    // The fixture has already begun a scene, so a second begin is refused and the first stays open
    // for the EndScene below.
    EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    ASSERT_EQ(device->EndScene(), DD_OK);
    EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX2, v, 3, 0),
              D3DERR_SCENE_NOT_IN_SCENE);
    // The refused call must not have left pixels behind, which also makes the count after the
    // accepted draw meaningful.
    EXPECT_EQ(CountPixels(RED), 0);
    ASSERT_EQ(device->BeginScene(), DD_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX2, v, 3, 0), DD_OK);
    EXPECT_GT(CountPixels(RED), 0);
}

} // namespace
