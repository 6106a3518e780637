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

    scene_fixture::ScratchFolder folder;
    std::string previousFolder;
    std::string previousConfig;
    uint32_t now = 5000;
};

TEST_F(DefaultFrame, ShowsTheSkyAndTheSceneObjects) {
    CEditorApp app;
    auto* frame = new CMainFrame();
    app.m_pMainWnd = frame;
    ASSERT_TRUE(frame->Created());
    const OsRect rect = MainWindowRect();
    frame->SetWindowPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        SWP_SHOWWINDOW);
    const CString scene = app.dataPath + app.sceneFileName;
    ASSERT_TRUE(app.core.Init(scene));
    app.core.StartUp(scene);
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

} // namespace
