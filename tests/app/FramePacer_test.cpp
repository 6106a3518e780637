// Frame pacing on a settable clock: no frame while no step is due, one per due step, nothing
// while minimised, and a waiting loop that an event wakes at once.
#include "app/FramePacer.h"
#include "platform/os/Clock.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The clock only moves when the loop sleeps, by the time it asked to sleep, unless an event
// "arrives" first (then the sleep ends at once).
struct Loop {
    uint32_t now = 5000;
    int frames = 0;
    std::vector<int> waits;
    bool eventWaiting = false;
    FramePacer pacer;

    bool Turn(bool minimised = false) {
        return pacer.Idle(
            now, minimised, [this] { ++frames; },
            [this](int ms) {
                waits.push_back(ms);
                if (!eventWaiting) {
                    now += static_cast<uint32_t>(ms);
                }
            });
    }
};

TEST(FramePacer, OneFramePerDueStepAndSleepsInBetween) {
    Loop loop;
    EXPECT_TRUE(loop.Turn()); // the first frame at once
    EXPECT_EQ(loop.frames, 1);
    loop.now += 4; // the frame took 4 ms
    EXPECT_FALSE(loop.Turn());
    EXPECT_EQ(loop.frames, 1);
    ASSERT_EQ(loop.waits.size(), 1u);
    EXPECT_EQ(loop.waits[0], 12); // slept until the next step, not spun
    EXPECT_TRUE(loop.Turn());
    EXPECT_EQ(loop.frames, 2);
    // A second of turns draws one frame per step (at 16, 32, ... 992 ms), whatever it costs.
    const uint32_t end = loop.now + 1000;
    while (static_cast<int32_t>(end - loop.now) > 0) {
        if (loop.Turn()) {
            loop.now += 3;
        }
    }
    EXPECT_EQ(loop.frames, 2 + 62);
}

TEST(FramePacer, ALateFrameKeepsTheStepsAndAFarBehindLoopDoesNotBurst) {
    Loop loop;
    loop.Turn();
    loop.now += 18; // woken 2 ms late: the next is still due at the step after
    EXPECT_TRUE(loop.Turn());
    EXPECT_EQ(loop.pacer.MsUntilDue(loop.now), 14u);
    loop.now += 500; // far behind (a long load): one frame now, the next a whole step later
    EXPECT_TRUE(loop.Turn());
    EXPECT_FALSE(loop.Turn());
    EXPECT_EQ(loop.frames, 3);
    loop.now -= 10000; // a clock set back never stalls the frames beyond one step
    EXPECT_LE(loop.pacer.MsUntilDue(loop.now), FRAME_STEP_MS);
}

TEST(FramePacer, NothingIsDrawnWhileMinimised) {
    Loop loop;
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(loop.Turn(true));
    }
    EXPECT_EQ(loop.frames, 0);
    EXPECT_EQ(loop.waits.back(), FRAME_MINIMISED_WAIT_MS);
    EXPECT_TRUE(loop.Turn(false)); // restored: drawn at once
}

TEST(FramePacer, AnEventEndsTheWaitAtOnce) {
    Loop loop;
    loop.Turn();
    loop.eventWaiting = true; // the wait returns without the clock moving
    EXPECT_FALSE(loop.Turn());
    EXPECT_EQ(loop.frames, 1);
    // The message loop's own wait: a posted message ends a wait of a minute at once (the
    // test would hang otherwise), and is still there to be handled.
    OsPostMessage(nullptr, WM_KEYDOWN, 65, 0);
    OsSetClock([] { return 42u; });
    FramePacer pacer;
    pacer.NoteFrame(42);
    EXPECT_FALSE(pacer.Idle(
        OsGetTickCount(), false, [] {}, [](int) { OsWaitMessage(60000); }));
    OsSetClock(nullptr);
    OsMessage msg;
    ASSERT_TRUE(OsPeekMessage(msg));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
}

} // namespace
