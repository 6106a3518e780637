// A world's gestures imported into a bound keyframer: the slots they fill, the nodes their
// joints name, the durations, the slot file names, and what a missing or empty file does.
#include "tests/anim/KeyFramerFixture.h"

#include "anim/vrml/VrmlGestureImporter.h"
#include "platform/os/Paths.h"

#include <fstream>

using namespace keyframer_fixture;

namespace {

class VrmlGestureImportTest : public KeyFramerTest {
  protected:
    std::string World(const std::string& text) {
        std::ofstream(folder.File("world.wrl"), std::ios::binary) << text;
        return OsToSystemPath(folder.File("world.wrl"));
    }
};

TEST_F(VrmlGestureImportTest, TheWorldsGesturesFillTheirSlotsOnTheNamedNodes) {
    KeyFramer* keyframer = MakeBound({0, 5});
    ASSERT_NE(keyframer, nullptr);
    const float K = keyframer->keyCountLessOne;
    // The sixth name is an H-Anim name the map turns into "cuisse-g" (node 2).
    ASSERT_TRUE(VrmlGestureImporter::Import(
        keyframer, World("gestureNames [\"Wave\",\"DoNothing\",\"..\\\\..\\\\evil\"]\n"
                         "jointNames [\"a\",\"b\",\"c\",\"d\",\"e\",\"l_hip\"]\n"
                         "DEF PI2_5 PositionInterpolator { key [0,1] keyValue [0 0 0,0.008 0 0] }\n"
                         "DEF TS2 TimeSensor { cycleInterval 2}\n"
                         "DEF OI0_1 OrientationInterpolator { key [0,1] keyValue [0 1 0 0,0 1 0 1] }\n"
                         "DEF OI1_0 OrientationInterpolator { key [0] keyValue [0 1 0 0] }\n"
                         "DEF PI12_0 PositionInterpolator { key [0] keyValue [1 1 1] }\n")));
    const std::string anims = world->dataFolder + keyframer->slotFolder + "\\";
    const GesturePlayer* two = Slot(keyframer, 2);
    ASSERT_NE(two->sequence, nullptr);
    ASSERT_EQ(two->sequence->tracks.size(), 1u);
    const GestureTrack& track = two->sequence->tracks[0];
    EXPECT_EQ(track.joint, 2);
    ASSERT_EQ(track.positionKeys.size(), 2u);
    EXPECT_FLOAT_EQ(track.positionKeys[1].time, K);
    EXPECT_NEAR(track.positionKeys[1].x, -0.99939f, 1e-5f);
    EXPECT_FLOAT_EQ(two->sequence->end, K);
    // Played in the world's 2 seconds: K time units in 2000 ms.
    EXPECT_NEAR(two->speed, K / 2000.0f, 1e-6f);
    // A name that would lead out of the slot folder takes the slot's own name instead.
    EXPECT_EQ(keyframer->slotFileNames[2], anims + keyframer->gestLabel + "3");

    // Slot 0 is named after its gesture; slot 1's "DoNothing" names nothing.
    ASSERT_NE(Slot(keyframer, 0)->sequence, nullptr);
    EXPECT_EQ(Slot(keyframer, 0)->sequence->name, "Wave");
    EXPECT_EQ(keyframer->slotFileNames[0], anims + "Wave.orx");
    EXPECT_EQ(Slot(keyframer, 0)->sequence->tracks.at(0).joint, 1); // "b": no node, its place
    EXPECT_EQ(Slot(keyframer, 1)->sequence->name, "");
    EXPECT_EQ(keyframer->slotFileNames[1], anims + keyframer->gestLabel + "2");

    // Slots the world has nothing for are emptied, the earlier gesture of slot 5 too.
    EXPECT_EQ(Slot(keyframer, 5)->sequence, nullptr);
    EXPECT_EQ(keyframer->slotFileNames[5], anims + keyframer->gestLabel + "6");
    EXPECT_TRUE(keyframer->IsModified());
}

TEST_F(VrmlGestureImportTest, AMissingFileLeavesTheSlotsAndAnEmptyOneClearsThem) {
    KeyFramer* keyframer = MakeBound({3});
    ASSERT_NE(keyframer, nullptr);
    EXPECT_FALSE(VrmlGestureImporter::Import(keyframer, OsToSystemPath(folder.File("none.wrl"))));
    EXPECT_NE(Slot(keyframer, 3)->sequence, nullptr);
    EXPECT_TRUE(VrmlGestureImporter::Import(keyframer, World("")));
    for (int slot = 0; slot < KEYFRAMER_SLOTS; ++slot) {
        EXPECT_EQ(Slot(keyframer, slot)->sequence, nullptr) << slot;
        EXPECT_EQ(keyframer->slotFileNames[slot], world->dataFolder + keyframer->slotFolder +
                                                      "\\" + keyframer->gestLabel +
                                                      std::to_string(slot + 1));
    }
}

} // namespace
