// Playing the slots from the digit keys, the stand-up gesture before them, recorded playbacks,
// and the ground the avatar is kept on.
#include "tests/anim/KeyFramerFixture.h"

#include "avatar/TulkaManager.h"
#include "core/scene/BodyNode.h"

using namespace keyframer_fixture;

namespace {

constexpr unsigned ALT = KEYFRAMER_ALT_FLAG;

TEST_F(KeyFramerTest, DigitsPlayAndStopTheirSlots) {
    KeyFramer* keyframer = MakeBound({0, 8, 9, 10});
    ASSERT_NE(keyframer, nullptr);
    const struct {
        unsigned key;
        int slot;
    } cases[] = {{'1', 0}, {'9', 8}, {'0', 9}};
    for (const auto& c : cases) {
        keyframer->OnKeyUp(c.key, 1, 0);
        EXPECT_TRUE(Slot(keyframer, c.slot)->IsPlaying()) << c.key;
        // Another digit stops every slot before its own starts.
        for (int other = 0; other < KEYFRAMER_SLOTS; ++other) {
            EXPECT_EQ(Slot(keyframer, other)->IsPlaying(), other == c.slot) << other;
        }
    }
    // The same digit again only stops it; once more starts it.
    keyframer->OnKeyUp('0', 1, 0);
    EXPECT_FALSE(Slot(keyframer, 9)->IsPlaying());
    keyframer->OnKeyUp('0', 1, 0);
    EXPECT_TRUE(Slot(keyframer, 9)->IsPlaying());
    // Slots 10 and 11 have no key; the builder's close-up turns the digits off.
    keyframer->keysEnabled = 0;
    keyframer->OnKeyUp('1', 1, 0);
    EXPECT_FALSE(Slot(keyframer, 0)->IsPlaying());
    EXPECT_TRUE(Slot(keyframer, 9)->IsPlaying());
}

TEST_F(KeyFramerTest, NothingPlaysWithoutABody) {
    KeyFramer* keyframer = MakeBound({0});
    ASSERT_NE(keyframer, nullptr);
    keyframer->Reset(avatar.get());
    EXPECT_FALSE(keyframer->IsBound());
    keyframer->OnKeyUp('1', 1, 0);
    keyframer->PlaySlot(0);
    keyframer->PlaySlot(12);
    EXPECT_FALSE(Slot(keyframer, 0)->IsPlaying());
    keyframer->Update(100);
}

TEST_F(KeyFramerTest, AltRecordsOnePlaybackWithoutLooping) {
    KeyFramer* keyframer = MakeBound({2});
    ASSERT_NE(keyframer, nullptr);
    keyframer->OnKeyUp('3', 1, ALT);
    EXPECT_TRUE(Slot(keyframer, 2)->IsPlaying());
    EXPECT_FALSE(Slot(keyframer, 2)->IsLooping());
    EXPECT_EQ(Captures().starts, std::vector<int>{KEYFRAMER_CAPTURE_FRAMES});
    EXPECT_EQ(keyframer->recordNext, 0);
    // Stopping with ALT held records nothing and keeps the wish for the next start.
    keyframer->OnKeyUp('3', 1, ALT);
    EXPECT_EQ(keyframer->recordNext, 1);
    keyframer->OnKeyUp('3', 1, 0);
    EXPECT_EQ(Captures().starts.size(), 1u);
}

TEST_F(KeyFramerTest, StandUpPlaysBeforeTheSlot) {
    KeyFramer* keyframer = MakeBound({4}, "StandUp,standup.OrX\n");
    ASSERT_NE(keyframer, nullptr);
    ASSERT_NE(WorldBank(), nullptr);
    EXPECT_EQ(WorldBank()->loaded, std::vector<std::string>{"data\\standup.OrX"});
    GesturePlayer* standUp = WorldBank()->Player(0);
    keyframer->OnKeyUp('5', 1, ALT);
    EXPECT_TRUE(standUp->IsPlaying());
    EXPECT_FALSE(standUp->IsLooping());
    EXPECT_FALSE(Slot(keyframer, 4)->IsPlaying());
    EXPECT_TRUE(Captures().starts.empty());
    // The slot starts, recorded, once the stand-up gesture tells it stopped.
    standUp->Stop();
    EXPECT_TRUE(Slot(keyframer, 4)->IsPlaying());
    EXPECT_FALSE(Slot(keyframer, 4)->IsLooping());
    EXPECT_EQ(Captures().starts, std::vector<int>{KEYFRAMER_CAPTURE_FRAMES});
    EXPECT_EQ(keyframer->recordNext, 0);
    // Space stops the slots and stands the avatar up; nothing is queued behind it.
    keyframer->OnKeyUp(' ', 1, 0);
    EXPECT_FALSE(Slot(keyframer, 4)->IsPlaying());
    EXPECT_TRUE(standUp->IsPlaying());
    standUp->Stop();
    EXPECT_FALSE(Slot(keyframer, 4)->IsPlaying());
}

TEST_F(KeyFramerTest, BindingReplacesTheIdleAndStandUpGestures) {
    KeyFramer* keyframer = Make("Attente,idle.OrX\nStandUp,standup.OrX\n");
    ASSERT_NE(keyframer, nullptr);
    keyframer->BindAvatar(avatar.get());
    keyframer->BindAvatar(avatar.get());
    EXPECT_EQ(WorldBank()->loaded.size(), 4u);
    // The first pair was given back to the world's bank before the second was loaded.
    int bound = 0;
    for (int i = 0; i < WorldBank()->PlayerCount(); ++i) {
        bound += WorldBank()->Player(i)->body ? 1 : 0;
    }
    EXPECT_EQ(bound, 2);
    keyframer->BindAvatar(nullptr);
    EXPECT_FALSE(keyframer->IsBound());
}

TEST_F(KeyFramerTest, KeepsTheLowestPointOnTheGroundOutsideEditing) {
    KeyFramer* keyframer = MakeBound({});
    ASSERT_NE(keyframer, nullptr);
    BodyNode& centre = *avatar->FindNode("center");
    // The lowest vertex hangs 95 below the centre, placed at 50: lifted by 45, and then no more.
    keyframer->Update(10);
    EXPECT_FLOAT_EQ(centre.position.y, 95.0f);
    keyframer->Update(20);
    EXPECT_FLOAT_EQ(centre.position.y, 95.0f);
    // A body above the ground stays there.
    centre.position.y = 120.0f;
    keyframer->Update(30);
    EXPECT_FLOAT_EQ(centre.position.y, 120.0f);
    // While editing the pose is the user's.
    OpenMenuWindow(keyframer, 0x51);
    centre.position.y = 0.0f;
    keyframer->Update(40);
    EXPECT_FLOAT_EQ(centre.position.y, 0.0f);
}

TEST_F(KeyFramerTest, ApplyPosePutsTheRootBackAfterARebuild) {
    KeyFramer* keyframer = MakeBound({});
    ASSERT_NE(keyframer, nullptr);
    keyframer->Update(10);
    BodyNode& centre = *avatar->FindNode("center");
    keyframer->Reset(avatar.get());
    centre.position.y = 50.0f; // the rebuilt mesh starts at its pivot
    keyframer->BindAvatar(avatar.get());
    keyframer->ApplyPose();
    EXPECT_FLOAT_EQ(centre.position.y, 95.0f);
}

TEST_F(KeyFramerTest, ExportSeesOnlySlotsThatHoldAGesture) {
    KeyFramer* keyframer = MakeBound({1, 11});
    ASSERT_NE(keyframer, nullptr);
    GesturePlayer* const* slots = keyframer->GestureSlots();
    for (int slot = 0; slot < KEYFRAMER_SLOTS; ++slot) {
        EXPECT_EQ(slots[slot], slot == 1 || slot == 11 ? Slot(keyframer, slot) : nullptr) << slot;
    }
}

TEST_F(KeyFramerTest, PresetManagerDrivesTheSlotsWeights) {
    KeyFramer* keyframer = Make();
    ASSERT_NE(keyframer, nullptr);
    TulkaManager manager(&root);
    keyframer->SetPresetManager(&manager);
    EXPECT_EQ(keyframer->Bank()->weightApplier, &manager);
}

} // namespace

namespace {

TEST_F(KeyFramerTest, ASlotWaitingForTheStandUpIsDroppedWithTheBody) {
    KeyFramer* keyframer = MakeBound({4}, "StandUp,standup.OrX\n");
    ASSERT_NE(keyframer, nullptr);
    GesturePlayer* standUp = WorldBank()->Player(0);
    keyframer->OnKeyUp('5', 1, 0);
    keyframer->Reset(avatar.get());
    standUp->Stop(); // as the world frees the players of a removed body
    EXPECT_FALSE(Slot(keyframer, 4)->IsPlaying());
    // Once the keyframer is gone the stand-up gesture reports to nobody.
    root.DeleteAll();
    EXPECT_EQ(standUp->listener, nullptr);
}

} // namespace
