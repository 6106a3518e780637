// Pixel operations on planar images: imports, blends through the module's tables, copies with
// clipping and the 2 x 2 reduction.
#include "core/ImageModule.h"
#include "core/PlanarImage.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Runs the pixel operations on tiny images whose contents make each expected byte computable by
// hand. The fixture brings the image module up before each test and takes it down afterwards,
// because the blends read tables that belong to the module. Numbered fills an image so that a byte
// tells both its plane and its pixel, and the import, copy and reduction tests use it to tell
// written planes from untouched ones.
class PixelOps : public ::testing::Test {
  protected:
    // A failed start is fatal: googletest then skips the test body but still calls TearDown.
    void SetUp() override { ASSERT_TRUE(InitImageModule()); }
    void TearDown() override { FreeImageModule(); }
};

// An image whose plane p holds p * 64 + k at pixel k (wrapping at 256).
void Numbered(PlanarImage& image, int w, int h) {
    // ASSERT_TRUE returns from this helper only, which is why it is void; the calling test goes
    // on.
    ASSERT_TRUE(image.Create(w, h));
    uint8_t* planes[4] = {image.PlaneR, image.PlaneG, image.PlaneB, image.PlaneA};
    for (int p = 0; p < 4; ++p) {
        for (size_t k = 0; k < image.PixelCount(); ++k) {
            // With fewer than 64 pixels the planes use separate ranges: 0 up, 64 up, 128 up and
            // 192 up. A byte taken from the wrong plane therefore cannot match.
            planes[p][k] = uint8_t(p * 64 + int(k));
        }
    }
}

TEST_F(PixelOps, ImportsRefuseOtherSizes) {
    PlanarImage image(4, 4);
    std::vector<uint8_t> source(16, 1);
    const uint32_t palette[256] = {};
    // A 2 x 2 source would be read far past its end for a 4 x 4 image.
    EXPECT_FALSE(
        image.ImportRGBA(source.data(), source.data(), source.data(), source.data(), 15, 1, 2, 2));
    EXPECT_FALSE(
        image.ImportRGBA(source.data(), source.data(), source.data(), source.data(), 15, 1, 4, 2));
    // Larger sizes are refused as well as smaller ones, and below a difference in just one side is
    // enough.
    EXPECT_FALSE(image.ImportRGB(source.data(), source.data(), source.data(), 7, 1, 8, 8));
    EXPECT_FALSE(image.ImportGrey(source.data(), 15, 1, 3, 4));
    EXPECT_FALSE(image.ImportPalettised(source.data(), palette, 15, 1, 4, 5));
    // A size of 0 x 0 is refused even for an image that holds nothing. The last call, with the
    // matching 4 x 4, shows that the refusals come from the size and not from the other arguments.
    PlanarImage empty;
    EXPECT_FALSE(empty.ImportGrey(source.data(), 15, 1, 0, 0));
    EXPECT_TRUE(image.ImportGrey(source.data(), 15, 1, 4, 4));
}

TEST_F(PixelOps, ImportsSelectPlanesByMask) {
    PlanarImage image;
    Numbered(image, 3, 1);
    // Three pixels of 4 bytes. Bit 8 of the mask selects alpha, so green of pixel 1 is byte 4 + 1,
    // value 6, and alpha of pixel 2 is byte 8 + 3, value 12. Blue of pixel 2 keeps 2 * 64 + 2 =
    // 130.
    const uint8_t rgba[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(
        image.ImportRGBA(rgba, rgba + 1, rgba + 2, rgba + 3, PLANE_MASK_GREEN | 8, 4, 3, 1));
    EXPECT_EQ(0, image.PlaneR[0]); // unselected: unchanged
    EXPECT_EQ(6, image.PlaneG[1]);
    EXPECT_EQ(12, image.PlaneA[2]);
    EXPECT_EQ(130, image.PlaneB[2]);

    // The same bytes read 3 apart, so red of pixel 1 is now the fourth byte. A three-channel
    // source has no alpha: selecting that plane clears it, here from the 8 left by the import
    // before.
    ASSERT_TRUE(
        image.ImportRGB(rgba, rgba + 1, rgba + 2, PLANE_MASK_RED | PLANE_MASK_ALPHA, 3, 3, 1));
    EXPECT_EQ(4, image.PlaneR[1]);
    EXPECT_EQ(0, image.PlaneA[1]);

    const uint32_t palette[3] = {0x00112233, 0x00445566, 0x00778899};
    // The stride of 2 steps over the 9s, which lie beyond the three palette entries. The indices
    // used are 2, 0 and 1.
    const uint8_t indices[6] = {2, 9, 0, 9, 1, 9};
    ASSERT_TRUE(image.ImportPalettised(indices, palette, PLANE_MASK_ALL, 2, 3, 1));
    EXPECT_EQ(0x77, image.PlaneR[0]);
    EXPECT_EQ(0x88, image.PlaneG[0]);
    EXPECT_EQ(0x99, image.PlaneB[0]);
    EXPECT_EQ(0x77, image.PlaneA[0]); // alpha takes the red component
    EXPECT_EQ(0x11, image.PlaneA[1]);
}

TEST_F(PixelOps, FourChannelImportsOfPowerOfTwoSizesReadInterleavedPixels) {
    PlanarImage image(256, 256);
    std::vector<uint8_t> rgb(256 * 256 * 3);
    std::iota(rgb.begin(), rgb.end(), 0);
    ASSERT_TRUE(
        image.ImportRGB(rgb.data(), rgb.data() + 1, rgb.data() + 2, PLANE_MASK_ALL, 3, 256, 256));
    // Mismatches are counted and checked once, so a broken import gives one failure and not up to
    // 65536.
    int wrong = 0;
    for (size_t k = 0; k < image.PixelCount(); ++k) {
        wrong += image.PlaneA[k] != 0 || image.PlaneB[k] != rgb[k * 3 + 2];
    }
    EXPECT_EQ(0, wrong);

    PlanarImage small(8, 16);
    std::vector<uint8_t> rgba(8 * 16 * 4);
    std::iota(rgba.begin(), rgba.end(), 0);
    // The stride given is ignored: the pixels are 4 bytes apart.
    ASSERT_TRUE(small.ImportRGBA(rgba.data(), rgba.data() + 1, rgba.data() + 2, rgba.data() + 3,
                                 PLANE_MASK_ALL, 1, 8, 16));
    // Alpha of pixel 5 is byte 23. Had the stride of 1 been followed, it would have come from byte
    // 3 + 5 = 8.
    EXPECT_EQ(rgba[4 * 5 + 3], small.PlaneA[5]);
}

TEST_F(PixelOps, AlphaBlendWeightsByOthersAlpha) {
    PlanarImage image, other;
    // The three pixels share their colours and differ only in other's alpha: 0, 255 and 128. The
    // starting alpha of 7 appears nowhere in other, so it shows whether alpha was replaced.
    image.Create(3, 1, true, 100, 100, 100, 7);
    other.Create(3, 1, true, 200, 0, 255, 0);
    other.PlaneA[1] = 255;
    other.PlaneA[2] = 128;
    image.AlphaBlend(other);
    EXPECT_EQ(100, image.PlaneR[0]); // alpha 0 keeps the colour
    EXPECT_EQ(200, image.PlaneR[1]); // alpha 255 copies exactly
    EXPECT_EQ(0, image.PlaneG[1]);
    EXPECT_EQ(255, image.PlaneB[1]);
    // M[128][200] + M[127][100] = 100 + 49
    EXPECT_EQ(149, image.PlaneR[2]);
    EXPECT_EQ(0, image.PlaneA[0]); // alpha becomes other's
    EXPECT_EQ(128, image.PlaneA[2]);
}

// The opacity becomes a byte held to 45..255, which then scales other's alpha. For 0.2 the byte is
// 51 and the weight (51 * 255) >> 8 = 50; the floor gives (45 * 255) >> 8 = 44. Full opacity ends
// at 254, so unlike AlphaBlend this never copies exactly.
TEST_F(PixelOps, AlphaBlendOpacityStrengths) {
    struct Case {
        float opacity;
        uint8_t expected; // other 255 over this 0 at other's alpha 255: weight (o * 255) >> 8
    } cases[] = {
        {0.0f, 44}, // the weakest blend is 45
        {0.17f, 44}, // 43 is below the floor
        {0.2f, 50}, // byte 51
        {1.0f, 254}, // 255
        {7.0f, 254}, // held to 255
        {-1.0f, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        PlanarImage image, other;
        image.Create(2, 1, true, 0, 0, 0, 3);
        other.Create(2, 1, true, 255, 255, 255, 255);
        // The floor applies to the opacity, not to the product: a pixel with alpha 0 in other
        // still gets weight 0 and keeps its colour.
        other.PlaneA[1] = 0;
        image.AlphaBlendOpacity(other, c.opacity);
        EXPECT_EQ(c.expected, image.PlaneR[0]);
        EXPECT_EQ(c.expected, image.PlaneB[0]);
        EXPECT_EQ(0, image.PlaneR[1]);
        EXPECT_EQ(3, image.PlaneA[0]); // alpha unchanged
    }
}

TEST_F(PixelOps, TintModulateAndMaskedCopy) {
    PlanarImage image(256, 1);
    for (int c = 0; c < 256; ++c) {
        image.PlaneR[c] = image.PlaneG[c] = image.PlaneB[c] = uint8_t(c);
    }
    // A tint of 255 leaves a component as it is, and a tint of 0 still leaves a twentieth of it:
    // 200 becomes 10, not 0.
    image.TintRGB(255, 0, 255);
    int wrong = 0;
    for (int c = 0; c < 256; ++c) {
        wrong += image.PlaneR[c] != c || image.PlaneG[c] != c / 20 || image.PlaneB[c] != c;
    }
    EXPECT_EQ(0, wrong);

    PlanarImage base, shade;
    base.Create(2, 1, true, 200, 200, 200, 0);
    shade.Create(2, 1, true, 0, 255, 100, 0);
    shade.PlaneA[1] = 1;
    // The order of the indices matters. Shade 0 gives 0 whatever the base, while shade 255 over
    // base 200 gives 255 * 4055 / 5100 = 202 and shade 100 gives 79.
    base.ModulateRGB(shade); // S[200][0], S[200][255], S[200][100]
    EXPECT_EQ(0, base.PlaneR[0]);
    EXPECT_EQ(255 * (255 + 19 * 200) / 5100, base.PlaneG[0]);
    EXPECT_EQ(100 * (255 + 19 * 200) / 5100, base.PlaneB[0]);

    // Alpha is a switch here, not a weight: shade's alpha of 1 copies the second pixel whole, and
    // 0 leaves the first as modulated.
    base.CopyRGBWhereAlpha(shade);
    EXPECT_NE(255, base.PlaneG[0]);
    EXPECT_EQ(255, base.PlaneG[1]);
}

// 3 x 2 and 2 x 3 have the same pixel count, so these refusals show that width and height are
// compared, not the total.
TEST_F(PixelOps, CopiesNeedTheSameSize) {
    PlanarImage a, b, c;
    Numbered(a, 3, 2);
    b.Create(3, 2, true, 0, 0, 0, 0);
    c.Create(2, 3, true, 0, 0, 0, 0);
    EXPECT_FALSE(b.CopyFrom(c));
    EXPECT_FALSE(c.CopyChannels(a, PLANE_MASK_ALL));
    ASSERT_TRUE(b.CopyChannels(a, PLANE_MASK_BLUE));
    EXPECT_EQ(0, b.PlaneR[4]);
    EXPECT_EQ(132, b.PlaneB[4]);
    ASSERT_TRUE(b.CopyFrom(a));
    EXPECT_EQ(196, b.PlaneA[4]);
}

// The first six numbers are the rectangle asked for; the last six are the part that should really
// be copied, after clipping.
struct BlitCase {
    const char* name;
    int srcX, srcY, dstX, dstY, w, h;
    bool result;
    int fromX, fromY, toX, toY, copiedW, copiedH;
};

// A negative destination moves the source start along with it: destination x -3 with source x 1
// and width 5 copies 2 columns from source x 4. One negative source coordinate sets both to 0, so
// (-1, 7) copies from (0, 0). With destination x -4 and width 3 nothing is left, and the call
// returns false.
TEST_F(PixelOps, BlitClipping) {
    // Source 8 x 6 with pixel value x + 10 y; destination 5 x 4 of 255.
    const BlitCase cases[] = {
        {"inside", 1, 2, 1, 1, 3, 2, true, 1, 2, 1, 1, 3, 2},
        {"clipped by the destination", 0, 0, 3, 2, 8, 6, true, 0, 0, 3, 2, 2, 2},
        {"clipped by the source", 6, 4, 0, 0, 5, 5, true, 6, 4, 0, 0, 2, 2},
        {"negative destination x", 1, 0, -3, 0, 5, 2, true, 4, 0, 0, 0, 2, 2},
        {"negative destination y", 0, 0, 0, -2, 2, 4, true, 0, 2, 0, 0, 2, 2},
        {"negative source resets both", -1, 7, 0, 0, 2, 2, true, 0, 0, 0, 0, 2, 2},
        {"destination x at the edge", 0, 0, 5, 0, 2, 2, false, 0, 0, 0, 0, 0, 0},
        {"destination beyond", 0, 0, 6, 0, 2, 2, false, 0, 0, 0, 0, 0, 0},
        {"source beyond", 9, 0, 0, 0, 2, 2, false, 0, 0, 0, 0, 0, 0},
        {"source at the edge", 8, 0, 0, 0, 2, 2, false, 0, 0, 0, 0, 0, 0},
        {"empty", 0, 0, 0, 0, 0, 2, false, 0, 0, 0, 0, 0, 0},
        {"moved off by a negative destination", 0, 0, -4, 0, 3, 2, false, 0, 0, 0, 0, 0, 0},
    };
    // Source values end at 57 in red and 157 in blue, so 255 can only be an untouched destination
    // pixel.
    PlanarImage source(8, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int k = y * 8 + x;
            source.PlaneR[k] = source.PlaneA[k] = uint8_t(x + 10 * y);
            source.PlaneG[k] = source.PlaneB[k] = uint8_t(100 + x + 10 * y);
        }
    }
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlanarImage image;
        image.Create(5, 4, true, 255, 255, 255, 255);
        EXPECT_EQ(c.result, image.Blit(source, c.srcX, c.srcY, c.dstX, c.dstY, c.w, c.h));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                const int i = x - c.toX, j = y - c.toY;
                // A refused blit has copiedW and copiedH of 0, so this is false everywhere and the
                // whole destination must still be 255.
                const bool copied = i >= 0 && j >= 0 && i < c.copiedW && j < c.copiedH;
                const int value = copied ? (c.fromX + i) + 10 * (c.fromY + j) : 255;
                EXPECT_EQ(value, image.PlaneR[y * 5 + x]) << x << "," << y;
                EXPECT_EQ(copied ? value + 100 : 255, image.PlaneB[y * 5 + x]) << x << "," << y;
            }
        }
    }
}

// Each result is the sum of a 2 x 2 block shifted right by 2, so fractions are dropped: 0 + 1 + 4
// + 5 = 10 gives 2. The destination must already have half the size, since the call does not
// resize it.
TEST_F(PixelOps, Downsample2xAveragesBlocks) {
    PlanarImage source, image;
    Numbered(source, 4, 4);
    image.Create(2, 2, true, 1, 1, 1, 1);
    image.Downsample2x(source);
    EXPECT_EQ((0 + 1 + 4 + 5) >> 2, image.PlaneR[0]);
    EXPECT_EQ((64 + 10 + 64 + 11 + 64 + 14 + 64 + 15) >> 2, image.PlaneG[3]);
    EXPECT_EQ((192 + 8 + 192 + 9 + 192 + 12 + 192 + 13) >> 2, image.PlaneA[2]);

    PlanarImage odd;
    odd.Create(2, 2, true, 1, 1, 1, 1);
    odd.Downsample2x(image); // not twice the size: nothing happens
    EXPECT_EQ(1, odd.PlaneR[0]);
}

} // namespace
