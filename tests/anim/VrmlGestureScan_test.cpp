// Reading gestures back from VRML text as the export writes it, and from text it never writes:
// lists that do not end where they seem to, numbers out of range, damaged files.
#include "anim/vrml/VrmlGestureImporter.h"
#include "anim/vrml/VrmlTokenReader.h"
#include "platform/os/Paths.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// File times from 0 to 1 are multiplied by this, so 0.5 becomes 3.5.
constexpr float K = 7.0f;

// Each test writes its text to world.wrl and scans it into the shared scan field. A test that
// scans several texts clears that field itself, so that one text's gestures are not taken for
// another's.
class VrmlGestureScanTest : public ::testing::Test {
  protected:
    bool ScanText(const std::string& text) {
        const std::string file = folder.File("world.wrl");
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before Scan opens the file.
        std::ofstream(file, std::ios::binary) << text;
        return VrmlGestureImporter::Scan(OsToSystemPath(file), K, scan);
    }
    // Null means the scan made no gesture of that number. The scan keeps ownership, so the pointer
    // must not be used after scan is assigned anew.
    const GestureSequence* Gesture(int g) const { return scan.gestures[g].get(); }

    TempFolder folder;
    VrmlGestureScan scan;
};

// The digits in a node's name say where it belongs: PI2_5 holds positions of gesture 2 for joint
// 5, and TS2 holds the time of gesture 2.
TEST_F(VrmlGestureScanTest, APositionInterpolatorAndItsTimeSensorFillTheirGesture) {
    ASSERT_TRUE(ScanText("#VRML V2.0 utf8\n"
                         "jointNames [\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"]\n"
                         "DEF PI2_5 PositionInterpolator { key [0,1] keyValue [0 0 0,0.008 0 0] }\n"
                         "DEF TS2 TimeSensor { cycleInterval 2}\n"));
    ASSERT_EQ(scan.jointNames.size(), 6u);
    EXPECT_EQ(scan.jointNames[5], "f");
    for (int g = 0; g < VRML_GESTURES; ++g) {
        EXPECT_EQ(Gesture(g) != nullptr, g == 2) << g;
    }
    const GestureSequence& gesture = *Gesture(2);
    // The length is the cycle interval in seconds, while the key times below run to K. The two
    // scales are independent.
    EXPECT_FLOAT_EQ(gesture.length, 2.0f);
    ASSERT_EQ(gesture.tracks.size(), 1u);
    const GestureTrack& track = gesture.tracks[0];
    EXPECT_EQ(track.joint, 5);
    ASSERT_EQ(track.positionKeys.size(), 2u);
    EXPECT_FLOAT_EQ(track.positionKeys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(track.positionKeys[1].time, K);
    // Positions are scaled by VRML_POSITION_FACTOR, about 125, and x changes sign: 0.008 comes
    // back as -0.99939.
    EXPECT_NEAR(track.positionKeys[1].x, -0.99939f, 1e-5f);
    EXPECT_FLOAT_EQ(track.positionKeys[1].y, 0.0f);
}

TEST_F(VrmlGestureScanTest, RotationsComeBackAsQuaternions) {
    // Each group of four numbers is an axis and an angle in radians, one group for each key time.
    ASSERT_TRUE(ScanText("DEF OI0_3 OrientationInterpolator { key [0,0.5,1] keyValue "
                         "[0 1 0 0,0 1 0 1.5708,1 0 0 3.14159] }"));
    const GestureTrack& track = Gesture(0)->tracks.at(0);
    ASSERT_EQ(track.rotationKeys.size(), 3u);
    EXPECT_FLOAT_EQ(track.rotationKeys[1].time, 0.5f * K);
    EXPECT_FLOAT_EQ(track.rotationKeys[0].w, 1.0f); // no turn
    // (0, 1, 0) by a: (-0 s, 1 s, 0 s, cos h) with h = -a / 2.
    EXPECT_NEAR(track.rotationKeys[1].y, std::sin(-0.7854f), 1e-4f);
    // The cosine does not depend on the sign of the half angle, so only the y check above shows
    // which way the turn goes.
    EXPECT_NEAR(track.rotationKeys[1].w, std::cos(-0.7854f), 1e-4f);
    // The export negates x: (1, 0, 0) comes back as -x.
    EXPECT_NEAR(track.rotationKeys[2].x, -std::sin(-1.570795f), 1e-4f);
}

TEST_F(VrmlGestureScanTest, ABlankBeforeTheBracketDoesNotEndTheList) {
    // The blank ends the token "1", so the delimiter after it is a blank and not the bracket the
    // reader looks for. Written as "[0,1]" the list would end there.
    ASSERT_TRUE(ScanText("DEF PI0_1 PositionInterpolator { key [0, 1 ] keyValue [0 0 0] }"));
    const GestureTrack& track = Gesture(0)->tracks.at(0);
    // "keyValue" was read as a third time, so the values that follow are passed over.
    EXPECT_EQ(track.positionKeys.size(), 0u);
}

TEST_F(VrmlGestureScanTest, NumbersOutOfRangeAreIgnored) {
    // Each line breaks one rule: gesture 12 and joint 128 are too high, OI3 has no joint, XX is no
    // known prefix, and the time sensor's gesture 40 is too high.
    ASSERT_TRUE(ScanText("DEF PI12_1 PositionInterpolator { key [0,1] keyValue [0 0 0,1 1 1] }\n"
                         "DEF OI3_128 OrientationInterpolator { key [0] keyValue [0 1 0 1] }\n"
                         "DEF OI3 OrientationInterpolator { key [0] keyValue [0 1 0 1] }\n"
                         "DEF XX4_1 PositionInterpolator { key [0] keyValue [1 1 1] }\n"
                         "DEF TS40 TimeSensor { cycleInterval 3 }\n"));
    // Gestures 3 and 4 are valid numbers, so this also shows that a refused node does not leave an
    // empty gesture behind.
    for (int g = 0; g < VRML_GESTURES; ++g) {
        EXPECT_EQ(Gesture(g), nullptr) << g;
    }
}

TEST_F(VrmlGestureScanTest, GestureNamesAndASecondInterpolatorForTheSameJoint) {
    ASSERT_TRUE(ScanText("gestureNames [ \"Wave\", \"DoNothing\" ]\n"
                         "DEF PI0_1 PositionInterpolator { key [0,1] keyValue [0 0 0,1 0 0] }\n"
                         "DEF PI0_1 PositionInterpolator { key [0] keyValue [0 2 0] }\n"
                         "DEF PI1_1 PositionInterpolator { key [0] keyValue [0 0 0] }\n"));
    // "DoNothing" becomes an empty name but keeps its place, so a name's index is still its
    // gesture's number.
    ASSERT_EQ(scan.gestureNames.size(), 2u);
    EXPECT_EQ(scan.gestureNames[0], "Wave");
    EXPECT_EQ(scan.gestureNames[1], "");
    const GestureSequence& wave = *Gesture(0);
    ASSERT_EQ(wave.tracks.size(), 1u);
    // The second PI0_1 replaces the keys of the first: one track is left, with one key instead of
    // two, and no third key is appended.
    ASSERT_EQ(wave.tracks[0].positionKeys.size(), 1u);
    EXPECT_NEAR(wave.tracks[0].positionKeys[0].y, 2 * VRML_POSITION_FACTOR, 1e-3f);
}

TEST_F(VrmlGestureScanTest, GeometryAndCommentsArePassedOver) {
    // The text sets two traps: a node inside a comment, and a closing brace inside a quoted file
    // name, which must not count as the end of a block.
    ASSERT_TRUE(ScanText("# DEF PI0_0 PositionInterpolator { key [0] keyValue [1 1 1] }\n"
                         "Shape { appearance Appearance { texture ImageTexture { url \"a}b.jpg\" } }\n"
                         "  geometry IndexedFaceSet { coord Coordinate { point [ 1 2 3 ] } } }\n"
                         "DEF PI1_2 PositionInterpolator { key [0] keyValue [0 0 0.008] }\n"));
    EXPECT_EQ(Gesture(0), nullptr);
    ASSERT_NE(Gesture(1), nullptr);
    // Unlike x, z keeps its sign: 0.008 gives +0.99939.
    EXPECT_NEAR(Gesture(1)->tracks.at(0).positionKeys.at(0).z, 0.99939f, 1e-5f);
}

TEST_F(VrmlGestureScanTest, EmptyDamagedAndMissingFiles) {
    // A token of 5000 characters stands in for a damaged file in which no delimiter comes for a
    // long time.
    const std::string longToken(5000, 'x');
    const std::string cases[] = {
        "",
        "#VRML V2.0 utf8\nTransform { children [ ] }\n",
        "DEF PI0_1 PositionInterpolator { key [0, 0.5",
        "DEF PI0_1 PositionInterpolator { key [0,1] keyValue [0 0",
        "gestureNames [ \"Wave",
        "jointNames [ ]\n gestureNames []",
        "DEF " + longToken + " PositionInterpolator { key [0] }",
        "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 1 2 3 ",
    };
    for (const std::string& text : cases) {
        // Without this a gesture from the previous text could still be there after the next one.
        scan = VrmlGestureScan();
        // Damage is not a failure: the scan returns true for each of these texts and keeps what it
        // could read. Only the file that cannot be opened, at the end, returns false.
        EXPECT_TRUE(ScanText(text)) << text.substr(0, 60);
    }
    // The truncated key list still makes its gesture, without values past the end.
    ASSERT_TRUE(ScanText(cases[3]));
    ASSERT_NE(Gesture(0), nullptr);
    // The key list [0,1] decides the number of keys, although only two of the six values it calls
    // for are in the text.
    EXPECT_EQ(Gesture(0)->tracks.at(0).positionKeys.size(), 2u);

    EXPECT_FALSE(VrmlGestureImporter::Scan(OsToSystemPath(folder.File("none.wrl")), K, scan));
}

// NextToken returns the delimiter before the token and LastDelimiter gives the one after it. A
// caller needs both to see where a list opens and closes.
TEST(VrmlTokenReader, TokensAndTheDelimitersAroundThem) {
    TempFolder folder;
    std::ofstream(folder.File("t.wrl")) << "key [0,0.5,1]";
    VrmlTokenReader reader;
    ASSERT_TRUE(reader.Open(OsToSystemPath(folder.File("t.wrl"))));
    std::string token;
    // A delimiter after one token is usually the one before the next. After "key" it is the blank,
    // yet the next call returns the bracket, so the stronger of two delimiters in a row is
    // reported.
    const struct {
        char before;
        const char* token;
        char after;
    } expected[] = {{' ', "key", ' '}, {'[', "0", ','}, {',', "0.5", ','}, {',', "1", ']'}};
    for (const auto& e : expected) {
        EXPECT_EQ(reader.NextToken(token), e.before);
        EXPECT_EQ(token, e.token);
        EXPECT_EQ(reader.LastDelimiter(), e.after);
    }
    // The closer still comes back, before an empty token that meets the end of the file.
    EXPECT_EQ(reader.NextToken(token), ']');
    EXPECT_EQ(token, "");
    // Zero, which is no delimiter, marks the end of the file.
    EXPECT_EQ(reader.NextToken(token), 0);
}

} // namespace
