// The bank: player ids, claiming, loading by extension with shared 3DS sequences, replacing and
// removing sequences, freeing players, updating, and the world's own bank.
#include "core/scene/GestureBank.h"

#include "../TempFolder.h"
#include "GestureFixture.h"
#include "core/scene/GestureHooks.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace gesture_fixture;

// Stands in for the 3DS keyframe importer: one track on member 1, none for a "missing" file.
struct FakeImporter {
    // Static because the importer is installed as a plain function without an object. The recorded
    // paths let a test count how often a file was really imported.
    static inline std::vector<std::string> imports;
    static GestureSequence* Import(const std::string& path, EngineObject*) {
        imports.push_back(path);
        if (path.find("missing") != std::string::npos) {
            return nullptr;
        }
        // The caller becomes the owner of the sequence.
        return MakeSequence(20, {PositionTrack(1, {{0, 0, 0, 0, 0}, {20, 20, 0, 0, 0}})}).release();
    }
};

class GestureBankTest : public ::testing::Test {
  protected:
    GestureBankTest() : a(PosedBody::Names(3)), b(PosedBody::Names(3)) {
        // The first count is for sequence slots, the second for players; this bank has no world.
        bank.Init(3, 3, nullptr);
        FakeImporter::imports.clear();
        SetGestureAnimationImporter(FakeImporter::Import);
    }
    // The importer is a global hook, so it is removed again to keep the fake out of other tests.
    ~GestureBankTest() override { SetGestureAnimationImporter(nullptr); }

    // Makes a sequence and puts it in a free slot, which is what a null old sequence asks for. The
    // bank owns it from then on.
    GestureSequence* Held(float end) {
        GestureSequence* sequence =
            MakeSequence(end, {PositionTrack(1, {{0, 0, 0, 0, 0}})}).release();
        EXPECT_TRUE(bank.ReplaceSequence(nullptr, sequence, false));
        return sequence;
    }

    PosedBody a;
    PosedBody b;
    // Declared after the bodies so that it is destroyed first, while the bodies its players are
    // bound to still exist.
    GestureBank bank;
};

TEST_F(GestureBankTest, EachBankHasItsOwnIdBase) {
    GestureBank other;
    other.Init(1, 2, nullptr);
    for (int i = 0; i < 2; ++i) {
        // The low 16 bits are the player's number within its bank. The rest comes from a base that
        // moves on by one step per bank, so node claims from two banks cannot be confused.
        EXPECT_EQ(other.Player(i)->id & 0xFFFF, i);
        EXPECT_EQ(other.Player(i)->bank, &other);
    }
    EXPECT_EQ(static_cast<uint32_t>(other.Player(0)->id - bank.Player(0)->id),
              GESTURE_BANK_ID_STEP);
    const GesturePlayer& p = *other.Player(1);
    EXPECT_EQ(p.loop, 1);
    EXPECT_EQ(p.soundsEnabled, 1);
    EXPECT_EQ(p.speed, 0.0f);
    EXPECT_EQ(p.soundCursor, -1);
    EXPECT_EQ(other.Player(2), nullptr);
}

TEST_F(GestureBankTest, ClaimingReusesTheSamePairAndStopsWhenFull) {
    GestureSequence* sequence = Held(20);
    // Set before claiming, because ClaimPlayer copies the sequence's start into the player's time,
    // and its end likewise.
    sequence->start = 3;
    GesturePlayer* first = bank.ClaimPlayer(a.body.get(), sequence);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->time, 3.0f);
    EXPECT_EQ(first->end, 20.0f);
    EXPECT_FLOAT_EQ(first->speed, GESTURE_DEFAULT_SPEED);
    // The same body and sequence return the player already bound. The next two pairs take the
    // other two players, so a fourth pair gets null.
    EXPECT_EQ(bank.ClaimPlayer(a.body.get(), sequence), first);
    EXPECT_NE(bank.ClaimPlayer(b.body.get(), sequence), first);
    EXPECT_NE(bank.ClaimPlayer(b.body.get(), Held(5)), nullptr);
    EXPECT_EQ(bank.ClaimPlayer(a.body.get(), Held(6)), nullptr) << "every player is bound";
    EXPECT_EQ(bank.ClaimPlayer(nullptr, sequence), nullptr);
}

TEST_F(GestureBankTest, ThreeDsSequencesAreSharedByFileNameUntilTheirLastPlayerGoes) {
    GesturePlayer* pa = bank.LoadFile(a.body.get(), "anims\\walk.3ds");
    // Another folder and another case, yet the same sequence: the match uses the bare file name
    // and ignores case, so the importer runs only once.
    GesturePlayer* pb = bank.LoadFile(b.body.get(), "other\\WALK.3DS");
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_NE(pa, pb);
    EXPECT_EQ(pa->sequence, pb->sequence);
    EXPECT_EQ(FakeImporter::imports, std::vector<std::string>{"anims\\walk.3ds"});
    EXPECT_EQ(pa->sequence->name, "walk.3ds");
    const int slot = bank.FindSequenceSlot(pa->sequence);
    ASSERT_GE(slot, 0);

    bank.FreePlayer(pa);
    EXPECT_EQ(pa->sequence, nullptr);
    EXPECT_EQ(pa->body, nullptr);
    EXPECT_NE(bank.Sequence(slot), nullptr) << "still used by the other player";
    // Frees the last player of the sequence, and only then is its slot emptied.
    bank.FreePlayersOfBody(b.body.get());
    EXPECT_EQ(bank.Sequence(slot), nullptr);

    EXPECT_EQ(bank.LoadFile(a.body.get(), "walk.bvh"), nullptr);
    EXPECT_EQ(bank.LoadFile(a.body.get(), "missing.3ds"), nullptr);
    GesturePlayer stranger;
    // Gives the stranger a valid id, to show that an equal id is not enough for the bank to act on
    // it.
    stranger.id = pb->id;
    bank.FreePlayer(&stranger); // not one of the bank's: nothing happens
}

TEST_F(GestureBankTest, GestureFilesTakeAFreePlayerAndSlot) {
    TempFolder folder;
    const std::string path = folder.path + "\\wave.OrX";
    ASSERT_TRUE(WriteBytes(folder.File("wave.OrX"),
                           "[TYPE]\nORVIDAL\n[Sequence]\nLength,10\nNbMembers,1\n[Member0]\n"
                           "Name,m2\nPositions,1\n0,1,2,3\n"));
    // Five rounds against three players and three slots: if freeing leaked either one, the fourth
    // round would fail.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        GesturePlayer* player = bank.LoadFile(a.body.get(), path);
        ASSERT_NE(player, nullptr) << "freed players are reused";
        ASSERT_NE(player->sequence, nullptr);
        EXPECT_EQ(player->body, a.body.get());
        EXPECT_GE(bank.FindSequenceSlot(player->sequence), 0);
        // The file names its member "m2", which is resolved to node 2 of the body being loaded
        // for.
        EXPECT_EQ(player->sequence->tracks[0].joint, 2);
        bank.FreePlayer(player);
    }
    for (int i = 0; i < bank.SequenceCapacity(); ++i) {
        EXPECT_EQ(bank.Sequence(i), nullptr);
    }
    EXPECT_EQ(bank.LoadFile(a.body.get(), folder.path + "\\absent.orx"), nullptr);
    EXPECT_EQ(bank.Player(0)->body, nullptr) << "a failed read unbinds the player";
}

TEST_F(GestureBankTest, ReloadingASlotMovesItsPlayersAndKeepsItOnFailure) {
    GestureSequence* first = bank.LoadAnimation(a.body.get(), "run.3ds", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bank.Sequence(1), first);
    GesturePlayer* player = bank.ClaimPlayer(a.body.get(), first);
    GestureSequence* second = bank.LoadAnimation(a.body.get(), "sprint.3ds", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bank.Sequence(1), second);
    EXPECT_EQ(player->sequence, second);

    // The new file has to be read before the old sequence is given up, so a failed import leaves
    // the slot and its player as they were.
    EXPECT_EQ(bank.LoadAnimation(a.body.get(), "missing.3ds", 1), nullptr);
    EXPECT_EQ(bank.Sequence(1), second) << "the old sequence stays with its players";
    EXPECT_EQ(player->sequence, second);
    // Slots run from 0 to 2, so 3 and -2 are refused although the file itself would import.
    EXPECT_EQ(bank.LoadAnimation(a.body.get(), "run.3ds", 3), nullptr);
    EXPECT_EQ(bank.LoadAnimation(a.body.get(), "run.3ds", -2), nullptr);
}

TEST_F(GestureBankTest, RemovingASequenceStopsItsPlayersAndReleasesTheirNodes) {
    GestureSequence* sequence = Held(20);
    GesturePlayer* player = bank.ClaimPlayer(a.body.get(), sequence);
    RecordingListener listener;
    player->listener = &listener;
    player->Start(0);
    // Starting marks the animated node with the player's id. Removal must set it back to -1, or
    // other players would find the node taken.
    EXPECT_EQ(a.Node(1).gestureClaim, player->id);
    EXPECT_TRUE(bank.RemoveSequence(sequence));
    EXPECT_EQ(player->sequence, nullptr);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(a.Node(1).gestureClaim, -1);
    // The listener hears exactly one message over the whole start and removal.
    EXPECT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(bank.FindSequenceSlot(sequence), -1);
    GestureSequence stranger;
    EXPECT_FALSE(bank.RemoveSequence(&stranger));
    // The listener is a local and dies before the bank, so the player must let go of it here.
    player->listener = nullptr;
}

TEST_F(GestureBankTest, ReplacingASequenceKeepsOneSlotAndMovesThePlayers) {
    GestureSequence* old = Held(10);
    EXPECT_EQ(bank.FindSequenceSlot(old), 0);
    // Occupies slot 1, so finding the replacement in slot 0 shows that it took over the old place
    // and not the next free one.
    Held(11);
    GesturePlayer* player = bank.ClaimPlayer(a.body.get(), old);
    GestureSequence* replacement = MakeSequence(12, {}).release();
    EXPECT_TRUE(bank.ReplaceSequence(old, replacement, true));
    EXPECT_EQ(bank.Sequence(0), replacement);
    EXPECT_EQ(player->sequence, replacement);

    GestureSequence* third = Held(13);
    EXPECT_EQ(bank.FindSequenceSlot(third), 2);
    GestureSequence* overflow = MakeSequence(14, {}).release();
    EXPECT_FALSE(bank.ReplaceSequence(nullptr, overflow, false)) << "no free slot";
    // A refused sequence is not taken over by the bank, so it is still the test's to delete.
    delete overflow;
}

TEST_F(GestureBankTest, PlayersSharingASequenceOutsideTheSlotsFreeItOnce) {
    GestureSequence* loose = MakeSequence(20, {PositionTrack(1, {{0, 0, 0, 0, 0}})}).release();
    ASSERT_NE(bank.ClaimPlayer(a.body.get(), loose), nullptr);
    ASSERT_NE(bank.ClaimPlayer(b.body.get(), loose), nullptr);
    // The sequence sits in no slot and is reached only through two players. Clear has to unbind
    // both and delete it once; a second delete would show as heap damage rather than as a failed
    // expectation.
    bank.Clear();
    EXPECT_EQ(bank.Player(0)->sequence, nullptr);

    auto local = std::make_unique<GestureBank>();
    local->Init(1, 2, nullptr);
    GestureSequence* shared = MakeSequence(20, {}).release();
    local->ClaimPlayer(a.body.get(), shared);
    local->ClaimPlayer(b.body.get(), shared);
    local.reset(); // deletes shared exactly once
}

TEST_F(GestureBankTest, UpdateAllReportsWhetherAnyPlayerRunsOn) {
    World world;
    GestureBank owned;
    owned.Init(2, 2, &world);
    GestureSequence* sequence = MakeSequence(20, {PositionTrack(1, {{0, 0, 0, 0, 0}})}).release();
    owned.ReplaceSequence(nullptr, sequence, false);
    GesturePlayer* player = owned.ClaimPlayer(a.body.get(), sequence);
    // Players loop by default, and a looping one would never report its end.
    player->SetLoop(false);
    EXPECT_FALSE(owned.UpdateAll(10)) << "nothing plays";
    player->Start(0);
    EXPECT_TRUE(owned.UpdateAll(500));
    EXPECT_FALSE(owned.UpdateAll(2000)) << "reached its end and stopped";
    OsSetClock([] { return 1000u; });
    world.StampFrameTime();
    // The fake clock is gone before UpdateAllNow runs, so a tick of 1000 can only come from the
    // frame time stored in the world.
    OsSetClock(nullptr);
    player->Start(500);
    EXPECT_TRUE(owned.UpdateAllNow());
    EXPECT_EQ(player->lastTick, 1000u) << "advanced to the world's frame time";
}

TEST(GestureWorldBank, WorldsPlayGestureFilesOnTheirObjects) {
    ASSERT_TRUE(InitMathTables());
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("wave.OrX"),
                           "[TYPE]\nORVIDAL\n[Sequence]\nLength,10\nNbMembers,1\n[Member0]\n"
                           "Name,cuisse-g\nPositions,2\n0,0,0,0\n10,10,0,0\n"));
    World world;
    world.dataFolder = folder.path + "\\";
    BodyInstance* legs = BodyInstance::Create(mesh_fixture::BuildLegs());
    ASSERT_GE(world.AddInstance(legs), 0);
    GesturePlayer* player = world.LoadAnimationInFolder(legs, "wave.orx");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->sequence, nullptr);
    EXPECT_EQ(player->owner, &world);
    player->Start(0);
    EXPECT_TRUE(player->Update(249));
    // Halfway between the two keys, whose x values are 0 and 10. The track reached node 1 through
    // its name, "cuisse-g".
    EXPECT_NEAR(legs->nodes[1].position.x, 5.0f, 1e-4f);

    // From here on only the player is read, since it belongs to the world's bank and outlasts the
    // object.
    world.RemoveObject(legs, true);
    EXPECT_EQ(player->body, nullptr) << "its players go with the object";
    EXPECT_EQ(player->sequence, nullptr);
}

} // namespace
