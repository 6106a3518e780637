// Fills and stretching blits: scaling positions, colour keys, clipping, conversion, overlap.
#include "RasterTestUtil.h"

#include <vector>

namespace {

// Copies one row out as 16-bit pixels, without any padding after the width, so it suits only the
// two-byte formats. Being a copy, it can be compared with a whole expected row at once.
std::vector<uint16_t> Row(const RasterSurface& s, int y) {
    const uint16_t* p = reinterpret_cast<const uint16_t*>(s.Row(y));
    return std::vector<uint16_t>(p, p + s.Width());
}

// Gives each pixel a value that tells its place: column 2 of row 1 holds 103. The added 1 keeps 0
// out of the ramp, so a 0 in a target means the pixel was not written.
void FillRamp(RasterSurface* s) {
    for (int y = 0; y < s->Height(); ++y) {
        uint16_t* p = reinterpret_cast<uint16_t*>(s->Row(y));
        for (int x = 0; x < s->Width(); ++x) {
            p[x] = static_cast<uint16_t>(y * 100 + x + 1);
        }
    }
}

} // namespace

TEST(RasterBlit, FillClipsRectangles) {
    RasterSurface s;
    ASSERT_TRUE(s.Create(8, 4, RASTER_FORMAT_RGB565));
    // Right and bottom edges are exclusive. After clipping, the first rectangle covers columns 0
    // and 1 of rows 0 and 1, the second columns 6 and 7 of row 3. The zeros expected elsewhere
    // rely on Create clearing the surface.
    const RasterRect rects[2] = {{-3, -3, 2, 2}, {6, 3, 20, 20}};
    ASSERT_TRUE(RasterFill(&s, 0x1234, rects, 2));
    EXPECT_EQ(Row(s, 0), (std::vector<uint16_t>{0x1234, 0x1234, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Row(s, 3), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0x1234, 0x1234}));
    // RasterFill takes a value already in the surface's format, while this call takes a 32-bit
    // ARGB colour and converts it: magenta becomes 0xF81F. A null list with count 0 means the
    // whole surface.
    ASSERT_TRUE(RasterClearColor(&s, 0xFFFF00FF, nullptr, 0));
    EXPECT_EQ(Row(s, 2)[5], 0xF81F);

    RasterSurface grey;
    ASSERT_TRUE(grey.Create(3, 2, RASTER_FORMAT_A8));
    ASSERT_TRUE(RasterFill(&grey, 0x7F, nullptr, 0));
    EXPECT_EQ(grey.Row(1)[2], 0x7F);
    RasterSurface empty;
    EXPECT_FALSE(RasterFill(&empty, 0, nullptr, 0));
}

TEST(RasterBlit, StretchPicksSourcePixelCentres) {
    RasterSurface src, dst;
    ASSERT_TRUE(src.Create(4, 4, RASTER_FORMAT_RGB565));
    FillRamp(&src);
    // Target column x of dw takes source column (2x + 1) * sw / (2 * dw), rounded down. Halving 4
    // columns gives 1 and 3, hence the values 2 and 4; 3 onto 5 gives 0, 0, 1, 2, 2. A clipped
    // target still counts x from its unclipped left edge, so starting at -2 shows the third pixel
    // first.
    struct Case {
        RasterRect srcRect, dstRect;
        std::vector<uint16_t> row0;
    } cases[] = {
        {{0, 0, 4, 1}, {0, 0, 8, 1}, {1, 1, 2, 2, 3, 3, 4, 4}}, // doubling repeats
        {{0, 0, 4, 1}, {0, 0, 2, 1}, {2, 4, 0, 0, 0, 0, 0, 0}}, // halving takes the second
        {{1, 0, 4, 1}, {0, 0, 5, 1}, {2, 2, 3, 4, 4, 0, 0, 0}}, // 3 onto 5
        {{0, 0, 4, 1}, {-2, 0, 2, 1}, {3, 4, 0, 0, 0, 0, 0, 0}}, // clipping keeps the mapping
        {{0, 0, 4, 1}, {6, 0, 10, 1}, {0, 0, 0, 0, 0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        // Creating the target anew clears it, so pixels left by the case before cannot pass for
        // this one's.
        ASSERT_TRUE(dst.Create(8, 2, RASTER_FORMAT_RGB565));
        EXPECT_TRUE(RasterStretchBlit(&dst, c.dstRect, src, c.srcRect, RASTER_BLIT_NOKEY, 0));
        EXPECT_EQ(Row(dst, 0), c.row0) << c.dstRect.left << " " << c.dstRect.right;
    }
    // Rows scale the same way: 4 rows onto 2 take rows 1 and 3.
    ASSERT_TRUE(dst.Create(8, 2, RASTER_FORMAT_RGB565));
    ASSERT_TRUE(RasterStretchBlit(&dst, {0, 0, 4, 2}, src, {0, 0, 4, 4}, RASTER_BLIT_NOKEY, 0));
    EXPECT_EQ(Row(dst, 0)[0], 101);
    EXPECT_EQ(Row(dst, 1)[0], 301);
}

TEST(RasterBlit, SourceAndDestinationKeys) {
    RasterSurface src, dst;
    ASSERT_TRUE(src.Create(4, 1, RASTER_FORMAT_RGB565));
    uint16_t* s = reinterpret_cast<uint16_t*>(src.Row(0));
    s[0] = 0xF81F; // magenta: the key
    s[1] = 0x1111;
    s[2] = 0xF81F;
    s[3] = 0x2222;
    ASSERT_TRUE(dst.Create(8, 1, RASTER_FORMAT_RGB565));
    uint16_t* d = reinterpret_cast<uint16_t*>(dst.Row(0));
    for (int x = 0; x < 8; ++x) {
        // Columns 0, 3 and 6 hold 1 and the others 0x5555, so under both keys the target has
        // pixels that change and pixels that stay.
        d[x] = x % 3 == 0 ? 0x0001 : 0x5555;
    }
    // Source key, stretched: keyed source pixels leave the destination as it was.
    ASSERT_TRUE(
        RasterStretchBlit(&dst, {0, 0, 8, 1}, src, {0, 0, 4, 1}, RASTER_BLIT_KEYSRC, 0xF81F));
    EXPECT_EQ(Row(dst, 0), (std::vector<uint16_t>{0x0001, 0x5555, 0x1111, 0x1111, 0x5555, 0x5555,
                                                  0x2222, 0x2222}));
    // Destination key: only destination pixels equal to the key are replaced.
    ASSERT_TRUE(
        RasterStretchBlit(&dst, {0, 0, 8, 1}, src, {0, 0, 4, 1}, RASTER_BLIT_KEYDEST, 0x5555));
    // Columns 1, 4 and 5 still held 0x5555 and now take magenta: with a destination key the
    // source's own colour no longer holds a pixel back.
    EXPECT_EQ(Row(dst, 0), (std::vector<uint16_t>{0x0001, 0xF81F, 0x1111, 0x1111, 0xF81F, 0xF81F,
                                                  0x2222, 0x2222}));
}

TEST(RasterBlit, ConvertsBetweenColourFormats) {
    RasterSurface src, dst;
    ASSERT_TRUE(src.Create(2, 1, RASTER_FORMAT_RGB555));
    uint16_t* s = reinterpret_cast<uint16_t*>(src.Row(0));
    s[0] = 0x7C1F; // magenta in 5-5-5
    // Green has five bits here and six in the target, so full green 31 must widen to 63, which is
    // 0x07E0.
    s[1] = 0x03E0; // green
    ASSERT_TRUE(dst.Create(2, 1, RASTER_FORMAT_RGB565));
    ASSERT_TRUE(RasterStretchBlit(&dst, {0, 0, 2, 1}, src, {0, 0, 2, 1}, RASTER_BLIT_NOKEY, 0));
    EXPECT_EQ(Row(dst, 0), (std::vector<uint16_t>{0xF81F, 0x07E0}));
    // The key is compared in the source's own form.
    ASSERT_TRUE(RasterFill(&dst, 0, nullptr, 0));
    ASSERT_TRUE(
        RasterStretchBlit(&dst, {0, 0, 2, 1}, src, {0, 0, 2, 1}, RASTER_BLIT_KEYSRC, 0x7C1F));
    // The first pixel stays 0 because 0x7C1F matched before conversion. Compared after it, the
    // pixel would be 0xF81F, miss the key and be copied.
    EXPECT_EQ(Row(dst, 0), (std::vector<uint16_t>{0x0000, 0x07E0}));
    RasterSurface grey;
    ASSERT_TRUE(grey.Create(2, 1, RASTER_FORMAT_A8));
    EXPECT_FALSE(RasterStretchBlit(&dst, {0, 0, 2, 1}, grey, {0, 0, 2, 1}, RASTER_BLIT_NOKEY, 0));
}

TEST(RasterBlit, RefusesBadRectanglesAndScaledOverlap) {
    RasterSurface src, dst;
    ASSERT_TRUE(src.Create(4, 4, RASTER_FORMAT_RGB565));
    ASSERT_TRUE(dst.Create(4, 4, RASTER_FORMAT_RGB565));
    // In turn: past the right edge, left of the surface, zero width, and edges in reverse order. A
    // source rectangle is refused rather than clipped, unlike a target that lies partly outside.
    const RasterRect bad[] = {{0, 0, 5, 4}, {-1, 0, 2, 2}, {2, 2, 2, 3}, {3, 3, 1, 1}};
    for (const RasterRect& r : bad) {
        EXPECT_FALSE(RasterStretchBlit(&dst, {0, 0, 2, 2}, src, r, RASTER_BLIT_NOKEY, 0));
    }
    // A target with nothing left after clipping, or with no width, is reported as a failure and
    // not as an empty success.
    EXPECT_FALSE(
        RasterStretchBlit(&dst, {10, 10, 12, 12}, src, {0, 0, 2, 2}, RASTER_BLIT_NOKEY, 0));
    EXPECT_FALSE(RasterStretchBlit(&dst, {0, 0, 0, 2}, src, {0, 0, 2, 2}, RASTER_BLIT_NOKEY, 0));

    // Within one surface an unscaled overlapping copy behaves as through a copy.
    FillRamp(&src);
    // The copy moves down and right by one, so a plain top-down loop would overwrite row 1 before
    // reading it and repeat 1, 2, 3 downwards. Row 3 must instead hold the old row 2: 201, 202,
    // 203 after its untouched 301.
    ASSERT_TRUE(RasterStretchBlit(&src, {1, 1, 4, 4}, src, {0, 0, 3, 3}, RASTER_BLIT_NOKEY, 0));
    EXPECT_EQ(Row(src, 3), (std::vector<uint16_t>{301, 201, 202, 203}));
    EXPECT_EQ(Row(src, 1), (std::vector<uint16_t>{101, 1, 2, 3}));
    // Scaling within one surface is refused when the rectangles overlap, here 2 by 2 onto 4 by 4
    // from the same corner.
    EXPECT_FALSE(RasterStretchBlit(&src, {0, 0, 4, 4}, src, {0, 0, 2, 2}, RASTER_BLIT_NOKEY, 0));
}
