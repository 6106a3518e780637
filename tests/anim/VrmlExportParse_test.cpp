// The default template exports the small avatar, with and without gestures, as a VRML97 world
// that an independent parser reads: tovrmlx3d (Debian's view3dscene) when it is installed.
#include "tests/anim/VrmlExportFixture.h"

#include "anim/vrml/JointNameMap.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Exports the legs through the template that ships in the data folder, so a change to that
// template can break these tests as well as a change to the exporter. SetUp binds one gesture to
// slot 2, and ExportDefault writes ava.wrl with or without it. The tests then look for pieces of
// the VRML text, and the last one has Parses hand the same file to an external program, which
// therefore needs an export to have run first.
const char* const DEFAULT_TEMPLATE =
    ZORVEL_TEST_SOURCE_DIR "/../data/Data/System/export/avatar.ZvTmpl";
const char* const PARSER = "/usr/bin/tovrmlx3d";

class VrmlExportParseTest : public VrmlExportTest {
  protected:
    void SetUp() override {
        UseLegs();
        EngineFace* faces = mesh->Faces();
        for (uint32_t f = 0; f < mesh->faceCount; f++) {
            // The third corner's u is 0, 0.25, 0.5 and so on from face to face, so the faces do
            // not all share the same texture coordinates.
            const float uv[6] = {0, 0, 1, 0, static_cast<float>(f) * 0.25f, 1};
            std::copy(uv, uv + 6, faces[f].uv);
        }
        wave.name = "C:\\gest\\wave.orx";
        wave.start = 0;
        wave.end = 10;
        wave.tracks.resize(2);
        wave.tracks[0].joint = 1;
        wave.tracks[0].positionKeys = {{0, 1, 2, 3, 0}, {10, 0, 0, 0, 0}};
        const float s = std::sqrt(0.5f);
        wave.tracks[1].joint = 2;
        // The first key stands at 5 of 10, so the exported key list is 0,0.5,1 with the rest
        // rotation in front.
        wave.tracks[1].rotationKeys = {{5, s, 0, 0, s}, {10, 0, 0, 0, 1}};
        waving.BindSequence(&wave);
        waving.SetDuration(3.0f);
        slots[2] = &waving;
    }

    // Exports through the default template; the output's bytes.
    std::string ExportDefault(bool withGestures) {
        // A new exporter for each call, so gestures bound for one export cannot show up in the
        // next.
        VrmlTemplateExporter exporter;
        exporter.SetTemplatePath(OsToSystemPath(DEFAULT_TEMPLATE));
        exporter.SetSex("male");
        if (withGestures) {
            exporter.BindGestures(&map, slots);
        }
        EXPECT_TRUE(
            exporter.Export(body.get(), SystemPath("ava.wrl"), "ava.jpg", 512, 512, nullptr));
        return ReadBytes(folder.File("ava.wrl"));
    }

    // Runs the parser on the output; its messages go to errors.
    bool Parses(std::string& errors) {
        const std::string log = folder.File("parser.log");
        // The single quotes keep blanks in the paths from splitting the command. The converted
        // world goes to parsed.x3dv and the messages to the log, so the two can be checked
        // separately.
        const std::string command = std::string(PARSER) + " '" + folder.File("ava.wrl") + "' > '" +
                                    folder.File("parsed.x3dv") + "' 2> '" + log + "'";
        const int status = std::system(command.c_str());
        errors = ReadBytes(log);
        // A parser that could not be started also gives a status other than 0 and counts as a
        // failure.
        return status == 0;
    }

    GestureSequence wave;
    GesturePlayer waving;
    GesturePlayer* slots[VRML_GESTURE_SLOTS] = {};
    JointNameMap map;
};

TEST_F(VrmlExportParseTest, WithoutGesturesTheOwnNamesAndNoAnimation) {
    const std::string world = ExportDefault(false);
    EXPECT_NE(world.find("\"bassin\",\"cuisse-g\",\"cuisse-d\""), std::string::npos);
    EXPECT_EQ(world.find("TimeSensor"), std::string::npos);
    EXPECT_EQ(world.find("gestureNames"), std::string::npos);
    EXPECT_NE(world.find("m1=m1.multRight(m0);"), std::string::npos);
    EXPECT_NE(world.find("0 -1.7400 0,"), std::string::npos);
}

TEST_F(VrmlExportParseTest, WithGesturesHAnimNamesAndInterpolators) {
    const std::string world = ExportDefault(true);
    // Every list and node ends with its last token directly before the closer, where the
    // gesture import sees it end.
    EXPECT_NE(world.find("\"sacroiliac\",\"l_hip\",\"r_hip\"]"), std::string::npos);
    // Names carry the slot and, for interpolators, the joint: TS2 is the sensor of slot 2, PI2_1
    // holds the positions of joint 1 in it and OI2_2 the rotations of joint 2. The interval is the
    // 3 seconds set on the player.
    EXPECT_NE(world.find("DEF TS2\nTimeSensor { cycleInterval 3}"), std::string::npos);
    EXPECT_NE(world.find("keyValue [ -0.008 0.016 0.024,-0 0 0]}"), std::string::npos) << world;
    EXPECT_NE(world.find("DEF PI2_1\nPositionInterpolator {\n  key [ 0,1]\n"), std::string::npos)
        << world;
    EXPECT_NE(world.find("DEF OI2_2\nOrientationInterpolator {\n  key [ 0,0.5,1]\n"),
              std::string::npos);
    EXPECT_NE(world.find("ROUTE PI2_1.value_changed TO Skin.pos1\n"), std::string::npos);
    EXPECT_NE(world.find("eventIn SFRotation rot2\n"), std::string::npos);
    EXPECT_NE(world.find("function rot2(v) { R[2] = v; skin(); }"), std::string::npos);
    EXPECT_EQ(world.find("PI2_2"), std::string::npos) << "joint 2 has no position keys";
    EXPECT_EQ(world.find("TS0"), std::string::npos) << "empty slots have no sensor";
}

TEST_F(VrmlExportParseTest, EveryJointTheExportAllowsGetsItsEventsAndRoutes) {
    // A root with 127 members below it: 128 joints, the most the export takes.
    static char names[VRML_MAX_JOINTS][8];
    std::vector<mesh_fixture::NodeSpec> specs;
    for (int i = 0; i < VRML_MAX_JOINTS; ++i) {
        std::snprintf(names[i], sizeof names[i], "m%d", i);
        // Each node gets a vertex of its own, because a node with no vertex and no joint below it
        // would be left out and the count would fall short of the limit.
        specs.push_back({names[i], i == 0 ? -1 : 0, Vector3(0, 0, 0), {Vector3(1, 0, 0)}, 1});
    }
    UseMesh(mesh_fixture::BuildMesh(specs));
    wave.tracks[0].joint = VRML_MAX_JOINTS - 1;
    // The rotation keys must be copied before the resize drops the second track. One track then
    // holds both kinds of keys for joint 127, so both interpolators and both events are written.
    wave.tracks[0].rotationKeys = wave.tracks[1].rotationKeys;
    wave.tracks.resize(1);
    const std::string world = ExportDefault(true);
    for (const char* text :
         {"eventIn SFVec3f pos127\n", "eventIn SFRotation rot127\n", "function pos127(v)",
          "function rot127(v)", "ROUTE PI2_127.value_changed TO Skin.pos127\n",
          "ROUTE OI2_127.value_changed TO Skin.rot127\n"}) {
        EXPECT_NE(world.find(text), std::string::npos) << text;
    }
}

TEST_F(VrmlExportParseTest, AnIndependentParserReadsTheWorld) {
    if (::access(PARSER, X_OK) != 0) {
        GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed; the exported "
                        "world is not checked by an independent parser";
    }
    for (bool withGestures : {false, true}) {
        SCOPED_TRACE(withGestures ? "with gestures" : "without gestures");
        // Each pass overwrites ava.wrl, the file that Parses reads.
        ExportDefault(withGestures);
        std::string errors;
        EXPECT_TRUE(Parses(errors)) << errors;
        // Without the first letter the search finds the word with a capital or a small one. It
        // also catches messages from a parser that still ended with status 0.
        EXPECT_EQ(errors.find("rror"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("arning"), std::string::npos) << errors;
        // An empty result would pass the checks above, so the mesh must be in the converted world
        // as well.
        EXPECT_NE(ReadBytes(folder.File("parsed.x3dv")).find("IndexedFaceSet"), std::string::npos);
    }
}

} // namespace
