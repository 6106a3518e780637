// The render device's start on the recording driver: the call order, the engine log, the
// device choice and the ways the start ends the program.
#include "core/engine/RenderDevice_local.h"
#include "tests/core/engine/RenderDeviceFixture.h"

#include "core/scene/Texture.h"
#include "platform/window/MessageBox.h"

namespace {

// Starts the render device on prepared driver folders and checks the driver calls, the engine log,
// the settings written back and the exits. The drivers, and the chooser where one is used, have to
// be in the folder before Start, because Init searches there, picks a device and then opens the
// screen. ActiveDriver and the DriverManager list are shared by the whole program, so a start
// fills them and destroying the device has to empty them. Starts that end the program run as death
// tests, which match the exit code and the text on stderr.
TEST_F(RenderDeviceTest, WindowedStartCallsAndLog) {
    AddRecorder();
    KVXdriver* driver = Start();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(ActiveDriver, driver);
    EXPECT_TRUE(device->IsInitialised());
    EXPECT_TRUE(device->IsWindowed());
    EXPECT_EQ(TextureFilter, KVX_TEXFILTER_LINEAR);
    EXPECT_TRUE(
        CallsInOrder({// the search: loaded, asked and unloaded
                      "KVXcheckVersion(1, 14) = 1", "KVXcreateDrv() = object",
                      "KVXgetInfo(caps 0) = 1", "KVXdestroyDrv(object)",
                      // the chosen driver
                      "KVXcheckVersion(1, 14) = 1", "KVXcreateDrv() = object",
                      "KVXsetLogCallback() = 1", "KVXinit(Recorder) = 1",
                      "KVXwindowOrigin(0, 0) = 0", "KVXopenScreen(640, 480, 0, 0, 1) = 1",
                      "KVXclear() = 0", "KVXflip() = 0", "KVXclear() = 0", "KVXflip() = 0",
                      // the default states
                      "KVXbackColor(0, 0, 0, 0) = 1", "KVXbuffer(3) = 1", "KVXdepth(2) = 1",
                      "KVXopacity(0) = 1", "KVXfill(0) = 1", "KVXblend(0) = 1", "KVXcolor(1) = 1",
                      "KVXcolorCombine(1) = 1", "KVXtexCombine(1) = 1"}));
    // The whole log is compared, so a changed default or message has to be changed here as well as
    // in the call list above. The caps 0x7 are hardwareAccelerated 1, canRunWindowed 2 and
    // canRunFullScreen 4 together.
    EXPECT_EQ(EngineLogText(), "Rev: AUGUST.06.1999\n"
                               "nbDeviceFound 1\n\n"
                               "\nKVX DEVICE : 8  deviceId 0\n"
                               "  name: Recorder\n"
                               "  hardwareAccelerated\n"
                               "  canRunWindowed\n"
                               "  canRunFullScreen\n"
                               "  caps : 0x7\n\n"
                               "AutoSelection choose #0\n\n"
                               "Device selected #0\n\n"
                               "Defaults :\n"
                               "  KVX_TEXFILTER_LINEAR\n"
                               "  KVXbackColor(0, 0, 0, 0)\n"
                               "  KVX_BUFFER_BOTH\n"
                               "  KVX_DEPTH_LESSER\n"
                               "  KVX_OPACITY_NONE\n"
                               "  KVX_FILL_PLAIN\n"
                               "  KVX_BLEND_NONE\n"
                               "  KVX_COLOR_ITERATED\n"
                               "  KVX_COLORCOMBINE_MODULATE\n"
                               "  KVX_TEXCOMBINE_MODULATE\n");
    // The start writes the chosen device back into the settings, where a later start with the same
    // settings finds it as the saved one.
    EXPECT_EQ(settings.deviceName.str(), "Recorder");
    EXPECT_EQ(settings.caps, CAPS_ALL);
    EXPECT_EQ(settings.cx, 0); // a windowed start leaves the placement alone

    ClearCalls();
    device.reset();
    EXPECT_EQ(ActiveDriver, nullptr);
    // The driver is shut down before its object is destroyed.
    EXPECT_TRUE(CallsInOrder({"KVXshutdown() = 1", "KVXdestroyDrv(object)"}));
    EXPECT_EQ(DriverManager::DeviceCount(), 0);
}

TEST_F(RenderDeviceTest, EveryStartBeginsTheLogAfresh) {
    WriteBytes(work.File("KVXLog.txt"), "old run\n");
    AddRecorder();
    ASSERT_NE(Start(), nullptr);
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(EngineLogText().rfind("Rev: AUGUST.06.1999\n", 0), 0u);
    EXPECT_EQ(EngineLogText().find("old run"), std::string::npos);
}

// A device without canRunWindowed gets the full screen even when the caller asked for a window.
// Unlike a windowed start, this one also writes the screen size into the placement.
TEST_F(RenderDeviceTest, FullScreenStarts) {
    struct Case {
        const char* what;
        int caps;
        bool fullScreenRequest;
    } cases[] = {
        {"requested", CAPS_ALL, true},
        {"device cannot run windowed", KVXcaps::hardwareAccelerated | KVXcaps::canRunFullScreen,
         false},
    };
    for (const Case& c : cases) {
        FreshDrivers();
        AddRecorder({MakeDevice(KVX_DEVICE_D3D, "Board", c.caps)});
        // The previous start left its device in the settings, and without this reset it would
        // count as a saved device for the next case.
        settings = DeviceSettings();
        ASSERT_NE(Start(ASK_DEVICE_NEVER, c.fullScreenRequest), nullptr) << c.what;
        EXPECT_FALSE(device->IsWindowed()) << c.what;
        // 60, 72 and 85 Hz are offered in that order: the last one of at most 75 Hz is taken.
        EXPECT_EQ(device->Refresh(), 72) << c.what;
        EXPECT_EQ(device->Depth(), 16) << c.what;
        EXPECT_TRUE(
            CallsInOrder({"KVXinit(Board) = 1", "KVXenumVideoModes() = 1",
                          "KVXwindowOrigin(0, 0) = 0", "KVXopenScreen(640, 480, 16, 72, 0) = 1"}))
            << c.what;
        EXPECT_EQ(settings.x, 0) << c.what;
        EXPECT_EQ(settings.cx, 640) << c.what;
        EXPECT_EQ(settings.cy, 480) << c.what;
        device.reset();
    }
}

// The choice keeps the last offer of at most 75 Hz, not the fastest: 75 then 60 gives 60. Faster
// offers are passed over and leave an earlier find in place, and a refresh of 0 counts as within
// the limit. The mode is compared only when found is true, as nothing was chosen otherwise.
TEST_F(RenderDeviceTest, VideoModeChoice) {
    struct Case {
        std::vector<int> refreshes;
        bool found;
        int refresh;
    } cases[] = {
        {{60, 72, 85}, true, 72}, {{85, 100}, false, 0}, {{0}, true, 0},
        {{75, 60}, true, 60},     {{100, 75}, true, 75}, {{}, false, 0},
    };
    for (const Case& c : cases) {
        VideoModeChoice choice;
        for (int r : c.refreshes) {
            choice.Offer(KVXvideoMode{640, 480, 16, r, 0xF800, 0x07E0, 0x001F});
        }
        EXPECT_EQ(choice.found, c.found) << c.refreshes.size();
        if (c.found) {
            EXPECT_EQ(choice.mode.refresh, c.refresh);
        }
    }
}

// A saved device matches when its name is equal, apart from case, and its caps are the same. Mode
// 1 opens the chooser regardless, mode 2 only when there is no match, and ASK_DEVICE_NEVER falls
// back to the automatic choice. The chooser takes its answer from ZORVEL_DEVICE, as a device name
// or an index into the list.
TEST_F(RenderDeviceTest, SavedDeviceAndAskModes) {
    const std::vector<KVXdeviceInfo> devices = {
        MakeDevice(KVX_DEVICE_D3D, "Soft Card", CAPS_SOFTWARE, 1),
        MakeDevice(KVX_DEVICE_D3D, "Hard Card", CAPS_ALL, 2)};
    struct Case {
        const char* what;
        const char* savedName;
        int savedCaps;
        int ask;
        const char* chooserAnswer; // ZORVEL_DEVICE, null for none
        const char* started;
    } cases[] = {
        {"nothing saved: automatic", "no Name", 0, ASK_DEVICE_NEVER, "Soft Card", "Hard Card"},
        {"saved name in another case", "SOFT card", CAPS_SOFTWARE, ASK_DEVICE_NEVER, nullptr,
         "Soft Card"},
        {"saved name with other caps: automatic", "Soft Card", CAPS_ALL, ASK_DEVICE_NEVER, nullptr,
         "Hard Card"},
        {"ask 1 opens the chooser although the saved device is found", "Soft Card", CAPS_SOFTWARE,
         ASK_DEVICE_ALWAYS, "hard card", "Hard Card"},
        {"ask 2 with the saved device found: no chooser", "Soft Card", CAPS_SOFTWARE, 2, "1",
         "Soft Card"},
        {"ask 2 without a saved device: the chooser", "no Name", 0, 2, "0", "Soft Card"},
    };
    AddRecorder(devices);
    AddChooser();
    for (const Case& c : cases) {
        settings = DeviceSettings();
        settings.deviceName = c.savedName;
        settings.caps = c.savedCaps;
        // Where an answer is set but the chooser must stay closed, it names the other device: in
        // the fifth case "1" would start Hard Card, so Soft Card shows that nobody asked.
        if (c.chooserAnswer != nullptr) {
            ::setenv("ZORVEL_DEVICE", c.chooserAnswer, 1);
        } else {
            ::unsetenv("ZORVEL_DEVICE");
        }
        ASSERT_NE(Start(c.ask), nullptr) << c.what;
        EXPECT_EQ(device->DeviceName(), c.started) << c.what;
        EXPECT_EQ(settings.deviceName.str(), c.started) << c.what;
        // The log names the saved device even when its caps rule it out and another device starts,
        // as in the third case.
        const bool saved = std::string(c.savedName) != "no Name";
        EXPECT_EQ(EngineLogText().find(std::string("From Reg : ") + c.savedName) !=
                      std::string::npos,
                  saved)
            << c.what;
        device.reset();
    }
}

// The result is an index into the array, or -1 when nothing fits. Kind 1 wins even behind a
// full-screen Direct3D device (kind 8). Among hardware Direct3D devices full screen beats windowed
// in either order, and the later of two full-screen ones is taken. Without hardware, a candidate
// such as kind 11 beats Direct3D, and of two software Direct3D devices the first is kept.
TEST_F(RenderDeviceTest, AutoSelectDevice) {
    auto D = [](int kind, int caps) { return MakeDevice(kind, "x", caps); };
    const int HW = KVXcaps::hardwareAccelerated;
    const int WIN = KVXcaps::canRunWindowed;
    const int FULL = KVXcaps::canRunFullScreen;
    struct Case {
        const char* what;
        std::vector<KVXdeviceInfo> devices;
        int chosen;
    } cases[] = {
        {"none", {}, -1},
        {"only other kinds", {D(13, HW), D(0, HW)}, -1},
        {"a Glide board at once", {D(8, HW | FULL), D(1, 0), D(2, HW)}, 1},
        {"hardware candidate", {D(8, HW | FULL), D(3, 0), D(4, HW)}, 2},
        {"Direct3D full screen beats a software candidate", {D(3, 0), D(8, HW | FULL)}, 1},
        {"caps 3 and 5: the full-screen one", {D(8, HW | WIN), D(8, HW | FULL)}, 1},
        {"caps 5 and 3: still the full-screen one", {D(8, HW | FULL), D(8, HW | WIN)}, 0},
        {"caps 3 and 1: the windowed one", {D(8, HW | WIN), D(8, HW)}, 0},
        {"last of several full-screen", {D(8, HW | FULL), D(8, HW | FULL | WIN)}, 1},
        {"bare hardware Direct3D replaces the candidate", {D(10, 0), D(8, HW)}, 1},
        {"software candidate kept", {D(8, WIN), D(11, WIN)}, 1},
        {"first software Direct3D", {D(13, 0), D(8, WIN), D(8, FULL)}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            RenderDevice::AutoSelectDevice(c.devices.data(), static_cast<int>(c.devices.size())),
            c.chosen)
            << c.what;
    }
}

TEST_F(RenderDeviceTest, NullSettingsOnlyGiveTheDriver) {
    AddRecorder();
    KVXdriver* driver = Start();
    ASSERT_NE(driver, nullptr);
    ClearCalls();
    // On a started device, null settings just fetch the driver: the empty log shows that nothing
    // is searched or opened again.
    EXPECT_EQ(device->Init(nullptr, nullptr, 0, false, ""), driver);
    EXPECT_EQ(Calls(), "");
}

TEST_F(RenderDeviceTest, UncriticalReportsAreLogged) {
    AddRecorder();
    ASSERT_NE(Start(), nullptr);
    // A last argument of 0 marks the report as uncritical, so it is logged and the program goes
    // on. A null message is replaced by a fixed text.
    EXPECT_EQ(RenderDevice::OnDriverError(3, "Bad value", 0), 0);
    EXPECT_EQ(RenderDevice::OnDriverError(5, nullptr, 0), 0);
    const std::string log = EngineLogText();
    EXPECT_NE(log.find("KVX::UnCritical Error 3 :Bad value\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find("KVX::UnCritical Error 5 :Unsupported Error\n"), std::string::npos) << log;
    // A failing driver operation reaches the device's callback.
    device->Driver()->KVXbeginPrimitive(99);
    EXPECT_NE(EngineLogText().find("KVX::UnCritical Error"), log.size()) << EngineLogText();
}

using RenderDeviceDeathTest = RenderDeviceTest;

TEST_F(RenderDeviceDeathTest, CriticalReportDropsTheDriverBeforeTheFatalBox) {
    AddRecorder();
    ASSERT_NE(Start(), nullptr);
    // The answerer runs at the moment the box would open, so what it prints tells whether
    // ActiveDriver was already cleared by then. It writes to stderr because that is the output
    // EXPECT_EXIT matches.
    OsSetMessageBoxAnswerer([](const std::string&, const std::string&, unsigned) {
        std::fprintf(stderr, ActiveDriver == nullptr ? "driver dropped\n" : "driver active\n");
        return IDOK;
    });
    EXPECT_EXIT(RenderDevice::OnDriverError(7, "Lost", 1), ::testing::ExitedWithCode(255),
                "KVX::Critical Error 7 :\nLost\n.*driver dropped");
    // The answerer would otherwise stay set and answer the boxes of later tests.
    OsSetMessageBoxAnswerer(nullptr);
}

// Each case ends with code 255, so the text on stderr tells the causes apart. A cancelled chooser
// is one that finds no ZORVEL_DEVICE, and an index of 5 with a single device listed ends the same
// way.
TEST_F(RenderDeviceDeathTest, StartsThatEndTheProgram) {
    struct Case {
        const char* what;
        void (*prepare)(RenderDeviceTest&);
        int ask;
        bool fullScreen;
        const char* stderrText;
    } cases[] = {
        {"no driver library", [](RenderDeviceTest&) {}, 0, false, "KVXenumDevice FAILED"},
        {"a driver without devices",
         [](RenderDeviceTest& t) { t.Drivers().AddFake("KVXfake.so", {}); }, 0, false,
         "Error Appened"},
        {"chooser missing", [](RenderDeviceTest& t) { t.AddRecorder(); }, ASK_DEVICE_ALWAYS, false,
         "Pelvane.dll not Found !"},
        {"chooser without its export",
         [](RenderDeviceTest& t) {
             t.AddRecorder();
             // This case needs a library that loads but lacks the chooser's export, so a fake
             // driver goes in under the chooser's name.
             t.Drivers().Add(std::string(ZORVEL_FAKE_DRIVER_DIR) + "/KVXfake.so", "Pelvane.so");
         },
         ASK_DEVICE_ALWAYS, false, "Pelvane.dll corrupted !"},
        {"chooser cancelled",
         [](RenderDeviceTest& t) {
             t.AddRecorder();
             t.AddChooser();
         },
         ASK_DEVICE_ALWAYS, false, "User has Canceled the Device Dlg"},
        {"chooser naming no listed device",
         [](RenderDeviceTest& t) {
             t.AddRecorder();
             t.AddChooser();
             ::setenv("ZORVEL_DEVICE", "5", 1);
         },
         ASK_DEVICE_ALWAYS, false, "User has Canceled the Device Dlg"},
        {"no full-screen mode of at most 75 Hz",
         [](RenderDeviceTest& t) {
             OsModule m =
                 t.Drivers().AddFake("KVXfake.so", {MakeDevice(KVX_DEVICE_D3D, "Fast", CAPS_ALL)});
             // The only mode offered runs at 85 Hz, above the limit of 75, so the choice finds
             // nothing.
             const KVXvideoMode fast = {640, 480, 16, 85, 0, 0, 0};
             Export<KVXfakeSetModesFunc>(m, "KVXfakeSetModes")(&fast, 1);
         },
         0, true, "KVXenumVideoModes Failled\n\nNo 640 x 480 x 16 video mode at 75 Hz or less"},
    };
    for (const Case& c : cases) {
        // The first case relies on an empty folder and "chooser missing" on there being no
        // chooser, so nothing may be left from another case.
        FreshDrivers();
        c.prepare(*this);
        // The start runs in a child process, so its exit does not end the test and the loop can go
        // on to the next case.
        EXPECT_EXIT(Start(c.ask, c.fullScreen), ::testing::ExitedWithCode(255), c.stderrText)
            << c.what;
        ::unsetenv("ZORVEL_DEVICE");
    }
}

} // namespace
