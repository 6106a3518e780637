// The editor in this process as its start-up runs it (main frame, engine, scene), headless on
// the default data folder and the Direct3D driver: after a few ticks a frame saved through the
// render device shows the sky panorama and the scene's objects.
#include "app/EditorApp.h"
#include "app/MainFrame.h"
#include "core/PlanarImage.h"
#include "core/engine/DriverManager.h"
#include "core/engine/RenderView.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"
#include "platform/os/Input.h"
#include "platform/os/Paths.h"
#include "platform/os/VirtualKeys.h"
#include "tests/app/SceneFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class DefaultFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        previousFolder = here;
        const std::string data = fs::canonical(fs::path(ZORVEL_BIN_DIR) / ".." / "run" / "Data");
        folder.Write("orvistan.ini", "[Orvistan]\r\nDataPath=" + OsToSystemPath(data) +
                                         "\r\nDataFile=Orvi.scn\r\n");
        ASSERT_EQ(::chdir(folder.path.c_str()), 0);
        // The device choice is saved at shutdown: into a profile of the test's own.
        if (const char* home = std::getenv("XDG_CONFIG_HOME")) {
            previousConfig = home;
        }
        ::setenv("XDG_CONFIG_HOME", (folder.path + "/config").c_str(), 1);
        DriverManager::SetDefaultFolderForTests((OsToSystemPath(ZORVEL_BIN_DIR) + "\\").c_str());
        OsSetClock([this] { return now; });
    }
    void TearDown() override {
        OsSetClock(nullptr);
        // Back to the recording driver the other tests of this binary run on.
        const std::string recorder = OsToSystemPath(ZORVEL_KVX_RECORDER_PATH);
        DriverManager::SetDefaultFolderForTests(
            recorder.substr(0, recorder.rfind('\\') + 1).c_str());
        if (previousConfig.empty()) {
            ::unsetenv("XDG_CONFIG_HOME");
        } else {
            ::setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
        }
        if (!previousFolder.empty()) {
            EXPECT_EQ(::chdir(previousFolder.c_str()), 0);
        }
    }

    // The start-up's own steps: the frame, sized and shown, then the engine and the scene.
    static void Start(CEditorApp& app, CMainFrame** made) {
        auto* frame = new CMainFrame();
        app.m_pMainWnd = frame;
        *made = frame;
        ASSERT_TRUE(frame->Created());
        const OsRect rect = MainWindowRect(frame->GetOsWindow()->FrameInsets());
        frame->SetWindowPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                            SWP_SHOWWINDOW);
        const CString scene = app.dataPath + app.sceneFileName;
        ASSERT_TRUE(app.core.Init(scene));
        app.core.StartUp(scene);
    }

    scene_fixture::ScratchFolder folder;
    std::string previousFolder;
    std::string previousConfig;
    uint32_t now = 5000;
};

TEST_F(DefaultFrame, ShowsTheSkyAndTheSceneObjects) {
    CEditorApp app;
    CMainFrame* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(app, &frame));
    World& world = *app.core.GetWorld();
    EXPECT_EQ(world.GetMissCount(), 0);
    ASSERT_TRUE(app.core.GetView()->initialised);

    for (int tick = 0; tick < 3; ++tick) {
        now += 20;
        app.core.Tick();
    }
    const std::string shot = folder.path + "/frame.tga";
    ASSERT_TRUE(EngineSaveScreenshot(OsToSystemPath(shot)));
    PlanarImage image;
    ASSERT_TRUE(image.DecodeFile(OsToSystemPath(shot)));
    ASSERT_GT(image.PixelCount(), 0u);

    int sky = 0;
    int arch = 0;
    int gem = 0;
    for (int y = 0; y < image.Height; y += 2) {
        for (int x = 0; x < image.Width; x += 2) {
            const size_t k =
                static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x);
            const int r = image.PlaneR[k], g = image.PlaneG[k], b = image.PlaneB[k];
            sky += (b > 150 && b > r + 20 && y < image.Height / 2) ? 1 : 0;
            arch += (r > g + 40 && r > b + 50) ? 1 : 0; // brick red
            gem += (b > g + 60 && r > g + 30) ? 1 : 0; // violet
        }
    }
    EXPECT_GT(sky, 1000) << "no sky";
    EXPECT_GT(arch, 20) << "no arch";
    EXPECT_GT(gem, 5) << "no crystal";

    OsSetKeyState(VK_SPACE, true); // the end screen does not wait
    app.ExitInstance();
    OsSetKeyState(VK_SPACE, false);
}

// What the window shows at (x, y) as 0xRRGGBB, or -1 when nothing is presented in it.
int64_t WindowPixel(OsWindow* window, int x, int y) {
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window->Native()) : nullptr;
    if (renderer == nullptr) {
        return -1;
    }
    uint32_t pixel = 0;
    const SDL_Rect at = {x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) {
        return -1;
    }
    return pixel & 0xFFFFFF;
}

void PushKey(uint32_t windowId, SDL_Keycode key, SDL_Scancode code, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(DefaultFrame, ClosingTheWindowShowsTheEndScreenInItUntilAKeyTap) {
    CEditorApp app;
    CMainFrame* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(app, &frame));
    ASSERT_FALSE(app.core.endScreenName.IsEmpty());
    PlanarImage endScreen;
    ASSERT_TRUE(
        endScreen.DecodeFile(app.core.GetWorld()->dataFolder + app.core.endScreenName.str()));
    now += 20;
    app.core.Tick();

    OsWindow* window = frame->GetOsWindow();
    const uint32_t windowId = window->Id();
    const int cx = endScreen.Width / 2;
    const int cy = endScreen.Height / 4; // in the title's band, away from the letters' gaps
    const size_t k = static_cast<size_t>(cy) * static_cast<size_t>(endScreen.Width) + cx;
    const int64_t expected =
        endScreen.PlaneR[k] << 16 | endScreen.PlaneG[k] << 8 | endScreen.PlaneB[k];
    // From here the clock runs 100 ms a look, so that a wait that misses the tap ends anyway.
    int64_t shown = -1;
    int looks = 0;
    bool closed = false;
    OsSetClock([&] {
        if (closed && shown < 0 && app.core.GetWorld() == nullptr) {
            shown = WindowPixel(frame->GetOsWindow(), cx, cy); // the world goes before the wait
        }
        looks += closed ? 1 : 0;
        now += 100;
        return now;
    });
    frame->WindowProc(OsMessage{window, WM_CLOSE, 0, 0});
    closed = true;
    EXPECT_TRUE(frame->Created()) << "the window went before the end screen";
    OsMessage quit;
    EXPECT_TRUE(OsPeekMessage(quit) && quit.message == WM_QUIT);

    // Escape is tapped while the end screen waits: both halves arrive before it looks.
    PushKey(windowId, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    PushKey(windowId, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
    app.ExitInstance();
    ASSERT_NE(shown, -1) << "nothing was shown in the window while the end screen waited";
    for (int shift : {16, 8, 0}) { // within the 5-6-5 screen's steps
        EXPECT_NEAR((shown >> shift) & 0xFF, (expected >> shift) & 0xFF, 8) << std::hex << shown;
    }
    EXPECT_LT(looks, 50) << "the tap did not end the wait";
}

} // namespace
