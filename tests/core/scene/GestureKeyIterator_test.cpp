// Walking one joint's keys from the sequence start, index checks at both ends, and the walk
// ending with its sequence.
#include "core/scene/GestureKeyIterator.h"

#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Supplies a sequence that starts at 10 with one filled track, so that skipping keys and shifting
// times both show in the results.
class GestureKeyIteratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sequence = std::make_unique<GestureSequence>();
        sequence->start = 10;
        sequence->end = 20;
        // The filled track has index 1 but joint 3, so selecting 3 works only if the lookup goes
        // by joint.
        sequence->tracks.resize(2);
        sequence->tracks[1].joint = 3;
        sequence->tracks[1].positionKeys = {{0, 1, 0, 0, 0}, {10, 2, 0, 0, 0}, {20, 3, 0, 0, 7}};
        const float s = std::sqrt(0.5f);
        sequence->tracks[1].rotationKeys = {{10, 0, s, 0, s}};
        player.sequence = sequence.get();
    }

    std::unique_ptr<GestureSequence> sequence;
    GesturePlayer player;
};

TEST_F(GestureKeyIteratorTest, KeysBeforeTheStartAreSkipped) {
    // The selection is kept outside the player: the calls below take only a key index and read the
    // track chosen here, so selecting has to come first.
    ASSERT_TRUE(SelectGestureTrack(&player, 3));
    ASSERT_EQ(GesturePositionKeyCount(), 2);
    // Times count from the sequence start: the keys at 10 and 20 are given as 0 and 10.
    EXPECT_EQ(GesturePositionKeyTime(0), 0.0f);
    EXPECT_EQ(GesturePositionKeyTime(1), 10.0f);
    float value[4];
    GesturePositionKeyValue(value, 0);
    EXPECT_EQ(value[0], 2.0f);
    GesturePositionKeyValue(value, 1);
    EXPECT_EQ(value[0], 3.0f);
    EXPECT_EQ(value[3], 7.0f);

    ASSERT_EQ(GestureRotationKeyCount(), 1);
    AxisAngle rotation;
    GestureRotationKeyValue(rotation, 0);
    EXPECT_NEAR(rotation.y, 1.0f, 1e-5f);
    // The w of √0.5 is the cosine of half the angle, so the angle is twice 45 degrees, or π/2.
    EXPECT_NEAR(rotation.angle, 1.5707963f, 1e-4f);
}

TEST_F(GestureKeyIteratorTest, IndicesOutOfRangeAtEitherEndGiveDefaults) {
    ASSERT_TRUE(SelectGestureTrack(&player, 3));
    // With two position keys, -1 and 2 are the nearest bad indices. INT32_MAX would overflow if
    // skipped keys were added before the check.
    for (int32_t i : {-1, 2, 1000, INT32_MAX}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GesturePositionKeyTime(i), 0.0f);
        // Filled with 9 to show that the defaults are really written.
        float value[4] = {9, 9, 9, 9};
        GesturePositionKeyValue(value, i);
        EXPECT_EQ(value[0] + value[1] + value[2] + value[3], 0.0f);
        AxisAngle rotation{9, 9, 9, 9};
        GestureRotationKeyValue(rotation, i);
        EXPECT_EQ(rotation.x, 1.0f);
        EXPECT_EQ(rotation.angle, 0.0f);
    }
}

TEST_F(GestureKeyIteratorTest, NoTrackAndADeletedSequenceEndTheWalk) {
    EXPECT_FALSE(SelectGestureTrack(&player, 7));
    EXPECT_EQ(GesturePositionKeyCount(), 0);
    EXPECT_FALSE(SelectGestureTrack(nullptr, 3));

    ASSERT_TRUE(SelectGestureTrack(&player, 3));
    // Deleting the sequence must end the walk by itself, without a new selection, or the calls
    // below would read freed tracks.
    sequence.reset();
    EXPECT_EQ(GesturePositionKeyCount(), 0);
    EXPECT_EQ(GestureRotationKeyTime(0), 0.0f);
    AxisAngle rotation;
    GestureRotationKeyValue(rotation, 0);
    EXPECT_EQ(rotation.x, 1.0f);
}

} // namespace
