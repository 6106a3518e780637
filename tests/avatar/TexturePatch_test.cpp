// Texture patches: reading "TXQ", the exact pixels each Level, tint, opacity and overlay paint,
// the drag preview's painting, the overlay choice and the alpha a pick reads.
#include "avatar/TexturePatch.h"

#include "avatar/TextureEngine.h"
#include "core/ImageCache.h"
#include "core/PathHelpers.h"
#include "tests/avatar/TexturePatchFixture.h"
#include "tests/support/ImageFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace patch_fixture;

// Alpha 77 is in none of the patch images, so a 77 in a result means the target's alpha was kept
// and another value means it was replaced.
const Rgba TARGET = {10, 20, 30, 77};
// Being opaque, it replaces the target entirely in a full-strength blend, while the pixel at (0,
// 0) varies by case.
const Rgba SECOND = {30, 60, 90, 255}; // pixel (1, 0) of every patch image

// Gives each test a list of three textures, read before a patch is, because the list sizes the
// patch's tables. Texture numbers in files start at 1 and table indices at 0, so "2,face.tga" is
// index 1.
class TexturePatchTest : public ImageFolder {
  protected:
    void SetUp() override {
        ImageFolder::SetUp();
        ASSERT_TRUE(ReadList(engine, HostPath("scene.scn"), SystemPath("scene.scn"),
                             "1,Skin\n2,Face\n3,Hair\n"));
    }
    std::unique_ptr<TexturePatch> Layer(const std::string& lines) {
        return ReadPatch(HostPath("layer.sap"), SystemPath("layer.sap"), lines);
    }
    // A patch painting texture 2 with a 2 x 2 image of colour first at (0, 0).
    std::unique_ptr<TexturePatch> PatchOf(Rgba first, float level, int w = 2, int h = 2) {
        // The cases of a loop rewrite the same file name, and WriteImage empties the image cache,
        // so each case paints its own pixels.
        WriteImage(SystemPath("face.tga"), w, h, first, SECOND);
        std::unique_ptr<TexturePatch> patch = Layer("2,face.tga\n");
        if (patch) {
            // The layer file holds only "TXQ", which leaves level at -1, so the Level under test
            // is set by hand.
            patch->level = level;
        }
        return patch;
    }
    static void Target(PlanarImage& target, int w = 2, int h = 2) {
        // A fatal assertion in a helper leaves only the helper, so the calling test still goes on
        // after a failure here.
        ASSERT_TRUE(target.Create(w, h));
        Fill(target, TARGET);
    }

    TextureEngine engine;
};

// With three textures listed, the numbers 0, 4 and -1 fall outside 1 to 3 and are dropped, and 2
// and 3 fill indices 1 and 2. The Path lines, in either case, do not redirect the images: they
// stay in the layer file's own folder.
TEST_F(TexturePatchTest, ReadTakesTheNumberedLinesInRange) {
    std::unique_ptr<TexturePatch> patch =
        Layer("Path,Elsewhere\nPATH,Other\n0,zero.tga\n4,four.tga\n-1,minus.tga\n2,face.tga\n"
              "3,hair.tga\n");
    ASSERT_NE(nullptr, patch);
    ASSERT_EQ(3, patch->TextureCount());
    const std::string folder = GetPathDirectory(SystemPath("layer.sap"));
    EXPECT_FALSE(patch->Paints(0));
    EXPECT_TRUE(patch->Paints(1));
    EXPECT_TRUE(patch->Paints(2));
    EXPECT_EQ("", patch->images[0]);
    EXPECT_EQ(folder + "face.tga", patch->images[1]);
    EXPECT_EQ(folder + "hair.tga", patch->images[2]);
    EXPECT_EQ(-1.0f, patch->level);
    EXPECT_EQ(1.0f, patch->opacity);

    // A file without "TXQ" and a null file both make Read return false.
    WriteSectionFile(HostPath("bare.sap"), "FULLSAP", "[GENERAL]\nLevel,1\n");
    QRN_File bare(nullptr);
    ASSERT_TRUE(bare.Open(SystemPath("bare.sap")));
    TexturePatch none;
    EXPECT_FALSE(none.Read(&bare));
    EXPECT_FALSE(none.Read(nullptr));
}

TEST_F(TexturePatchTest, PaintComposesEachLevelExactly) {
    WriteImage(SystemPath("overlay.tga"), 2, 2, {100, 255, 0, 255}, {100, 255, 0, 255});
    const Rgba p = {200, 100, 50, 128};
    const Rgba opaque = {200, 100, 50, 255};
    // The tinted base sets opacity 0.3 and an overlay, yet its expected pixels hold only the tint:
    // Level 0 uses neither. Above Level 0, full opacity weighs image and target 128 to 127 for an
    // image alpha of 128 and stores that alpha, even when it is 0. At opacity 0.5 the weights
    // become 63 to 192, or 126 to 129 for an opaque pixel, still summing to 255, and the target
    // keeps its alpha. The nested S calls fix the order: overlay inside, tint outside.
    struct Case {
        const char* what;
        float level;
        uint8_t tint[3];
        float opacity;
        bool overlay;
        Rgba first; // the patch image at (0, 0)
        Rgba at00, at10; // the target afterwards
    } cases[] = {
        {"a base reproduces its image", 0.0f, {255, 255, 255}, 1.0f, false, p, p, SECOND},
        {"a base is tinted",
         0.0f,
         {0, 128, 255},
         0.3f,
         true,
         p,
         {S(0, 200), S(128, 100), S(255, 50), 128},
         {S(0, 30), S(128, 60), S(255, 90), 255}},
        {"an opaque blend takes the image's alpha",
         1.0f,
         {255, 255, 255},
         1.0f,
         false,
         p,
         {uint8_t(M(128, 200) + M(127, 10)), uint8_t(M(128, 100) + M(127, 20)),
          uint8_t(M(128, 50) + M(127, 30)), 128},
         SECOND},
        {"opacity 0.96 blends as opaque",
         1.0f,
         {255, 255, 255},
         0.96f,
         false,
         p,
         {uint8_t(M(128, 200) + M(127, 10)), uint8_t(M(128, 100) + M(127, 20)),
          uint8_t(M(128, 50) + M(127, 30)), 128},
         SECOND},
        {"opacity 0.5 blends at half strength and keeps alpha",
         1.0f,
         {255, 255, 255},
         0.5f,
         false,
         p,
         {uint8_t(M(63, 200) + M(192, 10)), uint8_t(M(63, 100) + M(192, 20)),
          uint8_t(M(63, 50) + M(192, 30)), 77},
         {uint8_t(M(126, 30) + M(129, 10)), uint8_t(M(126, 60) + M(129, 20)),
          uint8_t(M(126, 90) + M(129, 30)), 77}},
        {"a transparent pixel keeps its colour",
         2.0f,
         {0, 0, 0},
         1.0f,
         false,
         {200, 100, 50, 0},
         {10, 20, 30, 0},
         {S(0, 30), S(0, 60), S(0, 90), 255}},
        {"the overlay modulates before the tint",
         2.0f,
         {128, 255, 255},
         1.0f,
         true,
         opaque,
         {S(128, S(200, 100)), S(255, S(100, 255)), S(255, S(50, 0)), 255},
         {S(128, S(30, 100)), S(255, S(60, 255)), S(255, S(90, 0)), 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TexturePatch> patch = PatchOf(c.first, c.level);
        ASSERT_NE(nullptr, patch);
        std::copy(c.tint, c.tint + 3, patch->tint);
        patch->opacity = c.opacity;
        if (c.overlay) {
            patch->SetImage(SystemPath("overlay.tga"));
            // Stops the case if the overlay did not load, since the expected values below count on
            // it.
            ASSERT_EQ(1, patch->hasOverlay);
        }
        // A new target for each case keeps one blend from feeding the next.
        PlanarImage target;
        Target(target);
        ASSERT_TRUE(patch->Paint(target, 1));
        EXPECT_EQ(c.at00, PixelAt(target, 0, 0));
        EXPECT_EQ(c.at10, PixelAt(target, 1, 0));
    }
}

// A refusal must return false and leave the target as it was, for bases and blends alike. The
// image of another size is 4 x 2 against a 2 x 2 target, so a difference in width alone is enough.
TEST_F(TexturePatchTest, PaintRefusesWhatItCannotPaint) {
    struct Case {
        const char* what;
        int index;
        int imageSide;
        bool removeImage;
    } cases[] = {
        {"a texture it does not paint", 0, 2, false}, {"an index below the list", -1, 2, false},
        {"an index past the list", 3, 2, false},      {"an image that is missing", 1, 2, true},
        {"an image of another size", 1, 4, false},
    };
    for (float level : {0.0f, 1.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at Level " << level);
            std::unique_ptr<TexturePatch> patch = PatchOf({1, 2, 3, 255}, level, c.imageSide, 2);
            ASSERT_NE(nullptr, patch);
            // Drops what reading the patch may have loaded, so that a removed file cannot be
            // served from memory.
            ImageCache::Clear();
            if (c.removeImage) {
                std::filesystem::remove(HostPath("face.tga"));
            }
            PlanarImage target;
            Target(target);
            EXPECT_FALSE(patch->Paint(target, c.index));
            // Runs on the same target as Paint, so the pixel checks below cover both calls.
            EXPECT_FALSE(patch->PaintBlended(target, c.index));
            EXPECT_EQ(TARGET, PixelAt(target, 0, 0));
            EXPECT_EQ(TARGET, PixelAt(target, 1, 1));
        }
    }
}

TEST_F(TexturePatchTest, PaintBlendedCopiesColoursWhereTheImageIsSet) {
    WriteImage(SystemPath("overlay.tga"), 2, 2, {100, 255, 0, 255}, {100, 255, 0, 255});
    // Alpha acts here as a switch, not a strength: 1 and 9 copy the colour in full, 0 leaves the
    // target pixel. The target's alpha stays 77 except at Level 0, where the image is copied whole
    // with its alpha 9 and the black tint is ignored.
    struct Case {
        const char* what;
        float level;
        uint8_t tint[3];
        bool overlay;
        Rgba first;
        Rgba at00, at10;
    } cases[] = {
        {"a base is copied without tint",
         0.0f,
         {0, 0, 0},
         false,
         {200, 100, 50, 9},
         {200, 100, 50, 9},
         SECOND},
        {"without tint the colours are copied, alpha stays",
         1.0f,
         {255, 255, 255},
         false,
         {200, 100, 50, 9},
         {200, 100, 50, 77},
         {30, 60, 90, 77}},
        {"a transparent pixel is left",
         1.0f,
         {255, 255, 255},
         false,
         {200, 100, 50, 0},
         TARGET,
         {30, 60, 90, 77}},
        {"a tint and the overlay apply",
         1.0f,
         {128, 255, 255},
         true,
         {200, 100, 50, 1},
         {S(128, S(200, 100)), S(255, S(100, 255)), S(255, S(50, 0)), 77},
         {S(128, S(30, 100)), S(255, S(60, 255)), S(255, S(90, 0)), 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TexturePatch> patch = PatchOf(c.first, c.level);
        ASSERT_NE(nullptr, patch);
        std::copy(c.tint, c.tint + 3, patch->tint);
        // No expected value contains this opacity: the painting must ignore it, or the copied
        // colours would come out faint.
        patch->opacity = 0.1f;
        if (c.overlay) {
            patch->SetImage(SystemPath("overlay.tga"));
        }
        PlanarImage target;
        Target(target);
        ASSERT_TRUE(patch->PaintBlended(target, 1));
        EXPECT_EQ(c.at00, PixelAt(target, 0, 0));
        EXPECT_EQ(c.at10, PixelAt(target, 1, 0));
    }
}

TEST_F(TexturePatchTest, SetImageChoosesOrClearsTheOverlay) {
    WriteImage(SystemPath("overlay.tga"), 2, 2, {1, 2, 3, 4}, {5, 6, 7, 8});
    const std::string overlay = SystemPath("overlay.tga");
    struct Case {
        const char* what;
        std::string name;
        bool kept;
    } cases[] = {
        {"an image that loads", overlay, true},
        {"exactly <NONE>", "<NONE>", false},
        {"<none> in lower case names a missing file", "<none>", false},
        {"a missing image", SystemPath("missing.tga"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TexturePatch patch;
        // Loads a good overlay first, so the failing names prove that the old one is dropped and
        // not kept.
        patch.SetImage(overlay);
        patch.SetImage(c.name);
        EXPECT_EQ(c.kept ? 1 : 0, patch.hasOverlay);
        EXPECT_EQ(c.kept ? c.name : std::string(), patch.overlayName);
        EXPECT_EQ(c.kept, patch.overlay != nullptr);
        if (c.kept) {
            // The pixel at (1, 0) differs from the rest of the image, so a match shows the real
            // pixels arrived, alpha included.
            EXPECT_EQ(Rgba({5, 6, 7, 8}), PixelAt(*patch.overlay, 1, 0));
        }
    }
}

TEST_F(TexturePatchTest, SampleAlphaReadsThePickedPixel) {
    PlanarImage image(256, 256);
    Fill(image, {0, 0, 0, 0});
    SetPixel(image, 0, 0, {0, 0, 0, 9});
    // Alpha 1 is the lowest non-zero value and must already count as set.
    SetPixel(image, 128, 64, {0, 0, 0, 1});
    SetPixel(image, 0, 1, {0, 0, 0, 1});
    ASSERT_TRUE(image.SaveTGA(SystemPath("face.tga")));
    std::unique_ptr<TexturePatch> patch = Layer("2,face.tga\n");
    ASSERT_NE(nullptr, patch);
    // The sample position is one running index, u x 256 + v x 65536. For (0.5, 0.25) it is 128 +
    // 16384, pixel (128, 64), which is set; one pixel further right is clear. For v = 1 / 512 it
    // is 128, a clear pixel, where rounding v to a row first would have hit (0, 0). Indices of -1
    // or of 65536 and up lie outside the image and read as not set, as do textures the patch does
    // not paint.
    struct Case {
        int index;
        float u, v;
        bool set;
    } cases[] = {
        {1, 0.0f, 0.0f, true},
        {1, 0.5f, 0.25f, true},
        {1, 0.5f + 1.0f / 256, 0.25f, false},
        // 256 x 256 x (1 / 512) is half a row: the index lands in the middle of row 0.
        {1, 0.0f, 1.0f / 512, false},
        {1, 0.0f, 1.0f / 256, true},
        {1, -1.0f / 256, 0.0f, false},
        {1, 1.0f, 1.0f, false},
        {1, 0.0f, 1.0f, false},
        {1, 0.0f, -0.25f, false},
        {0, 0.0f, 0.0f, false},
        {3, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.u << ", " << c.v);
        EXPECT_EQ(c.set, patch->SampleAlpha(c.index, c.u, c.v));
    }
}

} // namespace
