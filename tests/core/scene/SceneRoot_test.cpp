// The scene root's frame tick, routing and slot table.
#include "core/scene/SceneRoot.h"

#include "platform/os/Input.h"
#include "platform/os/VirtualKeys.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Counts what the root calls on it; hooks let a test act from inside a call.
class Probe : public SceneController {
  public:
    // A non-null root gives the probe a slot at once, while null leaves it without an owner until
    // a test calls AddChild. Name and state are set after the base constructor has run.
    explicit Probe(SceneRoot* root, const char* n = "", int s = CONTROLLER_ACTIVE)
        : SceneController(root) {
        name = n;
        state = s;
    }
    int Update(uint32_t now) override {
        ++updates;
        lastNow = now;
        return 0;
    }
    int Step() override {
        ++steps;
        // The count goes up first, so a hook that reads steps sees the current one included.
        if (onStep) {
            onStep();
        }
        return 0;
    }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam) override {
        messages.push_back(id);
        // Returning p1 lets a test read from the sum a broadcast gives back how many probes were
        // reached.
        return static_cast<int>(p1);
    }
    void OnKeyDown(unsigned vk, unsigned, unsigned) override { keysDown.push_back(vk); }
    void OnKeyUp(unsigned vk, unsigned, unsigned) override { keysUp.push_back(vk); }

    int updates = 0;
    int steps = 0;
    uint32_t lastNow = 0;
    std::vector<uint32_t> messages;
    std::vector<unsigned> keysDown;
    std::vector<unsigned> keysUp;
    std::function<void()> onStep;
};

class SceneRootTest : public ::testing::Test {
  protected:
    // Key state is held outside the root, so a button one test left down would otherwise still
    // count as held in the next.
    void SetUp() override { OsResetKeyState(); }
    // Probes declared in a test body are destroyed before this member, so their destructors still
    // find the root when they leave its table.
    SceneRoot root;
};

TEST_F(SceneRootTest, TickStepsTimeBaseAndFrameDelta) {
    // Steps are 16 ms long. Their number is the elapsed time rounded up, at least 1 and at most
    // 32, while the time base moves by the elapsed time rounded down to 16. After 17 ms there are
    // 2 steps and the base moves 16; after 10000 ms the 625 steps due are cut to 32, yet the base
    // moves the full 10000.
    struct Case {
        const char* what;
        int32_t elapsed; // since the time base set up by a first tick at 1000 + 8
        int steps;
        uint32_t timeBaseAdvance;
        int32_t frameDelta;
    } cases[] = {
        {"no time", 0, 1, 0, 1},
        {"clock went back", -40, 1, 0, 1},
        {"one step", 16, 1, 16, 16},
        {"a started step counts", 17, 2, 16, 17},
        {"512 caps at 32", 512, 32, 512, 512},
        {"ten seconds: no catch-up", 10000, 32, 10000, 10000},
        {"remainder stays", 31, 2, 16, 31},
    };
    for (const Case& c : cases) {
        SceneRoot r;
        Probe probe(&r);
        r.Tick(1008); // first tick: delta is the whole tick count
        const uint32_t base = r.TimeBase();
        // 1008 is 63 * 16, so the base equals the time of the first tick, and elapsed is also the
        // time between the two ticks.
        ASSERT_EQ(base, 1008u & ~0xFu);
        // The first tick has already run steps. The update count is not reset, hence the 2
        // expected below.
        probe.steps = 0;
        // A negative elapsed wraps in unsigned arithmetic, so -40 gives a tick at 968, earlier
        // than the base.
        r.Tick(base + static_cast<uint32_t>(c.elapsed));
        EXPECT_EQ(probe.steps, c.steps) << c.what;
        EXPECT_EQ(r.TimeBase() - base, c.timeBaseAdvance) << c.what;
        EXPECT_EQ(r.FrameDelta(), c.frameDelta) << c.what;
        EXPECT_EQ(probe.updates, 2) << c.what;
    }
}

TEST_F(SceneRootTest, FirstTickRunsThirtyTwoStepsAndMovesTimeBaseToNow) {
    Probe probe(&root);
    root.Tick(123456);
    // 123456 ms would be 7716 steps, far above the cap.
    EXPECT_EQ(probe.steps, 32);
    EXPECT_EQ(root.TimeBase(), 123456u & ~0xFu);
    EXPECT_EQ(probe.lastNow, 123456u);
}

TEST_F(SceneRootTest, ButtonPressKeepsFrameDeltaForThatTickAndTheNext) {
    Probe probe(&root);
    root.Tick(1600);
    root.Tick(1616); // frame delta 16
    root.MouseDown(MOUSE_LEFT);
    // The time since the last tick is 40 here and 44 at the next one, so a delta of 16 can only be
    // the kept value.
    root.Tick(1656); // pressed this frame: delta kept
    EXPECT_EQ(root.FrameDelta(), 16);
    root.Tick(1700); // pressed last frame: kept again
    EXPECT_EQ(root.FrameDelta(), 16);
    root.Tick(1720);
    EXPECT_NE(root.FrameDelta(), 16);
}

TEST_F(SceneRootTest, ChildDeactivatedDuringAStepGetsNoFurtherSteps) {
    Probe first(&root, "first");
    Probe second(&root, "second");
    // First has the lower slot and is stepped before second, so second is already inactive when
    // its turn comes in the very first step. State is looked at again at each step, not once per
    // tick.
    first.onStep = [&] { second.Deactivate(); };
    root.Tick(1600);
    EXPECT_EQ(first.steps, 32);
    EXPECT_EQ(second.steps, 0);
    EXPECT_EQ(second.updates, 1); // its update ran before the steps
}

TEST_F(SceneRootTest, InactiveAndDisabledChildrenAreNotTicked) {
    Probe inactive(&root, "a", CONTROLLER_INACTIVE);
    Probe disabled(&root, "b", CONTROLLER_DISABLED);
    root.Tick(1600);
    // The counters never go below zero, so one sum of 0 covers all four.
    EXPECT_EQ(inactive.updates + inactive.steps + disabled.updates + disabled.steps, 0);
}

TEST_F(SceneRootTest, ReleasePollingClearsHeldButtonsNotDownInTheSystem) {
    root.MouseDown(MOUSE_LEFT | MOUSE_RIGHT);
    OsSetKeyState(VK_RBUTTON, true); // the right button is still down
    root.Tick(1600);
    // Left is up in the system state and is dropped from the held buttons. The pressed sets are
    // not touched by polling: the tick just moves this frame's presses to last frame's.
    EXPECT_EQ(root.Held(), MOUSE_RIGHT);
    EXPECT_EQ(root.PressedLastFrame(), MOUSE_LEFT | MOUSE_RIGHT);
    EXPECT_EQ(root.PressedThisFrame(), 0u);
}

TEST_F(SceneRootTest, KeysGoToFocusTopOrToActiveKeyAcceptors) {
    Probe keyed(&root, "keyed");
    keyed.acceptsKeys = true;
    Probe inactiveKeyed(&root, "inactive", CONTROLLER_INACTIVE);
    inactiveKeyed.acceptsKeys = true;
    Probe deaf(&root, "deaf");
    Probe focusA(&root, "focusA", CONTROLLER_DISABLED);
    Probe focusB(&root, "focusB");

    root.KeyDown(VK_F1, 1, 0);
    EXPECT_EQ(keyed.keysDown, std::vector<unsigned>{VK_F1});
    EXPECT_TRUE(inactiveKeyed.keysDown.empty());
    EXPECT_TRUE(deaf.keysDown.empty());

    // With a focus stack, only its top receives keys, whatever its state.
    ASSERT_TRUE(root.PushFocus(&focusA));
    ASSERT_TRUE(root.PushFocus(&focusB));
    // A probe may be on the stack more than once. The stack is now A, B, A; taking out the lowest
    // A leaves B, A with A still on top.
    ASSERT_TRUE(root.PushFocus(&focusA));
    root.RemoveFocus(&focusA); // the lowest entry goes; order of the others kept
    EXPECT_EQ(root.FocusDepth(), 2);
    EXPECT_EQ(root.FocusTop(), &focusA);
    root.KeyUp('A', 1, 0);
    // FocusA is disabled and receives the key all the same, while keyed, which accepts keys, gets
    // nothing as long as the stack is not empty.
    EXPECT_EQ(focusA.keysUp, std::vector<unsigned>{'A'});
    EXPECT_TRUE(keyed.keysUp.empty());
    root.RemoveFocus(&focusA); // removing the top exposes the next one
    root.KeyDown('B', 1, 0);
    EXPECT_EQ(focusB.keysDown, std::vector<unsigned>{'B'});
    EXPECT_EQ(root.LastKeyDown(), static_cast<unsigned>('B'));
    EXPECT_EQ(root.LastKeyUp(), static_cast<unsigned>('A'));
    EXPECT_TRUE(root.KeyIsDown('B'));
    // A was released without ever being pressed here, so it shows as up; B was pressed and not
    // released.
    EXPECT_FALSE(root.KeyIsDown('A'));
}

TEST_F(SceneRootTest, FocusStackHoldsThirtyTwo) {
    Probe p(&root);
    for (int i = 0; i < MAX_FOCUS_DEPTH; ++i) {
        // Every push of the same probe takes a place of its own, so one probe is enough to fill
        // the stack.
        ASSERT_TRUE(root.PushFocus(&p));
    }
    EXPECT_FALSE(root.PushFocus(&p));
    EXPECT_FALSE(root.PushFocus(nullptr));
    EXPECT_EQ(root.FocusDepth(), MAX_FOCUS_DEPTH);
}

TEST_F(SceneRootTest, MessagesRespectStateAndForce) {
    Probe active(&root, "active");
    Probe inactive(&root, "inactive", CONTROLLER_INACTIVE);
    Probe disabled(&root, "disabled", CONTROLLER_DISABLED);

    EXPECT_EQ(root.Broadcast(0xCACA, 1, 0, false), 1);
    EXPECT_EQ(root.Broadcast(0xCACA, 1, 0, true), 3); // forced: every child
    // The result is 2 and not 6, so just the active probe answered although force was set.
    EXPECT_EQ(root.Send(nullptr, 0xC0DE, 2, 0, true), 2); // null target: force not consulted
    EXPECT_EQ(root.Send(&inactive, 0xC0DE, 5, 0, false), 0);
    EXPECT_EQ(root.Send(&inactive, 0xC0DE, 5, 0, true), 5);
    EXPECT_EQ(root.SendToSlot(disabled.index, 1, 7, 0, false), 0);
    EXPECT_EQ(root.SendToSlot(disabled.index, 1, 7, 0, true), 7);
    // Slots run from 0 to 99, so this index is the first one outside the table. Force does not
    // help with it, nor with an empty slot.
    EXPECT_EQ(root.SendToSlot(MAX_SCENE_CONTROLLERS, 1, 7, 0, true), 0);
    EXPECT_EQ(root.SendToSlot(50, 1, 7, 0, true), 0); // empty slot
}

TEST_F(SceneRootTest, LookupIgnoresCaseAndLowerSlotWins) {
    Probe a(&root, "Explo");
    Probe b(&root, "EXPLO");
    b.title = "Menu Custom";
    // Both names match without regard to case, and a holds the lower slot. The title search below
    // looks at a separate field that only b has set.
    EXPECT_EQ(root.FindChild("explo"), &a);
    EXPECT_EQ(root.FindChildByTitle("menu custom"), &b);
    EXPECT_EQ(root.FindChild("Brozer"), nullptr);
}

TEST_F(SceneRootTest, SlotsAreReusedAndTheTableHoldsOneHundred) {
    std::vector<Probe*> probes;
    for (int i = 0; i < MAX_SCENE_CONTROLLERS; ++i) {
        probes.push_back(new Probe(&root));
    }
    EXPECT_EQ(root.ChildCount(), MAX_SCENE_CONTROLLERS);
    // Lives on the stack and belongs to no root yet, so the full table can be tried without a heap
    // object to clean up.
    Probe extra(nullptr);
    EXPECT_EQ(root.AddChild(&extra, SCENE_ADD_NORMAL), -1);
    EXPECT_EQ(extra.owner, nullptr);

    delete probes[40]; // its destructor leaves the table
    EXPECT_EQ(root.ChildCount(), MAX_SCENE_CONTROLLERS - 1);
    // Slot 40 is the one free place, so the new child has to land there.
    EXPECT_EQ(root.AddChild(&extra, SCENE_ADD_NORMAL), 40);
    EXPECT_EQ(extra.index, 40);
    // Must be out of the table before DeleteAll, which deletes the children it finds and would
    // otherwise delete a stack object.
    EXPECT_EQ(root.RemoveChild(&extra), &extra);
    EXPECT_EQ(root.RemoveChild(&extra), nullptr);
    root.DeleteAll(); // deletes the 99 others
    EXPECT_EQ(root.ChildCount(), 0);
}

TEST_F(SceneRootTest, OnlyOneExclusiveChild) {
    Probe a(nullptr);
    Probe b(nullptr);
    EXPECT_EQ(root.AddChild(&a, SCENE_ADD_EXCLUSIVE), 0);
    // A refused exclusive child gives 0 just as an accepted one does, so the owner is what tells
    // them apart.
    EXPECT_EQ(root.AddChild(&b, SCENE_ADD_EXCLUSIVE), 0);
    EXPECT_EQ(b.owner, nullptr);
    root.RemoveChild(&a);
    EXPECT_EQ(root.AddChild(&b, SCENE_ADD_EXCLUSIVE), 0);
    EXPECT_EQ(b.owner, &root);
    root.RemoveChild(&b);
}

TEST(SceneControllerState, DisabledOnlyLeavesThroughEnable) {
    // The way out of disabled has two stages: Enable leads to inactive, and Activate then leads to
    // active. A second Enable fails because the controller is no longer disabled.
    Probe p(nullptr, "", CONTROLLER_DISABLED);
    EXPECT_FALSE(p.Activate());
    EXPECT_FALSE(p.Deactivate());
    EXPECT_EQ(p.state, CONTROLLER_DISABLED);
    EXPECT_TRUE(p.Enable());
    EXPECT_EQ(p.state, CONTROLLER_INACTIVE);
    EXPECT_FALSE(p.Enable());
    EXPECT_TRUE(p.Activate());
    EXPECT_TRUE(p.IsActive());
}

} // namespace
