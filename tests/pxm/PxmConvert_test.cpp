// Object creation, conversion between the pixel formats and resizing.
#include "platform/pxm/Pxm.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The check is non-fatal, so a failed creation is recorded and the pointer still comes back;
// LaysOutChannelsByFormat asserts that it is not null before reading through it. The name given
// here is the one that test expects to find in the object.
PXMimage* Create(int width, int height, int format) {
    PXMimage* image = nullptr;
    EXPECT_EQ(PXM_OK, PXMcreate(&image, width, height, format, 0, "made"));
    return image;
}

// Writes one pixel of a BGRA32 image, blue byte first. k counts pixels from the start of channel
// 0, not columns in a row, so k = 256 writes bytes 1024 to 1027. There is no range check, and any
// other format would be written with the wrong layout.
void SetBGRA(PXMimage* image, int k, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = image->channel[0] + k * 4;
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
}

TEST(PxmCreate, RefusesBadArguments) {
    // A pointer that is neither null nor usable: the null check below then proves that the failing
    // call wrote to it, which a null start could not show.
    PXMimage* image = reinterpret_cast<PXMimage*>(0x1);
    EXPECT_EQ(PXM_ERR_ARGUMENT, PXMcreate(&image, 0, 4, PXM_FORMAT_GREY, 0, nullptr));
    EXPECT_EQ(nullptr, image);
    EXPECT_EQ(PXM_ERR_ARGUMENT, PXMcreate(&image, 4, 4, 8, 0, nullptr));
    EXPECT_EQ(PXM_ERR_ARGUMENT, PXMcreate(&image, 4, 4, PXM_FORMAT_GREY, 1, nullptr));
    // Only the side is over its limit; the picture is a single row, so the result comes from the
    // width and has a code of its own, apart from the argument errors around it.
    EXPECT_EQ(PXM_ERR_TOO_LARGE, PXMcreate(&image, PXM_MAX_SIDE + 1, 1, PXM_FORMAT_GREY, 0, ""));
    EXPECT_EQ(PXM_ERR_ARGUMENT, PXMcreate(nullptr, 4, 4, PXM_FORMAT_GREY, 0, nullptr));
    EXPECT_EQ(PXM_ERR_ARGUMENT, PXMopen(&image, "x", 3));
}

// Where a component has a byte of its own the channel pointers show the byte order: red, green,
// blue for RGB24 and blue, green, red, alpha for BGRA32. The 16-bit formats pack several
// components into two bytes, so they have channel 0 alone.
TEST(PxmCreate, LaysOutChannelsByFormat) {
    struct Case {
        int format;
        int stride;
        // The mark -2 stands for a palette: the pointer must be there, but its distance from
        // channel 0 is not checked.
        int channels[4]; // offsets from channel 0, -1 for none
    } cases[] = {
        {PXM_FORMAT_PAL8, 1, {0, -2, -1, -1}},     {PXM_FORMAT_GREY, 1, {0, -1, -1, -1}},
        {PXM_FORMAT_ARGB4444, 2, {0, -1, -1, -1}}, {PXM_FORMAT_RGB555, 2, {0, -1, -1, -1}},
        {PXM_FORMAT_RGB565, 2, {0, -1, -1, -1}},   {PXM_FORMAT_RGB24, 3, {0, 1, 2, -1}},
        {PXM_FORMAT_BGRA32, 4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        PXMimage* image = Create(3, 2, c.format);
        ASSERT_NE(nullptr, image);
        EXPECT_STREQ("made", image->name);
        EXPECT_EQ(c.format, image->format);
        EXPECT_EQ(c.stride, image->stride);
        for (int i = 0; i < 4; ++i) {
            if (c.channels[i] == -1) {
                EXPECT_EQ(nullptr, image->channel[i]);
            } else if (c.channels[i] == -2) {
                ASSERT_NE(nullptr, image->channel[i]); // the palette, all zero
                for (int b = 0; b < PXM_PALETTE_BYTES; ++b) {
                    EXPECT_EQ(0, image->channel[i][b]);
                }
            } else {
                EXPECT_EQ(image->channel[0] + c.channels[i], image->channel[i]);
            }
        }
        PXMclose(image);
    }
}

// Each case goes from BGRA32 to the format and back. For RGB565, 0x84, 0x86, 0x88 shrink to 16,
// 33, 17, stored as 16 << 11 | 33 << 5 | 17 = 0x8431; widening repeats the top bits below, so blue
// 17 (10001) returns as 10001100 = 0x8C. Formats without alpha return 255.
TEST(PxmConvert, EncodesEachFormat) {
    struct Case {
        int format;
        uint8_t r, g, b, a;
        unsigned stored; // first pixel of channel 0, little-endian over the format's bytes
        uint8_t backR, backG, backB, backA;
    } cases[] = {
        {PXM_FORMAT_RGB565, 0, 255, 0, 255, 0x07E0, 0, 255, 0, 255},
        {PXM_FORMAT_RGB565, 0x84, 0x86, 0x88, 9, 0x8431, 0x84, 0x86, 0x8C, 255},
        {PXM_FORMAT_RGB555, 0, 255, 0, 255, 0x03E0, 0, 255, 0, 255},
        {PXM_FORMAT_RGB555, 255, 0, 8, 7, 0x7C01, 255, 0, 8, 255},
        {PXM_FORMAT_ARGB4444, 0x10, 0x20, 0x30, 0x80, 0x8123, 0x11, 0x22, 0x33, 0x88},
        {PXM_FORMAT_GREY, 255, 255, 255, 0, 255, 255, 255, 255, 255},
        {PXM_FORMAT_GREY, 100, 0, 0, 0, 30, 30, 30, 30, 255},
        {PXM_FORMAT_RGB24, 1, 2, 3, 4, 0x030201, 1, 2, 3, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PXMimage* image = Create(1, 1, PXM_FORMAT_BGRA32);
        SetBGRA(image, 0, c.r, c.g, c.b, c.a);
        ASSERT_EQ(PXM_OK, image->convert(image, c.format));
        EXPECT_EQ(c.format, image->format);
        unsigned stored = 0;
        // Going from the last byte down leaves the first byte lowest: RGB24 bytes 1, 2, 3 read as
        // 0x030201.
        for (int i = image->stride - 1; i >= 0; --i) {
            stored = stored << 8 | image->channel[0][i];
        }
        EXPECT_EQ(c.stored, stored);
        ASSERT_EQ(PXM_OK, image->convert(image, PXM_FORMAT_BGRA32));
        EXPECT_EQ(c.backB, image->channel[0][0]);
        EXPECT_EQ(c.backG, image->channel[1][0]);
        EXPECT_EQ(c.backR, image->channel[2][0]);
        EXPECT_EQ(c.backA, image->channel[3][0]);
        PXMclose(image);
    }
}

TEST(PxmConvert, PalettisesOnlyUpTo256Colours) {
    PXMimage* image = Create(257, 1, PXM_FORMAT_BGRA32);
    for (int k = 0; k < 257; ++k) {
        // Pixels 0 to 255 differ in red alone; pixel 256 wraps to red 0 but gets green 1, which
        // makes it the 257th colour.
        SetBGRA(image, k, uint8_t(k), uint8_t(k >> 8), 7, 255);
    }
    EXPECT_EQ(PXM_ERR_UNSUPPORTED, image->convert(image, PXM_FORMAT_PAL8));
    EXPECT_EQ(PXM_FORMAT_BGRA32, image->format); // unchanged after the failure
    EXPECT_NE('\0', image->error[0]);
    SetBGRA(image, 256, 255, 0, 7, 255); // now colour 256 repeats colour 255
    ASSERT_EQ(PXM_OK, image->convert(image, PXM_FORMAT_PAL8));
    // The failed conversion left a message, and the successful one must clear it.
    EXPECT_EQ('\0', image->error[0]);
    EXPECT_EQ(image->channel[0][255], image->channel[0][256]);
    // The order in which colours get their indices is left open, so pixel 100 is looked up through
    // its stored index. Its entry must read blue 7, green 0, red 100.
    const uint8_t* entry = image->channel[1] + image->channel[0][100] * PXM_PALETTE_ENTRY_BYTES;
    EXPECT_EQ(7, entry[0]);
    EXPECT_EQ(0, entry[1]);
    EXPECT_EQ(100, entry[2]);
    EXPECT_EQ(PXM_ERR_ARGUMENT, image->convert(image, 0));
    PXMclose(image);
}

TEST(PxmResize, NearestAndFiltered) {
    PXMimage* image = Create(2, 1, PXM_FORMAT_GREY);
    image->channel[0][0] = 0;
    image->channel[0][1] = 255;
    // Pixel centres are matched and the ends held: the four new pixels lie at source positions
    // -0.25, 0.25, 0.75 and 1.25, which gives 0, 63.75, 191.25 and 255 before rounding.
    ASSERT_EQ(PXM_OK, image->resize(image, 4, 1, PXM_RESIZE_FILTERED));
    ASSERT_EQ(4, image->width);
    const uint8_t filtered[4] = {0, 64, 191, 255};
    EXPECT_EQ(0, std::memcmp(filtered, image->channel[0], 4));
    ASSERT_EQ(PXM_OK, image->resize(image, 2, 2, PXM_RESIZE_NEAREST));
    // This starts from the four filtered pixels. Column x takes source column x * 4 / 2, so
    // columns 0 and 2 (0 and 191) are kept, and the single source row serves both new rows.
    const uint8_t nearest[4] = {0, 191, 0, 191};
    EXPECT_EQ(0, std::memcmp(nearest, image->channel[0], 4));
    EXPECT_EQ(PXM_ERR_ARGUMENT, image->resize(image, 0, 2, PXM_RESIZE_NEAREST));
    EXPECT_EQ(PXM_ERR_ARGUMENT, image->resize(image, 2, 2, 7));
    PXMclose(image);

    // Palettised images keep their indices: filtering would invent colours.
    PXMimage* mapped = Create(2, 1, PXM_FORMAT_PAL8);
    mapped->channel[0][0] = 3;
    mapped->channel[0][1] = 9;
    // Marks palette entry 9, four bytes per entry, so that the check after the resize shows the
    // palette was carried over to the new pixels.
    mapped->channel[1][9 * 4] = 77;
    ASSERT_EQ(PXM_OK, mapped->resize(mapped, 4, 1, PXM_RESIZE_FILTERED));
    const uint8_t indices[4] = {3, 3, 9, 9};
    EXPECT_EQ(0, std::memcmp(indices, mapped->channel[0], 4));
    EXPECT_EQ(77, mapped->channel[1][9 * 4]);
    PXMclose(mapped);
}

} // namespace
