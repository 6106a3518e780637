// The render device's bitmap helpers, splash screen and screenshot on the recording driver, and
// the screenshot's decoding of 16-bit surfaces.
#include "core/PlanarImage.h"
#include "tests/core/engine/RenderDeviceFixture.h"

#include <cstring>

namespace {

// Checks the device's bitmap work from three sides: the driver calls it makes, the pixels left in
// the recorder's buffers and the bytes of the file it saves. The fixture starts a windowed device
// and clears the log, so its tests read only calls made after the start. The ScreenshotDecode
// tests need no device: they hand pixels and surfaces straight to the decoding functions.
class RenderDeviceBitmapTest : public RenderDeviceTest {
  public:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        AddRecorder();
        ASSERT_NE(Start(), nullptr);
        ClearCalls();
    }
    int MemoryBitmap(const char* name, int width, int height) {
        std::vector<char> writable(name, name + std::strlen(name) + 1);
        return device->Driver()->KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr, writable.data(),
                                                 KVX_PIXFMT_RGB565, width, height);
    }
};

// "name(handle, rest" with the handle the driver gave.
std::string Call(const char* name, int handle, const char* rest) {
    return std::string(name) + "(" + std::to_string(handle) + rest;
}

// The splash is cleared, drawn and flipped twice, because the flip changes the buffer being drawn
// to and a single pass would paint only one of them.
TEST_F(RenderDeviceBitmapTest, SplashFillsBothBuffersCentred) {
    PlanarImage red;
    ASSERT_TRUE(red.Create(100, 50, true, 255, 0, 0, 255));
    const std::string file = OsToSystemPath(work.File("end.tga"));
    ASSERT_TRUE(red.SaveTGA(file));
    ASSERT_TRUE(device->ShowSplash(file.c_str())) << Calls();
    const std::string log = Calls();
    // SetUp emptied the log, so the first " = " belongs to KVXcreateBitmap and the number after it
    // is the handle.
    const int handle = std::stoi(log.substr(log.find(" = ") + 3));
    EXPECT_TRUE(CallsInOrder(
        {"KVXcreateBitmap(3, \"" + file + "\", 4, 0, 0) = " + std::to_string(handle),
         Call("KVXdescribeBitmap", handle, ") = 1"), "KVXgetParam(4, 0) = 1",
         "KVXgetParam(5, 0) = 1", "KVXopacity(0) = 1", "KVXclipRectNorm(0, 0, 1, 1) = 1",
         "KVXclear() = 0", Call("KVXdrawBitmap", handle, ", 1, 0) = 1"), "KVXflushBitmaps() = 1",
         "KVXflip() = 0", "KVXclear() = 0", Call("KVXdrawBitmap", handle, ", 1, 0) = 1"),
         "KVXflushBitmaps() = 1", "KVXflip() = 0", Call("KVXreleaseBitmap", handle, ") = 1")}));
    auto buffer = Export<KVXrecorderBufferFunc>(recorder, "KVXrecorderBuffer");
    for (int b : {KVX_FRONT_BUFFER, KVX_BACK_BUFFER}) {
        const uint16_t* pixels = buffer(b);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels[215 * 640 + 270], 0xF800) << b; // the top left corner at (270, 215)
        // The last pixel inside is (270 + 100 - 1, 215 + 50 - 1) = (369, 264). The three checks
        // after it step one pixel above, left of and below the picture, where the cleared colour 0
        // must remain.
        EXPECT_EQ(pixels[264 * 640 + 369], 0xF800) << b;
        EXPECT_EQ(pixels[214 * 640 + 270], 0) << b;
        EXPECT_EQ(pixels[215 * 640 + 269], 0) << b;
        EXPECT_EQ(pixels[265 * 640 + 369], 0) << b;
    }
}

TEST_F(RenderDeviceBitmapTest, SplashOfAMissingFileFails) {
    EXPECT_FALSE(device->ShowSplash("no-such-file.tga"));
}

// A side longer than the screen loses its far end: the source starts at 0, so 1000 columns become
// 0 to 640. The other side is centred: (480 - 100) / 2 = 190, and (640 - 101) / 2 = 269 with the
// half dropped.
TEST_F(RenderDeviceBitmapTest, CentredDrawIsLimitedToTheScreen) {
    struct Case {
        int width;
        int height;
        const char* blit;
    } cases[] = {
        {1000, 100, " (0, 0, 640, 100) -> 0 (0, 190, 640, 290)"},
        {101, 1000, " (0, 0, 101, 480) -> 0 (269, 0, 370, 480)"},
    };
    for (const Case& c : cases) {
        const int handle = MemoryBitmap("wide", c.width, c.height);
        ASSERT_GE(handle, 0);
        ClearCalls();
        device->DrawBitmapCentred(handle);
        EXPECT_TRUE(
            CallsInOrder({"blit draw " + std::to_string(handle) + c.blit, "KVXflushBitmaps() = 1"}))
            << c.width;
        device->FreeBitmap(handle);
    }
}

TEST_F(RenderDeviceBitmapTest, DrawAtAPoint) {
    const int handle = MemoryBitmap("icon", 16, 8);
    ClearCalls();
    device->DrawBitmap(handle, 10, 20);
    EXPECT_TRUE(CallsInOrder(
        {Call("KVXdrawBitmap", handle, ", 0, 0) = 1"),
         "blit draw " + std::to_string(handle) + " (0, 0, 16, 8) -> 0 (10, 20, 26, 28)"}));
    ClearCalls();
    device->DrawBitmap(handle - 1, 0, 0); // no such bitmap: nothing is drawn
    // The call itself must be absent, so DrawBitmap has to stop before the driver and not leave
    // the refusal to it.
    EXPECT_EQ(Calls().find("KVXdrawBitmap"), std::string::npos) << Calls();
}

TEST_F(RenderDeviceBitmapTest, ScreenshotOfTheBackBuffer) {
    // The second argument is red, so the buffer holds 0xF800 and the saved red byte is 0xF8. The
    // saved alpha is 0xFF, since a 16-bit 5-6-5 pixel has no alpha bits.
    device->Driver()->KVXbackColor(0, 1, 0, 0);
    device->Driver()->KVXclear();
    ClearCalls();
    const std::string file = work.File("shot.tga");
    ASSERT_TRUE(device->SaveScreenshot(OsToSystemPath(file).c_str()));
    const std::string log = Calls();
    const size_t created = log.find("KVXcreateBitmap(2, \"Sprited\", 7, 640, 480) = ");
    ASSERT_NE(created, std::string::npos) << log;
    const int handle = std::stoi(log.substr(log.find(" = ", created) + 3));
    EXPECT_TRUE(CallsInOrder({"KVXgrabBitmap(1, " + std::to_string(handle) + ", 0) = 1",
                              "KVXflushBitmaps() = 1", Call("KVXlockBitmap", handle, ") = 1"),
                              Call("KVXunlockBitmap", handle, ") = 1"),
                              Call("KVXreleaseBitmap", handle, ") = 1")}));
    const std::string tga = ReadBytes(file);
    // An 18-byte header is followed by 4 unpacked bytes per pixel. The header keeps the width at
    // byte 12 and the height at byte 14, low byte first.
    ASSERT_EQ(tga.size(), 18u + 640u * 480u * 4u);
    EXPECT_EQ(static_cast<uint8_t>(tga[12]) | static_cast<uint8_t>(tga[13]) << 8, 640);
    EXPECT_EQ(static_cast<uint8_t>(tga[14]) | static_cast<uint8_t>(tga[15]) << 8, 480);
    // Blue, green, red, alpha.
    EXPECT_EQ(tga.substr(18, 4), std::string("\x00\x00\xF8\xFF", 4));
}

// Each channel is shifted up to 8 bits with zeros below, so white gives 248, 252, 248 and not 255.
// In 0x0821 each channel holds 1, which becomes 1 << 3 = 8 for red and blue and 1 << 2 = 4 for
// green.
TEST(ScreenshotDecode, PixelTable) {
    struct Case {
        int format;
        uint16_t pixel;
        bool known;
        uint8_t r, g, b;
    } cases[] = {
        {KVX_PIXFMT_RGB565, 0xFFFF, true, 248, 252, 248},
        {KVX_PIXFMT_RGB565, 0xF800, true, 248, 0, 0},
        {KVX_PIXFMT_RGB565, 0x07E0, true, 0, 252, 0},
        {KVX_PIXFMT_RGB565, 0x001F, true, 0, 0, 248},
        {KVX_PIXFMT_RGB565, 0x0821, true, 8, 4, 8},
        {KVX_PIXFMT_RGB555, 0x7FFF, true, 248, 248, 248},
        {KVX_PIXFMT_RGB555, 0xFFFF, true, 248, 248, 248}, // the top bit is not colour
        {KVX_PIXFMT_RGB555, 0x7C00, true, 248, 0, 0},
        {KVX_PIXFMT_RGB555, 0x03E0, true, 0, 248, 0},
        {KVX_PIXFMT_RGB555, 0x001F, true, 0, 0, 248},
        {KVX_PIXFMT_RGB32, 0xFFFF, false, 0, 0, 0},
        {KVX_PIXFMT_PAL8, 0xFFFF, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t r = 0, g = 0, b = 0;
        EXPECT_EQ(DecodeScreenPixel(c.format, c.pixel, &r, &g, &b), c.known) << c.pixel;
        EXPECT_EQ(r, c.r) << std::hex << c.pixel;
        EXPECT_EQ(g, c.g) << std::hex << c.pixel;
        EXPECT_EQ(b, c.b) << std::hex << c.pixel;
    }
}

// The pitch counts bytes: 8 bytes are 4 pixels, so the second row starts at pixels[4], the blue
// one. Stepping by the width instead would read the white padding at pixels[2].
TEST(ScreenshotDecode, RowsFollowThePitch) {
    // Two 5-6-5 pixels per row, rows padded to 8 bytes with white.
    const uint16_t pixels[] = {0xF800, 0x07E0, 0xFFFF, 0xFFFF, 0x001F, 0x0000, 0xFFFF, 0xFFFF};
    KVXsurfaceInfo surface = {};
    surface.format = KVX_PIXFMT_RGB565;
    surface.width = 2;
    surface.height = 2;
    surface.pitch = 8;
    surface.pixels = const_cast<uint16_t*>(pixels);
    PlanarImage image;
    ASSERT_TRUE(DecodeScreenSurface(surface, &image));
    ASSERT_EQ(image.Width, 2);
    ASSERT_EQ(image.Height, 2);
    const uint8_t red[] = {248, 0, 0, 0};
    const uint8_t green[] = {0, 252, 0, 0};
    const uint8_t blue[] = {0, 0, 248, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(image.PlaneR[k], red[k]) << k;
        EXPECT_EQ(image.PlaneG[k], green[k]) << k;
        EXPECT_EQ(image.PlaneB[k], blue[k]) << k;
        EXPECT_EQ(image.PlaneA[k], 255) << k;
    }
}

// A surface that cannot be decoded still returns true and gives opaque black. The source is white,
// so a pixel read by mistake would show. Two 16-bit pixels need 4 bytes, which makes a pitch of 2
// too short.
TEST(ScreenshotDecode, UnreadableSurfacesGiveBlack) {
    const uint16_t pixels[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    struct Case {
        const char* what;
        int format;
        int pitch;
    } cases[] = {
        {"32-bit surface", KVX_PIXFMT_RGB32, 8},
        {"pitch shorter than the row", KVX_PIXFMT_RGB565, 2},
    };
    for (const Case& c : cases) {
        KVXsurfaceInfo surface = {};
        surface.format = c.format;
        surface.width = 2;
        surface.height = 1;
        surface.pitch = c.pitch;
        surface.pixels = const_cast<uint16_t*>(pixels);
        PlanarImage image;
        ASSERT_TRUE(DecodeScreenSurface(surface, &image)) << c.what;
        EXPECT_EQ(image.PlaneR[0] | image.PlaneG[1] | image.PlaneB[1], 0) << c.what;
        EXPECT_EQ(image.PlaneA[1], 255) << c.what;
    }
}

} // namespace
