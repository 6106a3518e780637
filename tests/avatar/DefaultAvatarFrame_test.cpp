// The editor itself, headless on the default data folder and drawing through the Direct3D
// driver: a captured frame shows the avatar standing on its podium, dressed in its layers,
// and holding the right arrow key turns it, which a second frame shows.
#include "DefaultEditor.h"
#include "app/EditorApp.h"
#include "avatar/OrvMak.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/World.h"
#include "platform/mfc/CWnd.h"
#include "platform/os/Clock.h"
#include "platform/os/Input.h"
#include "platform/os/Paths.h"
#include "platform/os/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A 32-bit TGA as the screenshot writer leaves it, read into 0xRRGGBB texels, top row first.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;

    bool Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 32) {
            return false;
        }
        width = bytes[12] | bytes[13] << 8;
        height = bytes[14] | bytes[15] << 8;
        const bool topFirst = (bytes[17] & 0x20) != 0;
        const size_t start = 18 + bytes[0];
        if (bytes.size() < start + static_cast<size_t>(width) * height * 4) {
            return false;
        }
        texels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const int row = topFirst ? y : height - 1 - y;
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &bytes[start + (static_cast<size_t>(row) * width + x) * 4];
                texels[static_cast<size_t>(y) * width + x] = p[2] << 16 | p[1] << 8 | p[0];
            }
        }
        return true;
    }
    uint32_t At(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
};

int Red(uint32_t c) {
    return static_cast<int>(c >> 16 & 0xFF);
}
int Green(uint32_t c) {
    return static_cast<int>(c >> 8 & 0xFF);
}
int Blue(uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

class DefaultAvatarFrame : public DefaultEditorTest {
  protected:
    // The next frame, captured and read back; with still, at the time of the last frame.
    Frame Capture(CEditorApp& app, const char* name, bool still = false) {
        app.core.captureFolder = OsToSystemPath(folder) + "\\";
        app.core.StartCapture(1, name);
        if (still) {
            app.core.Tick(); // past the frame pacer, which draws only when a step is due
        } else {
            Run(app, 1);
        }
        Frame frame;
        EXPECT_TRUE(frame.Read(folder + "/" + name + "000.tga")) << name;
        return frame;
    }
};

TEST_F(DefaultAvatarFrame, ShowsTheAvatarOnItsPodiumAndTheRightArrowTurnsIt) {
    CEditorApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.core.GetSceneRoot()->FindChild("OrvMak"), nullptr);
    Run(app, 40); // the podium has turned the avatar toward the camera
    const Frame before = Capture(app, "before");
    ASSERT_EQ(before.width, 640);

    // The same view without the avatar: what differs is the avatar, above the podium's middle
    // (the cursor's camera looks back down -z at it, 300 ahead), its feet on the podium's top.
    SceneRoot* root = app.core.GetSceneRoot();
    BodyInstance* avatar = static_cast<OrvMak*>(root->FindChild("OrvMak"))->AvatarBody();
    World* world = app.core.GetWorld();
    world->Hide(avatar);
    const Frame empty = Capture(app, "empty");
    world->Show(avatar);
    int covered = 0;
    int lowest = -1;
    // NOTE: only the middle of the view is compared: the scene's other objects may move.
    for (int y = 0; y < before.height; ++y) {
        for (int x = 200; x < 440; ++x) {
            if (before.At(x, y) != empty.At(x, y)) {
                EXPECT_TRUE(x > 270 && x < 370) << x << "," << y;
                ++covered;
                lowest = y;
            }
        }
    }
    EXPECT_GT(covered, 3000);
    EXPECT_GT(lowest, 330);
    EXPECT_LT(lowest, 370);
    // The avatar is dressed as its layers say, each where the texture layout puts it: the
    // hat on its head, the tunic over its chest, the trousers on its legs, the boots on its
    // feet, and its own skin on its arms.
    const struct {
        const char* what;
        int x, y;
        int r, g, b; // the colour expected, each within 40
    } probes[] = {
        {"hat", 320, 143, 70, 48, 34},     {"tunic", 320, 210, 165, 35, 38},
        {"trousers", 313, 267, 48, 72, 128}, {"trousers", 327, 267, 48, 72, 128},
        {"boots", 310, 326, 104, 62, 34},  {"arm", 297, 250, 226, 182, 152},
        {"arm", 343, 250, 226, 182, 152},
    };
    for (const auto& probe : probes) {
        const uint32_t c = before.At(probe.x, probe.y);
        EXPECT_NEAR(Red(c), probe.r, 40) << probe.what << " " << std::hex << c;
        EXPECT_NEAR(Green(c), probe.g, 40) << probe.what << " " << std::hex << c;
        EXPECT_NEAR(Blue(c), probe.b, 40) << probe.what << " " << std::hex << c;
    }

    OsSetKeyState(VK_RIGHT, true);
    Run(app, 40);
    OsSetKeyState(VK_RIGHT, false);
    const Frame after = Capture(app, "after");
    ASSERT_EQ(after.width, before.width);
    int changed = 0;
    for (int y = 100; y < 330; ++y) {
        for (int x = 230; x < 410; ++x) {
            changed += before.At(x, y) != after.At(x, y);
        }
    }
    EXPECT_GT(changed, 500);

    app.core.endScreenName.Empty(); // no wait on the end screen
    app.ExitInstance();
}

// Every pixel the assembled avatar is drawn on picks it, and none of those around it does: the
// pick agrees with the rasterizer on which faces cover a pixel, also where the pointer lies on
// the seam of two faces, as on the avatar's middle column (the hat there is what a user presses
// to drag it off).
TEST_F(DefaultAvatarFrame, ThePixelsTheAvatarIsDrawnOnAreTheOnesThatPickIt) {
    CEditorApp app;
    ASSERT_TRUE(app.InitInstance());
    SceneRoot* root = app.core.GetSceneRoot();
    ASSERT_NE(root->FindChild("OrvMak"), nullptr);
    BodyInstance* avatar = static_cast<OrvMak*>(root->FindChild("OrvMak"))->AvatarBody();
    ASSERT_NE(avatar, nullptr);
    // All frames at one time, so that nothing moves between them.
    Run(app, 40);
    const Frame before = Capture(app, "before", true);
    ASSERT_EQ(before.width, 640);
    World* world = app.core.GetWorld();
    world->Hide(avatar);
    const Frame empty = Capture(app, "empty", true);
    world->Show(avatar);
    ASSERT_NE(app.m_pMainWnd, nullptr);
    const OsPoint origin = app.m_pMainWnd->ClientToScreen(OsPoint{0, 0});
    const auto picksAvatar = [&](int x, int y) {
        OsNotePointerMoved(origin.x + x, origin.y + y);
        app.core.Tick(); // the cursor asks for the pick, the render answers it
        return GlobalPick.pick.object == avatar;
    };
    // The hat's middle, on a vertical seam of its crown.
    EXPECT_TRUE(picksAvatar(320, 140));
    // Rows across the whole figure, and the middle column down it.
    int drawn = 0;
    for (int y = 120; y < 350; y += 1) {
        const bool wholeRow = y % 46 == 0;
        for (int x = wholeRow ? 285 : 320; x < (wholeRow ? 355 : 321); ++x) {
            const bool shown = before.At(x, y) != empty.At(x, y);
            drawn += shown;
            EXPECT_EQ(picksAvatar(x, y), shown)
                << x << "," << y << (shown ? " drawn" : " not drawn");
        }
    }
    EXPECT_GT(drawn, 150);
    app.core.endScreenName.Empty(); // no wait on the end screen
    app.ExitInstance();
}

} // namespace
