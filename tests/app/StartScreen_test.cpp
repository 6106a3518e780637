// The start screen on the recording driver, with the clock in the test's hands: when sprites
// are drawn, what is drawn under them, and the bound on the sprite list.
#include "app/AppCore.h"
#include "app/StartScreen.h"
#include "core/PlanarImage.h"
#include "core/SectionFile.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"
#include "platform/os/Modules.h"
#include "tests/app/SceneFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using scene_fixture::Scene;
using scene_fixture::ScratchFolder;

// Load writes a scene file with one [StartScreen] section and reads it, the test moves now and
// calls AnimateStartScreen, and Calls tells from the driver's log which bitmaps were made, drawn
// or released.
class StartScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock reads now at each call, so a test moves time by assigning to it. The lambda
        // holds this, so TearDown has to remove it before the fixture goes.
        OsSetClock([this] { return now; });
        // The recorder is loaded before the core starts and freed after it has shut down, which
        // keeps the two log functions callable for the whole test.
        recorder = OsLoadLibrary(ZORVEL_KVX_RECORDER_PATH);
        ASSERT_NE(recorder, nullptr);
        recorderLog =
            reinterpret_cast<const char* (*)()>(OsGetProcAddress(recorder, "KVXrecorderLog"));
        clearLog = reinterpret_cast<void (*)()>(OsGetProcAddress(recorder, "KVXrecorderClearLog"));
        ASSERT_TRUE(recorderLog && clearLog);
        ASSERT_TRUE(core.Init(folder.System("Orvi.scn").c_str()));
        core.GetWorld()->dataFolder = folder.System();
        // One picture is saved under three names, as the tests tell bitmaps apart by file name and
        // handle, not by their pixels.
        PlanarImage image(8, 8);
        image.FillRGB(200, 40, 40);
        image.FillAlpha(255);
        for (const char* name : {"back.tga", "s1.tga", "s2.tga"}) {
            ASSERT_TRUE(image.SaveTGA(folder.System(name)));
        }
    }
    void TearDown() override {
        // Bitmaps have to be released while the core still runs, hence before Shutdown.
        FreeStartScreen();
        core.Shutdown();
        OsFreeLibrary(recorder);
        OsSetClock(nullptr);
    }

    void Load(const std::string& section) {
        const std::string path = folder.Write("Orvi.scn", Scene("[StartScreen]\r\n" + section));
        ASSERT_TRUE(file.Open(path));
        LoadStartScreen(&file, core.GetWorld());
    }
    // The recorder's lines that begin with prefix since the last call.
    std::vector<std::string> Calls(const char* prefix) {
        std::vector<std::string> lines;
        std::istringstream log(recorderLog());
        for (std::string line; std::getline(log, line);) {
            // An empty prefix matches every line.
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        // The whole log is cleared, also the lines that did not match. Two kinds of call made in
        // the same period therefore cannot be fetched one after the other; Calls("") serves to
        // drop what loading has logged.
        clearLog();
        return lines;
    }
    // The handle of the bitmap made from a file, from the log of its creation.
    static int HandleOf(const std::vector<std::string>& created, const std::string& fileName) {
        for (const std::string& line : created) {
            // The closing quote belongs to the search, so the name has to end there; the handle is
            // the number after the last '=' of the line.
            if (line.find(fileName + "\"") != std::string::npos) {
                return std::stoi(line.substr(line.rfind('=') + 1));
            }
        }
        // A value no drawn bitmap is expected to have, so a missing file shows as a failed
        // comparison.
        return -100;
    }

    uint32_t now = 1000;
    ScratchFolder folder;
    AppCore core;
    QRN_File file{nullptr};
    OsModule recorder = nullptr;
    const char* (*recorderLog)() = nullptr;
    void (*clearLog)() = nullptr;
};

TEST_F(StartScreenTest, SpritesFollowTheFrameRateWithTheBackgroundUnderThem) {
    // The second key is in lower case on purpose: both spellings must add a sprite.
    Load("Background,back.tga\r\nSprite,s1.tga\r\nsprite,s2.tga\r\nCoord,10,20\r\nFps,10\r\n");
    const std::vector<std::string> created = Calls("KVXcreateBitmap");
    const int back = HandleOf(created, "back.tga");
    const int s1 = HandleOf(created, "s1.tga");
    const int s2 = HandleOf(created, "s2.tga");
    ASSERT_GE(back, 0);
    EXPECT_TRUE(StartScreenAnimating());

    // At 10 frames a second the interval is 1000 / 10 = 100 and must be exceeded. Loaded at 1000,
    // the screen draws at 1101; 1150 is just 49 later; 1202 and 1303 are each 101 after the draw
    // before.
    struct Step {
        uint32_t at;
        std::vector<int> drawn; // bitmaps drawn by the step, in order
    } steps[] = {
        {1100, {}}, // exactly 1000 / fps: not yet
        {1101, {back, s1}}, {1150, {}},
        {1202, {back, s2}}, {1303, {back, s1}}, // back to the first sprite
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        now = step.at;
        AnimateStartScreen();
        std::vector<int> drawn;
        // The prefix ends with the bracket, so the number after it is the first argument, the
        // bitmap's handle.
        for (const std::string& line : Calls("KVXdrawBitmap(")) {
            drawn.push_back(std::stoi(line.substr(line.find('(') + 1)));
        }
        EXPECT_EQ(drawn, step.drawn);
    }

    // TearDown calls this again, so freeing a start screen that is already gone has to be
    // harmless.
    FreeStartScreen();
    EXPECT_EQ(Calls("KVXreleaseBitmap").size(), 3u);
    EXPECT_FALSE(StartScreenAnimating());
    // Ten intervals pass, so the lack of drawing can only come from the freeing.
    now += 1000;
    AnimateStartScreen();
    EXPECT_TRUE(Calls("KVXdrawBitmap(").empty());
}

TEST_F(StartScreenTest, WithoutFpsNoSpriteIsEverDrawn) {
    Load("Background,back.tga\r\nSprite,s1.tga\r\n");
    Calls("");
    for (int i = 0; i < 5; ++i) {
        now += 5000;
        AnimateStartScreen();
    }
    EXPECT_TRUE(Calls("KVXdrawBitmap(").empty());
}

TEST_F(StartScreenTest, SpritesWithoutABackgroundAreDrawnAlone) {
    Load("Sprite,s1.tga\r\nFps,20\r\n");
    Calls("");
    // 1000 / 20 = 50, so 51 is the first whole step past the interval.
    now += 51;
    AnimateStartScreen();
    EXPECT_EQ(Calls("KVXdrawBitmap(").size(), 1u);
}

TEST_F(StartScreenTest, AtMostFifteenSpritesAreKept) {
    // 1000 / 1000 gives an interval of 1, so the steps of 2 below each draw one sprite.
    std::string section = "Fps,1000\r\n";
    for (int i = 0; i < 20; ++i) {
        section += "Sprite,s1.tga\r\n";
    }
    Load(section);
    // The five sprites over the bound are dropped before a bitmap is made for them, so there is
    // nothing extra to release at the end.
    EXPECT_EQ(Calls("KVXcreateBitmap").size(), 15u);
    for (int i = 0; i < 16; ++i) {
        now += 2;
        AnimateStartScreen();
    }
    EXPECT_EQ(Calls("KVXdrawBitmap(").size(), 16u); // the sixteenth wraps to the first
    FreeStartScreen();
    EXPECT_EQ(Calls("KVXreleaseBitmap").size(), 15u);
}

} // namespace
