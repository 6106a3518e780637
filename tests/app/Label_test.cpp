// Widget labels: the bitmap font's numbered images and their conversion, the text surface's
// copies of material and texture for each flag combination, the colour ramp, and text, dots
// and lines drawn into a 64 x 32 texture of 5-6-5 texels.
#include "app/gui/BitmapFont.h"
#include "app/gui/TextSurface.h"
#include "tests/app/WidgetFixture.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace {

using widget_fixture::LABEL_FILL;
using widget_fixture::MakeTexture;
using widget_fixture::MemoryTexture;
using widget_fixture::WidgetTest;

// The blue value a test glyph is filled with; its left column is transparent.
unsigned GlyphBlue(int c) {
    // The value runs from 1 to 30, so it fits five blue bits and is never 0, the key colour of
    // these images. 'A' is 65, and 65 % 30 + 1 gives 6.
    return unsigned(c % 30) + 1;
}

// What a 16-bit glyph texel of blue b becomes in the glyph buffer.
uint8_t IntensityOf(int c) {
    // Five-bit blue is widened to eight bits, then 1 is added, so an opaque texel stays distinct
    // from the 0 of a transparent one. 'A' gives 6 * 8 + 1 = 49; the largest result, 30 * 8 + 1 =
    // 241, still fits a byte.
    return uint8_t(uint8_t(GlyphBlue(c) * 8) + 1);
}

// Eight glyph rows (128 characters from first) of a 256 x 256 font image.
MemoryTexture FontImage(int format, int first) {
    // The zero fill makes the first pixel, and column 0 of each cell, the key colour.
    MemoryTexture image = MakeTexture(format, FONT_BUFFER_WIDTH, 256, 0);
    for (int c = first; c < first + 128; ++c) {
        // The cell column comes from c itself and the row from c - first, so first has to be a
        // multiple of 16. Character 200 in the image that starts at 128 lands in column 8, row 4,
        // which is pixel (128, 128).
        const int cellX = (c % 16) * FONT_GLYPH_WIDTH;
        const int cellY = ((c - first) / 16) * FONT_GLYPH_HEIGHT;
        for (int y = 0; y < FONT_GLYPH_HEIGHT; ++y) {
            for (int x = 1; x < FONT_GLYPH_WIDTH; ++x) {
                // Character 0 stays wholly transparent, which gives the tests a cell with no
                // opaque texel at all.
                image.SetTexel(cellX + x, cellY + y, c == 0 ? 0 : GlyphBlue(c));
            }
        }
    }
    return image;
}

// Sets up fonts for the label tests in two places under one path: a dummy file on disk and the
// pixels in the fake driver. BitmapFont is a single shared instance, so a test that checks glyphs
// has to load its own font first.
class LabelTest : public WidgetTest {
  protected:
    // Numbered font files on disk (for the existence check) and in the driver.
    std::string AddFontFiles(const std::vector<std::pair<int, MemoryTexture>>& images) {
        // The file content is only a placeholder; the pixels come from driver.files, so both
        // entries must use the same path.
        for (const auto& [number, image] : images) {
            const std::string path = folder.File("font" + std::to_string(number) + ".tga");
            std::ofstream(path) << "image";
            driver.files[path] = image;
        }
        // Number 0 is the base name that Load takes. No caller here creates that file, since the
        // images themselves are numbered from 1.
        return folder.File("font0.tga");
    }

    void LoadTwoImageFont() {
        BitmapFont::Instance().Load(AddFontFiles({{1, FontImage(KVX_PIXFMT_RGB565, 0)},
                                                  {2, FontImage(KVX_PIXFMT_RGB565, 128)}})
                                        .c_str());
    }

    // The reference stays on the driver's own texture, so a test can fetch it once and see later
    // drawing through it.
    MemoryTexture& TargetOf(const TextSurface& surface) {
        MemoryTexture* texture = driver.Find(surface.Target());
        EXPECT_NE(nullptr, texture);
        return *texture;
    }

    TempFolder folder;
};

// Image 4 exists but must not be reached, because the gap at 3 ends the search. That leaves two
// images of 256 x 256, or 131072 bytes.
TEST_F(LabelTest, FontStacksNumberedImagesUntilTheFirstMissingOne) {
    const std::string name = AddFontFiles({{1, FontImage(KVX_PIXFMT_RGB565, 0)},
                                           {2, FontImage(KVX_PIXFMT_RGB565, 128)},
                                           {4, FontImage(KVX_PIXFMT_RGB565, 0)}});
    BitmapFont& font = BitmapFont::Instance();
    EXPECT_TRUE(font.Load(name.c_str()));
    EXPECT_EQ(size_t(2 * 256 * 256), font.Size());
    EXPECT_EQ(0, font.GlyphPixel('A', 0, 0));
    // Row 31 is the last one of the cell, so a wrong row stride or glyph height shows up here.
    EXPECT_EQ(IntensityOf('A'), font.GlyphPixel('A', 5, 31));
    EXPECT_EQ(IntensityOf(200), font.GlyphPixel(200, 15, 0));
    EXPECT_EQ(0, font.GlyphPixel(0, 5, 5)); // the key colour

    // Loading again replaces the buffer.
    EXPECT_TRUE(font.Load(folder.File("none0.tga").c_str()));
    EXPECT_EQ(0u, font.Size());
    EXPECT_EQ(0, font.GlyphPixel('A', 5, 5));
}

TEST_F(LabelTest, FontWhoseFirstImageIsMissingDrawsNothing) {
    // Only image 2 is there, and since numbering starts at 1 the search ends before it.
    BitmapFont::Instance().Load(AddFontFiles({{2, FontImage(KVX_PIXFMT_RGB565, 0)}}).c_str());
    EXPECT_EQ(0u, BitmapFont::Instance().Size());
    {
        TextSurface surface(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
        surface.DrawCentred("ABC");
        const MemoryTexture& target = TargetOf(surface);
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                ASSERT_EQ(LABEL_FILL, target.Texel(x, y));
            }
        }
    }
}

TEST_F(LabelTest, FontConvertsEightBitImagesAgainstTheirFirstPixel) {
    MemoryTexture image = MakeTexture(KVX_PIXFMT_PAL8, 256, 32, 0x10);
    // The first pixel, 0x10, is the key and becomes 0. Each other index gets its lowest bit set:
    // 0x20 becomes 0x21, 0x11 stays as it is, and index 0 becomes 1 so that it is not taken for
    // transparent.
    const std::pair<unsigned, uint8_t> cases[] = {{0x10, 0},    {0x11, 0x11}, {0x20, 0x21},
                                                  {0xFF, 0xFF}, {0x00, 0x01}, {0xFE, 0xFF}};
    // Pixel 0 has to keep the key value, so the cases start at column 1.
    int x = 1;
    for (const auto& c : cases) {
        image.SetTexel(x++, 0, c.first);
    }
    TexturePixelFormat = KVX_PIXFMT_PAL8;
    BitmapFont::Instance().Load(AddFontFiles({{1, image}}).c_str());
    EXPECT_EQ(size_t(256 * 32), BitmapFont::Instance().Size());
    x = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.second, BitmapFont::Instance().GlyphPixel(0, x++, 0));
    }
}

TEST_F(LabelTest, ColourIsPackedAndScaledByGlyphIntensityPerFormat) {
    struct Case {
        int format;
        uint8_t r, g, b;
        uint32_t packed;
        uint32_t full; // ramp[255]
        uint32_t faint; // ramp[1]
    };
    // Packing keeps the top bits of each channel: green 255 gives 63 << 5 = 0x07E0, and blue 8
    // gives 8 >> 3 = 1, together 0x07E1. The ramp entry at 255 loses that single blue bit, so full
    // intensity is not always exactly the packed colour. With 8-bit textures the packed value is
    // the blue argument, and the checked ramp entries equal their own index.
    const Case cases[] = {
        {KVX_PIXFMT_RGB565, 255, 255, 255, 0xFFFF, 0xFFFF, 0x0000},
        {KVX_PIXFMT_RGB565, 255, 0, 0, 0xF800, 0xF800, 0x0000},
        {KVX_PIXFMT_RGB565, 0, 255, 8, 0x07E1, 0x07E0, 0x0000},
        {KVX_PIXFMT_RGB555, 255, 255, 255, 0x7FFF, 0x7FFF, 0x0000},
        {KVX_PIXFMT_RGB555, 0, 255, 0, 0x03E0, 0x03E0, 0x0000},
        {KVX_PIXFMT_PAL8, 10, 20, 30, 30, 255, 1},
    };
    TextSurface surface(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
    // Before the first SetColour the text colour is a plain 255, not packed white, although the
    // ramp already ends in white.
    EXPECT_EQ(255u, surface.TextColour());
    EXPECT_EQ(0xFFFFu, surface.RampEntry(255)); // white from the start
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.format << " " << int(c.r) << "," << int(c.g) << "," << int(c.b));
        // The format has to be set before SetColour, which packs the colour and builds the ramp
        // for the format in force at that moment.
        TexturePixelFormat = c.format;
        surface.SetColour(c.r, c.g, c.b);
        EXPECT_EQ(c.packed, surface.TextColour());
        EXPECT_EQ(c.full, surface.RampEntry(255));
        EXPECT_EQ(c.faint, surface.RampEntry(1));
    }
}

TEST_F(LabelTest, EachFlagCombinationCopiesWhatItAsksFor) {
    TextureObject* own = GlobalMaterials.Get(labelMaterial)->texture;
    // These two counts are the baseline for the end of each round: whatever a surface copied must
    // be gone once it is destroyed.
    const int ownReferences = own->referenceCount;
    const int texturesBefore = TextureCount;
    struct Case {
        int flags;
        bool clone;
        bool drawn;
    };
    // Bit 1 alone decides whether the object is cloned, and bit 8 alone whether there is a target
    // to draw on. So 9 gives both, and 4 gives neither.
    const Case cases[] = {{15, true, true},  {9, true, true},  {1, true, false},
                          {0, false, false}, {8, false, true}, {4, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        {
            // The inner block ends the surface's life before the counts below are compared.
            TextSurface surface(templateObject, labelMaterial, c.flags);
            EXPECT_EQ(c.clone, surface.Object() != templateObject);
            ASSERT_NE(nullptr, surface.Object());
            EXPECT_EQ(0, surface.opaque);
            if (c.clone) {
                // A material copy with a texture of its own, shown by the clone only.
                EXPECT_NE(labelMaterial, surface.MaterialNumber());
                EXPECT_NE(own, surface.Material()->texture);
                // The clone draws on its own texture, so the original stays untouched and can
                // serve as the clean background.
                EXPECT_EQ(own, surface.Background());
                EXPECT_EQ(4, FacesWith(surface.Object(), surface.MaterialNumber()));
                EXPECT_EQ(4, FacesWith(templateObject, labelMaterial));
            } else {
                EXPECT_EQ(labelMaterial, surface.MaterialNumber());
                EXPECT_EQ(GlobalMaterials.Get(labelMaterial), surface.Material());
            }
            EXPECT_EQ(c.drawn, surface.Target() != nullptr);
            if (c.drawn) {
                EXPECT_EQ(surface.Material()->texture, surface.Target());
                // The 64 x 32 texture holds 64 / 16 = 4 columns and 32 / 32 = 1 row of glyphs.
                EXPECT_EQ(4, surface.Columns());
                EXPECT_EQ(1, surface.Rows());
                ASSERT_NE(nullptr, surface.Background());
            }
            // Without a clone the surface draws on the texture of the shared material itself, so
            // it needs a separate clean copy to restore from.
            if (c.drawn && !c.clone) {
                // The clean copy is nobody else's: out of the texture list.
                bool listed = false;
                for (TextureObject* t = TextureList; t; t = t->next) {
                    listed = listed || t == surface.Background();
                }
                EXPECT_FALSE(listed);
                EXPECT_EQ(LABEL_FILL, driver.Find(surface.Background())->Texel(3, 3));
            }
        }
        EXPECT_EQ(ownReferences, own->referenceCount);
        EXPECT_EQ(texturesBefore, TextureCount);
        // The slot after the label's material is empty again, so the material copy has been
        // released too.
        EXPECT_EQ(nullptr, GlobalMaterials.Get(labelMaterial + 1));
    }
}

TEST_F(LabelTest, CentredLabelTooWideLosesItsFirstCharactersAndCutsAtTheLastCell) {
    LoadTwoImageFont();
    TextSurface surface(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
    // Centring starts the text at (64 - 96) / 2 = -16. A would lie left of the texture, B starts
    // at 0, E at 48, and F at 64 is already past the edge.
    surface.DrawCentred("ABCDEF"); // 96 pixels on 64: A dropped, then B C D E fit
    const MemoryTexture& target = TargetOf(surface);
    const char expected[] = "BCDE";
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(surface.RampEntry(IntensityOf(expected[k])), target.Texel(k * 16 + 5, 10));
        EXPECT_EQ(LABEL_FILL, target.Texel(k * 16, 10)); // transparent column left alone
    }
}

TEST_F(LabelTest, DrawFromKeepsOnlyWholeCellsAndLineFeedsGoBackDown) {
    LoadTwoImageFont();
    TextSurface surface(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
    // The cells start at 8, 24 and 40. D would start at 56 and end at 72, beyond the width of 64,
    // so it is left out whole.
    surface.DrawFrom(8, "ABCD"); // (64 - 8) / 16 = 3 cells
    MemoryTexture& target = TargetOf(surface);
    EXPECT_EQ(surface.RampEntry(IntensityOf('A')), target.Texel(8 + 5, 0));
    EXPECT_EQ(surface.RampEntry(IntensityOf('C')), target.Texel(40 + 15, 31));
    EXPECT_EQ(LABEL_FILL, target.Texel(8, 0));
    EXPECT_EQ(LABEL_FILL, target.Texel(56 + 1, 5)); // no partial D

    // With a null source the surface's own background is copied back, which wipes the text.
    ASSERT_TRUE(surface.CopyBackground(nullptr));
    EXPECT_EQ(LABEL_FILL, target.Texel(8 + 5, 0));
    // The line feed returns to the starting column but moves down by less than a glyph: A still
    // shows in row 5, while B covers it by row 8. A full step of 32 rows would leave the texture.
    surface.DrawFrom(0, "A\nB");
    EXPECT_EQ(surface.RampEntry(IntensityOf('A')), target.Texel(5, 5));
    EXPECT_EQ(surface.RampEntry(IntensityOf('B')), target.Texel(5, 8));
    EXPECT_EQ(LABEL_FILL, target.Texel(16 + 5, 10));

    // Opaque: transparent glyph pixels take the background colour.
    surface.CopyBackground(nullptr);
    surface.opaque = 1;
    surface.backgroundColour = 0x0F0F;
    surface.DrawFrom(0, "A");
    EXPECT_EQ(0x0F0Fu, target.Texel(0, 3));
    // Only the cells of drawn characters are filled; the next cell keeps the label's own texels.
    EXPECT_EQ(LABEL_FILL, target.Texel(16, 3));
}

TEST_F(LabelTest, EightBitTexturesTakeTheGlyphIntensityAsIndex) {
    // Clearing both values lets the next loaded texture settle the format, which the assertion
    // after AddTexturedMaterial confirms before the font is loaded.
    TexturePixelFormat = 0; // the device now keeps 8-bit textures
    TextureBitsPerPixel = 0;
    MemoryTexture font = MakeTexture(KVX_PIXFMT_PAL8, 256, 256, 0);
    for (int y = 0; y < FONT_GLYPH_HEIGHT; ++y) {
        for (int x = 1; x < FONT_GLYPH_WIDTH; ++x) {
            font.SetTexel(('A' % 16) * FONT_GLYPH_WIDTH + x, ('A' / 16) * FONT_GLYPH_HEIGHT + y,
                          0x40);
        }
    }
    driver.files["plate8.tga"] = MakeTexture(KVX_PIXFMT_PAL8, 32, 32, 0x07);
    const int plate = AddTexturedMaterial("plate8.tga");
    ASSERT_EQ(KVX_PIXFMT_PAL8, TexturePixelFormat);
    BitmapFont::Instance().Load(AddFontFiles({{1, font}}).c_str());
    TextSurface surface(templateObject, plate, SURFACE_DEFAULT_FLAGS);
    surface.DrawFrom(0, "AA");
    const MemoryTexture& target = TargetOf(surface);
    // Index 0x40 is stored as 0x41 in the glyph buffer, and the 8-bit ramp passes it on unchanged.
    EXPECT_EQ(0x41u, target.Texel(1, 0));
    EXPECT_EQ(0x41u, target.Texel(31, 31));
    EXPECT_EQ(0x07u, target.Texel(0, 5));
    EXPECT_EQ(0x07u, target.Texel(16, 5));
    surface.PlotDot(8, 8);
    EXPECT_EQ(255u, target.Texel(8, 8)); // the text colour, an index
}

TEST_F(LabelTest, DotsSkipTheFirstRowAndColumnAndLinesStayOnTheTexture) {
    TextSurface surface(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
    MemoryTexture& target = TargetOf(surface);
    // Collects each texel that is not 0 and then clears the surface, so every expectation starts
    // from an empty texture and sees only the drawing just before it.
    auto written = [&] {
        std::set<std::pair<int, int>> points;
        for (int y = 0; y < target.height; ++y) {
            for (int x = 0; x < target.width; ++x) {
                if (target.Texel(x, y) != 0) {
                    points.insert({x, y});
                }
            }
        }
        surface.Clear();
        return points;
    };
    using Points = std::set<std::pair<int, int>>;
    surface.Clear();
    EXPECT_TRUE(written().empty());

    // A dot is a 2 x 2 block whose corner is held inside the texture: (0, 0) moves to (1, 1), and
    // (64, 32) moves back to (62, 30), so that the block ends on the last texel.
    surface.PlotDot(0, 0);
    EXPECT_EQ((Points{{1, 1}, {1, 2}, {2, 1}, {2, 2}}), written());
    surface.PlotDot(64, 32);
    EXPECT_EQ((Points{{62, 30}, {62, 31}, {63, 30}, {63, 31}}), written());

    // A straight line includes its start and leaves out its end, while a slanted one does the
    // reverse. Lines joined end to end therefore depend on which kind meets at the corner.
    surface.DrawLine(2, 3, 6, 3); // straight: from the start, four pixels
    EXPECT_EQ((Points{{2, 3}, {3, 3}, {4, 3}, {5, 3}}), written());
    surface.DrawLine(5, 9, 5, 7);
    EXPECT_EQ((Points{{5, 9}, {5, 8}}), written());
    surface.DrawLine(1, 1, 4, 4); // slanted: step first, then plot
    EXPECT_EQ((Points{{2, 2}, {3, 3}, {4, 4}}), written());
    // The longer axis sets the number of points: 4 across and 2 down give 4.
    surface.DrawLine(0, 0, 4, 2);
    EXPECT_EQ(4u, written().size());
    // The points from 64 on lie outside the width and are dropped.
    surface.DrawLine(60, 5, 70, 5);
    EXPECT_EQ((Points{{60, 5}, {61, 5}, {62, 5}, {63, 5}}), written());
}

TEST_F(LabelTest, CopyBackgroundNeedsATargetAndALock) {
    TextSurface plain(templateObject, labelMaterial, 0);
    EXPECT_FALSE(plain.CopyBackground(nullptr));
    plain.DrawCentred("A"); // no target: nothing happens
    plain.PlotDot(3, 3);

    TextSurface surface(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
    // A refused lock makes CopyBackground report false, and DrawCentred has to return without
    // drawing.
    driver.refuseLocks = true;
    EXPECT_FALSE(surface.CopyBackground(nullptr));
    surface.DrawCentred("A");
    driver.refuseLocks = false;

    // Another texture as the source, over the smaller size.
    driver.files["small.tga"] = MakeTexture(KVX_PIXFMT_RGB565, 8, 4, 0x4321);
    TextureObject small("small");
    ASSERT_TRUE(small.LoadFromFile("small.tga"));
    // Only the area common to both textures is copied, here 8 x 4, so (7, 3) is the last texel to
    // change.
    ASSERT_TRUE(surface.CopyBackground(&small));
    const MemoryTexture& target = TargetOf(surface);
    EXPECT_EQ(0x4321u, target.Texel(7, 3));
    EXPECT_EQ(LABEL_FILL, target.Texel(8, 3));
    EXPECT_EQ(LABEL_FILL, target.Texel(7, 4));
}

TEST_F(LabelTest, SetBackgroundShowsAPictureAndDrawsOnIt) {
    driver.files["icon.tga"] = MakeTexture(KVX_PIXFMT_RGB565, 128, 64, 0x5555);
    auto* icon = new TextureObject("icon");
    ASSERT_TRUE(icon->LoadFromFile("icon.tga"));
    // A new texture object starts with no references. Without this hold the count would reach 0
    // when the surface lets go, and the check after the block could not rely on the object.
    ++icon->referenceCount; // the caller's own hold
    {
        TextSurface surface(templateObject, labelMaterial, SURFACE_DEFAULT_FLAGS);
        surface.SetBackground(icon);
        EXPECT_EQ(icon, surface.Material()->texture);
        // The picture itself becomes the target, not a copy, so text drawn now changes the
        // caller's texture.
        EXPECT_EQ(icon, surface.Target());
        // The grid follows the new picture's size: 128 / 16 = 8 columns and 64 / 32 = 2 rows.
        EXPECT_EQ(8, surface.Columns());
        EXPECT_EQ(2, surface.Rows());
        // One reference is the caller's and two are the surface's; its destructor must give back
        // exactly those two.
        EXPECT_EQ(3, icon->referenceCount);
    }
    EXPECT_EQ(1, icon->referenceCount);
}

} // namespace
