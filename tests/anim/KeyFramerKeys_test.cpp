// The key editor: key positions and their markers, setting, toggling and copying keys, the
// lift above the ground and the commit into a slot, the slot gesture files, the "GESTURES"
// sections of a document and the joint-name table across bodies.
#include "tests/anim/KeyFramerFixture.h"

#include "anim/PoseQuaternion.h"
#include "core/PathHelpers.h"
#include "core/scene/BodyNode.h"
#include "core/scene/GestureFile.h"
#include "platform/os/Clock.h"
#include "platform/window/MessageBox.h"

#include <cmath>

using namespace keyframer_fixture;

namespace {

constexpr int HIP = 2; // joint and node of the left hip in the fixture's body
constexpr int KNEE = 3;
constexpr uint32_t KNEE_SOFT = 18; // "genou-g", the knee's soft member
constexpr uint32_t FINGER = 20; // "doigt": no joint of its own

// Answers the editor's dialog calls without opening a window. Each call becomes one string, its
// parts joined by "|", and returns true as if the dialog had opened. No answer follows by itself:
// a test that wants one sends the answer message with a path, as the save and load tests do.
class RecordingDialogs : public KeyFramerDialogs {
  public:
    // `ok` is the message id under which the editor expects the chosen path, so it is kept in the
    // string and compared with KEYFRAMER_MSG_SAVE_ANSWER later. The controller and the last id are
    // not recorded.
    bool AskFile(const std::string& title, const std::string& proposed, SceneController*,
                 uint32_t ok, uint32_t) override {
        asked.push_back(title + "|" + proposed + "|" + std::to_string(ok));
        return true;
    }
    bool ShowFileBrowser(const std::string& title, const std::string& folder,
                         const std::string& pattern, SceneController*, uint32_t ok,
                         uint32_t) override {
        asked.push_back(title + "|" + folder + "|" + pattern + "|" + std::to_string(ok));
        return true;
    }
    // Notices go to a list of their own, so a test can count failure messages without counting the
    // file dialogs asked for in between.
    bool AskQuestion(const std::string& title, const std::string& text) override {
        notices.push_back(title + "|" + text);
        return true;
    }
    std::vector<std::string> asked;
    std::vector<std::string> notices;
};

Quaternion TurnX(float radians) {
    return Quaternion::FromAxisAngle(Vector3(1, 0, 0), radians);
}

// The same key type serves rotations and positions. A rotation fills x, y, z and w after the time;
// the position keys in the tests below put a point in x, y, z and leave w at 0.
GestureKey RotationKey(float time, const Quaternion& q) {
    return {time, q.x, q.y, q.z, q.w};
}

// Drives the editor from outside, through the messages its menu would send, so that each test goes
// through OnMessage as a user's click does. Only the slot contents (Fill) and a few node values
// are written directly.
class KeyFramerKeysTest : public KeyFramerTest {
  protected:
    void SetUp() override {
        KeyFramerTest::SetUp();
        avatar->nodes[0].position.y = 95.0f; // the feet on the ground: commits lift nothing
        SetKeyFramerDialogs(&dialogs);
    }
    // The dialogs are a member of this fixture and the clock may be a test's lambda, so both are
    // taken out before the base tears down. Left in place, they would reach into the next test.
    void TearDown() override {
        SetKeyFramerDialogs(nullptr);
        OsSetClock(nullptr);
        KeyFramerTest::TearDown();
    }

    // `lines` is settings text such as "NbKeys,8\n", and null gives none. The result is null when
    // the editor could not be made or bound, which is why the tests assert on it before going on.
    KeyFramer* Editing(const char* lines = nullptr) {
        KeyFramer* keyframer = MakeBound({}, lines);
        if (keyframer) {
            OpenMenuWindow(keyframer, 0x51);
        }
        return keyframer;
    }
    // The slot's gesture becomes one of these tracks, ending at end.
    GestureSequence* Fill(KeyFramer* keyframer, int slot, std::vector<GestureTrack> tracks,
                          float end) {
        // The sequence is handed to the bank along with the one it replaces, so the caller must
        // not delete the returned pointer. It is there to be changed further or compared by
        // address. The player has an `end` of its own beside the sequence's, and both must agree.
        auto* sequence = new GestureSequence();
        sequence->tracks = std::move(tracks);
        sequence->length = sequence->end = end;
        GesturePlayer* player = Slot(keyframer, slot);
        keyframer->Bank()->ReplaceSequence(player->sequence, sequence, true);
        player->end = end;
        return sequence;
    }
    static GestureTrack Track(int joint, std::vector<GestureKey> rotations,
                              std::vector<GestureKey> positions = {}) {
        GestureTrack track;
        track.joint = joint;
        track.rotationKeys = std::move(rotations);
        track.positionKeys = std::move(positions);
        return track;
    }
    // The report is a local that the message refers to, so it has to be read before OnMessage
    // returns. `value` travels as a plain 32-bit word; a float must be passed as its bits, as GoTo
    // does.
    void Send(KeyFramer* keyframer, uint32_t id, uint32_t value = 0) {
        const KeyFramerReport report = Report(id, 0, value);
        keyframer->OnMessage(id, Param(report), 0);
    }
    // Slots count from 0 and the message number is the same for all of them: the slot is in the
    // report's id. Slot 5 sends KEYFRAMER_MSG_SLOT_ENTRY with KEYFRAMER_MSG_SLOT_ENTRY + 5 inside
    // the report.
    void ChooseSlot(KeyFramer* keyframer, int slot) {
        const KeyFramerReport report =
            Report(KEYFRAMER_MSG_SLOT_ENTRY + static_cast<uint32_t>(slot));
        keyframer->OnMessage(KEYFRAMER_MSG_SLOT_ENTRY, Param(report), 0);
    }
    void ChooseJoint(KeyFramer* keyframer, int joint) {
        Send(keyframer, KEYFRAMER_MSG_JOINT_MARKER, static_cast<uint32_t>(joint));
    }
    // The time bar's value is the float's bit pattern, not a converted integer: position 7 goes as
    // 0x40E00000. Besides moving, this commits a pending key of the position left, and many tests
    // call it for that alone.
    void GoTo(KeyFramer* keyframer, float index) {
        Send(keyframer, KEYFRAMER_MSG_TIME_BAR, FloatBits(index));
    }
    // Turns the chosen joint by a handle vector of four floats, the last left at 0. The report
    // carries the array's address, so the array must outlive the call. The vectors used are about
    // of unit length; (0, -0.4, 0.9) is 0.985 long. No set-key message is needed afterwards, since
    // a pose is keyed when the position is left.
    void Pose(KeyFramer* keyframer, float x, float y, float z) {
        float h[4] = {x, y, z, 0.0f};
        KeyFramerReport report = Report(0);
        report.words[2].raw = reinterpret_cast<uintptr_t>(h);
        keyframer->OnMessage(KEYFRAMER_MSG_HANDLE, Param(report), 0);
    }

    RecordingDialogs dialogs;
};

TEST_F(KeyFramerKeysTest, KeysFallOnTheNearestPositionAndShowUpToThirtyTwo) {
    KeyFramer* keyframer = Editing();
    ASSERT_NE(keyframer, nullptr);
    const Quaternion a = TurnX(0.1f);
    const Quaternion b = TurnX(0.9f);
    Fill(keyframer, 1,
         {Track(HIP, {RotationKey(0.0f, a), RotationKey(2.5f, b), RotationKey(2.6f, a),
                      RotationKey(5.0f, b)})},
         5.0f);
    ChooseSlot(keyframer, 1);
    ChooseJoint(keyframer, HIP);
    EXPECT_EQ(keyframer->KeyMask(), 0x1u | 0x4u | 0x8u | 0x20u);

    // `keyCount` is the last position's index, one less than the number of positions. No setting
    // gives eight positions, 0 to 7, and so the mask 0xFF. Values of 0, 1 or an unreadable one all
    // end at the smallest range, positions 0 and 1.
    const struct {
        const char* lines;
        float keyCount;
        uint32_t mask; // a key at every position
    } cases[] = {
        {nullptr, 7.0f, 0xFFu},
        {"NbKeys,0\n", 1.0f, 0x3u},
        {"NbKeys,1\n", 1.0f, 0x3u},
        {"NbKeys,8\n", 7.0f, 0xFFu},
        {"NbKeys,40\n", 39.0f, 0xFFFFFFFFu}, // positions 32 to 39 carry no bit
        {"NbKeys,x\n", 1.0f, 0x3u},
    };
    for (const auto& c : cases) {
        // Each case starts with a new editor, because the settings are read when it is made. The
        // `keyframer` of the first half must not be used from here on.
        root.DeleteAll();
        KeyFramer* k = Editing(c.lines);
        ASSERT_NE(k, nullptr);
        EXPECT_FLOAT_EQ(k->keyCountLessOne, c.keyCount) << (c.lines ? c.lines : "absent");
        ChooseJoint(k, HIP);
        // The bound is inclusive: a count of 7 sets eight keys. Moving on to the next position
        // commits the key set at the one before.
        for (int i = 0; i <= static_cast<int>(c.keyCount); ++i) {
            GoTo(k, static_cast<float>(i));
            Send(k, KEYFRAMER_MSG_SET_KEY);
        }
        // Commits the key set at the last position, which would otherwise be missing from the
        // track counted below.
        GoTo(k, 0.0f);
        EXPECT_EQ(k->KeyMask(), c.mask) << (c.lines ? c.lines : "absent");
        const GestureTrack* track = k->EditedSequence()->FindTrack(HIP);
        ASSERT_NE(track, nullptr);
        // The track holds every key even where the mask cannot show it: with 40 positions there
        // are 40 keys and only 32 bits.
        EXPECT_EQ(track->RotationKeyCount(), static_cast<int>(c.keyCount) + 1);
    }
}

TEST_F(KeyFramerKeysTest, ToggleSetsAnEmptyPositionAndClearsAFullOne) {
    KeyFramer* keyframer = Editing();
    ASSERT_NE(keyframer, nullptr);
    // Alternating values, so that no key is thinned out on loading.
    std::vector<GestureKey> rotations;
    std::vector<GestureKey> positions;
    int n = 0;
    // `n` runs on from this list into the next, so the positions start at n = 6 with 105, then 95,
    // 105, 95. No two neighbours are equal in either list.
    for (float t : {0.5f, 1.4f, 1.5f, 2.0f, 2.5f, 2.6f}) {
        rotations.push_back(RotationKey(t, TurnX(n++ % 2 ? 0.8f : 0.1f)));
    }
    for (float t : {1.5f, 2.2f, 2.5f, 3.0f}) {
        positions.push_back({t, 0.0f, n++ % 2 ? 95.0f : 105.0f, 0.0f, 0.0f});
    }
    // The root's track comes second, so finding it has to go by its joint number and not by its
    // place in the list.
    Fill(keyframer, 0,
         {Track(HIP, {RotationKey(0.0f, TurnX(0.2f))}), Track(0, rotations, positions)}, 3.0f);
    ChooseSlot(keyframer, 0);
    ChooseJoint(keyframer, 0);
    GoTo(keyframer, 2.0f);
    ASSERT_TRUE(keyframer->KeyMask() & 0x4u);
    Send(keyframer, KEYFRAMER_MSG_TOGGLE_KEY);
    const GestureTrack* track = keyframer->EditedSequence()->FindTrack(0);
    ASSERT_NE(track, nullptr);
    std::vector<float> kept;
    for (const GestureKey& key : track->rotationKeys) {
        kept.push_back(key.time);
    }
    // Position 2 owns the times above 1.5 up to and including 2.5. The toggle takes 2.0 and 2.5
    // and leaves 1.5, which belongs to position 1, and 2.6, which belongs to 3. The position keys
    // follow the same bounds: 2.2 and 2.5 go, 1.5 and 3.0 stay.
    EXPECT_EQ(kept, (std::vector<float>{0.5f, 1.4f, 1.5f, 2.6f}));
    kept.clear();
    for (const GestureKey& key : track->positionKeys) {
        kept.push_back(key.time);
    }
    EXPECT_EQ(kept, (std::vector<float>{1.5f, 3.0f}));
    EXPECT_FALSE(keyframer->KeyMask() & 0x4u);
    EXPECT_TRUE(keyframer->IsModified());
    // Again: the position is empty now, so the toggle sets a key there.
    Send(keyframer, KEYFRAMER_MSG_TOGGLE_KEY);
    EXPECT_TRUE(keyframer->KeyMask() & 0x4u);
    // A key just set is held as dirty flags on the limb until a move commits it, and the mask
    // already counts it. The root gets both flags because it has a position to key as well as a
    // rotation.
    EXPECT_TRUE(keyframer->Limb(0).dirty & LIMB_DIRTY_ROTATION);
    EXPECT_TRUE(keyframer->Limb(0).dirty & LIMB_DIRTY_POSITION);
}

TEST_F(KeyFramerKeysTest, CopyingAPoseKeysItAtTheDropPosition) {
    KeyFramer* keyframer = Editing();
    ASSERT_NE(keyframer, nullptr);
    ChooseJoint(keyframer, HIP);
    Pose(keyframer, 0.3f, 0.2f, 0.933f);
    const Quaternion posed = avatar->nodes[HIP].rotation;
    // The value is the position dropped on. The copy also moves the editor there, from 0 to 4,
    // which commits the original pose at 0 and leaves the copy pending at 4.
    Send(keyframer, KEYFRAMER_MSG_COPY_KEY, 4);
    EXPECT_EQ(keyframer->CurrentKeyIndex(), 4u);
    EXPECT_TRUE(keyframer->KeyMask() & 0x10u);
    GoTo(keyframer, 0.0f); // commits the copy
    const GestureTrack* track = keyframer->EditedSequence()->FindTrack(HIP);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->RotationKeyCount(), 2); // the pose where it was made, and its copy
    EXPECT_FLOAT_EQ(track->rotationKeys[1].time, 4.0f);
    EXPECT_NEAR(track->rotationKeys[1].w, posed.w, 1e-6f);
    EXPECT_NEAR(track->rotationKeys[1].x, posed.x, 1e-6f);
    // A copy onto the position it comes from does nothing.
    const int before = track->RotationKeyCount();
    // The editor is at position 0 again, so 0 is both source and target. The key count must not
    // grow.
    Send(keyframer, KEYFRAMER_MSG_COPY_KEY, 0);
    EXPECT_EQ(keyframer->CurrentKeyIndex(), 0u);
    EXPECT_EQ(keyframer->EditedSequence()->FindTrack(HIP)->RotationKeyCount(), before);
}

TEST_F(KeyFramerKeysTest, TheEditedGesturePlaysBackAndGoesIntoItsSlot) {
    KeyFramer* keyframer = Editing();
    ASSERT_NE(keyframer, nullptr);
    ChooseJoint(keyframer, HIP);
    Pose(keyframer, 0.0f, 0.0f, 1.0f);
    const Quaternion first = avatar->nodes[HIP].rotation;
    // Leaving position 0 commits the first pose; the return to 0 below does the same for the pose
    // at 7. Both have to be in the track before playing starts.
    GoTo(keyframer, 7.0f);
    Pose(keyframer, 0.0f, 0.6f, 0.8f);
    const Quaternion last = avatar->nodes[HIP].rotation;
    GoTo(keyframer, 0.0f);
    EXPECT_FLOAT_EQ(keyframer->EditedSequence()->end, 7.0f);
    // Played at 6 units a second: half way after 583 ms, at the end after 1167.
    const auto at = [this](uint32_t ms) {
        OsSetClock([ms] { return ms; });
        return world->StampFrameTime();
    };
    // Stamped before the play button, so that playing starts at 1000 and the later times can be
    // counted from there.
    at(1000);
    Send(keyframer, KEYFRAMER_MSG_BUTTON, KEYFRAMER_BUTTON_PLAY);
    ASSERT_TRUE(keyframer->EditPlayer()->IsPlaying());
    keyframer->Update(at(1000 + 583));
    Quaternion half;
    QuaternionSlerp(half, first, last, 0.5f);
    // 583 ms at 6 units a second reach 3.498 of 7, a little under half (0.4997). The tolerance is
    // wider than elsewhere to take in that difference.
    EXPECT_NEAR(avatar->nodes[HIP].rotation.x, half.x, 2e-3f);
    EXPECT_NEAR(avatar->nodes[HIP].rotation.w, half.w, 2e-3f);
    // The end falls near 2167, so both updates lie past it. What is checked after the second one
    // is the state at rest: stopped, the editor on the last position, the play button up and the
    // last pose on the body.
    keyframer->Update(at(1000 + 1300));
    keyframer->Update(at(1000 + 1301));
    EXPECT_FALSE(keyframer->EditPlayer()->IsPlaying());
    EXPECT_EQ(keyframer->CurrentKeyIndex(), 7u);
    EXPECT_FALSE(menu.buttons[KEYFRAMER_BUTTON_PLAY]);
    EXPECT_NEAR(avatar->nodes[HIP].rotation.x, last.x, 1e-4f);
    // Choosing another slot stores the gesture in the one left.
    ChooseSlot(keyframer, 5);
    GestureSequence* stored = Slot(keyframer, 0)->sequence;
    ASSERT_NE(stored, nullptr);
    const GestureTrack* track = stored->FindTrack(HIP);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->RotationKeyCount(), 2);
    EXPECT_FLOAT_EQ(track->rotationKeys[1].time, 7.0f);
    EXPECT_FLOAT_EQ(Slot(keyframer, 0)->end, 7.0f);
    EXPECT_FLOAT_EQ(Slot(keyframer, 0)->GetSpeed(), 6.0f);
}

TEST_F(KeyFramerKeysTest, ACommitLiftsAGestureThatDipsBelowTheGround) {
    // With the root at 95 the feet touch the ground, so a dip to 92 puts them 3 below it. The
    // whole gesture rises by 3: the key at position 3 ends at 95 and the other seven at 103, which
    // keeps the movement's shape. At 100 nothing goes below and no lift is due.
    const struct {
        float dip; // the root's y at key position 3
        float lift;
    } cases[] = {{92.0f, 3.0f}, {100.0f, 0.0f}};
    for (const auto& c : cases) {
        root.DeleteAll();
        // The editor moves this same body, so each case puts the root back at standing height
        // first.
        avatar->nodes[0].position.y = 95.0f;
        KeyFramer* keyframer = Editing();
        ASSERT_NE(keyframer, nullptr);
        std::vector<GestureKey> positions;
        for (int t = 0; t <= 7; ++t) {
            positions.push_back({float(t), 0.0f, t == 3 ? c.dip : 100.0f, 0.0f, 0.0f});
        }
        // The root track is not the first one: the player samples it like any other.
        GestureSequence* old = Fill(keyframer, 2,
                                    {Track(HIP, {RotationKey(0.0f, TurnX(0.0f))}),
                                     Track(0, {RotationKey(0.0f, TurnX(0.0f))}, positions)},
                                    7.0f);
        ChooseSlot(keyframer, 2);
        // Nothing was edited here. A needed lift is by itself enough to make the store commit;
        // without one the slot keeps the very sequence it had, which the comparison by address
        // below shows.
        keyframer->StoreInSlot(2);
        const GestureSequence* slot = Slot(keyframer, 2)->sequence;
        ASSERT_NE(slot, nullptr);
        if (c.lift == 0.0f) {
            EXPECT_EQ(slot, old) << "unchanged, not committed";
            continue;
        }
        const GestureTrack* track = const_cast<GestureSequence*>(slot)->FindTrack(0);
        ASSERT_NE(track, nullptr);
        for (const GestureKey& key : track->positionKeys) {
            EXPECT_FLOAT_EQ(key.y, (key.time == 3.0f ? c.dip : 100.0f) + c.lift) << key.time;
        }
    }
}

TEST_F(KeyFramerKeysTest, CommitThinsKeysAndGivesSoftMembersHalfTheirParentsTurn) {
    KeyFramer* keyframer = Editing();
    ASSERT_NE(keyframer, nullptr);
    GestureSequence* old = Fill(keyframer, 0, {Track(HIP, {RotationKey(0.0f, TurnX(0.2f))})}, 1.0f);
    GestureWeightCurve curve;
    curve.slotName = "smile";
    curve.keys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    old->curves.push_back(curve);
    // The editor's copy of the curves goes with it; the slot keeps its own.
    ChooseSlot(keyframer, 0);
    // Empties the editor while slot 0 still holds the gesture. Leaving for slot 1 and coming back
    // must then load slot 0 afresh and not write the emptied editor over it, or the "smile" curve
    // checked at the end would be lost.
    keyframer->ResetEditor();
    ChooseSlot(keyframer, 1);
    ChooseSlot(keyframer, 0);
    // The knee held in one pose over three positions: the middle key goes.
    ChooseJoint(keyframer, KNEE);
    Pose(keyframer, 0.0f, -0.4f, 0.9f);
    const Quaternion knee = avatar->nodes[KNEE].rotation;
    for (float t : {0.0f, 1.0f, 2.0f}) {
        GoTo(keyframer, t);
        Send(keyframer, KEYFRAMER_MSG_SET_KEY);
        // Put back after the move and the set, before the next GoTo commits, so that all three
        // keys hold exactly the same rotation. Only then is the middle one redundant.
        avatar->nodes[KNEE].rotation = knee;
    }
    GoTo(keyframer, 0.0f);
    // The editor keeps all three keys. Thinning belongs to the commit into the slot, where the two
    // outer keys remain.
    ASSERT_EQ(keyframer->EditedSequence()->FindTrack(KNEE)->RotationKeyCount(), 3);
    // A track of the soft member itself is never committed.
    keyframer->EditedSequence()->tracks.push_back(
        Track(static_cast<int>(KNEE_SOFT), {RotationKey(0.0f, TurnX(1.0f))}));
    keyframer->StoreInSlot(0);
    GestureSequence* slot = Slot(keyframer, 0)->sequence;
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->curves.size(), 1u);
    EXPECT_EQ(slot->curves[0].slotName, "smile");
    const GestureTrack* kneeTrack = slot->FindTrack(KNEE);
    ASSERT_NE(kneeTrack, nullptr);
    EXPECT_EQ(kneeTrack->RotationKeyCount(), 2);
    // Counted by hand, since FindTrack gives a single track and would not show a second one. The
    // one expected is made from the knee's keys and not from the track pushed above.
    int softTracks = 0;
    for (const GestureTrack& track : slot->tracks) {
        softTracks += track.joint == static_cast<int>(KNEE_SOFT) ? 1 : 0;
    }
    ASSERT_EQ(softTracks, 1);
    const GestureTrack* soft = slot->FindTrack(static_cast<int>(KNEE_SOFT));
    ASSERT_EQ(soft->RotationKeyCount(), 2);
    // Adding the identity to a unit quaternion and normalizing halves its turn, and the negated x,
    // y and z reverse it. A knee turned 60 degrees about x is (0.5, 0, 0, 0.866); the sum (-0.5,
    // 0, 0, 1.866), divided by 1.932, is (-0.259, 0, 0, 0.966), a turn of 30 degrees back.
    const Quaternion half = NormalizeQuaternion({-knee.x, -knee.y, -knee.z, knee.w + 1.0f});
    EXPECT_NEAR(soft->rotationKeys[0].x, half.x, 1e-5f);
    EXPECT_NEAR(soft->rotationKeys[0].z, half.z, 1e-5f);
    EXPECT_NEAR(soft->rotationKeys[0].w, half.w, 1e-5f);
    EXPECT_FALSE(keyframer->IsModified());
}

} // namespace

namespace {

// Adds real files in a temporary folder to the key tests' helpers, with the world's data folder
// pointing there.
class KeyFramerFilesTest : public KeyFramerKeysTest {
  protected:
    void SetUp() override {
        KeyFramerKeysTest::SetUp();
        world->dataFolder = folder.File("");
        // The data folder ends in a backslash and file names are appended to it as they are, so
        // the expected names below are plain concatenations.
        world->dataFolder.back() = '\\';
    }
    // A gesture file on the avatar: one hip track ending at end.
    void WriteGesture(const std::string& name, float end, float speed = 0.05f) {
        GestureSequence sequence;
        sequence.name = GetPathTitle(name);
        sequence.length = sequence.end = end;
        sequence.tracks.push_back(
            Track(HIP, {RotationKey(0.0f, TurnX(0.1f)), RotationKey(end, TurnX(0.7f))}));
        GesturePlayer player;
        player.body = avatar.get();
        player.sequence = &sequence;
        player.end = end;
        player.speed = speed;
        player.loop = 0;
        ASSERT_TRUE(GestureFile::Write(player, folder.File(name), false));
    }
    // Puts `text` after the fixed type header, writes it out and opens it. The file object is kept
    // in the fixture, so the reference holds until the next call or the test's end.
    QRN_File& Document(const char* text) {
        const std::string path = folder.File("doc.Orv");
        std::FILE* out = std::fopen(path.c_str(), "w");
        std::fprintf(out, "[TYPE]\nORVIDAL\n%s", text);
        std::fclose(out);
        document = std::make_unique<QRN_File>(nullptr);
        EXPECT_TRUE(document->Open(path));
        return *document;
    }
    std::unique_ptr<QRN_File> document;
};

TEST_F(KeyFramerFilesTest, TheGesturesSectionFillsTheSlotsItNames) {
    WriteGesture("wave.G1.OrX", 5.0f);
    WriteGesture("long.G2.OrX", 20.0f);
    KeyFramer* keyframer = MakeBound({});
    ASSERT_NE(keyframer, nullptr);
    const std::string data = world->dataFolder;
    // A ".Gn" with a valid slot number sends its line to slot n - 1. Any other line takes the slot
    // after the last one filled: after "bow.G3" in slot 2, "_NONE_" uses up slot 3, and "Grin",
    // "G13" and "G0", which name no slot, go to 4, 5 and 6. "long.G2" then goes back to slot 1.
    keyframer->ReadGestures(&Document("[GESTURES]\n"
                                      "wave.G1.OrX,0.05,loop\n"
                                      "bow.G3.OrX,0,LOOP\n"
                                      "_NONE_\n"
                                      "walk.Grin.OrX,0.03\n"
                                      "x.G13.OrX,0.04\n"
                                      "y.G0.OrX,0.04,Loop\n"
                                      "C:\\abs\\z.OrX,0.01\n"
                                      "long.G2.OrX,0.06\n"
                                      "[GESTURES_USE]\n"
                                      "ONLOAD,1\n"
                                      "onload,13\n"
                                      "other,2\n"));
    // A speed of -1 skips both the speed and the loop check. "bow" gives 0 in the document and
    // ends up with 0.02, and the loop word counts in any of the spellings used. An absolute path
    // gets no data folder in front, and a slot without a line keeps its default name.
    const struct {
        int slot;
        std::string file;
        bool gesture;
        float speed; // the document's, when the file could not be read
        bool loop;
    } cases[] = {
        {0, data + "wave.G1.Orx", true, -1.0f, false},
        {1, data + "long.G2.Orx", true, -1.0f, false},
        {2, data + "bow.G3.OrX", false, 0.02f, true},
        {3, data + "Anims\\Gest4", false, -1.0f, false}, // "_none_"
        {4, data + "walk.Grin.OrX", false, 0.03f, false},
        {5, data + "x.G13.OrX", false, 0.04f, false},
        {6, data + "y.G0.OrX", false, 0.04f, true},
        {7, "C:\\abs\\z.OrX", false, 0.01f, false},
        {8, data + "Anims\\Gest9", false, -1.0f, false},
    };
    for (const auto& c : cases) {
        GesturePlayer* player = Slot(keyframer, c.slot);
        EXPECT_EQ(keyframer->slotFileNames[c.slot], c.file) << c.slot;
        EXPECT_EQ(player->sequence != nullptr, c.gesture) << c.slot;
        if (c.speed > 0.0f) {
            EXPECT_FLOAT_EQ(player->speed, c.speed) << c.slot;
            EXPECT_EQ(player->IsLooping(), c.loop) << c.slot;
        }
    }
    // K = 7: the gesture ending at 20 is brought down to 7, its speed with it; 5 stays.
    EXPECT_FLOAT_EQ(Slot(keyframer, 1)->end, 7.0f);
    EXPECT_FLOAT_EQ(Slot(keyframer, 1)->sequence->tracks[0].rotationKeys[1].time, 7.0f);
    // The speed shrinks by the same 7/20 as the keys, to 0.0175, so the gesture lasts as long as
    // before: 20 / 0.05 and 7 / 0.0175 are both 400.
    EXPECT_NEAR(Slot(keyframer, 1)->speed, 0.05f * 7.0f / 20.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Slot(keyframer, 0)->end, 5.0f);
    // "GESTURES_USE" starts slot 1 once the slots are read.
    EXPECT_TRUE(Slot(keyframer, 0)->IsPlaying());
    // The line "other,2" is not an ONLOAD line, so the second slot stays at rest although its
    // gesture was read.
    EXPECT_FALSE(Slot(keyframer, 1)->IsPlaying());
    // The labels show the files.
    EXPECT_EQ(menu.entries[KEYFRAMER_MSG_SLOT_ENTRY].label, "wave.G1   :1");
}

TEST_F(KeyFramerFilesTest, ASavedGestureLoadsAgainWithItsKeys) {
    KeyFramer* keyframer = Editing();
    ASSERT_NE(keyframer, nullptr);
    ChooseJoint(keyframer, HIP);
    Pose(keyframer, 0.3f, 0.2f, 0.933f);
    GoTo(keyframer, 3.0f);
    Pose(keyframer, -0.2f, 0.5f, 0.843f);
    GoTo(keyframer, 0.0f);
    // The dialog proposes the slot's file; its answer saves.
    Send(keyframer, KEYFRAMER_MSG_BUTTON, KEYFRAMER_BUTTON_SAVE);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0], "Save  Gest|" + world->dataFolder + "Anims\\Gest1.OrX|" +
                                    std::to_string(KEYFRAMER_MSG_SAVE_ANSWER));
    // The extension is deliberately another one. Saving replaces it with ".OrX", and loading from
    // the same path further down has to find that file.
    const std::string path = world->dataFolder + "mine.txt";
    keyframer->OnMessage(KEYFRAMER_MSG_SAVE_ANSWER, reinterpret_cast<MsgParam>(path.c_str()), 0);
    EXPECT_TRUE(dialogs.notices.empty());
    EXPECT_EQ(keyframer->slotFileNames[0], world->dataFolder + "mine.OrX");
    const GestureSequence* saved = Slot(keyframer, 0)->sequence;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->name, "mine");
    // Copied, because loading the file later replaces the slot's sequence and a reference into it
    // would no longer hold.
    std::vector<GestureKey> keys =
        const_cast<GestureSequence*>(saved)->FindTrack(HIP)->rotationKeys;
    ASSERT_EQ(keys.size(), 2u);
    // A new gesture, then the file again.
    Send(keyframer, KEYFRAMER_MSG_BUTTON, KEYFRAMER_BUTTON_NEW);
    EXPECT_EQ(keyframer->EditedSequence()->TrackCount(), 0);
    keyframer->OnMessage(KEYFRAMER_MSG_LOAD_ANSWER, reinterpret_cast<MsgParam>(path.c_str()), 0);
    GestureSequence* loaded = Slot(keyframer, 0)->sequence;
    ASSERT_NE(loaded, nullptr);
    const GestureTrack* track = loaded->FindTrack(HIP);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->rotationKeys.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NEAR(track->rotationKeys[i].time, keys[i].time, 1e-4f);
        EXPECT_NEAR(track->rotationKeys[i].x, keys[i].x, 1e-4f);
        EXPECT_NEAR(track->rotationKeys[i].y, keys[i].y, 1e-4f);
        EXPECT_NEAR(track->rotationKeys[i].w, keys[i].w, 1e-4f);
    }
    ASSERT_NE(keyframer->EditedSequence()->FindTrack(HIP), nullptr);
    EXPECT_EQ(keyframer->EditedSequence()->FindTrack(HIP)->RotationKeyCount(), 2);
    // A file that cannot be read leaves the slot as it was, and says so.
    keyframer->OnMessage(KEYFRAMER_MSG_LOAD_ANSWER,
                         reinterpret_cast<MsgParam>((world->dataFolder + "missing.OrX").c_str()),
                         0);
    // The same address shows that the slot was not even given a copy; the key count shows that its
    // contents were left alone too.
    EXPECT_EQ(Slot(keyframer, 0)->sequence, loaded);
    EXPECT_EQ(loaded->FindTrack(HIP)->RotationKeyCount(), 2);
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_EQ(dialogs.notices[0], "Load  Gest|Impossible");
    // The browser opens on the slot's folder.
    Send(keyframer, KEYFRAMER_MSG_BUTTON, KEYFRAMER_BUTTON_LOAD);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    // The browser is given the folder without its closing separator, unlike the data folder, so
    // the last character is cut off.
    const std::string folderOnly = folder.File("").substr(0, folder.File("").size() - 1);
    EXPECT_EQ(dialogs.asked[1],
              "Load  Gest|" + folderOnly + "|*.Orx|" + std::to_string(KEYFRAMER_MSG_LOAD_ANSWER));
}

TEST_F(KeyFramerFilesTest, ASaveThatCannotBeWrittenSaysSo) {
    KeyFramer* keyframer = Editing();
    ASSERT_NE(keyframer, nullptr);
    ChooseJoint(keyframer, HIP);
    Pose(keyframer, 0.3f, 0.2f, 0.933f);
    // The parent folder does not exist, which makes the write fail whatever the gesture holds.
    const std::string path = folder.File("no-such-folder/x.OrX");
    keyframer->OnMessage(KEYFRAMER_MSG_SAVE_ANSWER, reinterpret_cast<MsgParam>(path.c_str()), 0);
    ASSERT_EQ(dialogs.notices.size(), 1u);
    EXPECT_EQ(dialogs.notices[0], "Save  Gest|Impossible");
}

} // namespace

namespace {

// The same members in another order, without the soft members, the pubis and the finger.
EngineObject* BuildReorderedBody() {
    const Vector3 v(0, 0, 0);
    // Each row gives a name, the parent's row, the offset from that parent and the vertices;
    // parents come before their children. The row number becomes the joint number, so "cuisse-g"
    // is 15 here and 2 in the fixture's body. The left leg adds up to the ground: 95 - 5 - 40 - 40
    // - 10 = 0.
    return mesh_fixture::BuildMesh({
        {"center", -1, Vector3(0, 95, 0), {v}, 0}, // 0
        {"bassin", 0, Vector3(0, 0, 0), {v}, 0}, // 1
        {"ventre", 1, Vector3(0, 10, 0), {v}, 0}, // 2
        {"dos", 2, Vector3(0, 20, 0), {v}, 0}, // 3
        {"cou", 3, Vector3(0, 25, 0), {v}, 0}, // 4
        {"dummy-tet", 4, Vector3(0, 8, 0), {v}, 0}, // 5
        {"bras-d", 3, Vector3(-18, 20, 0), {v}, 0}, // 6
        {"avbras-d", 6, Vector3(-25, 0, 0), {v}, 0}, // 7
        {"main-d", 7, Vector3(-25, 0, 0), {v}, 0}, // 8
        {"bras-g", 3, Vector3(18, 20, 0), {v}, 0}, // 9
        {"avbras-g", 9, Vector3(25, 0, 0), {v}, 0}, // 10
        {"main-g", 10, Vector3(25, 0, 0), {v}, 0}, // 11
        {"cuisse-d", 1, Vector3(-9, -5, 0), {v}, 0}, // 12
        {"jambe-d", 12, Vector3(0, -40, 0), {v}, 0}, // 13
        {"pied-d", 13, Vector3(0, -40, 0), {v}, 0}, // 14
        {"cuisse-g", 1, Vector3(9, -5, 0), {v}, 0}, // 15
        {"jambe-g", 15, Vector3(0, -40, 0), {v}, 0}, // 16
        {"pied-g", 16, Vector3(0, -40, 0), {Vector3(0, -10, 0)}, 1}, // 17
    });
}

TEST_F(KeyFramerKeysTest, SlotsFollowTheirJointsToABodyOfAnotherOrder) {
    KeyFramer* keyframer = MakeBound({});
    ASSERT_NE(keyframer, nullptr);
    Fill(keyframer, 3,
         {Track(HIP, {RotationKey(0.0f, TurnX(0.3f))}),
          Track(static_cast<int>(FINGER), {RotationKey(0.0f, TurnX(0.5f))})},
         2.0f);
    EngineObject* mesh = BuildReorderedBody();
    std::unique_ptr<BodyInstance> other(BodyInstance::Create(mesh));
    // The editor lets go of the old body before it is bound to the next. The slots keep their
    // gestures through this, and the joint numbers in them are rewritten by name.
    keyframer->Reset(avatar.get());
    keyframer->BindAvatar(other.get());
    ASSERT_TRUE(keyframer->IsBound());
    const GestureSequence* moved = Slot(keyframer, 3)->sequence;
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->tracks[0].joint, 15); // "cuisse-g" there
    // The names the body lacks follow its own, in the old order: "doigt" comes third.
    EXPECT_EQ(moved->tracks[1].joint, 20);
    EXPECT_EQ(keyframer->JointName(18), "genou-g");
    EXPECT_EQ(keyframer->JointName(20), "doigt");
    EXPECT_EQ(keyframer->JointName(15), "cuisse-g");
    EXPECT_EQ(Slot(keyframer, 3)->body, other.get());
    // Back on the first body every track is where it started.
    keyframer->Reset(other.get());
    keyframer->BindAvatar(avatar.get());
    // `moved` is still the pointer taken on the other body: the tracks are renumbered in place,
    // not copied.
    EXPECT_EQ(moved->tracks[0].joint, HIP);
    EXPECT_EQ(moved->tracks[1].joint, static_cast<int>(FINGER));
    keyframer->Reset(avatar.get());
    // The editor is off this body by now. The instance was built on the mesh, so it goes first and
    // the mesh after it.
    other.reset();
    FreeEngineObject(mesh);
}

TEST_F(KeyFramerKeysTest, BodiesThatDoNotFitTheSkeletonAreRefused) {
    std::vector<std::string> warnings;
    // Collects the warning texts and answers OK, so no real box waits for a click. It holds a
    // reference to the local list and has to be removed before the test ends.
    OsSetMessageBoxAnswerer([&warnings](const std::string& text, const std::string&, unsigned) {
        warnings.push_back(text);
        return IDOK;
    });
    KeyFramer* keyframer = Make();
    ASSERT_NE(keyframer, nullptr);
    // Every member, and far too many others.
    std::vector<mesh_fixture::NodeSpec> specs = {
        {"center", -1, Vector3(0, 95, 0), {Vector3(0, 0, 0)}, 0}};
    // "center" is already there as the root, so it is left out here. The other joints all hang
    // directly from it: binding is to be refused for the node count, not for a missing name.
    for (const SkeletonJointSpec& joint : SKELETON_JOINTS) {
        if (std::string(joint.node) != "center") {
            specs.push_back({joint.node, 0, Vector3(0, 10, 0), {Vector3(0, 0, 0)}, 0});
        }
    }
    // 130 nodes exceed the limit of 128 that the warning names.
    while (specs.size() < 130) {
        specs.push_back({"extra", 0, Vector3(0, 1, 0), {Vector3(0, 0, 0)}, 0});
    }
    EngineObject* large = mesh_fixture::BuildMesh(specs);
    std::unique_ptr<BodyInstance> body(BodyInstance::Create(large));
    keyframer->BindAvatar(body.get());
    EXPECT_FALSE(keyframer->IsBound());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("128"), std::string::npos) << warnings[0];
    // The fixture's avatar less its left foot.
    specs.resize(KEYFRAMER_JOINTS);
    // Row 4 is "pied-g". All rows have row 0 as their parent, so taking one out leaves the other
    // parent numbers valid.
    specs.erase(specs.begin() + 4);
    EngineObject* partial = mesh_fixture::BuildMesh(specs);
    std::unique_ptr<BodyInstance> lacking(BodyInstance::Create(partial));
    keyframer->BindAvatar(lacking.get());
    EXPECT_FALSE(keyframer->IsBound());
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("pied-g"), std::string::npos) << warnings[1];
    OsSetMessageBoxAnswerer(nullptr);
    // Both bodies go before the meshes they were built on. Left to the end of the scope, they
    // would be destroyed after them.
    body.reset();
    lacking.reset();
    FreeEngineObject(large);
    FreeEngineObject(partial);
}

} // namespace
