/*
 * Takes deformation presets through their whole path on meshes of a few vertices: preset text is
 * written to a temporary folder, ReadDfm reads it against a mesh, and Apply moves the vertices and
 * pivots of a mesh in place. Where a test changes the weight first, it calls SetWeight, which sets
 * the gain of the curves, then BuildCurveTables, then Apply. Because the mesh itself changes, a
 * test that expects no change compares it with a clone made beforehand or with the coordinates it
 * was built from.
 */
#include "avatar/Deformation.h"

#include "core/MathTables.h"
#include "core/scene/EngineObject.h"
#include "platform/window/MessageBox.h"
#include "tests/avatar/DeformFiles.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using deform_files::Sections;
using mesh_fixture::BuildMesh;

// Frees a mesh through FreeEngineObject when its pointer goes out of scope, also when a failed
// ASSERT leaves the test early.
struct MeshDeleter {
    void operator()(EngineObject* mesh) const { FreeEngineObject(mesh); }
};
using MeshPtr = std::unique_ptr<EngineObject, MeshDeleter>;

// A frame that is the model's own axes: z runs along the deformed length.
const char kIdentityFrame[] = "   ref ,trunk,OFF\n   pos ,0,0,0\n   rot ,0,0,0, deg\n";
// A curve of height 1 along the whole length. The gain is 1 until SetWeight changes it, so as a
// LeftCurve this doubles a positive x: 2 x (1 + 1 x 1) = 4.
const char kConstantOne[] = "   Tulka,ON,0,1\n   Linear\n   scale,1\n0,1\n1,1\n";

class DeformationTest : public ::testing::Test {
  protected:
    // Before any fixture exists: a preset builds its frame from the sine table.
    static void SetUpTestSuite() { InitMathTables(); }

    // trunk: the member; arm: a non-member child of it; leg: a top-level non-member.
    static MeshPtr Body() {
        // Each entry holds a name, the parent's index or -1, a pivot, and vertices relative to
        // that pivot. The trunk has a vertex on each of the four sides that the side curves act
        // on, and one at z = 150 that a Length of 0 to 100 leaves outside.
        return MeshPtr(BuildMesh({
            {"trunk",
             -1,
             Vector3(0, 0, 0),
             {Vector3(2, 0, 5), Vector3(-2, 0, 5), Vector3(0, 2, 2), Vector3(0, -2, 10),
              Vector3(2, 0, 150)}},
            {"arm", 0, Vector3(4, 0, 0), {Vector3(1, 1, 1)}},
            {"leg", -1, Vector3(0, 0, -20), {Vector3(3, 0, 0)}},
        }));
    }

    // Writes p.dfm and reads it into the fixture's one preset, so each call returns the same
    // object and a later read replaces the earlier one. The mesh is needed because the read turns
    // member and reference names into node indices. The result is checked with EXPECT, as gtest's
    // ASSERT needs a function that returns void.
    Deformation& Read(const Sections& sections, const EngineObject* mesh) {
        const std::string path = deform_files::WritePreset(folder, "p.dfm", sections);
        EXPECT_TRUE(preset.ReadDfm(path, mesh));
        return preset;
    }

    TempFolder folder;
    Deformation preset;
};

void ExpectVertex(const EngineVertex& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

// Angles count 4096 steps to a turn, so the default rotation of -1024 and 2048 is -90 and 180
// degrees. Left and right are linked before any file asks for it.
TEST_F(DeformationTest, DefaultsBeforeAnyRead) {
    EXPECT_EQ(preset.name, "unnamed");
    EXPECT_EQ(preset.enabled, 0);
    EXPECT_EQ(preset.reApply, 0);
    EXPECT_EQ(preset.autoLength, 1);
    EXPECT_EQ(preset.twinFlags, DEFORM_TWIN_LEFT_RIGHT);
    EXPECT_EQ(preset.curves[DEFORM_LEFT].twin, &preset.curves[DEFORM_RIGHT]);
    EXPECT_EQ(preset.curves[DEFORM_FRONT].twin, nullptr);
    EXPECT_EQ(preset.rotation[0], -1024.0f);
    EXPECT_EQ(preset.rotation[1], 2048.0f);
    EXPECT_EQ(preset.memberFlags[255], 1);
    EXPECT_EQ(preset.slotIndex, -1);
}

// Names match nodes in any case, while referenceName keeps the file's spelling. All nine member
// names are counted, but only ARM and leg are nodes here, so just flags 1 and 2 are set. FrontBack
// replaces the default LeftRight link, Length turns autoLength off, and the unknown word Wobble
// does not stop the read. With no OFF after the name, the frame follows the reference.
TEST_F(DeformationTest, ReadsSettingsAndMembers) {
    MeshPtr mesh = Body();
    Deformation& d = Read({{"Settings", "   ref ,TRUNK\n   pos ,1,2,3\n   Length,-5,7\n"
                                        "FrontBack\n   Wobble,1\n"},
                           {"Members", "x,ARM,y,z\nw,v,u,t,leg\n"}},
                          mesh.get());
    EXPECT_EQ(d.name, "p");
    EXPECT_EQ(d.enabled, 1);
    EXPECT_EQ(d.reApply, 1);
    EXPECT_EQ(d.referenceName, "TRUNK");
    EXPECT_EQ(d.GetRefMember(), 0);
    EXPECT_EQ(d.frameFollowsReference, 1);
    EXPECT_EQ(d.frame.m[1][3], 2.0f);
    EXPECT_EQ(d.autoLength, 0);
    EXPECT_EQ(d.lengthStart, -5.0f);
    EXPECT_EQ(d.lengthEnd, 7.0f);
    EXPECT_EQ(d.twinFlags, DEFORM_TWIN_FRONT_BACK);
    EXPECT_EQ(d.curves[DEFORM_LEFT].twin, nullptr);
    EXPECT_EQ(d.memberNameCount, 9);
    EXPECT_EQ(d.memberFlags[0], 0);
    EXPECT_EQ(d.memberFlags[1], 1);
    EXPECT_EQ(d.memberFlags[2], 1);
    EXPECT_EQ(d.memberFlags[3], 0);
}

// With deg the angle is converted, 90 x 4096 / 360 = 1024 steps; without it the number already
// counts steps, and 90 of them are about 7.9 degrees.
TEST_F(DeformationTest, RotationIsReadInDegreesOrSteps) {
    struct Case {
        const char* line;
        int32_t steps;
    };
    const Case cases[] = {{"   rot ,90,0,0, deg\n", 1024}, {"   rot ,90,0,0\n", 90}};
    MeshPtr mesh = Body();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Deformation& d = Read({{"Settings", c.line}}, mesh.get());
        EXPECT_EQ(static_cast<int32_t>(d.rotation[0]), c.steps);
        EXPECT_EQ(d.rotation[1], 0.0f);
        Matrix34 expected;
        expected.SetIdentity();
        expected.SetFromAngles(c.steps, 0, 0);
        EXPECT_EQ(d.frame.m[1][2], expected.m[1][2]);
    }
}

// The file has no RightCurve, so the link has to fill it from the left one. Reading also samples
// the curves: right is no longer dirty, and its table equals the left one entry by entry.
TEST_F(DeformationTest, LeftRightFillsTheMissingRightCurve) {
    MeshPtr mesh = Body();
    Deformation& d =
        Read({{"Settings", std::string(kIdentityFrame) + "LeftRight\n"},
              {"LeftCurve", "   Tulka,OFF,0,1\n   scale,2\n0,0\n0.3,1\n0.6,-1\n1,0\n"}},
             mesh.get());
    const DeformCurve& left = d.curves[DEFORM_LEFT];
    const DeformCurve& right = d.curves[DEFORM_RIGHT];
    EXPECT_EQ(right.pointCount, 4);
    EXPECT_EQ(right.gainFollowsWeight, 0);
    EXPECT_EQ(right.spline, 1);
    EXPECT_EQ(right.dirty, 0);
    for (int j = 0; j < DEFORM_CURVE_TABLE_SIZE; ++j) {
        ASSERT_EQ(right.scaledTable[j], left.scaledTable[j]) << j;
    }
    // Entry 77 is x = 77 / 258 = 0.298, next to the point of height 1. A value other than 0 here
    // shows that the loop did not just compare two empty tables.
    EXPECT_NE(left.scaledTable[77], 0.0f);
}

// Without curve sections the curves stay flat, so nothing may move. The frame is turned about all
// three axes so that an error in going into it and back would show in the vertices or pivots.
TEST_F(DeformationTest, ZeroCurvesLeaveTheMeshAsItWas) {
    MeshPtr mesh = Body();
    MeshPtr before(CloneEngineObject(mesh.get()));
    Deformation& d = Read({{"Settings", "   ref ,trunk\n   pos ,0,0,0\n   rot ,-90,180,30, deg\n"
                                        "   AutoLg\n"},
                           {"Members", "trunk,leg"}},
                          mesh.get());
    d.Apply(mesh.get());
    EXPECT_EQ(d.reApply, 0);
    EXPECT_EQ(d.appliedNodeCount, 3u);
    for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
        SCOPED_TRACE(v);
        const EngineVertex& w = before->Vertices()[v];
        ExpectVertex(mesh->Vertices()[v], w.x, w.y, w.z);
        EXPECT_EQ(mesh->Vertices()[v].index, w.index);
    }
    for (uint32_t n = 0; n < mesh->nodeCount; ++n) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->Nodes()[n].pivot[k], before->Nodes()[n].pivot[k], 1e-4f);
        }
    }
}

// The vertices count from the pivot at z = 1, so the trunk spans 1 + 1 = 2 to 1 + 9 = 10. Half a
// unit at each end gives 1.5 to 10.5, a length of 9.
TEST_F(DeformationTest, AutoLengthSpansTheMembersWithHalfAUnitToSpare) {
    MeshPtr mesh(
        BuildMesh({{"trunk", -1, Vector3(0, 0, 1), {Vector3(0, 0, 1), Vector3(1, 1, 9)}}}));
    Deformation& d =
        Read({{"Settings", std::string(kIdentityFrame) + "   AutoLg\n"}, {"Members", "trunk"}},
             mesh.get());
    d.Apply(mesh.get());
    EXPECT_FLOAT_EQ(d.lengthStart, 1.5f);
    EXPECT_FLOAT_EQ(d.lengthEnd, 10.5f);
    EXPECT_FLOAT_EQ(d.length, 9.0f);
}

// Left widens x > 0 by 1 + gain x curve; Right, Front and Back are flat.
TEST_F(DeformationTest, ProfileScalesSidewaysInsideTheRange) {
    struct Case {
        const char* tulka;
        float weight;
        float widened; // x of the vertex at x = 2
    };
    // At x = 2 with a curve of 1 the result is 2 x (1 + gain). The range 0 to 1 at weight 0.5
    // gives 2 x 1.5 = 3; the range 1 to 3 at the same weight gives a gain of 2, so 2 x 3 = 6.
    const Case cases[] = {
        {"   Tulka,ON,0,1\n", 0.5f, 3.0f},
        {"   Tulka,ON,0,1\n", 0.0f, 2.0f},
        {"   Tulka,ON,1,3\n", 0.5f, 6.0f},
        {"   Tulka,OFF,0,0\n", 0.0f, 4.0f}, // the gain stays at 1.0 whatever the weight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tulka << c.weight);
        MeshPtr mesh = Body();
        Deformation& d =
            Read({{"Settings", std::string(kIdentityFrame) + "   Length,0,100\n"},
                  {"Members", "trunk"},
                  {"LeftCurve", std::string(c.tulka) + "   Linear\n   scale,1\n0,1\n1,1\n"}},
                 mesh.get());
        d.SetWeight(c.weight);
        d.BuildCurveTables();
        d.Apply(mesh.get());
        // Only v[0] has a positive x inside the range. v[1] to v[3] belong to the flat curves and
        // show that the left curve does not reach the other sides.
        const EngineVertex* v = mesh->Vertices();
        ExpectVertex(v[0], c.widened, 0, 5);
        ExpectVertex(v[1], -2, 0, 5);
        ExpectVertex(v[2], 0, 2, 2);
        ExpectVertex(v[3], 0, -2, 10);
        ExpectVertex(v[4], 2, 0, 150); // outside the range: back where it was
    }
}

// With a gain of 1 each sample adds 2. z = 50 is at 0.5 x 257 = 128.5 in the table, halfway
// between two samples, and lands at 100 x 258 / 257 = 100.39; z = 100 is at 257 and lands at 100 x
// 515 / 257 = 200.39.
TEST_F(DeformationTest, StretchMovesAlongTheAxis) {
    MeshPtr mesh(
        BuildMesh({{"trunk", -1, Vector3(0, 0, 0), {Vector3(0, 0, 50), Vector3(0, 0, 100)}}}));
    Deformation& d = Read({{"Settings", std::string(kIdentityFrame) + "   Length,0,100\n"},
                           {"Members", "trunk"},
                           {"StretchCurve", kConstantOne}},
                          mesh.get());
    d.Apply(mesh.get());
    // Each sample adds 1 + gain: the axis is stretched twice over from the start.
    EXPECT_NEAR(mesh->Vertices()[0].z, 100.0f * (1.0f + 2.0f * 128.5f) / 257.0f, 1e-3f);
    EXPECT_NEAR(mesh->Vertices()[1].z, 100.0f * (1.0f + 2.0f * 257.0f) / 257.0f, 1e-3f);
}

// The arm's pivot is carried along by the trunk's widening, from 4 to 4 x 2 = 8, while its
// vertices, which count from that pivot, keep their values. The leg has no parent among the
// members and stays put, although its pivot at z = -20 lies inside the range.
TEST_F(DeformationTest, ChildOutsideTheMembersMovesWithItsParent) {
    MeshPtr mesh = Body();
    Deformation& d = Read({{"Settings", std::string(kIdentityFrame) + "   Length,-100,100\n"},
                           {"Members", "trunk"},
                           {"LeftCurve", kConstantOne}},
                          mesh.get());
    d.Apply(mesh.get());
    const EngineNode& arm = mesh->Nodes()[1];
    EXPECT_NEAR(arm.pivot[0], 8.0f, 1e-4f);
    ExpectVertex(arm.Vertices()[0], 1, 1, 1);
    const EngineNode& leg = mesh->Nodes()[2];
    EXPECT_NEAR(leg.pivot[2], -20.0f, 1e-4f);
    ExpectVertex(leg.Vertices()[0], 3, 0, 0);
}

// The read still succeeds when no node has the reference's name; the index of -1 records the
// failure. The curves then stay dirty, BuildCurveTables returns false, and Apply leaves the trunk
// alone, which these members and this range would otherwise widen.
TEST_F(DeformationTest, MissingReferenceIsNeitherSampledNorApplied) {
    MeshPtr mesh = Body();
    MeshPtr before(CloneEngineObject(mesh.get()));
    Deformation& d = Read({{"Settings", "   ref ,nobody\n   rot ,0,0,0\n   Length,-100,100\n"},
                           {"Members", "trunk"},
                           {"LeftCurve", kConstantOne}},
                          mesh.get());
    EXPECT_EQ(d.GetRefMember(), -1);
    EXPECT_EQ(d.curves[DEFORM_LEFT].dirty, 1);
    EXPECT_FALSE(d.BuildCurveTables());
    d.Apply(mesh.get());
    EXPECT_EQ(mesh->Vertices()[0].x, before->Vertices()[0].x);
}

// A reference index belongs to the mesh the preset was read against. leg is node 2 of big, but
// small has just one node, so Apply cannot use the index: it warns, stops following the reference
// and falls back to node 0.
TEST_F(DeformationTest, ReferenceBeyondTheMeshWarnsAndFreesTheFrame) {
    MeshPtr big = Body();
    MeshPtr small(BuildMesh({{"trunk", -1, Vector3(0, 0, 0), {Vector3(1, 0, 0)}}}));
    Deformation& d =
        Read({{"Settings", "   ref ,leg\n   rot ,0,0,0\n"}, {"Members", "trunk"}}, big.get());
    ASSERT_EQ(d.GetRefMember(), 2);
    std::vector<std::string> shown;
    // Answers the message box from code, so that the test does not wait for a user, and keeps the
    // text for the checks below.
    OsSetMessageBoxAnswerer([&](const std::string& text, const std::string&, unsigned) {
        shown.push_back(text);
        return IDOK;
    });
    d.Apply(small.get());
    // The answerer refers to the local list, so it is removed before an ASSERT can end the test
    // and destroy that list.
    OsSetMessageBoxAnswerer(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("BAD refMbr :2"), std::string::npos);
    EXPECT_EQ(d.frameFollowsReference, 0);
    EXPECT_EQ(d.GetRefMember(), 0);
}

// v[0] has z = 5, exactly on the empty range, so lying outside is not what keeps it in place. With
// a length of 0 there is no share of the length to look up in the tables.
TEST_F(DeformationTest, EmptyLengthRangeDeformsNothing) {
    MeshPtr mesh = Body();
    Deformation& d = Read({{"Settings", std::string(kIdentityFrame) + "   Length,5,5\n"},
                           {"Members", "trunk"},
                           {"LeftCurve", kConstantOne}},
                          mesh.get());
    d.Apply(mesh.get());
    ExpectVertex(mesh->Vertices()[0], 2, 0, 5);
}

// OFF in the frame text leaves the frame free, so SetPosition writes its last column and sets
// reApply. Once the frame follows the reference, the call no longer moves it and the 3 stays.
// SetWeight also reaches the front curve, which has no section: 0 + 0.25 x (1 - 0) = 0.25.
TEST_F(DeformationTest, PositionAndWeight) {
    MeshPtr mesh = Body();
    Deformation& d = Read({{"Settings", kIdentityFrame}, {"LeftCurve", kConstantOne}}, mesh.get());
    d.reApply = 0;
    d.SetPosition(1, 2, 3);
    EXPECT_EQ(d.reApply, 1);
    EXPECT_EQ(d.frame.m[2][3], 3.0f);
    d.frameFollowsReference = 1;
    d.SetPosition(7, 7, 7);
    EXPECT_EQ(d.frame.m[2][3], 3.0f);
    d.SetWeight(0.25f);
    EXPECT_FLOAT_EQ(d.curves[DEFORM_LEFT].gain, 0.25f);
    EXPECT_EQ(d.curves[DEFORM_FRONT].gain, 0.25f); // default range 0 to 1
}

// A read that fails at the file leaves the preset's name as it was.
TEST_F(DeformationTest, UnreadableFileIsRefused) {
    MeshPtr mesh = Body();
    EXPECT_FALSE(preset.ReadDfm(folder.File("none.dfm"), mesh.get()));
    EXPECT_EQ(preset.name, "unnamed");
}

// Values a preset cannot deform with: each would turn the member vertices into values that
// are not numbers. The preset is refused and says why.
TEST_F(DeformationTest, PresetsThatWouldGiveValuesThatAreNotNumbersAreRefused) {
    const std::string frame = std::string(kIdentityFrame) + "   Length,0,100\n";
    // The largest float is about 3.4e38, so 1e39 does not fit. 3e38 does, and overflows when the
    // table multiplies it by the scale of 10. Two spline points at the same x leave a spacing of 0
    // to divide by.
    const struct {
        const char* what;
        std::string settings;
        std::string left;
    } cases[] = {
        {"a spline with two points at the same x", frame,
         "   Tulka,ON,0,1\n   Spline\n   scale,1\n0,0\n0.5,1\n0.5,2\n1,0\n"},
        {"a Length beyond a float", std::string(kIdentityFrame) + "   Length,0,1e39\n",
         kConstantOne},
        {"a Length below a float", std::string(kIdentityFrame) + "   Length,-1e39,10\n",
         kConstantOne},
        {"a position beyond a float", "   ref ,trunk,OFF\n   pos ,0,1e39,0\n   Length,0,100\n",
         kConstantOne},
        {"a scale beyond a float", frame, "   Tulka,ON,0,1\n   Linear\n   scale,1e39\n0,1\n1,1\n"},
        {"a gain beyond a float", frame, "   Tulka,ON,0,-1e39\n   Linear\n   scale,1\n0,1\n1,1\n"},
        {"samples that overflow", frame,
         "   Tulka,ON,0,1\n   Linear\n   scale,10\n0,3e38\n1,3e38\n"},
    };
    for (const auto& c : cases) {
        MeshPtr mesh = Body();
        const std::string path = deform_files::WritePreset(
            folder, "bad.dfm",
            {{"Settings", c.settings}, {"Members", "trunk"}, {"LeftCurve", c.left}});
        // A new object for each case, so that readError and enabled come from this read alone.
        // Apply is called even on the refused preset and has to leave the mesh as it was.
        Deformation bad;
        EXPECT_FALSE(bad.ReadDfm(path, mesh.get())) << c.what;
        EXPECT_FALSE(bad.readError.empty()) << c.what;
        EXPECT_EQ(bad.enabled, 0) << c.what;
        bad.Apply(mesh.get());
        ExpectVertex(mesh->Vertices()[0], 2, 0, 5);
    }
    // The same spline with its points apart is a sound preset.
    MeshPtr mesh = Body();
    // Only the third x differs from the refused spline, 0.6 for 0.5, which ties the refusal to the
    // equal x values.
    Read({{"Settings", frame},
          {"Members", "trunk"},
          {"LeftCurve", "   Tulka,ON,0,1\n   Spline\n   scale,1\n0,0\n0.5,1\n0.6,2\n1,0\n"}},
         mesh.get());
    EXPECT_TRUE(preset.readError.empty());
}

// Weights also come from gestures, unbounded: a gain that overflows leaves the vertices as
// they were instead of giving them values that are not numbers.
TEST_F(DeformationTest, AGainThatOverflowsLeavesTheVerticesWhereTheyWere) {
    MeshPtr mesh = Body();
    Deformation& d = Read({{"Settings", std::string(kIdentityFrame) + "   Length,0,100\n"},
                           {"Members", "trunk"},
                           {"LeftCurve", "   Tulka,ON,0,10\n   Linear\n   scale,1\n0,1\n1,1\n"}},
                          mesh.get());
    // The weight fits in a float, but the gain range of 0 to 10 turns it into 10 x 1e38 = 1e39,
    // which does not. The read cannot refuse this, since the weight arrives after it.
    d.SetWeight(1e38f);
    d.BuildCurveTables();
    d.Apply(mesh.get());
    const EngineVertex* v = mesh->Vertices();
    ExpectVertex(v[0], 2, 0, 5);
    ExpectVertex(v[1], -2, 0, 5);
    // Covers the remaining vertices too, those of the arm and the leg included.
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
        EXPECT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y) && std::isfinite(v[i].z)) << i;
    }
}

} // namespace
