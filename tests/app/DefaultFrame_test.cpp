// The editor in this process as its start-up runs it (main frame, engine, scene), headless on
// the default data folder and the Direct3D driver: after a few ticks a frame saved through the
// render device shows the sky panorama and the scene's objects.
#include "app/EditorApp.h"
#include "app/MainFrame.h"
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

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

// A 32-bit TGA written top row first, as the screenshot writes it.
struct Tga {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;

    bool Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 18) {
            return false;
        }
        width = bytes[12] | bytes[13] << 8;
        height = bytes[14] | bytes[15] << 8;
        return bytes.size() >= 18u + 4u * static_cast<size_t>(width) * static_cast<size_t>(height);
    }
    Rgb At(int x, int y) const {
        const size_t k =
            18 + 4 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
        return {bytes[k + 2], bytes[k + 1], bytes[k]};
    }
};

class DefaultFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(fs::path(ZORVEL_BIN_DIR) / "KVXd3d.so")) {
            GTEST_SKIP() << "the Direct3D driver is not built";
        }
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        previousFolder = here;
        const std::string data = fs::canonical(fs::path(ZORVEL_BIN_DIR) / ".." / "run" / "Data");
        folder.Write("orvistan.ini",
                     "[Orvistan]\r\nDataPath=" + OsToSystemPath(data) + "\r\nDataFile=Orvi.scn\r\n");
        ASSERT_EQ(::chdir(folder.path.c_str()), 0);
        ::setenv("XDG_CONFIG_HOME", (folder.path + "/config").c_str(), 1);
        DriverManager::SetDefaultFolderForTests((OsToSystemPath(ZORVEL_BIN_DIR) + "\\").c_str());
        OsSetClock([this] { return now; });
    }
    void TearDown() override {
        OsSetClock(nullptr);
        DriverManager::SetDefaultFolderForTests(nullptr);
        if (!previousFolder.empty()) {
            EXPECT_EQ(::chdir(previousFolder.c_str()), 0);
        }
    }

    scene_fixture::ScratchFolder folder;
    std::string previousFolder;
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

    // No camera controller yet: the world's first camera is put where the 3D cursor's camera
    // controller puts it, behind the podium and a little above, looking slightly down.
    Camera* camera = world.GetCamera(0);
    camera->position = Vector3(0.0f, 214.0f, -470.0f);
    camera->target = Vector3(0.0f, 165.0f, 0.0f);
    camera->AimAtTarget();
    for (int tick = 0; tick < 3; ++tick) {
        now += 20;
        app.core.Tick();
    }
    const std::string shot = folder.path + "/frame.tga";
    ASSERT_TRUE(EngineSaveScreenshot(OsToSystemPath(shot)));
    Tga image;
    ASSERT_TRUE(image.Read(shot));
    ASSERT_GT(image.width, 0);

    int sky = 0;
    int arch = 0;
    int gem = 0;
    for (int y = 0; y < image.height; y += 2) {
        for (int x = 0; x < image.width; x += 2) {
            const Rgb c = image.At(x, y);
            sky += (c.b > 150 && c.b > c.r + 20 && y < image.height / 2) ? 1 : 0;
            arch += (c.r > c.g + 40 && c.r > c.b + 50) ? 1 : 0; // brick red
            gem += (c.b > c.g + 60 && c.r > c.g + 30) ? 1 : 0; // violet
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
