// Planar image storage, mirrors and the TGA writer.
#include "core/PlanarImage.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/ImageFolder.h"

#include <cstdint>

namespace {

// Checks how an image owns and lays out its pixels, then what the mirrors and the file writer do
// with them. The storage tests go through Create and Free and look at the planes directly. The
// writer tests save through a SystemPath and read the same file back through a HostPath, or decode
// it into a second image.
TEST(PlanarImage, PlanesAreOneAlignedRun) {
    PlanarImage image(5, 3);
    ASSERT_EQ(5, image.Width);
    ASSERT_EQ(3, image.Height);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(image.PlaneR) % 64);
    // The planes follow each other without padding, 15 bytes each here, so only PlaneR is aligned.
    // Code may walk all four as one run from PlaneR, as the test for new blocks does below.
    EXPECT_EQ(image.PlaneR + 15, image.PlaneG);
    EXPECT_EQ(image.PlaneG + 15, image.PlaneB);
    EXPECT_EQ(image.PlaneB + 15, image.PlaneA);
}

TEST(PlanarImage, CreateKeepsPixelsOfTheSameSize) {
    PlanarImage image;
    ASSERT_TRUE(image.Create(4, 2, true, 1, 2, 3, 4));
    image.PlaneG[5] = 99;
    uint8_t* before = image.PlaneR;
    // Without a colour, asking for the current size succeeds and does nothing: same block, same
    // pixels. A caller that wants a cleared image has to pass the fill.
    ASSERT_TRUE(image.Create(4, 2));
    EXPECT_EQ(before, image.PlaneR);
    EXPECT_EQ(99, image.PlaneG[5]);
    EXPECT_EQ(4, image.PlaneA[7]);

    EXPECT_FALSE(image.Create(0, 2));
    EXPECT_FALSE(image.Create(3, -1));
    EXPECT_EQ(4, image.Width); // unchanged after a refused size
    EXPECT_EQ(99, image.PlaneG[5]);

    // A new size with a colour fills each pixel of each plane, so nothing of the old picture
    // remains.
    ASSERT_TRUE(image.Create(2, 2, true, 9, 8, 7, 6));
    EXPECT_EQ(2, image.Width);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(9, image.PlaneR[k]);
        EXPECT_EQ(6, image.PlaneA[k]);
    }
    image.Free();
    EXPECT_EQ(0, image.Width);
    EXPECT_EQ(nullptr, image.PlaneR);
}

TEST(PlanarImage, ANewBlockStartsBlackAndTransparent) {
    // Memory just freed with other pixels in it is what a new block of that size usually gets.
    constexpr int SIDE = 256;
    for (int round = 0; round < 3; ++round) {
        {
            // The inner scope matters: it frees this block before the next image asks for one.
            PlanarImage used;
            ASSERT_TRUE(used.Create(SIDE, SIDE, true, 0xAB, 0xCD, 0xEF, 0x7F));
        }
        PlanarImage fresh;
        // Later rounds ask for 128 x 512, another shape with the same 65536 pixels and so the same
        // number of bytes.
        ASSERT_TRUE(round == 0 ? fresh.Create(SIDE, SIDE) : fresh.Create(SIDE / 2, SIDE * 2));
        int set = 0;
        // Runs through all four planes, 262144 bytes, starting from PlaneR.
        for (size_t k = 0; k < fresh.PixelCount() * 4; ++k) {
            set += fresh.PlaneR[k] != 0 ? 1 : 0;
        }
        EXPECT_EQ(set, 0) << "round " << round;
    }
}

// Each row is mirrored by itself, and with an odd width the middle column stays: 0 1 2 3 4 becomes
// 0 1 2 1 0.
TEST(PlanarImage, Mirrors) {
    PlanarImage image(5, 2);
    for (int k = 0; k < 10; ++k) {
        image.PlaneR[k] = uint8_t(k);
        image.PlaneA[k] = uint8_t(100 + k);
    }
    image.MirrorLeftToRight();
    const uint8_t leftToRight[10] = {0, 1, 2, 1, 0, 5, 6, 7, 6, 5};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(leftToRight[k], image.PlaneR[k]) << k;
        EXPECT_EQ(100 + leftToRight[k], image.PlaneA[k]) << k;
    }
    // The first mirror overwrote the right half, so red is numbered afresh before the other
    // direction is tried. Alpha is not refilled, and only red is compared from here on.
    for (int k = 0; k < 10; ++k) {
        image.PlaneR[k] = uint8_t(k);
    }
    image.MirrorRightToLeft();
    const uint8_t rightToLeft[10] = {4, 3, 2, 3, 4, 9, 8, 7, 8, 9};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(rightToLeft[k], image.PlaneR[k]) << k;
    }
}

class PlanarImageTga : public ImageFolder {};

TEST_F(PlanarImageTga, WritesTheDocumentedBytes) {
    PlanarImage image(2, 1);
    const uint8_t r[2] = {1, 5}, g[2] = {2, 6}, b[2] = {3, 7}, a[2] = {4, 8};
    for (int k = 0; k < 2; ++k) {
        image.PlaneR[k] = r[k];
        image.PlaneG[k] = g[k];
        image.PlaneB[k] = b[k];
        image.PlaneA[k] = a[k];
    }
    // The file is an 18-byte header and then the pixels as blue, green, red, alpha. The header
    // gives type 2 (uncompressed true colour), the sides as 16-bit little-endian values, 32 bits
    // per pixel, and 0x28 for 8 alpha bits with the top row first.
    ASSERT_TRUE(image.SaveTGA(SystemPath("shot.tga")));
    const testimg::Bytes expected = {0, 0, 2, 0,  0,    0, 0, 0, 0, 0, 0, 0, 2,
                                     0, 1, 0, 32, 0x28, 3, 2, 1, 4, 7, 6, 5, 8};
    EXPECT_EQ(expected, testimg::ReadFile(HostPath("shot.tga")));
}

TEST_F(PlanarImageTga, ReadsBackWhatItWrote) {
    // Two rows with different values, so a file written or read upside down would not match.
    PlanarImage image(3, 2);
    for (int k = 0; k < 6; ++k) {
        image.PlaneR[k] = uint8_t(10 * k);
        image.PlaneG[k] = uint8_t(10 * k + 1);
        image.PlaneB[k] = uint8_t(10 * k + 2);
        image.PlaneA[k] = uint8_t(10 * k + 3);
    }
    ASSERT_TRUE(image.SaveTGA(SystemPath("round.tga")));
    PlanarImage back;
    ASSERT_TRUE(back.DecodeFile(SystemPath("round.tga")));
    ASSERT_EQ(3, back.Width);
    ASSERT_EQ(2, back.Height);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(image.PlaneR[k], back.PlaneR[k]);
        EXPECT_EQ(image.PlaneB[k], back.PlaneB[k]);
        EXPECT_EQ(image.PlaneA[k], back.PlaneA[k]);
    }
}

TEST_F(PlanarImageTga, FailsWhenTheFileCannotBeCreated) {
    PlanarImage image(1, 1);
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(image.SaveTGA(SystemPath("missing\\folder\\shot.tga")));
}

// The header holds each side in 16 bits: a wider or taller image is refused, not cut.
TEST_F(PlanarImageTga, ASideTheHeaderCannotHoldIsRefused) {
    // 65536 needs 17 bits, and its low 16 bits are 0, so a cut header would claim an empty side.
    for (const auto& size : {std::make_pair(65536, 1), std::make_pair(1, 65536)}) {
        PlanarImage image(size.first, size.second);
        EXPECT_FALSE(image.SaveTGA(SystemPath("wide.tga"))) << size.first << " x " << size.second;
        EXPECT_TRUE(testimg::ReadFile(HostPath("wide.tga")).empty());
    }
    // The largest side that fits, stored as FF FF. The length check comes first because bytes 12
    // and 13 are indexed after it.
    PlanarImage widest(65535, 1);
    ASSERT_TRUE(widest.SaveTGA(SystemPath("widest.tga")));
    const testimg::Bytes written = testimg::ReadFile(HostPath("widest.tga"));
    ASSERT_EQ(written.size(), 18u + 65535u * 4u);
    EXPECT_EQ(written[12], 0xFF);
    EXPECT_EQ(written[13], 0xFF);
}

} // namespace
