// The screenshot grabber in a started application core on the recording driver: F11 releases
// write img0.tga, img1.tga, ... into the data folder, and nothing else does.
#include "app/AppCore.h"
#include "app/gui/ScreenGrabber.h"

#include "core/scene/SceneRoot.h"
#include "platform/os/Clock.h"
#include "platform/os/VirtualKeys.h"
#include "tests/app/SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

// Takes the keys whenever it holds the focus.
class FocusHolder : public SceneController {
  public:
    // The controller is made without a parent by its user and is active from the start, so that
    // focus is the one thing the test has to arrange.
    explicit FocusHolder(SceneRoot* root) : SceneController(root) { state = CONTROLLER_ACTIVE; }
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    // Keeping the key code proves that a release arrived here and was not merely lost on its way
    // to the grabber.
    void OnKeyUp(unsigned vk, unsigned, unsigned) override { lastKey = vk; }
    unsigned lastKey = 0;
};

// Each test runs its own core on an empty scene in its own scratch folder, so screenshots from one
// test cannot be counted in another.
class ScreenGrabberTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OsSetClock([] { return 1000u; });
        ASSERT_TRUE(core.Init(scenePath.c_str()));
        core.StartUp(scenePath.c_str());
        root = core.GetSceneRoot();
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        core.Shutdown();
        // The clock is restored after the shutdown, so the core closes while still on the fixed
        // time.
        OsSetClock(nullptr);
    }
    // The numbers of the screenshots in the data folder.
    std::set<int> Screenshots() const {
        // An ordered set, so begin() is the lowest number whatever order the folder is listed in.
        std::set<int> numbers;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("img", 0) == 0 && entry.path().extension() == ".tga") {
                // stoi stops at the first character that is no digit: "img12.tga" gives 12. A .tga
                // file with no digits after "img" would make it throw.
                numbers.insert(std::stoi(name.substr(3)));
            }
        }
        return numbers;
    }
    void Release(unsigned vk) {
        root->KeyDown(vk, 1, 0);
        root->KeyUp(vk, 1, 0);
    }

    // The folder must be declared before scenePath, whose initialiser writes into it, and before
    // core, so that it outlives both.
    scene_fixture::ScratchFolder folder;
    const std::string scenePath = folder.Write("scene.scn", scene_fixture::Scene(""));
    AppCore core;
    SceneRoot* root = nullptr;
};

TEST_F(ScreenGrabberTest, StandsActiveWithoutANameAndTakesKeys) {
    ScreenGrabber* grabber = nullptr;
    for (int slot = 0; slot < root->ChildCount() && !grabber; ++slot) {
        grabber = dynamic_cast<ScreenGrabber*>(root->Child(slot));
    }
    ASSERT_NE(grabber, nullptr);
    EXPECT_EQ(grabber->state, CONTROLLER_ACTIVE);
    EXPECT_TRUE(grabber->acceptsKeys);
    EXPECT_TRUE(grabber->name.empty());
    EXPECT_TRUE(grabber->title.empty());
    EXPECT_EQ(grabber->OnMessage(0xC0DE, 0, 0), 0);
}

TEST_F(ScreenGrabberTest, EachReleaseOfF11WritesTheNextScreenshot) {
    root->KeyDown(VK_F11, 1, 0); // held down: nothing yet
    EXPECT_TRUE(Screenshots().empty());
    root->KeyUp(VK_F11, 1, 0);
    // Two other keys released between the F11 releases: if either wrote a file, the total below
    // would be more than 3.
    Release(VK_F12);
    Release(VK_SNAPSHOT);
    Release(VK_F11);
    Release(VK_F11);
    const std::set<int> numbers = Screenshots();
    ASSERT_EQ(numbers.size(), 3u);
    // The count belongs to the run, so the first number is whatever it had reached.
    const int first = *numbers.begin();
    EXPECT_EQ(numbers, (std::set<int>{first, first + 1, first + 2}));
}

TEST_F(ScreenGrabberTest, AFocusedControllerKeepsF11ToItself) {
    FocusHolder holder(nullptr);
    ASSERT_TRUE(root->PushFocus(&holder));
    Release(VK_F11);
    EXPECT_EQ(holder.lastKey, static_cast<unsigned>(VK_F11));
    EXPECT_TRUE(Screenshots().empty());
    // The holder lives on the stack, so it must leave the focus before the test returns; the next
    // release then shows F11 working again.
    root->RemoveFocus(&holder);
    Release(VK_F11);
    EXPECT_EQ(Screenshots().size(), 1u);
}

TEST_F(ScreenGrabberTest, NamesCountOnWhetherOrNotAFileIsWritten) {
    const std::string first = NextScreenshotName("C:\\Data\\");
    ASSERT_EQ(first.rfind("C:\\Data\\img", 0), 0u) << first;
    // "C:\Data\" is 8 characters and "img" 3, so the digits begin at index 11.
    const int number = std::stoi(first.substr(11));
    EXPECT_EQ(first, "C:\\Data\\img" + std::to_string(number) + ".tga");
    EXPECT_EQ(NextScreenshotName(""), "img" + std::to_string(number + 1) + ".tga");
}

} // namespace
