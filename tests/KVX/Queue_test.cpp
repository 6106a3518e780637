// The bitmap queue: rectangle clipping with proportional edges, its limits and flush order.
#include "RecorderFixture.h"

#include "KVX/KVXdrawList.h"

// Bitmap and buffer rectangles exclude their right and bottom, while the clip includes them. What
// is cut from one rectangle is cut from the other in proportion: in "scaled and cut" the clip ends
// at pixel 7, so 8 of 16 target columns remain, and with them 4 of the 8 source columns.
TEST(DrawListTest, ClippingTable) {
    const KVXrect screen = {0, 0, 639, 479};
    const struct {
        const char* what;
        KVXrect bitmap, buffer, clip;
        // When this is false the two output rectangles are not compared.
        bool queued;
        KVXrect bitmapOut, bufferOut;
    } cases[] = {
        {"whole bitmap",
         {0, 0, 8, 8},
         {10, 10, 18, 18},
         screen,
         true,
         {0, 0, 8, 8},
         {10, 10, 18, 18}},
        {"cut by the clip's left",
         {0, 0, 8, 8},
         {-4, 0, 4, 8},
         screen,
         true,
         {4, 0, 8, 8},
         {0, 0, 4, 8}},
        {"scaled and cut",
         {0, 0, 8, 8},
         {0, 0, 16, 16},
         {0, 0, 7, 7},
         true,
         {0, 0, 4, 4},
         {0, 0, 8, 8}},
        {"past the bitmap",
         {4, 4, 20, 20},
         {0, 0, 16, 16},
         screen,
         true,
         {4, 4, 8, 8},
         {0, 0, 4, 4}},
        {"wholly outside the clip", {0, 0, 8, 8}, {700, 10, 708, 18}, screen, false, {}, {}},
        {"outside the bitmap", {10, 10, 20, 20}, {0, 0, 10, 10}, screen, false, {}, {}},
        {"empty source", {5, 5, 5, 10}, {0, 0, 10, 10}, screen, false, {}, {}},
        {"inverted target", {0, 0, 8, 8}, {18, 18, 10, 10}, screen, false, {}, {}},
        {"extreme target",
         {0, 0, 8, 8},
         {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         screen,
         true,
         {4, 4, 5, 5},
         {0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The function rewrites both rectangles in place, so it is given copies of the table's
        // values.
        KVXrect bitmap = c.bitmap;
        KVXrect buffer = c.buffer;
        ASSERT_EQ(KVXclipBitmapRects(&bitmap, &buffer, 8, 8, c.clip), c.queued);
        if (c.queued) {
            EXPECT_EQ(std::vector<int>({bitmap.left, bitmap.top, bitmap.right, bitmap.bottom}),
                      std::vector<int>({c.bitmapOut.left, c.bitmapOut.top, c.bitmapOut.right,
                                        c.bitmapOut.bottom}));
            EXPECT_EQ(std::vector<int>({buffer.left, buffer.top, buffer.right, buffer.bottom}),
                      std::vector<int>({c.bufferOut.left, c.bufferOut.top, c.bufferOut.right,
                                        c.bufferOut.bottom}));
        }
    }
}

TEST_F(RecorderTest, QueueRefusalsAndTheOverflow) {
    const int b = MakeBitmap("b", 4, 4);
    const KVXrect r = {0, 0, 4, 4};
    const KVXrect away = {900, 0, 904, 4};
    // A target wholly off the screen is nothing to draw rather than a mistake: the result is 0, as
    // for an error, but no report is made.
    EXPECT_EQ(driver->KVXdrawBitmap(b, &r, KVX_BACK_BUFFER, &away, 0), 0);
    ExpectNoReport();
    // Handle 17 holds no bitmap. Next come a buffer number past the back buffer and a priority
    // past the last one, each with its own code; the wrong buffer is also reported under a
    // different class.
    EXPECT_EQ(driver->KVXdrawBitmap(17, &r, KVX_BACK_BUFFER, &r, 0), 0);
    ExpectReport(KVX_ERR_INVALID_BITMAP_HANDLE, KVX_ERRCLASS_VALUE);
    EXPECT_EQ(driver->KVXdrawBitmap(b, &r, 2, &r, 0), 0);
    ExpectReport(KVX_ERR_INVALID_OPERATION_FOR_BUFFER, KVX_ERRCLASS_UNINIT);
    EXPECT_EQ(driver->KVXdrawBitmap(b, &r, KVX_BACK_BUFFER, &r, 8), 0);
    ExpectReport(KVX_ERR_INVALID_BOUNDING_VALUES, KVX_ERRCLASS_VALUE);
    for (int i = 1; i <= KVX_DRAWLIST_ENTRIES; ++i) {
        // The result is the number of entries queued so far. Starting at 1 proves that the four
        // refused calls above took no place.
        ASSERT_EQ(driver->KVXdrawBitmap(b, &r, KVX_BACK_BUFFER, &r, i % KVX_DRAW_PRIORITIES), i);
    }
    ExpectNoReport();
    // Grabs share the list with draws, so a list full of draws refuses a grab as well.
    EXPECT_EQ(driver->KVXgrabBitmap(KVX_BACK_BUFFER, &r, b, &r, 0), 0);
    ExpectReport(KVX_ERR_BITMAP_DRAWING_LIST_OVERFLOW, KVX_ERRCLASS_OVERFLOW);
    // The flush returns how many entries it carried out and empties the list, so the second one
    // finds nothing.
    EXPECT_EQ(driver->KVXflushBitmaps(), KVX_DRAWLIST_ENTRIES);
    EXPECT_EQ(driver->KVXflushBitmaps(), 0);
}

TEST_F(RecorderTest, FlushOrderIsFrontThenBackThenPriorityThenQueueOrder) {
    const int b = MakeBitmap("b", 4, 4);
    const KVXrect r = {0, 0, 4, 4};
    const struct {
        // The x value differs in each row and serves to recognise the draw in the log. Rows 20 and
        // 40 share buffer and priority, so they must come out in the order they were queued.
        int buffer, priority, x;
    } draws[] = {{1, 1, 10}, {1, 0, 20}, {0, 3, 30}, {1, 0, 40}, {0, 0, 50}};
    for (const auto& d : draws) {
        const KVXrect dst = {d.x, 0, d.x + 4, 4};
        driver->KVXdrawBitmap(b, &r, d.buffer, &dst, d.priority);
    }
    KVXrecorderClearLog();
    ASSERT_EQ(driver->KVXflushBitmaps(), 5);
    std::string order;
    const std::string log = KVXrecorderLog();
    // Takes the text after each arrow up to and including the closing bracket. That is the
    // bracket's position minus (at + 3), plus 1, hence the "- at - 2".
    for (size_t at = log.find("-> "); at != std::string::npos; at = log.find("-> ", at + 1)) {
        order += log.substr(at + 3, log.find(')', at) - at - 2) + ";";
    }
    EXPECT_EQ(order, "0 (50, 0, 54, 4);0 (30, 0, 34, 4);1 (20, 0, 24, 4);1 (40, 0, 44, 4);"
                     "1 (10, 0, 14, 4);");
}

// The opacity mode is fixed when a draw is queued, not when it is flushed: one flush carries out
// both draws, yet just the first leaves out the keyed pixels.
TEST_F(RecorderTest, DrawKeysOutKeyedPixelsOnlyWithOpacity) {
    const uint16_t magenta = 0xF81F, white = 0xFFFF;
    const uint16_t pixels[4] = {white, magenta, magenta, white};
    char name[] = "keyed";
    const int b = driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, const_cast<uint16_t*>(pixels), name,
                                          KVX_PIXFMT_RGB565, 2, 2);
    // The key is given as 24-bit colour but compared with RGB565 pixels. Full red and blue become
    // 0xF800 and 0x001F, together the 0xF81F above.
    driver->KVXbitmapColorKey(b, 0xFF00FF);
    const KVXrect src = {0, 0, 2, 2};
    const KVXrect left = {0, 0, 2, 2};
    const KVXrect right = {2, 0, 4, 2};
    driver->KVXopacity(KVX_OPACITY_COLORKEY);
    driver->KVXdrawBitmap(b, &src, KVX_BACK_BUFFER, &left, 0);
    driver->KVXopacity(KVX_OPACITY_NONE);
    driver->KVXdrawBitmap(b, &src, KVX_BACK_BUFFER, &right, 0);
    driver->KVXflushBitmaps();
    const uint16_t* back = KVXrecorderBuffer(KVX_BACK_BUFFER);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(back, back + 4),
              std::vector<uint16_t>({white, 0, white, magenta}));
    // The second row starts 640 values on, as the recorder's buffer has the screen's width with no
    // padding.
    EXPECT_EQ(std::vector<uint16_t>(back + 640, back + 644),
              std::vector<uint16_t>({0, white, magenta, white}));
}

// Without this removal the flush would reach a draw whose bitmap is gone. One release is enough
// here, since the bitmap was created once and has one reference.
TEST_F(RecorderTest, ReleasedBitmapLeavesTheQueue) {
    const int b = MakeBitmap("b", 4, 4);
    const int keep = MakeBitmap("keep", 4, 4);
    const KVXrect r = {0, 0, 4, 4};
    driver->KVXdrawBitmap(b, &r, KVX_BACK_BUFFER, &r, 0);
    driver->KVXdrawBitmap(keep, &r, KVX_BACK_BUFFER, &r, 0);
    driver->KVXreleaseBitmap(b);
    EXPECT_EQ(driver->KVXflushBitmaps(), 1);
}
