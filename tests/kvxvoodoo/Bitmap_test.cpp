// Bitmaps through the linear frame buffer: scaling, keying, the queue's limit and the flush's
// refusal inside a scene.
#include "GlideFixture.h"

namespace {

// Each test opens a screen, makes bitmaps, queues draws or grabs and flushes them, then reads the
// outcome from the fake's buffers, a locked bitmap or the call log. MakeBitmap lets a pixel's
// value encode its position, so a value read back tells which source pixel landed there. Draw
// queues one rectangle and flushes at once, while the tests of the queue itself call the driver
// directly. Rectangles include their right and bottom edges: {0, 0, 63, 63} is 64 pixels square.
// Open must come first, because it creates the driver the helpers use.
class BitmapTest : public GlideTest {
  protected:
    // A bitmap whose pixel (x, y) is x + 256 y, from 5-6-5 memory.
    int MakeBitmap(const char* name, int width, int height) {
        std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Pixel (5, 3) holds 5 + 768 = 773. Values are unique only up to 256 x 256; beyond
                // that the 16-bit cast wraps.
                pixels[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(x + 256 * y);
            }
        }
        return driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, pixels.data(), const_cast<char*>(name),
                                       KVX_PIXFMT_RGB565, width, height);
    }
    uint16_t Back(int x, int y) const {
        return fake.buffers[GR_BUFFER_BACKBUFFER][static_cast<size_t>(y) * FAKE_BUFFER_WIDTH + x];
    }
    void Draw(int handle, KVXrect src, KVXrect dst) {
        // A queued draw returns a positive count and a refused one 0. A failing ASSERT leaves only
        // this helper, not the test that called it.
        ASSERT_GT(driver->KVXdrawBitmap(handle, &src, KVX_BACK_BUFFER, &dst, 0), 0);
        ASSERT_EQ(driver->KVXflushBitmaps(), 1);
    }
};

TEST_F(BitmapTest, AnEnlargedDrawRepeatsEachPixelAndAReducedOneTakesTheCentreOfEachPair) {
    Open();
    const int bitmap = MakeBitmap("b", 64, 64);
    Draw(bitmap, {0, 0, 63, 63}, {0, 0, 127, 127});
    for (int i = 0; i < 128; ++i) {
        // 64 pixels spread over 128, so columns 10 and 11 both show source column 5.
        EXPECT_EQ(Back(i, 0), i / 2);
        EXPECT_EQ(Back(0, i), 256 * (i / 2));
    }
    // The second target starts at x = 200, clear of the first draw, which ends at 127.
    Draw(bitmap, {0, 0, 63, 63}, {200, 0, 231, 31});
    for (int i = 0; i < 32; ++i) {
        // Each target pixel stands for a 2 x 2 source block and takes the later pixel of each
        // pair. Row 0 therefore reads source row 1, and i = 3 reads column 7, giving 256 + 7 =
        // 263.
        EXPECT_EQ(Back(200 + i, 0), 256 * 1 + 2 * i + 1);
    }
}

TEST_F(BitmapTest, ADrawAtItsOwnSizeCoversExactlyItsPixels) {
    Open();
    const int bitmap = MakeBitmap("b", 8, 4);
    Draw(bitmap, {0, 0, 7, 3}, {10, 10, 17, 13});
    EXPECT_EQ(Back(10, 10), 0);
    EXPECT_EQ(Back(17, 13), 7 + 256 * 3);
    // The far corner above holds 7 + 768 = 775; one pixel further right or down still has the 0
    // left by the reset.
    EXPECT_EQ(Back(18, 13), 0);
    EXPECT_EQ(Back(17, 14), 0);
    // Frame-buffer writes ignore depth; the frame's state comes back afterwards.
    EXPECT_TRUE(fake.Called("grDepthBufferFunction(7)"));
    EXPECT_TRUE(fake.Called("grGlideSetState()"));
}

TEST_F(BitmapTest, AKeyedDrawSkipsExactlyTheKeysPixels) {
    Open();
    // Magenta in 5-6-5 and two near misses.
    const uint16_t pixels[8] = {0xF81F, 0xF83F, 0xF01F, 0x1234, 0, 0, 0, 0};
    const int bitmap = driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, const_cast<uint16_t*>(pixels),
                                               const_cast<char*>("k"), KVX_PIXFMT_RGB565, 4, 2);
    driver->KVXbitmapColorKey(bitmap, 0xFF00FF);
    // A background that is neither 0 nor a source value lets a skipped pixel be told from one
    // drawn as 0.
    fake.buffers[GR_BUFFER_BACKBUFFER].assign(fake.buffers[GR_BUFFER_BACKBUFFER].size(), 0x7777);
    driver->KVXopacity(KVX_OPACITY_COLORKEY);
    Draw(bitmap, {0, 0, 3, 1}, {0, 0, 3, 1});
    EXPECT_EQ(Back(0, 0), 0x7777);
    // 0xF83F differs from the key in the lowest green bit and 0xF01F in the lowest red bit, so the
    // match must use all 16 bits.
    EXPECT_EQ(Back(1, 0), 0xF83F);
    EXPECT_EQ(Back(2, 0), 0xF01F);
    EXPECT_EQ(Back(3, 0), 0x1234);
    // Without the opacity bit at queue time the key is not used.
    driver->KVXopacity(KVX_OPACITY_NONE);
    Draw(bitmap, {0, 0, 3, 1}, {0, 0, 3, 1});
    EXPECT_EQ(Back(0, 0), 0xF81F);
}

TEST_F(BitmapTest, AGrabCopiesTheBufferIntoTheBitmap) {
    Open();
    const int bitmap = MakeBitmap("g", 4, 4);
    // Pixel (30, 20) of the front buffer, the top left corner of the grabbed rectangle.
    fake.buffers[GR_BUFFER_FRONTBUFFER][FAKE_BUFFER_WIDTH * 20 + 30] = 0xABCD;
    KVXrect from = {30, 20, 33, 23};
    KVXrect to = {0, 0, 3, 3};
    ASSERT_EQ(driver->KVXgrabBitmap(KVX_FRONT_BUFFER, &from, bitmap, &to, 0), 1);
    // The grab is only queued until here, so the bitmap must not be read before the flush.
    ASSERT_EQ(driver->KVXflushBitmaps(), 1);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXlockBitmap(bitmap, &info), 1);
    EXPECT_EQ(static_cast<uint16_t*>(info.pixels)[0], 0xABCD);
    EXPECT_EQ(static_cast<uint16_t*>(info.pixels)[1], 0);
    // Pitch is in bytes: 4 pixels of 2 bytes.
    EXPECT_EQ(info.pitch, 8);
    EXPECT_EQ(info.format, KVX_PIXFMT_RGB565);
    EXPECT_EQ(info.kind, KVX_SURFACE_LOCKED);
    // The middle argument is the buffer, and 0 is the front one.
    EXPECT_TRUE(fake.Called("grLfbLock(0,0,0)"));
}

TEST_F(BitmapTest, TheQueueHolds1024DrawsAndGrabsTogether) {
    Open();
    const int bitmap = MakeBitmap("q", 4, 4);
    KVXrect r = {0, 0, 3, 3};
    for (int i = 0; i < 600; ++i) {
        // The return value is the queue's new length: 1 for the first draw, 600 for the last.
        ASSERT_EQ(driver->KVXdrawBitmap(bitmap, &r, KVX_BACK_BUFFER, &r, 0), i + 1);
    }
    for (int i = 0; i < 424; ++i) {
        // Grabs go on counting from 601 up to 1024, which shows that both kinds share one limit.
        ASSERT_EQ(driver->KVXgrabBitmap(KVX_BACK_BUFFER, &r, bitmap, &r, 0), 601 + i);
    }
    ClearLog();
    EXPECT_EQ(driver->KVXdrawBitmap(bitmap, &r, KVX_BACK_BUFFER, &r, 0), 0);
    EXPECT_TRUE(Reported(KVX_ERR_BITMAP_DRAWING_LIST_OVERFLOW));
    ClearLog();
    EXPECT_EQ(driver->KVXgrabBitmap(KVX_BACK_BUFFER, &r, bitmap, &r, 0), 0);
    EXPECT_TRUE(Reported(KVX_ERR_BITMAP_DRAWING_LIST_OVERFLOW));
}

TEST_F(BitmapTest, AFlushInASceneIsRefusedAndKeepsTheQueue) {
    Open();
    const int bitmap = MakeBitmap("s", 4, 4);
    KVXrect r = {0, 0, 3, 3};
    driver->KVXbeginScene();
    // Queuing is allowed inside a scene; only the flush is refused.
    driver->KVXdrawBitmap(bitmap, &r, KVX_BACK_BUFFER, &r, 0);
    ClearLog();
    EXPECT_EQ(driver->KVXflushBitmaps(), 0);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_OPERATION_FOR_SCENE));
    // The refusal comes before the frame buffer is touched.
    EXPECT_EQ(fake.Count("grLfbLock"), 0);
    // The end of the scene flushes it.
    driver->KVXendScene();
    EXPECT_EQ(fake.Count("grLfbLock"), 1);
    // The end of the scene has already emptied the queue, so nothing is left to flush.
    EXPECT_EQ(driver->KVXflushBitmaps(), 0);
}

TEST_F(BitmapTest, AFailedLockEmptiesTheQueueAndDrawsNothing) {
    Open();
    const int bitmap = MakeBitmap("f", 4, 4);
    KVXrect r = {0, 0, 3, 3};
    // Set after Open, so that only the flush meets the failure.
    fake.lockFails = true;
    driver->KVXdrawBitmap(bitmap, &r, KVX_BACK_BUFFER, &r, 0);
    driver->KVXflushBitmaps();
    // Entries are dropped, not kept for a retry on the next flush.
    EXPECT_EQ(Glide().Common().drawList.Count(), 0);
    // A lock that failed must not be paired with an unlock.
    EXPECT_EQ(fake.Count("grLfbUnlock"), 0);
}

} // namespace
