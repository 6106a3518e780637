// The Direct3D driver's textures and bitmaps: sizes, formats, keys, locks, binding, the
// queue's blits and reopening in another format.
#include "DriverFixture.h"

#include "KVX/KVXd3d/KVXd3dDriver.h"
#include "KVX/KVXd3d/KVXd3dFormats.h"

namespace {

using TextureTest = DriverTest;

// "Not larger" does not hold side by side: 100 x 60 gives 64 x 64, which is taller but has the
// smaller area, 4096 against 6000. Long shapes stop at a ratio of 8 to 1, as in 1000 x 4 giving 32
// x 4. When no size fits, as for 2 x 2, the answer is 256 x 256.
TEST(TextureSizeTest, TheClosestSizeThatIsNotLarger) {
    struct Case {
        int width, height, chosenWidth, chosenHeight;
    } cases[] = {
        {100, 60, 64, 64},    {300, 20, 128, 16},   {64, 48, 64, 32}, {48, 48, 32, 32},
        {640, 480, 256, 256}, {512, 512, 256, 256}, {2, 2, 256, 256}, {256, 256, 256, 256},
        {4, 4, 4, 4},         {1000, 4, 32, 4},
    };
    for (const Case& c : cases) {
        const KVXd3dTextureSize s = KVXd3dChooseTextureSize(c.width, c.height);
        EXPECT_EQ(s.width, c.chosenWidth) << c.width << "x" << c.height;
        EXPECT_EQ(s.height, c.chosenHeight) << c.width << "x" << c.height;
    }
    // The table must begin with the smallest size and end with the largest.
    const KVXd3dTextureSize* sizes = KVXd3dTextureSizes();
    EXPECT_EQ(sizes[0].width, 4);
    EXPECT_EQ(sizes[0].height, 4);
    EXPECT_EQ(sizes[KVXD3D_TEXTURE_SIZES - 1].width, 256);
    EXPECT_EQ(sizes[KVXD3D_TEXTURE_SIZES - 1].height, 256);
}

// A key is given as 8-bit red, green and blue and is cut down to the bits the format holds. For
// 08FC08 in 5-6-5, red 8 / 8 = 1 gives 0800, green 252 / 4 = 63 gives 07E0 and blue gives 1,
// together 0FE1.
TEST(KeyPixelTest, MagentaInEachFormat) {
    EXPECT_EQ(KVXd3dKeyPixel(0xFF00FF, KVX_PIXFMT_RGB565), 0xF81Fu);
    EXPECT_EQ(KVXd3dKeyPixel(0xFF00FF, KVX_PIXFMT_RGB555), 0x7C1Fu);
    EXPECT_EQ(KVXd3dKeyPixel(0x08FC08, KVX_PIXFMT_RGB565), 0x0FE1u);
    EXPECT_EQ(KVXd3dKeyPixel(0xFF00FF, KVX_PIXFMT_RGB32), 0xFF00FFu);
}

// The order on offer does not matter: 5-6-5 wins over 5-5-5 even when it comes second. Formats
// with an alpha mask, with 32 bits or with 4-4-4 channels are passed over, and if nothing else
// remains, creating a texture gives -1.
TEST_F(TextureTest, TexturesTakeTheSixteenBitFormatWithTheLargestRedMask) {
    struct Case {
        std::vector<DDPixelFormat> formats;
        int code;
    } cases[] = {
        {{FakeRgbFormat(16, 0x7C00, 0x03E0, 0x1F), FakeRgbFormat(16, 0xF800, 0x07E0, 0x1F)},
         KVX_PIXFMT_RGB565},
        {{FakeRgbFormat(16, 0x7C00, 0x03E0, 0x1F, 0x8000), FakeRgbFormat(16, 0x7C00, 0x03E0, 0x1F)},
         KVX_PIXFMT_RGB555},
        {{FakeRgbFormat(16, 0x7C00, 0x03E0, 0x1F, 0x8000),
          FakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF)},
         0},
        {{FakeRgbFormat(16, 0x0F00, 0x00F0, 0x0F)}, 0},
    };
    for (const Case& c : cases) {
        fake.Reset();
        reports.clear();
        // Set after Reset, which would overwrite it, and before OpenWindowed, so that the new
        // driver finds it.
        fake.textureFormats = c.formats;
        OpenWindowed();
        const int handle = MakeTexture("t", 64, 64);
        if (c.code == 0) {
            EXPECT_EQ(handle, -1);
            EXPECT_TRUE(Reported(KVX_ERR_CANNOT_FIND_SUITABLE_BITMAP_SURFACE_FORMAT));
        } else {
            KVXsurfaceInfo info = {};
            ASSERT_EQ(driver->KVXdescribeTexture(handle, &info), 1);
            EXPECT_EQ(info.format, c.code);
        }
        Destroy();
    }
}

// The 100 x 60 source of FFFF texels must arrive as 64 x 64 texels of 7FFF. Checking the first and
// the last texel shows that the resizing fills the whole surface.
TEST_F(TextureTest, TexelsAreResizedAndMasked) {
    // A 5-5-5 board: the top bit of every texel is cleared.
    fake.textureFormats = {FakeRgbFormat(16, 0x7C00, 0x03E0, 0x1F)};
    OpenWindowed();
    std::vector<uint16_t> pixels(100 * 60, 0xFFFF);
    const int handle = driver->KVXcreateTexture(
        KVX_SOURCE_MEMORY, pixels.data(), const_cast<char*>("sky"), KVX_PIXFMT_RGB555, 100, 60);
    ASSERT_GE(handle, 0);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXlockTexture(handle, &info), 1);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 64);
    EXPECT_EQ(info.kind, KVX_SURFACE_LOCKED);
    EXPECT_STREQ(info.name, "sky");
    const auto* texels = static_cast<const uint16_t*>(info.pixels);
    EXPECT_EQ(texels[0], 0x7FFF);
    // The pitch is in bytes and a texel takes two, so it is halved to step through rows. With a
    // pitch of 128 this is 63 x 64 + 63 = 4095, the last texel.
    EXPECT_EQ(texels[63 * info.pitch / 2 + 63], 0x7FFF);
    // The pixel pointer belongs to the lock, so the texels are read before this call.
    EXPECT_EQ(driver->KVXunlockTexture(handle), 1);
    EXPECT_FALSE(fake.lastTexture->locked);
}

// A null pixel pointer asks for a texture without contents. The requested 100 x 60 still goes
// through the choice of size, and both the surface and the driver's record must have the result,
// 64 x 64.
TEST_F(TextureTest, ABlankTextureSurfaceHasTheRecordsSize) {
    OpenWindowed();
    const int handle = driver->KVXcreateTexture(
        KVX_SOURCE_MEMORY, nullptr, const_cast<char*>("blank"), KVX_PIXFMT_RGB565, 100, 60);
    ASSERT_GE(handle, 0);
    ASSERT_NE(fake.lastTexture, nullptr);
    EXPECT_EQ(fake.lastTexture->desc.width, 64);
    EXPECT_EQ(fake.lastTexture->desc.height, 64);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXdescribeTexture(handle, &info), 1);
    EXPECT_EQ(info.width, 64);
    // 64 texels of 2 bytes each.
    EXPECT_EQ(info.pitch, 128);
    EXPECT_EQ(info.kind, KVX_SURFACE_DESCRIBED);
    // Describing is not locking: the sizes are filled in but no pixel pointer is given out.
    EXPECT_EQ(info.pixels, nullptr);
    // With nothing to copy, the surface is never locked.
    EXPECT_FALSE(fake.Called("Lock(texture"));
}

// Keys, addressing and filters are stored with the texture and reach the device when a draw binds
// it, so the test has to draw after each change to see the effect.
TEST_F(TextureTest, KeysGoOnTheSurfaceAtBindingWithColourKeying) {
    OpenWindowed(100, 100);
    const int handle = MakeTexture("keyed", 16, 16);
    driver->KVXfill(KVX_FILL_TEXTURED);
    driver->KVXselectTexture(0, handle);
    driver->KVXopacity(KVX_OPACITY_COLORKEY);
    ClearLog();
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    // No key was set: black is the key.
    EXPECT_TRUE(fake.Called("SetColorKey(texture 16x16 src 0)"));
    EXPECT_TRUE(fake.Called("SetTextureStageState(0,13,1)")); // wrap in u
    EXPECT_TRUE(fake.Called("SetTexture(0,texture 16x16)"));

    // A new key is taken after a binding without colour keying.
    driver->KVXtexColorKey(handle, 0xFF00FF);
    driver->KVXopacity(KVX_OPACITY_NONE);
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    EXPECT_FALSE(fake.lastTexture->hasSourceKey);
    driver->KVXopacity(KVX_OPACITY_COLORKEY);
    ClearLog();
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    EXPECT_EQ(fake.lastTexture->sourceKey.low, 0xF81Fu);

    // Clamp and filter reach a bound texture at once, only where they change.
    ClearLog();
    // State 13 is addressing in u, where 3 means clamp, and 14 is addressing in v. The value 2 for
    // v causes no call, so v stays as it was. States 17 and 16 are the two filters, where 2 is
    // linear.
    driver->KVXtexClamp(handle, 1, 2);
    driver->KVXtexFilter(handle, 1, 1);
    EXPECT_TRUE(fake.Called("SetTextureStageState(0,13,3)"));
    EXPECT_FALSE(fake.Called("SetTextureStageState(0,14,"));
    EXPECT_TRUE(fake.Called("SetTextureStageState(0,17,2)"));
    EXPECT_TRUE(fake.Called("SetTextureStageState(0,16,2)"));

    // A texture freed while bound leaves the stage.
    ClearLog();
    // Releasing unbinds the texture from the device, but the driver's selection still names the
    // handle. The next draw finds the handle invalid and reports it.
    driver->KVXreleaseTexture(handle);
    EXPECT_TRUE(fake.Called("SetTexture(0,null)"));
    ClearLog();
    DrawPrimitive(KVX_PRIM_TRIANGLE, {{10, 10, 0, 1}, {50, 10, 0, 1}, {10, 50, 0, 1}});
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_BITMAP_HANDLE));
}

// Both rows create the bitmap from 5-6-5, yet the key on its surface follows the desktop: F81F on
// a 5-6-5 screen, 7C1F on a 5-5-5 one. A key in the wrong format would match no magenta pixel.
TEST_F(TextureTest, BitmapKeysInTheScreenFormat) {
    struct Case {
        DDPixelFormat desktop;
        uint32_t magenta;
    } cases[] = {
        {FakeRgbFormat(16, 0xF800, 0x07E0, 0x001F), 0xF81F},
        {FakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F), 0x7C1F},
    };
    for (const Case& c : cases) {
        fake.Reset();
        fake.desktopFormat = c.desktop;
        OpenWindowed();
        const int handle = driver->KVXcreateBitmap(
            KVX_SOURCE_MEMORY, nullptr, const_cast<char*>("cursor"), KVX_PIXFMT_RGB565, 8, 8);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(driver->KVXbitmapColorKey(handle, 0xFF00FF), 1);
        bool found = false;
        for (const std::string& call : fake.calls) {
            // The log writes keys in decimal, so F81F is looked for as 63519. The closing bracket
            // is part of the match, which rules out a longer number with the same beginning.
            found = found || call == "SetColorKey(bitmap src " + std::to_string(c.magenta) + ")";
        }
        EXPECT_TRUE(found) << c.magenta;
        KVXsurfaceInfo info = {};
        ASSERT_EQ(driver->KVXlockBitmap(handle, &info), 1);
        // The host gets back the 24-bit key it gave, not the converted pixel.
        EXPECT_EQ(info.colorKey, 0xFF00FFu);
        EXPECT_EQ(info.clampU, 1);
        // 8 pixels of 2 bytes each.
        EXPECT_EQ(info.pitch, 16);
        Destroy();
    }
}

// Inside a scene, drawing and grabbing only add entries to a queue, and the calls give the number
// of entries so far, 1 and then 2. The blits happen in KVXendScene, in the order they were queued.
TEST_F(TextureTest, TheQueueBlitsWithTheKeyThatIsSet) {
    OpenWindowed(100, 100);
    driver->KVXwindowOrigin(5, 7);
    const int handle = driver->KVXcreateBitmap(
        KVX_SOURCE_MEMORY, nullptr, const_cast<char*>("save"), KVX_PIXFMT_RGB565, 16, 16);
    driver->KVXbitmapColorKey(handle, 0x00FF00);
    driver->KVXopacity(KVX_OPACITY_COLORKEY);
    const KVXrect whole = {0, 0, 16, 16};
    const KVXrect place = {10, 10, 26, 26};
    driver->KVXbeginScene();
    EXPECT_EQ(driver->KVXdrawBitmap(handle, &whole, KVX_FRONT_BUFFER, &place, 0), 1);
    EXPECT_EQ(driver->KVXgrabBitmap(KVX_BACK_BUFFER, &place, handle, &whole, 1), 2);
    // Cleared after the queueing, so the two blits counted below must come from KVXendScene.
    ClearLog();
    EXPECT_EQ(driver->KVXendScene(), 0);
    ASSERT_EQ(fake.blts.size(), 2u);
    const FakeBlt& draw = fake.blts[0];
    EXPECT_EQ(draw.target, "primary");
    // Front buffer rectangles are moved by the window origin, 10 + 5 and 10 + 7, because the
    // primary surface covers the whole desktop. The grab from the back buffer keeps its 10.
    EXPECT_EQ(draw.targetRect.left, 15); // the window origin
    EXPECT_EQ(draw.targetRect.top, 17);
    EXPECT_EQ(draw.source, "bitmap");
    // Drawing tests the key on the source, the bitmap. Grabbing writes into the bitmap, so there
    // the key is tested on the destination, and the bitmap's surface needs both keys.
    EXPECT_EQ(draw.flags, DDBLT_WAIT | DDBLT_KEYSRC);
    const FakeBlt& grab = fake.blts[1];
    EXPECT_EQ(grab.target, "bitmap");
    EXPECT_EQ(grab.source, "back");
    EXPECT_EQ(grab.sourceRect.left, 10);
    EXPECT_EQ(grab.flags, DDBLT_WAIT | DDBLT_KEYDEST);
    // The key the grab looks for is on the bitmap's surface.
    bool destinationKeySet = false;
    ClearLog();
    driver->KVXbitmapColorKey(handle, 0x00FF00);
    for (const std::string& call : fake.calls) {
        // 2016 is 07E0, pure green in 5-6-5.
        destinationKeySet = destinationKeySet || call == "SetColorKey(bitmap dest 2016)";
    }
    EXPECT_TRUE(destinationKeySet);

    // A locked bitmap is skipped.
    KVXsurfaceInfo info = {};
    driver->KVXlockBitmap(handle, &info);
    driver->KVXbeginScene();
    // The result 0 means that nothing was queued; blitting a locked surface would fail.
    EXPECT_EQ(driver->KVXdrawBitmap(handle, &whole, KVX_BACK_BUFFER, &place, 0), 0);
    driver->KVXendScene();
}

// The desktop changes from 5-6-5 to 5-5-5 between two openings. Bitmaps live in the screen's
// format, so their pixels and keys have to be converted while the handle, the name and the 24-bit
// key stay the same.
TEST_F(TextureTest, AReopeningInAnotherFormatKeepsEveryBitmap) {
    OpenWindowed();
    std::vector<uint16_t> pixels(4 * 4, 0xF800); // red in 5-6-5
    const int handle = driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, pixels.data(),
                                               const_cast<char*>("flag"), KVX_PIXFMT_RGB565, 4, 4);
    ASSERT_GE(handle, 0);
    // Creating a bitmap under a name in use gives the existing handle and adds a reference, which
    // the releases at the end rely on.
    EXPECT_EQ(driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, pixels.data(), const_cast<char*>("flag"),
                                      KVX_PIXFMT_RGB565, 4, 4),
              handle);
    driver->KVXbitmapColorKey(handle, 0xFF00FF);
    fake.desktopFormat = FakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F);
    ASSERT_EQ(driver->KVXopenScreen(0, 0, 0, 0, KVX_SCREEN_WINDOWED), 1);
    KVXsurfaceInfo info = {};
    ASSERT_EQ(driver->KVXlockBitmap(handle, &info), 1);
    EXPECT_EQ(info.format, KVX_PIXFMT_RGB555);
    EXPECT_STREQ(info.name, "flag");
    EXPECT_EQ(info.colorKey, 0xFF00FFu);
    // Red moves from the top five bits, F800, to the five bits below the highest one, 7C00.
    EXPECT_EQ(static_cast<const uint16_t*>(info.pixels)[0], 0x7C00);
    driver->KVXunlockBitmap(handle);
    // 31775 is 7C1F, magenta in 5-5-5. The first screen would have used 63519, so this call must
    // come from the reopening.
    EXPECT_TRUE(fake.Called("SetColorKey(bitmap src 31775)"));
    // Two references: the second release frees it.
    EXPECT_EQ(driver->KVXreleaseBitmap(handle), 1);
    // One reference is left, so the bitmap can still be described.
    EXPECT_EQ(driver->KVXdescribeBitmap(handle, &info), 1);
    EXPECT_EQ(driver->KVXreleaseBitmap(handle), 1);
    EXPECT_EQ(driver->KVXdescribeBitmap(handle, &info), 0);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_BITMAP_HANDLE));
}

// Creating, locking and flushing are refused in a scene, each with its own failure value: -1 where
// a handle is expected, 0 elsewhere.
TEST_F(TextureTest, ObjectOperationsAreRefusedInScene) {
    OpenWindowed();
    const int handle = MakeTexture("t", 8, 8);
    driver->KVXbeginScene();
    EXPECT_EQ(MakeTexture("u", 8, 8), -1);
    KVXsurfaceInfo info = {};
    EXPECT_EQ(driver->KVXlockTexture(handle, &info), 0);
    EXPECT_EQ(driver->KVXflushBitmaps(), 0);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_OPERATION_FOR_SCENE));
    driver->KVXendScene();
    // The scene has ended, so this refusal is due to the null pointer alone, and the error class
    // is that of a bad value.
    EXPECT_EQ(driver->KVXlockTexture(handle, nullptr), 0);
    EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_VALUE);
}

} // namespace
