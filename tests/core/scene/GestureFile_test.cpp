// Gesture files: a write and read round trip, the reader's rules on hand-written files, the
// optional curve and sound sections, counts that are refused, and the forced extension.
#include "core/scene/GestureFile.h"

#include "../TempFolder.h"
#include "GestureFixture.h"
#include "core/SoundTable.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/World.h"
#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace gesture_fixture;

// Puts the three opening sections before a case's own text, so that each test spells out only the
// sections it is about. Its lines end in a bare newline while Write ends them with a carriage
// return as well, so the tests between them read both forms.
std::string GestureText(const std::string& sections) {
    return "[TYPE]\nORVIDAL\n[VERSION]\n1.0a\n[CREATOR]\nGesture\n" + sections;
}

// Gives each test a player bound to a 15-node body and collects message box texts in boxes instead
// of showing them, so a test can check both what Read returns and what the user would be told.
class GestureFileTest : public ::testing::Test {
  protected:
    // Names(15) yields "bassin" and "m1" to "m14", so valid joints run from 0 to 14 and the joint
    // of "m7" is 7.
    GestureFileTest() : posed(PosedBody::Names(15)) {
        player.body = posed.body.get();
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    // The answerer captures this, so it has to be removed before the members go; otherwise a later
    // box would push into a destroyed vector.
    ~GestureFileTest() override { OsSetMessageBoxAnswerer(nullptr); }

    // Reads text written as name.OrX; the caller owns the result.
    std::unique_ptr<GestureSequence> ReadText(const std::string& text) {
        // EXPECT is used because ASSERT needs a function returning void. Each call uses the same
        // file name, so a test holds one hand-written file at a time.
        EXPECT_TRUE(WriteBytes(folder.File("g.OrX"), text));
        return std::unique_ptr<GestureSequence>(GestureFile::Read(player, In("g.OrX")));
    }

    // The path as the system writes it, '\' before the file name.
    std::string In(const std::string& name) const { return folder.path + "\\" + name; }

    TempFolder folder;
    // Declared before player, and so destroyed after it, because player.body is a plain pointer to
    // the body owned here.
    PosedBody posed;
    GesturePlayer player;
    std::vector<std::string> boxes;
};

// Writes one sequence, checks the raw text, then reads it into a second player on the same body. A
// second pass turns the flags off and forces the name.
TEST_F(GestureFileTest, RoundTripKeepsSettingsAndKeysToFourDecimals) {
    auto sequence = std::make_unique<GestureSequence>();
    sequence->name = "wave";
    sequence->length = 30;
    sequence->start = 2;
    sequence->end = 25;
    GestureTrack root;
    root.joint = 0;
    // The values have more decimals than the file keeps: 1.23456 becomes 1.2346, 3.00004 becomes
    // 3.0000 and the time 12.34567 becomes 12.3457.
    root.positionKeys = {{0, 1.23456f, -2.5f, 3.00004f, 0}, {12.34567f, 4, 5, 6, 0}};
    GestureTrack arm;
    arm.joint = 7;
    // Both are unit quaternions (0.6 and 0.8 square to 0.36 and 0.64), so the reader's normalising
    // does not change them.
    arm.rotationKeys = {{0, 0, 0, 0, 1}, {9.87654f, 0.6f, 0, 0, 0.8f}};
    arm.scaleKeys = {{0, 2, 2, 2, 0}};
    GestureTrack outside;
    outside.joint = 40; // not a node of the body: no section, but counted
    outside.positionKeys = {{0, 1, 1, 1, 0}};
    // The track outside the body sits in the middle on purpose. Section numbers follow the index
    // in this list, so the arm is written as Member2 and number 1 is left out.
    sequence->tracks = {root, outside, arm};
    player.sequence = sequence.get();
    player.loop = 1;
    player.moveEnabled = 1;
    player.speed = 0.025f;
    // Differs from the sequence's own end of 25 and length of 30, so the values read back show
    // which one was written.
    player.end = 20;
    // The .txt is replaced by .OrX, as the next line's file name shows; reading from wave.3ds
    // below relies on the same replacement.
    ASSERT_TRUE(GestureFile::Write(player, In("wave.txt"), false));
    const std::string written = ReadBytes(folder.File("wave.OrX"));
    EXPECT_NE(written.find("[Member2]\r\n Name ,m7\r\n Quaternions ,2\r\n  0.0000  ,0.0000"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("[Member1]"), std::string::npos);
    EXPECT_NE(written.find(" NbMembers ,3\r\n"), std::string::npos);

    GesturePlayer reader;
    reader.body = posed.body.get();
    std::unique_ptr<GestureSequence> back(GestureFile::Read(reader, In("wave.3ds")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "wave");
    // The start of 2 does not survive the trip, and length and end both come back as the player's
    // end of 20, not as 30 and 25.
    EXPECT_EQ(back->start, 0.0f);
    EXPECT_EQ(back->length, 20.0f);
    EXPECT_EQ(back->end, 20.0f);
    EXPECT_EQ(reader.sequence, back.get());
    EXPECT_EQ(reader.loop, 1);
    EXPECT_EQ(reader.moveEnabled, 1);
    EXPECT_FLOAT_EQ(reader.speed, 0.025f);
    EXPECT_EQ(reader.end, 20.0f);
    // Three members are counted but only two have a section, and the tracks close up: the arm
    // moves from index 2 to index 1.
    ASSERT_EQ(back->TrackCount(), 2);
    const GestureTrack& p = back->tracks[0];
    EXPECT_EQ(p.joint, 0);
    ASSERT_EQ(p.PositionKeyCount(), 2);
    // The tolerance is tighter than the rounding step. The original 1.23456 is 0.00004 away from
    // 1.2346 and would fail, so this proves the rounding as well as the value.
    EXPECT_NEAR(p.positionKeys[0].x, 1.2346f, 1e-6f);
    EXPECT_NEAR(p.positionKeys[0].z, 3.0f, 1e-6f);
    EXPECT_NEAR(p.positionKeys[1].time, 12.3457f, 1e-5f);
    const GestureTrack& r = back->tracks[1];
    EXPECT_EQ(r.joint, 7);
    ASSERT_EQ(r.RotationKeyCount(), 2);
    EXPECT_NEAR(r.rotationKeys[1].time, 9.8765f, 1e-5f);
    EXPECT_NEAR(r.rotationKeys[1].x, 0.6f, 1e-6f);
    EXPECT_NEAR(r.rotationKeys[1].w, 0.8f, 1e-6f);
    EXPECT_EQ(r.ScaleKeyCount(), 0) << "scale keys are not written";

    // The reader still has both flags at 1 from the first pass, so zeros afterwards show that Read
    // also switches them off.
    player.loop = 0;
    player.moveEnabled = 0;
    ASSERT_TRUE(GestureFile::Write(player, In("other.gst"), true));
    EXPECT_EQ(sequence->name, "other") << "renamed after the file";
    // Read runs before reset frees the old sequence, so by then the reader is already bound to the
    // new one.
    back.reset(GestureFile::Read(reader, In("other")));
    ASSERT_TRUE(back);
    EXPECT_EQ(reader.loop, 0);
    EXPECT_EQ(reader.moveEnabled, 0);
    EXPECT_FALSE(GestureFile::Write(player, In("none\\x"), false)) << "no such folder";
}

// Each case is a text and a check that gets the sequence and the player after reading. None of
// these oddities is refused, hence no message box at the end.
TEST_F(GestureFileTest, ReaderRules) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const GestureSequence&, const GesturePlayer&)> check;
    };
    std::string twenty = "[Sequence]\nLength,5\nNbMembers,20\n";
    // Members 0 and 15 are both the root and 16 to 19 repeat m1 to m4. With 15 nodes the reading
    // stops after Member14, so joints match indices; without the limit there would be 20 tracks.
    for (int i = 0; i < 20; ++i) {
        twenty += "[Member" + std::to_string(i) + "]\nName," +
                  (i % 15 ? "m" + std::to_string(i % 15) : "BASSIN") + "\n";
    }
    const Case cases[] = {
        {"quaternions are normalised; all zero is the identity",
         "[Sequence]\nNbMembers,1\n[Member0]\nName,m1\nQuaternions,3\n0,0,0,0,0\n5,0,0,2,0\n"
         "6,0,0,0,2\n",
         [](const GestureSequence& s, const GesturePlayer&) {
             // An ASSERT inside a lambda leaves only the lambda, so the remaining cases still run.
             ASSERT_EQ(s.TrackCount(), 1);
             const auto& k = s.tracks[0].rotationKeys;
             ASSERT_EQ(k.size(), 3u);
             EXPECT_EQ(k[0].time, 0.0f);
             EXPECT_EQ(k[0].w, 1.0f);
             EXPECT_EQ(k[0].x + k[0].y + k[0].z, 0.0f);
             // 0,0,2,0 has length 2 and is divided by it, giving z = 1. The all-zero line has no
             // length to divide by and becomes w = 1.
             EXPECT_EQ(k[1].z, 1.0f);
             EXPECT_EQ(k[1].w, 0.0f);
             EXPECT_EQ(k[2].w, 1.0f);
         }},
        {"members beyond the body's nodes are not read", twenty,
         [](const GestureSequence& s, const GesturePlayer&) {
             ASSERT_EQ(s.TrackCount(), 15);
             EXPECT_EQ(s.tracks[0].joint, 0) << "names are matched without case";
             EXPECT_EQ(s.tracks[14].joint, 14);
         }},
        {"an unknown member leaves no gap",
         "[Sequence]\nNbMembers,3\n[Member0]\nName,nope\nPositions,1\n0,1,1,1\n"
         "[Member1]\nName,m2\nPositions,1\n4,1,2,3\nScales,1\n0,2,2,2\n[Member2]\nKey,m3\n",
         [](const GestureSequence& s, const GesturePlayer&) {
             // Member0 names no node and Member2 has no Name line, so only Member1 yields a track,
             // and it lands at index 0.
             ASSERT_EQ(s.TrackCount(), 1);
             EXPECT_EQ(s.tracks[0].joint, 2);
             ASSERT_EQ(s.tracks[0].PositionKeyCount(), 1);
             EXPECT_EQ(s.tracks[0].positionKeys[0].y, 2.0f);
             EXPECT_EQ(s.tracks[0].ScaleKeyCount(), 1);
         }},
        {"no member count: no tracks, not bound, no markers",
         "[Sequence]\nName,idle\nLength,8\nLoop\n[Member0]\nName,m1\n[SOUND]\n1,a.wav\n",
         [](const GestureSequence& s, const GesturePlayer& p) {
             EXPECT_EQ(s.TrackCount(), 0);
             EXPECT_EQ(s.name, "idle");
             EXPECT_EQ(p.sequence, nullptr);
             EXPECT_EQ(p.loop, 1);
             EXPECT_TRUE(s.soundMarkers.empty());
         }},
        {"End beyond Length is cut", "[Sequence]\nLength,10\nEnd,30\nStart,2\n",
         [](const GestureSequence& s, const GesturePlayer& p) {
             EXPECT_EQ(s.end, 10.0f);
             EXPECT_EQ(s.start, 2.0f);
             EXPECT_EQ(p.end, 10.0f);
         }},
        {"End before Length stays", "[Sequence]\nlength,10\nEND,4\n",
         [](const GestureSequence& s, const GesturePlayer&) { EXPECT_EQ(s.end, 4.0f); }},
        {"a count beyond its lines reads zeros",
         "[Sequence]\nNbMembers,1\n[Member0]\nName,m1\nPositions,3\n1,1,1,1\n",
         [](const GestureSequence& s, const GesturePlayer&) {
             ASSERT_EQ(s.tracks[0].PositionKeyCount(), 3);
             EXPECT_EQ(s.tracks[0].positionKeys[2].time, 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh player keeps the loop flag, end and sequence pointer of the previous case out of
        // this one; the case without members expects a null sequence.
        player = GesturePlayer();
        player.body = posed.body.get();
        std::unique_ptr<GestureSequence> sequence = ReadText(GestureText(c.text));
        ASSERT_TRUE(sequence);
        c.check(*sequence, player);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GestureFileTest, WeightCurvesAndSoundMarkers) {
    World world;
    world.dataFolder = "snd\\";
    player.owner = &world;
    // A line starting with a digit is a key of the curve opened last; other lines open a curve.
    // Smile takes over the slot of the keyless Frown, "-1,x" opens a curve that gets the key at 3,
    // and Empty ends without keys, which leaves three curves.
    std::string text = "[Sequence]\nNbMembers,1\n[Member0]\nName,m1\n[TULKAS]\n"
                       "Frown,frown.dfm\nSmile,smile.dfm\n0,0\n10,1\nBlink,blink.dfm\n5,1\n"
                       "-1,x\n3,0.5\nEmpty,e.dfm\n[SOUND]\n";
    for (int i = 0; i < 70; ++i) {
        text += std::to_string(i) + ",beep" + std::to_string(i % 3) + ".wav\n";
    }
    text += "later,x.wav\n";
    std::unique_ptr<GestureSequence> sequence = ReadText(GestureText(text));
    ASSERT_TRUE(sequence);
    ASSERT_EQ(sequence->curves.size(), 3u);
    EXPECT_EQ(sequence->curves[0].slotGroup, "Smile") << "Frown got no key and was replaced";
    EXPECT_EQ(sequence->curves[0].slotName, "smile.dfm");
    ASSERT_EQ(sequence->curves[0].keys.size(), 2u);
    EXPECT_EQ(sequence->curves[0].keys[1].time, 10.0f);
    EXPECT_EQ(sequence->curves[0].keys[1].weight, 1.0f);
    EXPECT_EQ(sequence->curves[1].slotGroup, "Blink");
    EXPECT_EQ(sequence->curves[1].keys.size(), 1u);
    EXPECT_EQ(sequence->curves[2].slotGroup, "-1") << "not a digit: a name";
    EXPECT_EQ(sequence->curves[2].presetSlot, -1);
    EXPECT_EQ(sequence->curveStamp, 0);

    // Of the 70 numbered lines the first 64 are kept, so the last marker is the one at time 63.
    ASSERT_EQ(sequence->soundMarkers.size(), 64u);
    EXPECT_EQ(sequence->soundMarkers[63].time, 63.0f);
    // Registering the same path again has to give the index the reader got. It matches only if the
    // reader put the world's data folder before the file name. Names repeat every three lines, so
    // markers 0 and 3 share a sound.
    const int beep0 = SoundTable::Instance().Register("snd\\beep0.wav");
    EXPECT_EQ(sequence->soundMarkers[0].sound, beep0);
    EXPECT_EQ(sequence->soundMarkers[3].sound, beep0);
    EXPECT_NE(sequence->soundMarkers[1].sound, beep0);
}

TEST_F(GestureFileTest, ManyCurvesStopAtTheLimit) {
    std::string text = "[Sequence]\nNbMembers,1\n[Member0]\nName,m1\n[TULKAS]\n";
    for (int i = 0; i < 40; ++i) {
        text += "G" + std::to_string(i) + ",n\n";
        for (int k = 0; k < 40; ++k) {
            text += std::to_string(k) + ",0.5\n";
        }
    }
    std::unique_ptr<GestureSequence> sequence = ReadText(GestureText(text));
    ASSERT_TRUE(sequence);
    ASSERT_EQ(sequence->curves.size(), static_cast<size_t>(GESTURE_MAX_CURVES));
    // The first curves win: counting from G0, the 32nd and last one kept is G31.
    EXPECT_EQ(sequence->curves.back().slotGroup, "G31");
    EXPECT_EQ(sequence->curves[0].keys.size(), static_cast<size_t>(GESTURE_MAX_CURVE_KEYS));
}

// A refused count gives a null result, exactly one message box with the reason, and a player whose
// speed is as before.
TEST_F(GestureFileTest, BadCountsAreRefusedAndLeaveThePlayerAlone) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"[Sequence]\nNbMembers,-1\n", "NbMembers -1 refused"},
        {"[Sequence]\nNbMembers,2\n[Member1]\nName,m1\nQuaternions,-5\n",
         "Member1: Quaternions count -5 refused"},
        {"[Sequence]\nNbMembers,1\n[Member0]\nName,m1\nPositions,99999999\n",
         "Member0: Positions count 99999999 refused"},
        {"[Sequence]\nNbMembers,1\n[Member0]\nName,m1\nScales,2049\n",
         "Member0: Scales count 2049 refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each case so that the size check below counts this read's boxes alone.
        boxes.clear();
        player.speed = 0.5f;
        player.loop = 1;
        EXPECT_EQ(ReadText(GestureText(std::string(c.text) + "Loop\n")), nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Bad gesture file:"), std::string::npos);
        EXPECT_NE(boxes[0].find(c.reason), std::string::npos) << boxes[0];
        EXPECT_EQ(player.speed, 0.5f);
    }
}

// Unlike refused counts, these failures are silent: the caller gets null or false and no box
// appears.
TEST_F(GestureFileTest, NothingIsReadWithoutAFileABodyOrASequenceSection) {
    player.speed = 0.5f;
    EXPECT_EQ(GestureFile::Read(player, In("missing")), nullptr);
    EXPECT_EQ(ReadText(GestureText("[Other]\nLength,3\n")), nullptr);
    EXPECT_EQ(player.speed, 0.5f);
    GesturePlayer bodiless;
    EXPECT_EQ(GestureFile::Read(bodiless, In("g")), nullptr);
    EXPECT_FALSE(GestureFile::Write(bodiless, In("g"), false));
    EXPECT_EQ(GestureFile::Load(bodiless, In("g")), nullptr);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
