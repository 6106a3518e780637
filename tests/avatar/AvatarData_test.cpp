// The builder's files in the generated default data: the gizmo imports as one node with its
// three bars, and the walk reads back onto a body of the member names it animates.
#include "core/MathTables.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureFile.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/Import3ds.h"
#include "platform/window/MessageBox.h"
#include "tests/core/scene/MeshFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The data is generated once for the whole suite by running mkdata into a temporary folder. The
// message box answerer is set for each test, so a failing import is recorded in boxes and does not
// wait for a user.
class AvatarData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // mkdtemp() writes the final name over the six X, so it needs a writable array and not a
        // literal.
        char pattern[] = "/tmp/zorvel-avatar-data-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string command = std::string(ZORVEL_BIN_DIR) + "/mkdata '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + folder + "'").c_str()); }
    void SetUp() override {
        ASSERT_TRUE(InitMathTables());
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    // The answerer holds this, so it must be taken away before the fixture object goes.
    void TearDown() override { OsSetMessageBoxAnswerer(nullptr); }

    static std::string folder;
    std::vector<std::string> boxes;
};

std::string AvatarData::folder;

TEST_F(AvatarData, TheGizmoIsOneNodeWithBarsAlongItsAxes) {
    EngineObject* gizmo = Import3dsObject(folder + "/Matrix.3ds", true);
    ASSERT_NE(gizmo, nullptr) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_EQ(gizmo->nodeCount, 1u);
    EXPECT_STREQ(gizmo->Nodes()[0].name, "Matrix");
    BoundingBox box;
    EngineObject::GetBounds(box, gizmo);
    EXPECT_NEAR(box.maxX, 20.0f, 0.1f);
    EXPECT_NEAR(box.maxY, 20.0f, 0.1f);
    EXPECT_NEAR(box.maxZ, 20.0f, 0.1f);
    // The box reaches 20 in x but starts at about -0.6, so the gizmo extends from the origin to
    // the positive side and is not centred on it.
    EXPECT_NEAR(box.minX, -0.6f, 0.1f);
    FreeEngineObject(gizmo);
}

TEST_F(AvatarData, TheWalkLoopsOverTheLegsAndArms) {
    // The number after each name is the index of its parent in this list: jambe-d names 3, which
    // is cuisse-d, and -1 marks the root.
    EngineObject* mesh = mesh_fixture::BuildMesh({
        {"bassin", -1, Vector3(0, 90, 0), {}, 0},
        {"cuisse-g", 0, Vector3(10, 0, 0), {}, 0},
        {"jambe-g", 1, Vector3(0, -40, 0), {}, 0},
        {"cuisse-d", 0, Vector3(-10, 0, 0), {}, 0},
        {"jambe-d", 3, Vector3(0, -40, 0), {}, 0},
        {"bras-g", 0, Vector3(20, 50, 0), {}, 0},
        {"bras-d", 0, Vector3(-20, 50, 0), {}, 0},
    });
    std::unique_ptr<BodyInstance> body(BodyInstance::Create(mesh));
    GesturePlayer player;
    player.body = body.get();
    std::unique_ptr<GestureSequence> walk(GestureFile::Read(player, folder + "/marche.OrX"));
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(player.IsLooping());
    EXPECT_FLOAT_EQ(player.end, 40.0f);
    // Seven members but six tracks: the pelvis, at index 0, has none.
    ASSERT_EQ(walk->TrackCount(), 6);
    for (const GestureTrack& track : walk->tracks) {
        EXPECT_GT(track.joint, 0); // every track found its member; the pelvis stays still
        ASSERT_GE(track.RotationKeyCount(), 2);
        const GestureKey& first = track.rotationKeys.front();
        const GestureKey& last = track.rotationKeys.back();
        EXPECT_NEAR(first.x, last.x, 1e-4f); // the stride closes on itself
        EXPECT_NEAR(first.w, last.w, 1e-4f);
    }
    // The player was declared before walk and outlives it, so its pointer is cleared first. The
    // body goes before the mesh it was made from.
    player.sequence = nullptr;
    body.reset();
    FreeEngineObject(mesh);
}

} // namespace
