// Frames of the Direct3D driver on the real stand-in, as the window shows them: flat and
// textured primitives, depth order, each blend path the driver draws, keyed textures, keyed
// stretching bitmap blits, and fog.
#include "D3dPixelsFixture.h"

#include "platform/raster/RasterPixel.h"

namespace {

constexpr uint16_t T_RED = 0xF800;
constexpr uint16_t T_GREEN = 0x07E0;
constexpr uint16_t T_WHITE = 0xFFFF;
constexpr uint16_t T_MAGENTA = 0xF81F;

TEST_F(D3dPixels, FlatTriangleTakesItsFirstVertexColour) {
    driver->KVXbackColor(1, 0, 0, 1);
    Frame([&] {
        driver->KVXcolor(KVX_COLOR_FLAT);
        Primitive(KVX_PRIM_TRIANGLE, {{0, 0, 0.5f, 1, 1, 0, 0, 0, 0},
                                      {40, 0, 0.5f, 1, 0, 1, 0, 0, 0},
                                      {0, 40, 0.5f, 1, 0, 0, 1, 0, 0}});
    });
    ExpectShown(2, 2, 0xFF0000);
    ExpectShown(30, 4, 0xFF0000);
    ExpectShown(4, 30, 0xFF0000);
    ExpectShown(60, 40, 0x0000FF); // the back colour
}

TEST_F(D3dPixels, AFullScreenQuadCoversEveryPixel) {
    driver->KVXbackColor(1, 0, 0, 1);
    Frame([&] { Quad(0, 0, W, H, 0.5f, 1, 1, 0, 0); });
    int red = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            red += Shown(x, y) == 0xFF0000 ? 1 : 0;
        }
    }
    EXPECT_EQ(red, W * H);
    ExpectShown(W - 1, H - 1, 0xFF0000);
}

TEST_F(D3dPixels, AWindowPartlyOffTheDesktopShowsItsOnDesktopPartUnstretched) {
    // The left 20 columns and the top 10 rows of the client area lie off the desktop.
    window->SetOuterRect(-20, -10, W, H);
    driver->KVXwindowOrigin(-20, -10);
    driver->KVXbackColor(1, 1, 0, 0);
    Frame([&] { Quad(0, 0, 32, H, 0.5f, 1, 0, 1, 0); });
    ExpectShown(5, 30, 0x000000); // off the desktop
    ExpectShown(30, 5, 0x000000);
    ExpectShown(20, 10, 0x00FF00); // frame pixel (20, 10) where it lies
    ExpectShown(31, 30, 0x00FF00);
    ExpectShown(32, 30, 0xFF0000);
    ExpectShown(W - 1, H - 1, 0xFF0000);
    // Wholly off the desktop: nothing of the frame is left to show.
    window->SetOuterRect(-2 * W, -2 * H, W, H);
    driver->KVXwindowOrigin(-2 * W, -2 * H);
    Frame([&] { Quad(0, 0, 32, H, 0.5f, 1, 0, 1, 0); });
    ExpectShown(10, 10, 0x000000);
    ExpectShown(W - 1, H - 1, 0x000000);
}

TEST_F(D3dPixels, IteratedColourIsGouraudShaded) {
    Frame([&] {
        driver->KVXcolor(KVX_COLOR_ITERATED);
        Primitive(KVX_PRIM_QUAD, {{0, 0, 0.5f, 1, 0, 0, 0, 0, 0},
                                  {32, 0, 0.5f, 1, 1, 0, 0, 0, 0},
                                  {32, 32, 0.5f, 1, 1, 0, 0, 0, 0},
                                  {0, 32, 0.5f, 1, 0, 0, 0, 0, 0}});
    });
    ExpectShown(16, 10, 0x800000, 1);
    ExpectShown(0, 10, 0x000000);
}

TEST_F(D3dPixels, TexturedQuadMapsTexelsOntoPixels) {
    std::vector<uint16_t> texels(16);
    for (int i = 0; i < 16; ++i) {
        texels[i] = static_cast<uint16_t>((i * 2) << 11 | (i * 4) << 5 | (31 - i * 2));
    }
    const int texture = Texture("ramp", 4, 4, texels);
    ASSERT_GE(texture, 0);
    Frame([&] {
        driver->KVXfill(KVX_FILL_TEXTURED);
        driver->KVXcolorCombine(KVX_COLORCOMBINE_TEXTURE);
        driver->KVXselectTexture(0, texture);
        // Half a pixel off the grid, so that every pixel samples a quarter of a texel away
        // from a texel edge, where rounding cannot tip it over.
        Quad(7.5f, 7.5f, 15.5f, 15.5f, 0.5f, 1, 1, 1, 1);
    });
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint16_t t = texels[(y / 2) * 4 + x / 2];
            ExpectShown(8 + x, 8 + y, RasterUnpack565(t) & 0xFFFFFF);
        }
    }
}

TEST_F(D3dPixels, NearerSurfacesHideFartherOnesInEitherOrder) {
    Frame([&] {
        driver->KVXdepth(KVX_DEPTH_LESSER);
        Quad(0, 0, 32, 32, 0.2f, 1, 1, 0, 0); // near, drawn first
        Quad(16, 16, 48, 48, 0.8f, 1, 0, 0, 1); // far, drawn over it
        Quad(40, 0, 64, 24, 0.8f, 1, 0, 0, 1); // far, drawn first
        Quad(48, 8, 64, 16, 0.2f, 1, 0, 1, 0); // near, drawn over it
    });
    ExpectShown(20, 20, 0xFF0000);
    ExpectShown(40, 40, 0x0000FF);
    ExpectShown(50, 10, 0x00FF00);
    ExpectShown(42, 2, 0x0000FF);
}

// Expected colours of the blend paths over a grey back colour, with a vertex colour of
// (alpha 0.5, 1, 0.5, 0) over the texture's white.
struct BlendCase {
    int combine;
    int blend, src, dst;
    bool textured;
    uint32_t expected;
};

TEST_F(D3dPixels, EachBlendPathTheDriverDraws) {
    const uint32_t grey = 0x404040;
    const BlendCase cases[] = {
        // vertex colour alone, blended by its alpha over the back colour
        {KVX_COLORCOMBINE_TEXTURE, 1, KVX_FACTOR_SRCALPHA, KVX_FACTOR_INVSRCALPHA, false, 0xA06020},
        // additive
        {KVX_COLORCOMBINE_TEXTURE, 1, KVX_FACTOR_ONE, KVX_FACTOR_ONE, false, 0xFFC040},
        // modulate: destination x source colour
        {KVX_COLORCOMBINE_TEXTURE, 1, KVX_FACTOR_ZERO, KVX_FACTOR_SRCCOLOR, false, 0x402000},
        // texture times vertex colour
        {KVX_COLORCOMBINE_MODULATE, 0, KVX_FACTOR_ONE, KVX_FACTOR_ZERO, true, 0xFF8000},
        // two passes: the texture, then the vertex colour over it by the vertex alpha
        {KVX_COLORCOMBINE_BLEND, 0, KVX_FACTOR_ONE, KVX_FACTOR_ZERO, true, 0xFFBF7F},
        // two passes: the texture, then the vertex colour added
        {KVX_COLORCOMBINE_ADD, 0, KVX_FACTOR_ONE, KVX_FACTOR_ZERO, true, 0xFFFFFF},
    };
    const int white = Texture("white", 4, 4, std::vector<uint16_t>(16, T_WHITE));
    ASSERT_GE(white, 0);
    driver->KVXbackColor(1, 0x40 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f);
    for (const BlendCase& c : cases) {
        Frame([&] {
            driver->KVXfill(c.textured ? KVX_FILL_TEXTURED : KVX_FILL_PLAIN);
            driver->KVXselectTexture(0, white);
            driver->KVXcolorCombine(c.combine);
            driver->KVXblendSrc(c.src);
            driver->KVXblendDst(c.dst);
            driver->KVXblend(c.blend);
            Quad(0, 0, 16, 16, 0.5f, 0.5f, 1, 0.5f, 0);
        });
        SCOPED_TRACE(testing::Message() << "combine " << c.combine << " blend " << c.blend
                                        << " src " << c.src << " dst " << c.dst);
        ExpectShown(8, 8, c.expected, 1);
        ExpectShown(32, 32, grey);
    }
}

TEST_F(D3dPixels, ZeroSourceOneDestinationDrawsNothing) {
    Frame([&] {
        driver->KVXblendSrc(KVX_FACTOR_ZERO);
        driver->KVXblendDst(KVX_FACTOR_ONE);
        Quad(0, 0, 16, 16, 0.5f, 1, 1, 1, 1);
    });
    ExpectShown(8, 8, 0x000000);
}

TEST_F(D3dPixels, MagentaTexelsOfAKeyedTextureAreNotDrawn) {
    const int texture = Texture("keyed", 2, 2, {T_MAGENTA, T_GREEN, T_GREEN, T_MAGENTA});
    ASSERT_GE(texture, 0);
    driver->KVXtexColorKey(texture, 0xFF00FF);
    driver->KVXbackColor(1, 0, 0, 1);
    for (int opacity = 0; opacity <= 1; ++opacity) {
        Frame([&] {
            driver->KVXfill(KVX_FILL_TEXTURED);
            driver->KVXcolorCombine(KVX_COLORCOMBINE_TEXTURE);
            driver->KVXselectTexture(0, texture);
            driver->KVXopacity(opacity);
            Quad(0, 0, 16, 16, 0.5f, 1, 1, 1, 1);
        });
        SCOPED_TRACE(opacity);
        ExpectShown(4, 4, opacity ? 0x0000FF : 0xFF00FF);
        ExpectShown(12, 4, 0x00FF00);
        ExpectShown(12, 12, opacity ? 0x0000FF : 0xFF00FF);
    }
}

TEST_F(D3dPixels, KeyedBitmapIsStretchedWithoutItsKeyPixels) {
    std::vector<uint16_t> pixels = {T_MAGENTA, T_RED,     T_RED,     T_MAGENTA, //
                                    T_RED,     T_MAGENTA, T_MAGENTA, T_RED, //
                                    T_RED,     T_MAGENTA, T_MAGENTA, T_RED, //
                                    T_MAGENTA, T_RED,     T_RED,     T_MAGENTA};
    const int bitmap = driver->KVXcreateBitmap(
        KVX_SOURCE_MEMORY, pixels.data(), const_cast<char*>("sprite"), KVX_PIXFMT_RGB565, 4, 4);
    ASSERT_GE(bitmap, 0);
    driver->KVXbitmapColorKey(bitmap, 0xFF00FF);
    driver->KVXbackColor(1, 0, 0, 1);
    Frame([&] {
        driver->KVXopacity(KVX_OPACITY_COLORKEY);
        const KVXrect from = {0, 0, 3, 3};
        const KVXrect to = {16, 16, 23, 23};
        EXPECT_EQ(driver->KVXdrawBitmap(bitmap, &from, KVX_BACK_BUFFER, &to, 0), 1);
    });
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool key = pixels[(y / 2) * 4 + x / 2] == T_MAGENTA;
            ExpectShown(16 + x, 16 + y, key ? 0x0000FF : 0xFF0000);
        }
    }
    ExpectShown(24, 16, 0x0000FF);
}

TEST_F(D3dPixels, TableFogMixesTowardsTheBackColourWithDepth) {
    driver->KVXbackColor(1, 0, 0, 1);
    Frame([&] {
        driver->KVXfogRange(0.25f, 0.75f);
        driver->KVXfog(KVX_FOG_TABLE);
        Quad(0, 0, 16, 16, 0.1f, 1, 1, 0, 0); // before the ramp: no fog
        Quad(16, 0, 32, 16, 0.5f, 1, 1, 0, 0); // half way
        Quad(32, 0, 48, 16, 0.9f, 1, 1, 0, 0); // beyond: all fog
    });
    ExpectShown(8, 8, 0xFF0000);
    ExpectShown(24, 8, 0x7F0080, 1);
    ExpectShown(40, 8, 0x0000FF);
}

TEST_F(D3dPixels, VertexFogUsesTheGivenFogByte) {
    driver->KVXbackColor(1, 0, 1, 0);
    Frame([&] {
        driver->KVXfog(KVX_FOG_VERTEX);
        driver->KVXvertexFog(0);
        Quad(0, 0, 16, 16, 0.5f, 1, 1, 0, 0);
        driver->KVXvertexFog(255);
        Quad(16, 0, 32, 16, 0.5f, 1, 1, 0, 0);
    });
    ExpectShown(8, 8, 0x00FF00);
    ExpectShown(24, 8, 0xFF0000);
}

TEST_F(D3dPixels, TextOutWritesYellowOnBlueIntoTheBackBuffer) {
    driver->KVXclear();
    EXPECT_EQ(driver->KVXtextOut(4, 4, "%c", 'A'), 1);
    ASSERT_EQ(driver->KVXflip(), 0);
    ReadWindow();
    // The cell's corner is paper; the glyph's top row .XXX. starts a column and a row in.
    ExpectShown(4, 4, 0x0000FF);
    ExpectShown(6, 5, 0xFFFF00);
    ExpectShown(13, 4, 0x000000); // beyond the 8-pixel cell
}

} // namespace
