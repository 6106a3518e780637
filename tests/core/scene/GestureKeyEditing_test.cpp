// Sorted key insertion, moving and copying tracks, key reduction and retiming a sequence.
#include "core/scene/GestureTrack.h"

#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Reduces a key list to its times, so one comparison shows which keys are left and in what order.
std::vector<float> Times(const std::vector<GestureKey>& keys) {
    std::vector<float> times;
    for (const GestureKey& key : keys) {
        times.push_back(key.time);
    }
    return times;
}

// Runs each case through position and rotation insertion alike, since both must sort and replace
// in the same way.
TEST(GestureKeyEditing, InsertionKeepsTimeOrderAndReplacesAnEqualTime) {
    struct Case {
        const char* what;
        float time;
        std::vector<float> times;
        float valueAt1; // x of the key at index 1 afterwards
    };
    // The new key carries 99. Inserted at -5 it pushes the key of time 0 to index 1; at 15 or 30
    // index 1 still holds time 10; at 10 it takes that key's place and the count stays at three.
    const Case cases[] = {
        {"before every key", -5, {-5, 0, 10, 20}, 0},
        {"between", 15, {0, 10, 15, 20}, 10},
        {"after every key", 30, {0, 10, 20, 30}, 10},
        {"an equal time replaces", 10, {0, 10, 20}, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GestureTrack track;
        // Each starting key has x equal to its time, so a key that moved to another index can
        // still be recognised by its value.
        for (float t : {0.0f, 10.0f, 20.0f}) {
            track.InsertPositionKey(t, 0, 0, 0, t);
            track.InsertKey(Quaternion{t, 0, 0, 1}, t);
        }
        track.InsertPositionKey(99, 1, 2, 3, c.time);
        track.InsertKey(Quaternion{99, 0, 0, 1}, c.time);
        EXPECT_EQ(Times(track.positionKeys), c.times);
        EXPECT_EQ(Times(track.rotationKeys), c.times);
        // An old key must still have x equal to its time, while the replaced one must show 99.
        // Checking x catches an insertion that sorts the times but mixes up the values.
        EXPECT_EQ(track.positionKeys[1].x, c.valueAt1 == 99 ? 99 : track.positionKeys[1].time);
        EXPECT_EQ(track.rotationKeys[1].x, c.valueAt1 == 99 ? 99 : track.rotationKeys[1].time);
    }
}

TEST(GestureKeyEditing, MoveAndCopyTakeTheKeys) {
    GestureTrack source;
    source.joint = 4;
    source.InsertKey(Quaternion{0, 0, 0, 1}, 0);
    source.InsertPositionKey(1, 2, 3, 0, 0);
    source.scaleKeys = {{0, 1, 1, 1, 0}};
    source.weightKeys = {{0, 0.5f, 0, 0, 0}};

    GestureTrack copy;
    // The target starts with a weight key of its own, so a count of zero after copying shows that
    // the old list is emptied and not just left alone.
    copy.weightKeys = {{3, 1, 0, 0, 0}};
    copy.CopyFrom(source);
    EXPECT_EQ(copy.joint, 4);
    EXPECT_EQ(copy.RotationKeyCount(), 1);
    EXPECT_EQ(copy.PositionKeyCount(), 1);
    EXPECT_EQ(copy.ScaleKeyCount(), 1);
    EXPECT_EQ(copy.WeightKeyCount(), 0) << "weight keys are not copied";
    EXPECT_EQ(source.RotationKeyCount(), 1);

    GestureTrack moved;
    // Moving, unlike copying, takes the weight keys along and leaves the source without keys.
    source.MoveTo(moved);
    EXPECT_EQ(moved.joint, 4);
    EXPECT_EQ(moved.PositionKeyCount(), 1);
    EXPECT_EQ(moved.WeightKeyCount(), 1);
    // Counts cannot be negative, so a sum of zero means that each of the four lists is empty.
    EXPECT_EQ(source.RotationKeyCount() + source.PositionKeyCount() + source.ScaleKeyCount() +
                  source.WeightKeyCount(),
              0);
}

// A middle key is compared with the straight line from the last kept key to the key after it, and
// goes if it lies within the tolerance. First and last keys stay.
TEST(GestureKeyEditing, PositionReductionDropsWhatTheLineReproduces) {
    struct Case {
        const char* what;
        std::vector<GestureKey> keys;
        std::vector<float> kept;
    };
    // In the second case the line gives y = 0 at time 10, so 0.6 exceeds the tolerance of 0.5 and
    // stays, while 0.4 goes. In the last case 5 and 10 lie on the line from 0, but at 15 the line
    // to the final key gives 0 instead of 15, so that key stays.
    const Case cases[] = {
        {"collinear", {{0, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {20, 20, 0, 0, 0}}, {0, 20}},
        {"0.6 off the line",
         {{0, 0, 0, 0, 0}, {10, 10, 0.6f, 0, 0}, {20, 20, 0, 0, 0}},
         {0, 10, 20}},
        {"0.4 off the line", {{0, 0, 0, 0, 0}, {10, 10, 0.4f, 0, 0}, {20, 20, 0, 0, 0}}, {0, 20}},
        {"not after the kept key", {{0, 0, 0, 0, 0}, {0, 50, 0, 0, 0}, {20, 20, 0, 0, 0}}, {0, 20}},
        {"going back in time", {{10, 0, 0, 0, 0}, {5, 50, 0, 0, 0}, {20, 20, 0, 0, 0}}, {10, 20}},
        {"three keys at one time", {{5, 0, 0, 0, 0}, {5, 1, 0, 0, 0}, {5, 2, 0, 0, 0}}, {5, 5}},
        {"the next key at the kept key's time",
         {{0, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {0, 20, 0, 0, 0}},
         {0, 10, 0}},
        {"two keys", {{0, 0, 0, 0, 0}, {0, 9, 0, 0, 0}}, {0, 0}},
        {"a run of collinear keys",
         {{0, 0, 0, 0, 0}, {5, 5, 0, 0, 0}, {10, 10, 0, 0, 0}, {15, 15, 0, 0, 0}, {20, 0, 0, 0, 0}},
         {0, 15, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GestureTrack track;
        track.positionKeys = c.keys;
        ReducePositionKeys(track, 0.5f);
        EXPECT_EQ(Times(track.positionKeys), c.kept);
        for (const GestureKey& key : track.positionKeys) {
            // Keys at equal times make the time span zero, and dividing by it could leave NaN in a
            // key.
            EXPECT_FALSE(std::isnan(key.x));
        }
    }
}

TEST(GestureKeyEditing, RotationReductionComparesByTheDotProduct) {
    // Sine and cosine of 45 degrees. A quaternion holds half the angle, so {0, s, 0, s} is a
    // quarter turn about y.
    const float s = std::sqrt(0.5f);
    const GestureKey identity{0, 0, 0, 0, 1};
    struct Case {
        const char* what;
        std::vector<GestureKey> keys;
        std::vector<float> kept;
    };
    // The first middle key is an eighth of a turn (0.3926991 is half of 45 degrees), just what the
    // slerp gives halfway, so it goes. The second turns about x instead; its dot product with the
    // slerp is about 0.65, so it stays.
    const Case cases[] = {
        {"halfway on the arc",
         {identity, {10, 0, std::sin(0.3926991f), 0, std::cos(0.3926991f)}, {20, 0, s, 0, s}},
         {0, 20}},
        {"off the arc", {identity, {10, s, 0, 0, s}, {20, 0, s, 0, s}}, {0, 10, 20}},
        // The same rotation, but the dot product is -1: the key stays.
        {"a sign-flipped middle key", {identity, {10, 0, 0, 0, -1}, {20, 0, 0, 0, 1}}, {0, 10, 20}},
        // The slerp takes the short way to the flipped end and lands on the middle key.
        {"a sign-flipped last key", {identity, {10, 0, 0, 0, 1}, {20, 0, 0, 0, -1}}, {0, 20}},
        {"equal times", {identity, {0, s, 0, 0, s}, {0, 0, s, 0, s}}, {0, 0}},
        {"two keys", {identity, {10, s, 0, 0, s}}, {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GestureTrack track;
        track.rotationKeys = c.keys;
        // This limit is a least dot product, so a larger value keeps more keys, the reverse of the
        // position tolerance. 0.99999 allows a difference of about half a degree.
        ReduceRotationKeys(track, 0.99999f);
        EXPECT_EQ(Times(track.rotationKeys), c.kept);
    }
}

// Going from 40 to 20 halves the key times and the player's time, end and speed. The span divided
// by the speed stays 2000 (40 / 0.02 and 20 / 0.01), so playing takes as long as before.
TEST(GestureKeyEditing, RetimeScalesKeysAndThePlayerButNotMarkers) {
    GestureSequence sequence;
    sequence.length = 40;
    sequence.end = 40;
    sequence.tracks.resize(1);
    GestureTrack& track = sequence.tracks[0];
    track.rotationKeys = {{0, 0, 0, 0, 1}, {40, 0, 0, 0, 1}};
    track.positionKeys = {{10, 0, 0, 0, 0}};
    track.scaleKeys = {{30, 1, 1, 1, 0}};
    sequence.soundMarkers = {{20, 0}};
    GesturePlayer player;
    player.speed = 0.02f;
    player.time = 8;
    player.end = 40;

    sequence.Retime(&player, 20);
    EXPECT_FLOAT_EQ(sequence.length, 20);
    EXPECT_FLOAT_EQ(sequence.end, 20);
    EXPECT_EQ(Times(track.rotationKeys), (std::vector<float>{0, 20}));
    EXPECT_EQ(Times(track.positionKeys), std::vector<float>{5});
    EXPECT_EQ(Times(track.scaleKeys), std::vector<float>{15});
    EXPECT_FLOAT_EQ(sequence.soundMarkers[0].time, 20);
    EXPECT_FLOAT_EQ(player.speed, 0.01f);
    EXPECT_FLOAT_EQ(player.time, 4);
    EXPECT_FLOAT_EQ(player.end, 20);

    // Start and end are now both 20. A span of zero has no scale factor to 100, so Retime must
    // return without dividing by it.
    sequence.start = sequence.end;
    sequence.Retime(&player, 100);
    EXPECT_FLOAT_EQ(sequence.length, 20) << "an empty span is left alone";
}

} // namespace
