// The application core's busy bracket, capture naming and tick gating.
#include "app/AppCore.h"

#include "app/gui/Kestrova.h"
#include "core/engine/RenderView.h"
#include "core/scene/GestureHooks.h"
#include "platform/os/Clock.h"
#include "tests/app/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

// Counts how often the core's tick reaches a controller. It sets itself active on creation, so a
// test only has to put it under the scene root.
class Counter : public SceneController {
  public:
    explicit Counter(SceneRoot* root) : SceneController(root) { state = CONTROLLER_ACTIVE; }
    int Update(uint32_t) override { return ++updates; }
    int Step() override { return ++steps; }
    int updates = 0;
    int steps = 0;
};

// The clock reads now, so time moves only when a test advances it. TearDown shuts the core down
// even where the test has done so already, which works because a second Shutdown does nothing.
class AppCoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OsSetClock([this] { return now; });
    }
    void TearDown() override {
        core.Shutdown();
        // The clock function refers to this fixture and must be gone before the fixture is.
        OsSetClock(nullptr);
    }
    uint32_t now = 50000;
    // StartUp counts the scene as loaded only when its description opens.
    scene_fixture::ScratchFolder folder;
    // Declared after folder because its initialiser writes through it, and members are initialised
    // in the order of their declaration.
    const std::string scenePath = folder.Write("scene.scn", scene_fixture::Scene(""));
    AppCore core;
};

// The number is padded to three digits but not cut to them: 7 gives 007 and 1000 stays 1000.
TEST_F(AppCoreTest, CaptureFileNamesHaveThreeDigitsAtLeast) {
    struct Case {
        int counter;
        const char* name;
    } cases[] = {{0, "anim000.tga"},  {7, "anim007.tga"},   {42, "anim042.tga"},
                 {99, "anim099.tga"}, {123, "anim123.tga"}, {1000, "anim1000.tga"}};
    for (const Case& c : cases) {
        EXPECT_EQ(AppCore::CaptureFileName("anim", c.counter).str(), c.name);
    }
}

// The prefix is the folder followed directly by the name, so the folder must end in a backslash.
// An empty or null name becomes "anim".
TEST_F(AppCoreTest, StartCaptureBuildsThePrefix) {
    core.captureFolder = "D:\\Data\\Capture\\";
    core.StartCapture(12, "walk");
    EXPECT_EQ(core.capturePrefix.str(), "D:\\Data\\Capture\\walk");
    EXPECT_EQ(core.framesLeft, 12);
    EXPECT_EQ(core.captureCounter, 0);
    core.StartCapture(3, "");
    EXPECT_EQ(core.capturePrefix.str(), "D:\\Data\\Capture\\anim");
    core.StartCapture(3, nullptr);
    EXPECT_EQ(core.capturePrefix.str(), "D:\\Data\\Capture\\anim");
}

TEST_F(AppCoreTest, BusyBracketDoesNotNest) {
    ASSERT_TRUE(core.Init(scenePath.c_str()));
    core.StartUp(scenePath.c_str());
    auto* cursor = new Kestrova(core.GetSceneRoot());
    core.BeginBusy(false);
    EXPECT_TRUE(cursor->IsBusy());
    // A second begin while busy is not counted, so the one end that follows is enough to clear the
    // state.
    core.BeginBusy(false);
    core.EndBusy();
    EXPECT_FALSE(cursor->IsBusy()); // the first end leaves the busy state
    EXPECT_EQ(core.BusyCount(), 0);
    // An end too many leaves the count at zero and does not take it below.
    core.EndBusy();
    EXPECT_EQ(core.BusyCount(), 0);
}

TEST_F(AppCoreTest, BusyBeforeTheSceneLoadsOnlyCounts) {
    ASSERT_TRUE(core.Init(scenePath.c_str()));
    core.BeginBusy(true);
    EXPECT_EQ(core.BusyCount(), 1);
    core.EndBusy(); // no scene root yet: the count stays
    EXPECT_EQ(core.BusyCount(), 1);
    core.StartUp(scenePath.c_str());
    auto* cursor = new Kestrova(core.GetSceneRoot());
    core.BeginBusy(false); // still busy: changes nothing
    // The count is still 1 from before the scene loaded, so the begin above never reached this
    // cursor.
    EXPECT_FALSE(cursor->IsBusy());
    // With a scene root in place the end now takes effect and clears the count left over from
    // before.
    core.EndBusy();
    EXPECT_EQ(core.BusyCount(), 0);
}

TEST_F(AppCoreTest, TicksReachControllersOnlyOnceTheSceneHasLoaded) {
    ASSERT_TRUE(core.Init(scenePath.c_str()));
    auto* counter = new Counter(nullptr);
    core.Tick(); // the scene is not loaded: nothing is dispatched
    EXPECT_EQ(counter->updates, 0);
    // This counter was made without a root, so the test deletes it itself.
    delete counter;

    core.StartUp(scenePath.c_str());
    counter = new Counter(core.GetSceneRoot());
    // The fixed steps follow the clock, so time has to pass before one can be due. The test asks
    // for at least one step and leaves the exact number open.
    now += 16;
    core.Tick();
    EXPECT_EQ(counter->updates, 1);
    EXPECT_GE(counter->steps, 1);

    core.GetView()->ready = false; // a view without a device: ticks do nothing
    core.Tick();
    EXPECT_EQ(counter->updates, 1);
}

TEST_F(AppCoreTest, ShutdownTwiceDoesNothingTheSecondTime) {
    ASSERT_TRUE(core.Init(scenePath.c_str()));
    core.StartUp(scenePath.c_str());
    new Counter(core.GetSceneRoot());
    core.Shutdown();
    EXPECT_FALSE(core.IsInitialised());
    EXPECT_EQ(core.GetWorld(), nullptr);
    EXPECT_EQ(core.GetView(), nullptr);
    // The scene root outlives Shutdown but is emptied, whereas the world and the view are gone.
    EXPECT_EQ(core.GetSceneRoot()->ChildCount(), 0);
    core.Shutdown();
    // Init returns true here without doing anything, so its result alone does not tell whether the
    // core is usable.
    EXPECT_TRUE(core.Init(scenePath.c_str())); // a shut-down core is never initialised again
    EXPECT_FALSE(core.IsInitialised());
}

} // namespace

namespace {

// Init installs the hooks through which gesture playback drives the capture, and StartUp is not
// needed for them. Shutdown takes them out again, so that later playback does not call into a core
// that has been shut down.
TEST_F(AppCoreTest, GesturePlaybackReachesTheFrameCapture) {
    ASSERT_TRUE(core.Init(scenePath.c_str()));
    core.captureFolder = "C:\\cap\\";
    core.captureRate = 0.25f;
    const GestureCaptureHooks& hooks = GetGestureCaptureHooks();
    ASSERT_NE(hooks.start, nullptr);
    EXPECT_EQ(hooks.frameTime(), 0.25f);
    hooks.start(9999, "wave");
    EXPECT_EQ(core.capturePrefix.str(), "C:\\cap\\wave");
    // The new count replaces the 9999 frames given at the start.
    hooks.setCount(2);
    EXPECT_EQ(core.framesLeft, 2);
    core.Shutdown();
    EXPECT_EQ(GetGestureCaptureHooks().start, nullptr);
}

} // namespace
