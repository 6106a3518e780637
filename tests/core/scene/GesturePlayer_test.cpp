// Playback on a small body: the update step, the end of a gesture (loop, stop, listener), sound
// markers, node claims between players, root motion, sampling, capture and weight curves.
#include "core/scene/GesturePlayer.h"

#include "GestureFixture.h"
#include "core/SoundTable.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GestureHooks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gesture_fixture;

// Each test claims a player from the bank, starts it at a chosen tick and calls Update with
// hand-picked ticks, so every step is exact. At the default 0.02 units per ms, 500 ms move a
// gesture by 10 units. Start counts from one tick earlier, which is why ticks such as 99 and 499
// give round spans of 100 and 500 ms.
class GesturePlayerTest : public ::testing::Test {
  protected:
    GesturePlayerTest() : body(PosedBody::Names(3)) { bank.Init(4, 4, nullptr); }

    // A player of body for sequence, which the bank then owns.
    GesturePlayer* Claim(std::unique_ptr<GestureSequence> sequence) {
        // The raw pointer is kept because the bank takes the sequence over, and the claim still
        // needs to name it. The check below is an EXPECT since gtest's ASSERT macros cannot be
        // used in a function that returns a value.
        GestureSequence* held = sequence.release();
        EXPECT_TRUE(bank.ReplaceSequence(nullptr, held, false));
        return bank.ClaimPlayer(body.body.get(), held);
    }

    // Member 1 moves along x from 0 to 20 over 20 units.
    GesturePlayer* ClaimSlide() {
        // A key is time, x, y, z, w. At 0.02 units per ms the slide lasts 1000 ms, and x equals
        // the player's time.
        return Claim(MakeSequence(20, {PositionTrack(1, {{0, 0, 0, 0, 0}, {20, 20, 0, 0, 0}})}));
    }

    // Declared before the bank and so destroyed after it: the body outlives the players claimed
    // for it.
    PosedBody body;
    GestureBank bank;
};

// Runs the same slide once looping and once not, through refused ticks, one middle step and the
// step that passes the end.
TEST_F(GesturePlayerTest, UpdateStepsByElapsedTicksAndEndsByLoopOrStop) {
    struct Case {
        bool loop;
        bool endResult;
        bool playingAfter;
        int32_t claimAfter; // 0: the player's id
        size_t messages;
    };
    // A looping player returns true at the end, goes on playing and keeps its claim. One that does
    // not loop returns false, frees the node (-1) and sends one message.
    for (const Case& c : {Case{true, true, true, 0, 0}, Case{false, false, false, -1, 1}}) {
        SCOPED_TRACE(c.loop ? "loop" : "no loop");
        PosedBody own(PosedBody::Names(2));
        GestureBank local;
        local.Init(1, 1, nullptr);
        GestureSequence* sequence =
            MakeSequence(20, {PositionTrack(1, {{0, 0, 0, 0, 0}, {20, 20, 0, 0, 0}})}).release();
        local.ReplaceSequence(nullptr, sequence, false);
        GesturePlayer* player = local.ClaimPlayer(own.body.get(), sequence);
        ASSERT_NE(player, nullptr);
        RecordingListener listener;
        player->listener = &listener;
        player->SetLoop(c.loop);
        player->Start(1000);
        // Start(1000) leaves the previous tick at 999, so this update has 1 ms to play and reaches
        // time 0.02.
        EXPECT_TRUE(player->Update(1000)) << "the first update at the start tick moves on";
        EXPECT_FALSE(player->Update(1000)) << "same tick";
        EXPECT_FALSE(player->Update(900)) << "a tick from the past";
        EXPECT_TRUE(player->Update(1500));
        // 1 ms and then 500 ms at 0.02 give 0.02 + 10 = 10.02. The refused ticks 1000 and 900
        // added nothing and did not move the clock back.
        EXPECT_NEAR(own.Node(1).position.x, 10.02f, 1e-3f);
        EXPECT_EQ(own.Node(1).gestureClaim, player->id);

        // Another 500 ms bring the time to 20.02, just past the end at 20.
        EXPECT_EQ(player->Update(2000), c.endResult);
        EXPECT_EQ(player->IsPlaying(), c.playingAfter);
        EXPECT_EQ(own.Node(1).gestureClaim, c.claimAfter == 0 ? player->id : c.claimAfter);
        ASSERT_EQ(listener.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(listener.messages[0].id, GESTURE_MSG_STOPPED);
            EXPECT_EQ(listener.messages[0].p1, reinterpret_cast<MsgParam>(player));
            EXPECT_EQ(listener.messages[0].p2, 0);
        } else {
            // The time returns to exactly 0; the 0.02 beyond the end is not carried into the next
            // round.
            EXPECT_EQ(player->time, 0.0f) << "rewound";
        }
        // The listener was declared after the bank and is destroyed before it, so the player must
        // let go of the pointer first.
        player->listener = nullptr;
    }
}

// Markers at 10, 12 and 15 are crossed by steps of chosen size: two in one step, then none, then
// one with sounds off.
TEST_F(GesturePlayerTest, OnlyTheLastMarkerPassedInOneStepSounds) {
    RecordingSound sound;
    auto sequence = MakeSequence(20, {PositionTrack(1, {{0, 0, 0, 0, 0}, {20, 20, 0, 0, 0}})});
    SoundTable& table = SoundTable::Instance();
    sequence->soundMarkers = {{10, table.Register("gesture-test\\ten.wav")},
                              {12, table.Register("gesture-test\\twelve.wav")},
                              {15, table.Register("gesture-test\\fifteen.wav")}};
    GesturePlayer* player = Claim(std::move(sequence));
    player->Start(0);
    player->Seek(9);
    // A fixed step replaces the elapsed time: the update goes from 9 to 13 although only a tick or
    // so has passed. That crosses the markers at 10 and 12, and just the later one is heard.
    player->fixedStep = 4;
    EXPECT_TRUE(player->Update(1));
    EXPECT_EQ(sound.played, std::vector<std::string>{"gesture-test\\twelve.wav"});
    player->fixedStep = 1;
    EXPECT_TRUE(player->Update(2));
    EXPECT_EQ(sound.played.size(), 1u) << "nothing passed from 13 to 14";
    player->soundsEnabled = 0;
    EXPECT_TRUE(player->Update(3));
    EXPECT_EQ(sound.played.size(), 1u) << "the marker at 15 is passed silently";
    // Zero hands the player back to the clock.
    player->fixedStep = 0;
}

// A node's gestureClaim holds the id of the player that drives it, or -1 when free. Two players on
// the same body both want node 1, and the later one has to wait for the first to stop.
TEST_F(GesturePlayerTest, FirstClaimWinsUntilItsPlayerStops) {
    GesturePlayer* first = ClaimSlide();
    GesturePlayer* again = bank.ClaimPlayer(body.body.get(), first->sequence);
    EXPECT_EQ(again, first) << "same body and sequence: the same player";
    GesturePlayer* second =
        Claim(MakeSequence(20, {PositionTrack(1, {{0, -5, 0, 0, 0}, {20, -5, 0, 0, 0}})}));
    ASSERT_NE(second, first);
    EXPECT_NE(second->id, first->id);

    first->Start(0);
    second->Start(0);
    EXPECT_EQ(body.Node(1).gestureClaim, first->id);
    // The second player's time still runs on to 10.02 while it has no node to move; the steps
    // below start from there.
    second->Update(500);
    EXPECT_EQ(body.Node(1).position.x, 0.0f) << "the second player leaves the node alone";
    first->Update(500);
    EXPECT_NEAR(body.Node(1).position.x, 10.02f, 1e-3f);

    first->Stop();
    EXPECT_EQ(body.Node(1).gestureClaim, -1);
    // This update finds the node free and takes it, but leaves the position for the next update,
    // so the node does not jump.
    second->Update(600);
    EXPECT_EQ(body.Node(1).gestureClaim, second->id) << "claimed once free";
    EXPECT_NEAR(body.Node(1).position.x, 10.02f, 1e-3f) << "claiming samples nothing";
    // The time is 12.02 here and 14.02 after the next update. The fraction is 2 / 7.98, about
    // 0.251, so x goes from 10.02 to about 6.26 rather than straight to -5.
    const float from = second->time;
    second->Update(700);
    // From where the node stands toward the second gesture's next key.
    const float f = (second->time - from) / (20.0f - from);
    EXPECT_NEAR(body.Node(1).position.x, 10.02f + (-5.0f - 10.02f) * f, 1e-3f);
}

// The root's track runs along z from 0 to 10. With moveEnabled set, its step is reported in the
// body's motion, and moveFlag decides whether the root node moves too. With moveEnabled clear, the
// keys place the root like another node and motion stays zero.
TEST_F(GesturePlayerTest, RootMotionMovesTheBodyOnlyWithItsMoveFlag) {
    struct Case {
        uint8_t moveEnabled;
        uint8_t moveFlag;
        Vector3 motion;
        Vector3 rootPosition;
    };
    const Case cases[] = {
        {1, 0, Vector3(0, 0, 5), Vector3(0, 0, 0)},
        {1, 1, Vector3(0, 0, 5), Vector3(0, 0, 5)},
        {0, 1, Vector3(0, 0, 0), Vector3(0, 0, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.moveEnabled) << int(c.moveFlag));
        PosedBody local(PosedBody::Names(2));
        GestureBank localBank;
        localBank.Init(1, 1, nullptr);
        GestureSequence* sequence =
            MakeSequence(20, {PositionTrack(0, {{0, 0, 0, 0, 0}, {20, 0, 0, 10, 0}})}).release();
        localBank.ReplaceSequence(nullptr, sequence, false);
        GesturePlayer* player = localBank.ClaimPlayer(local.body.get(), sequence);
        player->moveEnabled = c.moveEnabled;
        local.body->moveFlag = c.moveFlag;
        player->Start(0);
        // Time 10 of 20 is halfway, so the step along z is 5 in each case.
        player->Update(499); // from tick -1: 500 ms, time 10
        EXPECT_NEAR(local.body->motion.z, c.motion.z, 1e-4f);
        EXPECT_NEAR(local.Node(0).position.z, c.rootPosition.z, 1e-4f);
        EXPECT_EQ(local.Node(0).position.x, 0.0f);
    }
}

// Half of a 90 degree turn is played with a constant scale of 2, then both the node's quaternion
// and its matrix are checked.
TEST_F(GesturePlayerTest, RotationsSlerpIntoTheLocalMatrixWithTheScale) {
    GestureTrack track;
    track.joint = 2;
    const float half = std::sqrt(0.5f);
    track.rotationKeys = {{0, 0, 0, 0, 1}, {20, 0, half, 0, half}}; // 90 degrees about y
    track.scaleKeys = {{0, 2, 2, 2, 0}, {20, 2, 2, 2, 0}};
    GesturePlayer* player = Claim(MakeSequence(20, {track}));
    player->Start(0);
    player->Update(499);
    const Quaternion& q = body.Node(2).rotation;
    // A quaternion holds half the angle: 45 degrees give sin and cos of 22.5 degrees, which is
    // 0.3926991 radians.
    EXPECT_NEAR(q.y, std::sin(0.3926991f), 1e-4f) << "45 degrees";
    EXPECT_NEAR(q.w, std::cos(0.3926991f), 1e-4f);
    const Matrix34& m = body.Node(2).local;
    // The matrix takes the full angle, 0.7853982 radians, times the scale: 2 * cos 45 is about
    // 1.414. The y axis is the axis of the turn, so its entry below is the scale alone.
    EXPECT_NEAR(m.m[0][0], 2 * std::cos(0.7853982f), 1e-4f);
    EXPECT_NEAR(m.m[1][1], 2.0f, 1e-4f);
}

// Start seeks to the sequence's own start and sets the key cursors without touching the node's
// position. SetTime also samples, and does so on a stopped player.
TEST_F(GesturePlayerTest, SeekAndSetTimePlaceWithoutPlaying) {
    auto sequence = MakeSequence(
        40, {PositionTrack(1, {{0, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {20, 20, 0, 0, 0}})});
    sequence->start = 10;
    sequence->end = 30;
    GesturePlayer* player = Claim(std::move(sequence));
    player->Start(100);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->time, 10.0f);
    EXPECT_EQ(player->end, 30.0f);
    // Time 10 falls on the second key, index 1. A track without keys of a kind has the cursor -1,
    // as for rotation below.
    EXPECT_EQ(body.Node(1).keyCursor[GESTURE_CURSOR_POSITION], 1);
    EXPECT_EQ(body.Node(1).keyCursor[GESTURE_CURSOR_ROTATION], -1);
    EXPECT_EQ(body.Node(1).position.x, 0.0f) << "a seek samples nothing";

    player->Stop();
    player->SetTime(15);
    EXPECT_EQ(player->time, 15.0f);
    // Halfway between the keys at 10 and 20. The value comes from those two keys and not from
    // where the node stood, which was 0.
    EXPECT_NEAR(body.Node(1).position.x, 15.0f, 1e-4f);
    EXPECT_EQ(body.Node(1).gestureClaim, -1) << "claims stay as they were";
}

// The speed field is in units per ms, while SetSpeed and GetSpeed use units per second and
// durations are in seconds.
TEST_F(GesturePlayerTest, SpeedAndDuration) {
    GesturePlayer* player = Claim(MakeSequence(40, {PositionTrack(1, {{0, 0, 0, 0, 0}})}));
    player->speed = 0;
    // With speed 0 there is no quotient to take, and the duration is given as 1.
    EXPECT_EQ(player->Duration(), 1.0f);
    // 40 units in 2 s are 40 / 2000 = 0.02 per ms.
    EXPECT_FLOAT_EQ(player->SetDuration(2.0f), 0.02f);
    EXPECT_FLOAT_EQ(player->Duration(), 2.0f);
    EXPECT_FLOAT_EQ(player->SetDuration(0.0f), 0.02f) << "unchanged";
    player->SetSpeed(30);
    EXPECT_FLOAT_EQ(player->speed, 0.03f);
    EXPECT_FLOAT_EQ(player->GetSpeed(), 30.0f);
    GesturePlayer unbound;
    EXPECT_EQ(unbound.Duration(), 0.0f);
}

// The members are static so that the functions can serve as hooks without an object. The log
// therefore outlives a test and is cleared before use.
struct CaptureLog {
    static inline std::vector<std::string> calls;
    static float FrameTime() { return 0.1f; }
    static void Start(int frames, const char* name) {
        calls.push_back("start " + std::to_string(frames) + " " + name);
    }
    static void SetCount(int frames) { calls.push_back("count " + std::to_string(frames)); }
};

TEST_F(GesturePlayerTest, CapturedPlaybackStepsOneFrameAndEndsTheCapture) {
    CaptureLog::calls.clear();
    GesturePlayer* player = ClaimSlide();
    // A looping player returns true at its end, so the while loop below would never finish.
    player->SetLoop(false);
    player->CaptureFrames(9999, nullptr);
    EXPECT_EQ(player->fixedStep, 0.0f) << "no capture without the application";

    SetGestureCaptureHooks({CaptureLog::FrameTime, CaptureLog::Start, CaptureLog::SetCount});
    // The null name appears in the log as "test": the player supplies a name of its own.
    player->CaptureFrames(9999, nullptr);
    EXPECT_FLOAT_EQ(player->fixedStep, 2.0f) << "0.1 s of animation at 0.02 per ms";
    player->Start(50);
    EXPECT_TRUE(player->Update(50));
    EXPECT_TRUE(player->Update(50)) << "fixed steps do not wait for the clock";
    EXPECT_FLOAT_EQ(player->time, 4.0f);
    while (player->Update(50)) {
    }
    EXPECT_EQ(player->fixedStep, 0.0f);
    EXPECT_EQ(CaptureLog::calls, (std::vector<std::string>{"start 9999 test", "count 2"}));
    // The hooks are global; taking them out keeps later tests from starting a capture.
    SetGestureCaptureHooks({});
}

class RecordingApplier final : public GestureWeightApplier {
  public:
    void ApplyWeightCurves(GestureSequence&, float previousTime, float currentTime) override {
        spans.emplace_back(previousTime, currentTime);
    }
    std::vector<std::pair<float, float>> spans;
};

// The applier is called with the time before and after each step, and only for a sequence that has
// curves.
TEST_F(GesturePlayerTest, WeightCurvesAreAppliedOverEachStep) {
    RecordingApplier applier;
    bank.weightApplier = &applier;
    GesturePlayer* slide = ClaimSlide();
    slide->Start(0);
    slide->Update(99);
    EXPECT_TRUE(applier.spans.empty()) << "a sequence without curves";

    // Joint 2 keeps this player clear of node 1, which the slide has claimed.
    auto sequence = MakeSequence(20, {PositionTrack(2, {{0, 0, 0, 0, 0}, {20, 1, 0, 0, 0}})});
    sequence->curves.resize(1);
    GesturePlayer* curved = Claim(std::move(sequence));
    curved->Start(0);
    curved->Update(99);
    curved->Update(199);
    ASSERT_EQ(applier.spans.size(), 2u);
    EXPECT_FLOAT_EQ(applier.spans[0].first, 0.0f);
    EXPECT_FLOAT_EQ(applier.spans[0].second, 2.0f);
    EXPECT_FLOAT_EQ(applier.spans[1].first, 2.0f);
    EXPECT_FLOAT_EQ(applier.spans[1].second, 4.0f);
    // The applier is local to the test and dies before the fixture's bank, which must not keep its
    // address.
    bank.weightApplier = nullptr;
}

} // namespace
