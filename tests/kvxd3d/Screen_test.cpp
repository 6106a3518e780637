// Opening, reopening and closing the Direct3D driver's screen, presentation and clearing.
#include "DriverFixture.h"

#include "KVX/KVXd3d/KVXd3dDriver.h"

namespace {

using ScreenTest = DriverTest;

// The reference is const, so these tests can look at the driver's state but change it only through
// the KVXdriver calls. The cast is unchecked and relies on the fixture's driver being of this
// class.
const KVXd3dDriver& D3d(KVXdriver* driver) {
    return *static_cast<KVXd3dDriver*>(driver);
}

// The checks search the whole call log, so they prove that each step took place, not the order of
// the steps.
TEST_F(ScreenTest, WindowedOpeningBuildsTheChainAndTheViewport) {
    OpenWindowed(640, 480);
    EXPECT_EQ(driver->screenOpen, 1);
    EXPECT_EQ(driver->screenMode, KVX_SCREEN_WINDOWED);
    EXPECT_TRUE(fake.Called("SetCooperativeLevel(8)")); // normal level
    EXPECT_TRUE(fake.Called("SetHWnd(window)"));
    EXPECT_TRUE(fake.Called("SetClipper(primary)"));
    EXPECT_TRUE(fake.Called("AddAttachedSurface(back)"));
    EXPECT_TRUE(fake.Called("CreateDevice(1,back)"));
    // The clip volume follows the window's shape: 640 / 480 = 1.33333 for its top and twice that,
    // 2.66667, for its height.
    EXPECT_TRUE(fake.Called("SetViewport2(0,0,640,480 clip -1,1.33333,2,2.66667 z 0..1)"));
    // The plain depth format is taken, not the first one offered with stencil bits.
    EXPECT_TRUE(fake.Called("CreateSurface(caps 24000 640x480)"));
    int width = 0;
    driver->KVXgetParam(KVX_PARAM_WIDTH, 0, &width);
    EXPECT_EQ(width, 640);
    // Clip pixels are inclusive, so a 640 wide screen ends at 639.
    EXPECT_EQ(D3d(driver).Common().clip.pixels.right, 639);
    // After opening, the device must hold the default state word, as later setters send only
    // differences from what is applied.
    EXPECT_EQ(D3d(driver).Applied(), KVX_RENDERSTATE_DEFAULT);
}

// A windowed screen shares the desktop's pixel format. The 16 bits asked for do not decide: on a
// 32-bit desktop the same call opens with RGB32. Desktops of 24 and 8 bits are refused.
TEST_F(ScreenTest, WindowedOpeningTakesTheDesktopFormat) {
    struct Case {
        DDPixelFormat desktop;
        int opened;
        int code;
    } cases[] = {
        {FakeRgbFormat(16, 0xF800, 0x07E0, 0x001F), 1, KVX_PIXFMT_RGB565},
        {FakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F), 1, KVX_PIXFMT_RGB555},
        {FakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF), 1, KVX_PIXFMT_RGB32},
        {FakeRgbFormat(24, 0xFF0000, 0xFF00, 0xFF), 0, 0},
        {FakeRgbFormat(8, 0, 0, 0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop.bitCount);
        // Reset restores the default desktop, so it has to come before the row's format is set,
        // and both have to come before Init creates the driver that reads them.
        fake.Reset();
        reports.clear();
        fake.desktopFormat = c.desktop;
        Init();
        EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_WINDOWED), c.opened);
        if (c.opened) {
            EXPECT_EQ(D3d(driver).ScreenFormat().code, c.code);
        } else {
            EXPECT_TRUE(Reported(KVX_ERR_INVALID_DISPLAY_MODE));
            EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_VALUE);
            // A refused opening must leave the mode at "closed", not at the mode that was asked
            // for.
            EXPECT_EQ(driver->screenMode, KVX_SCREEN_CLOSE);
        }
        Destroy();
        // Checked for refused openings as well, so a failure halfway may not leak any object.
        EXPECT_EQ(fake.liveObjects, 0);
    }
}

// With caps2 at 0 the adapter lacks the windowed rendering capability. The refusal is an error of
// state, not of value, because the arguments themselves are fine.
TEST_F(ScreenTest, AnAdapterThatCannotRunWindowedLeavesNoScreen) {
    fake.adapters[0].caps2 = 0;
    Init();
    EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_WINDOWED), 0);
    EXPECT_TRUE(Reported(KVX_ERR_CANNOT_RUN_WINDOWED));
    EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_STATE);
    EXPECT_EQ(driver->screenOpen, 0);
    EXPECT_EQ(driver->screenMode, KVX_SCREEN_CLOSE);
    // The adapter is bound again for a full-screen try.
    EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_FULL), 1);
}

// The refused rate of 75 is tried first and then 0, which leaves the choice of rate to the system.
// The caller sees only success.
TEST_F(ScreenTest, FullScreenFallsBackToTheDefaultRefreshRate) {
    fake.refusedRefreshRates = {75};
    Init();
    EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 75, KVX_SCREEN_FULL), 1);
    EXPECT_TRUE(fake.Called("SetDisplayMode(640x480x16@75)"));
    EXPECT_TRUE(fake.Called("SetDisplayMode(640x480x16@0)"));
    EXPECT_TRUE(fake.Called("SetCooperativeLevel(21)"));
    EXPECT_EQ(driver->screenMode, KVX_SCREEN_FULL);
    ClearLog();
    // A full-screen picture has no movable origin, so the call gives 0. Presentation then uses
    // Flip on the primary surface instead of a blit.
    EXPECT_EQ(driver->KVXwindowOrigin(10, 10), 0);
    EXPECT_EQ(driver->KVXflip(), 0);
    EXPECT_TRUE(fake.Called("Flip(primary)"));
    // Closing goes through KVXopenScreen with the close mode. The log was cleared after the
    // opening, so the two calls below belong to the closing: the display mode is restored and the
    // normal cooperative level comes back.
    driver->KVXopenScreen(0, 0, 0, 0, KVX_SCREEN_CLOSE);
    EXPECT_TRUE(fake.Called("RestoreDisplayMode()"));
    EXPECT_TRUE(fake.Called("SetCooperativeLevel(8)"));
}

// Each row makes one step of the opening fail once and expects the error code of that step.
// Whatever the opening had built by then must be released again.
TEST_F(ScreenTest, FailingStepsReportTheirCodeAndLeaveNoScreen) {
    struct Case {
        const char* operation;
        int mode;
        int code;
    } cases[] = {
        {"GetDisplayMode", KVX_SCREEN_WINDOWED, KVX_ERR_CANNOT_GET_DISPLAY_MODE},
        {"CreateClipper", KVX_SCREEN_WINDOWED, KVX_ERR_CANNOT_CREATE_CLIPPER},
        {"CreateSurface", KVX_SCREEN_WINDOWED, KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE},
        {"SetCooperativeLevel", KVX_SCREEN_FULL, KVX_ERR_CANNOT_SET_DISPLAY_MODE},
        {"EnumZBufferFormats", KVX_SCREEN_FULL, KVX_ERR_LOW_LEVEL_API_ERROR},
        {"CreateDevice", KVX_SCREEN_WINDOWED, KVX_ERR_CANNOT_CREATE_3D_DEVICE},
        {"CreateViewport", KVX_SCREEN_WINDOWED, KVX_ERR_CANNOT_CREATE_VIEWPORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        fake.Reset();
        reports.clear();
        Init();
        // The failure is listed after Init, so that no call made by Init can use it up before the
        // opening gets there.
        fake.failures[c.operation] = {DDERR_GENERIC};
        EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 0, c.mode), 0);
        EXPECT_TRUE(Reported(c.code));
        EXPECT_EQ(driver->screenOpen, 0);
        Destroy();
        // Counts objects once the driver is gone as well; anything above 0 is a reference the
        // failure path forgot.
        EXPECT_EQ(fake.liveObjects, 0);
    }
}

// The only format on offer combines depth with stencil bits. The driver does not make do with it
// and refuses to open.
TEST_F(ScreenTest, NoPlainDepthFormatIsReported) {
    fake.depthFormats = {FakeDepthFormat(16, DDPF_ZBUFFER | DDPF_STENCILBUFFER)};
    Init();
    EXPECT_EQ(driver->KVXopenScreen(640, 480, 16, 0, KVX_SCREEN_WINDOWED), 0);
    EXPECT_TRUE(Reported(KVX_ERR_CANNOT_FIND_SUITABLE_RENDERING_SURFACE_FORMAT));
}

// Reopening at another size creates a new device, which starts with none of the old settings. The
// driver has to send its states again, work out the clip anew and keep texture and bitmap handles
// valid, because the host goes on using them.
TEST_F(ScreenTest, AReopeningKeepsClipFractionsStatesAndHandles) {
    OpenWindowed(640, 480);
    ASSERT_EQ(driver->KVXclipRectNorm(0.25f, 0.25f, 0.75f, 0.75f), 1);
    driver->KVXdepth(KVX_DEPTH_LESSER);
    driver->KVXbuffer(KVX_BUFFER_BOTH);
    driver->KVXblendSrc(KVX_FACTOR_SRCALPHA);
    driver->KVXblendDst(KVX_FACTOR_INVSRCALPHA);
    driver->KVXblend(KVX_BLEND_ENABLED);
    const int texture = MakeTexture("skin", 32, 32);
    const int bitmap = driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr,
                                               const_cast<char*>("logo"), KVX_PIXFMT_RGB565, 8, 8);
    ASSERT_GE(texture, 0);
    ASSERT_GE(bitmap, 0);
    // Taken after the setters, so it holds the states that must survive.
    const KVXrenderState word = D3d(driver).Common().wanted;

    ASSERT_EQ(driver->KVXopenScreen(800, 600, 0, 0, KVX_SCREEN_WINDOWED), 1);
    EXPECT_EQ(fake.devicesMade, 2);
    const KVXrect clip = D3d(driver).Common().clip.pixels;
    // The clip is kept as fractions: 0.25 x 800 = 200 and 0.75 x 600 = 450. Had the pixels of the
    // 640 x 480 screen been kept, left would still be 160.
    EXPECT_EQ(clip.left, 200);
    EXPECT_EQ(clip.top, 150);
    EXPECT_EQ(clip.right, 600);
    EXPECT_EQ(clip.bottom, 450);
    EXPECT_EQ(D3d(driver).Common().wanted, word);
    // fake.renderStates belongs to the live device, so these values can only have been sent after
    // the second device was made.
    EXPECT_EQ(fake.renderStates[D3DRS_ZFUNC], D3DCMP_LESS);
    EXPECT_EQ(fake.renderStates[D3DRS_ZWRITEENABLE], 1u);
    EXPECT_EQ(fake.renderStates[D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(fake.renderStates[D3DRS_SRCBLEND], D3DBLEND_SRCALPHA);
    EXPECT_EQ(fake.renderStates[D3DRS_DESTBLEND], D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(fake.stageStates[0][D3DTSS_COLOROP], D3DTOP_SELECTARG1);
    KVXsurfaceInfo info = {};
    EXPECT_EQ(driver->KVXdescribeTexture(texture, &info), 1);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(driver->KVXdescribeBitmap(bitmap, &info), 1);
    const KVXrect all = {0, 0, 8, 8};
    EXPECT_EQ(driver->KVXdrawBitmap(bitmap, &all, KVX_BACK_BUFFER, &clip, 0), 1);
}

// Window origins are given in desktop coordinates, while blits to the primary surface count from
// the monitor's corner. With the monitor at (100, 50), an origin of (130, 70) becomes (30, 20),
// and a height of 240 puts the bottom at 260.
TEST_F(ScreenTest, FlipPresentsAtTheRenderingOriginAndRestoresLostSurfaces) {
    fake.adapters[0].monitor = reinterpret_cast<DDMonitor>(0x1);
    fake.adapters[0].monitorRect = {100, 50, 1124, 818};
    Init();
    // The host places the rendering area before it opens the screen.
    EXPECT_EQ(driver->KVXwindowOrigin(130, 70), 1);
    ASSERT_EQ(driver->KVXopenScreen(320, 240, 16, 0, KVX_SCREEN_WINDOWED), 1);
    int originX = 0;
    driver->KVXgetParam(KVX_PARAM_WINDOW_X, 0, &originX);
    EXPECT_EQ(originX, 30);
    ClearLog();
    // Once surfaces are lost, KVXflip has to restore them before it can blit. The three Restore
    // calls and the single blit below show that one call recovers by itself.
    fake.Api()->LoseSurfaces();
    EXPECT_EQ(driver->KVXflip(), 0);
    ASSERT_EQ(fake.blts.size(), 1u);
    EXPECT_EQ(fake.blts[0].target, "primary");
    EXPECT_EQ(fake.blts[0].targetRect.left, 30);
    EXPECT_EQ(fake.blts[0].targetRect.bottom, 260);
    EXPECT_EQ(fake.blts[0].source, "back");
    EXPECT_EQ(fake.CountCalls("Restore("), 3);

    fake.Api()->LoseSurfaces();
    fake.failures["Restore"] = {DDERR_OUTOFMEMORY};
    // If restoring fails, the DirectDraw result is handed to the caller instead of 0, so the host
    // can tell that nothing was shown.
    EXPECT_EQ(driver->KVXflip(), DDERR_OUTOFMEMORY);
}

// The buffer field picks the clear flags: 1 for colour, 2 for depth, 3 for both. The back colour
// is given alpha first, so 1, 0.5, 0 become FF, 80, 00. Depth is cleared to 1, the far plane.
TEST_F(ScreenTest, ClearFollowsTheBufferField) {
    OpenWindowed(640, 480);
    driver->KVXbackColor(1.0f, 1.0f, 0.5f, 0.0f);
    struct Case {
        int buffer;
        const char* call;
    } cases[] = {
        {KVX_BUFFER_COLOR, "Clear2(1 0,0,640,480 flags 1 colour FF8000 z 1)"},
        {KVX_BUFFER_DEPTH, "Clear2(1 0,0,640,480 flags 2 colour FF8000 z 1)"},
        {KVX_BUFFER_BOTH, "Clear2(1 0,0,640,480 flags 3 colour FF8000 z 1)"},
    };
    for (const Case& c : cases) {
        ClearLog();
        driver->KVXbuffer(c.buffer);
        driver->KVXclear();
        EXPECT_TRUE(fake.Called(c.call)) << c.call;
    }
    ClearLog();
    driver->KVXbuffer(KVX_BUFFER_NONE);
    driver->KVXclear();
    // With no buffer selected the device call is left out altogether, rather than made with flags
    // of 0.
    EXPECT_FALSE(fake.Called("Clear2"));
    // The back colour also serves as the fog colour, so fogged geometry fades into the background.
    EXPECT_EQ(fake.renderStates[D3DRS_FOGCOLOR], 0xFF8000u);
}

// Between KVXbeginScene and KVXendScene these calls must give 0 and change nothing: the screen
// stays open and no text reaches the surface.
TEST_F(ScreenTest, ScreenOperationsAreRefusedInScene) {
    OpenWindowed();
    driver->KVXbeginScene();
    EXPECT_EQ(driver->KVXtextOut(0, 0, "x"), 0);
    EXPECT_EQ(driver->KVXopenScreen(320, 200, 16, 0, KVX_SCREEN_WINDOWED), 0);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_OPERATION_FOR_SCENE));
    EXPECT_EQ(driver->screenOpen, 1);
    EXPECT_TRUE(fake.texts.empty());
    driver->KVXendScene();
}

TEST_F(ScreenTest, TextGoesOnTheBackBufferYellowOnBlue) {
    OpenWindowed();
    EXPECT_EQ(driver->KVXtextOut(4, 8, "fps %d", 60), 1);
    ASSERT_EQ(fake.texts.size(), 1u);
    // GDI colours hold blue in the high byte and red in the low one, so 00FFFF is yellow and
    // FF0000 is blue.
    EXPECT_EQ(fake.texts[0], "4,8 00FFFF on FF0000: fps 60");
    EXPECT_TRUE(fake.Called("GetDC(back)"));
    // One failure is listed, so the next GetDC fails and the text is reported as an error instead
    // of being drawn.
    fake.failures["GetDC"] = {DDERR_GENERIC};
    driver->KVXtextOut(0, 0, "again");
    EXPECT_TRUE(Reported(KVX_ERR_CANNOT_CREATE_CLIPPER_2));
    EXPECT_EQ(driver->lastErrorClass, KVX_ERRCLASS_RESOURCE);
}

TEST_F(ScreenTest, VideoModesSkipLowAndTwentyFourBitModesAndFollowTheFilter) {
    // The callback is a plain function pointer, so the lambda cannot capture and the list must be
    // static. It is cleared first because a static keeps its contents if the test is repeated.
    static std::vector<KVXvideoMode> modes;
    modes.clear();
    Init();
    // Zero fields do not filter: both the 16-bit and the 32-bit mode of 640 x 480 pass, and the
    // 800 x 600 modes do not.
    const KVXvideoMode filter = {640, 480, 0, 0, 0, 0, 0};
    EXPECT_EQ(driver->KVXenumVideoModes(&filter,
                                        [](const KVXvideoMode* m) {
                                            modes.push_back(*m);
                                            // A result of 1 asks for the next mode.
                                            return 1;
                                        }),
              1);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].depth, 16);
    EXPECT_EQ(modes[0].redMask, 0xF800);
    EXPECT_EQ(modes[1].depth, 32);
    EXPECT_EQ(driver->KVXenumVideoModes(&filter, nullptr), 0);
    EXPECT_TRUE(Reported(KVX_ERR_INVALID_CALLBACK_FUNC));
}

TEST_F(ScreenTest, ADeviceStillHeldWhenClosingIsReported) {
    OpenWindowed();
    // The device keeps one reference after the driver's Release, as it would if something else
    // still held it. Closing must notice the count left over and report it.
    fake.deviceLeftOver = 1;
    driver->KVXopenScreen(0, 0, 0, 0, KVX_SCREEN_CLOSE);
    EXPECT_TRUE(Reported(KVX_ERR_CANNOT_DELETE_3D_DEVICE));
    // The fake is shared by the whole process, so the setting is undone before another device is
    // released.
    fake.deviceLeftOver = 0;
}

} // namespace
