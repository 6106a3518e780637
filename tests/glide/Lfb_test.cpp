// The linear frame buffer: locks of the colour buffers for direct 5-6-5 access.
#include "GlideFixture.h"

#include <cstring>

namespace {

// Checks that pixels written through a lock reach the colour buffer, that unusable lock requests
// are refused, and that such writes bypass the drawing state. Each write test fills a fresh record
// from Info, locks, copies a 16-bit value to the address worked out from the returned pointer and
// stride, and unlocks. Only then does it read back, because the fixture's Pixel takes a lock of
// its own on the same buffer.
constexpr uint16_t RED = 0xF800;

GrLfbInfo Info() {
    GrLfbInfo info = {};
    // The caller has to fill in size before locking; a record that states 4 bytes is refused in
    // the table below.
    info.size = sizeof info;
    return info;
}

TEST_F(GlideScreen, WritesThroughALockLandInTheBuffer) {
    GrLfbInfo info = Info();
    ASSERT_TRUE(gl->grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565,
                              GR_ORIGIN_UPPER_LEFT, 0, &info));
    EXPECT_EQ(info.strideInBytes, static_cast<uint32_t>(W * 2));
    EXPECT_EQ(info.writeMode, GR_LFBWRITEMODE_565);
    EXPECT_EQ(info.origin, GR_ORIGIN_UPPER_LEFT);
    // Rows are stepped by the returned stride and pixels by 2 bytes: (20, 10) lies at 10 * 1024 +
    // 40 = 10280.
    uint8_t* row = static_cast<uint8_t*>(info.lfbPtr) + 10 * info.strideInBytes;
    std::memcpy(row + 20 * 2, &RED, 2);
    EXPECT_TRUE(gl->grLfbUnlock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER));
    EXPECT_EQ(Pixel(20, 10), RED);
    // SetUp cleared the screen to black, so a count of one shows that the write touched no other
    // pixel.
    EXPECT_EQ(CountPixels(RED), 1);
    // After the swap the back buffer is the shown one, so the same pixel must turn up in front.
    gl->grBufferSwap(1);
    EXPECT_EQ(Pixel(20, 10, GR_BUFFER_FRONTBUFFER), RED);
}

// Each row takes the request accepted in the test above and changes one argument, so a refusal can
// only come from that argument.
TEST_F(GlideScreen, LocksTheDriversCannotUseAreRefused) {
    struct Case {
        int32_t type, buffer, mode, origin;
        GrBool pipeline;
        int32_t size;
        const char* why;
    } cases[] = {
        {GR_LFB_WRITE_ONLY, GR_BUFFER_AUXBUFFER, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, 0,
         sizeof(GrLfbInfo), "the depth buffer"},
        {GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, 5, GR_ORIGIN_UPPER_LEFT, 0, sizeof(GrLfbInfo),
         "another write mode"},
        {GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565, 1, 0, sizeof(GrLfbInfo),
         "another origin"},
        {GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, 1,
         sizeof(GrLfbInfo), "through the pixel pipeline"},
        {GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, 0, 4,
         "an info record too small"},
        {7, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, 0, sizeof(GrLfbInfo),
         "an unknown lock type"},
    };
    for (const Case& c : cases) {
        GrLfbInfo info = Info();
        info.size = c.size;
        EXPECT_FALSE(gl->grLfbLock(c.type, c.buffer, c.mode, c.origin, c.pipeline, &info)) << c.why;
    }
    GrLfbInfo info = Info();
    EXPECT_FALSE(gl->grLfbLock(GR_LFB_READ_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565,
                               GR_ORIGIN_UPPER_LEFT, 0, nullptr));
    // All the locks above were refused, so there is nothing for this call to release.
    EXPECT_FALSE(gl->grLfbUnlock(GR_LFB_READ_ONLY, GR_BUFFER_BACKBUFFER)) << "nothing locked";
    // Closing the screen has to come last, since the earlier refusals are only meaningful while a
    // screen is open.
    ASSERT_NE(gl->grSstWinClose(context), 0);
    EXPECT_FALSE(gl->grLfbLock(GR_LFB_READ_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565,
                               GR_ORIGIN_UPPER_LEFT, 0, &info))
        << "no screen";
}

TEST_F(GlideScreen, WritesIgnoreDepthClipAndBlending) {
    // The clip window leaves only the pixel at (0, 0), far from the one written at (100, 100).
    gl->grClipWindow(0, 0, 1, 1);
    // Source factor ZERO with destination factor ONE would keep the old black pixel if the write
    // were blended like a drawn one.
    gl->grAlphaBlendFunction(GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
    GrLfbInfo info = Info();
    ASSERT_TRUE(gl->grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_FRONTBUFFER, GR_LFBWRITEMODE_565,
                              GR_ORIGIN_UPPER_LEFT, 0, &info));
    uint8_t* row = static_cast<uint8_t*>(info.lfbPtr) + 100 * info.strideInBytes;
    std::memcpy(row + 100 * 2, &RED, 2);
    gl->grLfbUnlock(GR_LFB_WRITE_ONLY, GR_BUFFER_FRONTBUFFER);
    EXPECT_EQ(Pixel(100, 100, GR_BUFFER_FRONTBUFFER), RED);
}

} // namespace
