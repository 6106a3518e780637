// Gestures bound to the export: which slots are valid, their names and cycles, the key lists of
// a joint with and without a key at time 0, the named values templates test, and event masks.
#include "tests/anim/VrmlExportFixture.h"

#include "anim/vrml/JointNameMap.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <cmath>

namespace {

// Exports the three-joint legs with players bound to gesture slots and compares the text that the
// gesture fields write. SetUp puts a wave that lasts in slot 0, a player without a sequence in
// slot 3 and one whose sequence has no length in slot 5; the other slots stay null. Run sends each
// template through the same bound exporter, so a test can change the sequence or the body, run
// again, and then read the joints' event masks from that exporter.
class VrmlExportGestureTest : public VrmlExportTest {
  protected:
    void SetUp() override {
        UseLegs();
        // Joint 1 ("cuisse-g", node 1): position keys from time 0, rotation keys from 25.
        wave.name = "C:\\gest\\wave.ges";
        wave.start = 0;
        wave.end = 100;
        wave.length = 100;
        wave.tracks.resize(1);
        wave.tracks[0].joint = 1;
        wave.tracks[0].positionKeys = {{0, 10, 20, 30, 0}, {50, 0, 0, 0, 0}};
        // Sine and cosine of 45 degrees: the first rotation key is the quaternion x, y, z, w of a
        // 90 degree turn about y, exported as an axis and the angle -1.5708.
        const float s = std::sqrt(0.5f);
        wave.tracks[0].rotationKeys = {{25, 0, s, 0, s}, {100, 0, 0, 0, 1}};
        waving.BindSequence(&wave);
        waving.SetDuration(2.0f);

        still.start = still.end = 5; // lasts no time
        stopped.BindSequence(&still);
        stopped.speed = GESTURE_DEFAULT_SPEED;

        slots[0] = &waving;
        slots[3] = &empty; // no sequence
        slots[5] = &stopped;
        exporter.BindGestures(&map, slots);
    }

    std::string Run(const std::string& text) { return Export(exporter, text); }

    GestureSequence wave;
    GestureSequence still;
    GesturePlayer waving;
    GesturePlayer empty;
    GesturePlayer stopped;
    GesturePlayer* slots[VRML_GESTURE_SLOTS] = {};
    JointNameMap map;
    VrmlTemplateExporter exporter;
};

TEST_F(VrmlExportGestureTest, OnlySlotsThatLastAreValid) {
    // A field with arguments takes the blanks after them: '|' keeps the fields apart.
    EXPECT_EQ(
        Run("<Zv>\"$nbGestures|$gestureValid 0|$gestureValid 3|$gestureValid 5|"
            "$gestureValid 12|$gestureValid -1|$gestureCycle 0|$gestureCycle 3|$gestureName 0|"
            "[$gestureName 3]\"</Zv>"),
        "12|-1|0|0|0|0|2|1|wave|[]");
    // A single index writes nothing for a slot without a sequence, but ALL keeps the list's length
    // by writing DoNothing there, and puts a comma after the last name too.
    std::string all = "\"wave\",";
    for (int g = 1; g < VRML_GESTURE_SLOTS; g++) {
        all += "\"DoNothing\",";
    }
    EXPECT_EQ(Run("<Zv>\"$gestureName ALL\"</Zv>"), all);
}

TEST_F(VrmlExportGestureTest, KeyListsStartAtTheRestPoseWhenTheTrackStartsLater) {
    // Times become fractions of the sequence, 50 of 100 giving 0.5. Rotations start at 25, so a
    // key at 0 with the rest rotation is put first; positions already start at 0 and get none.
    // Coordinates shrink and x changes sign: 10 20 30 gives -0.08 0.1601 0.2401.
    EXPECT_EQ(Run("<Zv>\"$posKeys 0 1|$posValues 0 1|$rotKeys 0 1|$rotValues 0 1\"</Zv>"),
              "0,0.5|-0.08 0.1601 0.2401,-0 0 0|0,0.25,1|-0 1 0 -0,-0 1 0 -1.5708,-0 1 0 -0");
    // The rest pose is the body's: a posed node shows up in the leading value.
    body->nodes[1].position = Vector3(-100, 0, 0);
    EXPECT_EQ(Run("<Zv>\"$posValues 0 1\"</Zv>"), "-0.08 0.1601 0.2401,-0 0 0");
    // With the first key at 10, the posed node's x of -100 leads the list as 0.8005.
    wave.tracks[0].positionKeys[0].time = 10;
    EXPECT_EQ(Run("<Zv>\"$posKeys 0 1|$posValues 0 1\"</Zv>"),
              "0,0.1,0.5|0.8005 0 0,-0.08 0.1601 0.2401,-0 0 0");
}

TEST_F(VrmlExportGestureTest, MissingGesturesJointsOrTracksFail) {
    EXPECT_EQ(
        Run("<Zv>\"[$posKeys 0 0][$rotValues 0 0][$posKeys 3 1][$posValues 0 3][$rotKeys 0 -1]"
            "[$gestureName 5]\"</Zv>"),
        "[][][][][][]");
    wave.tracks[0].rotationKeys.clear();
    EXPECT_EQ(Run("<Zv>\"[$rotKeys 0 1][$rotValues 0 1]\"</Zv>"), "[][]")
        << "a track without keys is empty";
}

TEST_F(VrmlExportGestureTest, NamedValuesOfTheGestures) {
    // The counts are those of the stored keys: nbRotKeys gives 2 although $rotKeys lists three
    // times, the added rest key included.
    EXPECT_EQ(Run("<Zv>"
                  "$var0 = nbPosKeys 0 1 $var1 = nbRotKeys 0 1\n"
                  "\"$var0|$var1|\"\n"
                  "IF nbPosKeys 0 0 \"track\" ELSE \"none\" ENDIF\n"
                  "IF nbRotKeys 0 1 == 2 \" two\" ENDIF\n"
                  "\"|$jointNeedPosEvent 1|$jointNeedRotEvent 1|$jointNeedPosEvent "
                  "2|$jointNeedPosEvent 9\"\n"
                  "</Zv>"),
              "2|2|none two|-1|-1|0|0");
    EXPECT_EQ(exporter.Joint(1).positionEvents, 1u);
    EXPECT_EQ(exporter.Joint(1).rotationEvents, 1u);
    EXPECT_EQ(exporter.Joint(0).positionEvents, 0u);
}

TEST_F(VrmlExportGestureTest, EventMasksHoldOneBitPerGesture) {
    GestureSequence other;
    other.start = 0;
    other.end = 10;
    other.tracks.resize(1);
    other.tracks[0].joint = 2;
    other.tracks[0].rotationKeys = {{0, 0, 0, 0, 1}};
    GesturePlayer player;
    player.BindSequence(&other);
    player.SetDuration(1.0f);
    slots[7] = &player;
    slots[0] = &player;
    exporter.BindGestures(&map, slots);
    // A template without any field is enough, since the export itself fills the masks.
    Run("x");
    EXPECT_EQ(exporter.Joint(2).rotationEvents, (1u << 0) | (1u << 7));
    EXPECT_EQ(exporter.Joint(2).positionEvents, 0u);
    EXPECT_EQ(exporter.Joint(1).positionEvents, 0u);
}

} // namespace
