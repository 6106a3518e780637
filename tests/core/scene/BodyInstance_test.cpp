/*
 * Builds a body over a small three-node mesh and checks how the two relate. The body points into
 * the mesh, so edits made to the mesh show in every body built on it, while node positions,
 * angles, scale and links belong to the body. The fixture fills the math tables, then creates the
 * mesh, then the body. The tests go from the tree that Create lays out, through name lookup and
 * bounds, to cloning, material swaps, model scale and the root's rotation.
 */
#include "core/scene/BodyInstance.h"

#include "MeshFixture.h"
#include "core/EulerAngles.h"
#include "core/MathTables.h"
#include "core/scene/EngineObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using mesh_fixture::BuildLegs;
using mesh_fixture::BuildMesh;

// A mesh is released through FreeEngineObject, not delete, and this lets unique_ptr do so.
struct MeshDeleter {
    void operator()(EngineObject* mesh) const { FreeEngineObject(mesh); }
};
using MeshPtr = std::unique_ptr<EngineObject, MeshDeleter>;

class BodyInstanceTest : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so the tests use body without testing
    // it for null.
    void SetUp() override {
        ASSERT_TRUE(InitMathTables());
        mesh.reset(BuildLegs());
        body.reset(BodyInstance::Create(mesh.get()));
        ASSERT_TRUE(body);
    }

    // Declared before body so that it is destroyed after it; the body holds pointers into this
    // mesh.
    MeshPtr mesh;
    std::unique_ptr<BodyInstance> body;
};

TEST_F(BodyInstanceTest, CreateMirrorsTheMeshTree) {
    ASSERT_EQ(body->nodeCount, 3u);
    BodyNode* nodes = body->nodes;
    // A top-level node has the shared sentinel as its parent rather than null, and carries the
    // flag as well.
    EXPECT_EQ(nodes[0].parent, &RootSentinelNode);
    EXPECT_NE(nodes[0].flags & BODY_NODE_TOP_LEVEL, 0u);
    for (int i : {1, 2}) {
        EXPECT_EQ(nodes[i].parent, &nodes[0]);
        EXPECT_EQ(nodes[i].flags & BODY_NODE_TOP_LEVEL, 0u);
        EXPECT_EQ(nodes[i].meshNode, &mesh->Nodes()[i]);
        EXPECT_EQ(nodes[i].gestureClaim, -1);
    }
    EXPECT_EQ(nodes[0].firstChild, &nodes[1]);
    EXPECT_EQ(nodes[1].nextSibling, &nodes[2]);
    EXPECT_EQ(nodes[2].position.x, 1.0f);
    // Column 3 holds the translation: Create writes the pivot into the local matrix as well as
    // into position.
    EXPECT_EQ(nodes[2].local.m[1][3], -1.0f);
    EXPECT_EQ(body->world, nullptr);
    EXPECT_FALSE(body->IsHidden());
    EXPECT_EQ(BodyInstance::Create(nullptr), nullptr);
}

// An underscore is turned into a hyphen, not dropped, and the whole name has to match: "cuisse"
// alone finds neither thigh.
TEST_F(BodyInstanceTest, FindNodeIgnoresCaseAndReadsUnderscoreAsHyphen) {
    struct Case {
        const char* name;
        int expected; // node index, -1 for none
    };
    const Case cases[] = {
        {"cuisse-g", 1}, {"CUISSE-G", 1},
        {"cuisse_g", 1}, {"CUISSE_G", 1},
        {"Cuisse_D", 2}, {"cuisse_x", -1},
        {"cuisse", -1},  {"", -1},
        {"bassin_", -1}, {"a name that is far too long for any node", -1},
    };
    for (const Case& c : cases) {
        BodyNode* found = body->FindNode(c.name);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : &body->nodes[c.expected]) << c.name;
    }
    EXPECT_EQ(body->FindNode(nullptr), nullptr);
}

TEST_F(BodyInstanceTest, BoundsFollowTheRootScaleThroughTheTree) {
    BoundingBox box;
    body->UpdateBounds(box);
    // Relative to the root at (1, 2, 3): the leg vertices hang at y -3.
    EXPECT_FLOAT_EQ(box.minY, -3.0f);
    EXPECT_FLOAT_EQ(box.maxY, 1.0f);
    EXPECT_FLOAT_EQ(box.minX, -1.0f);
    EXPECT_FLOAT_EQ(box.maxX, 1.0f);
    EXPECT_FLOAT_EQ(box.maxZ, 0.5f);

    body->SetScale(2.0f);
    // SetScale leaves the root dirty, so UpdateBounds has to run before the matrices are read
    // below.
    EXPECT_TRUE(body->nodes[0].IsDirty());
    body->UpdateBounds(box);
    EXPECT_FLOAT_EQ(body->nodes[0].local.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(body->nodes[0].local.m[2][2], 2.0f);
    EXPECT_FLOAT_EQ(box.minY, -6.0f);
    EXPECT_FLOAT_EQ(box.maxX, 2.0f);
    EXPECT_FLOAT_EQ(box.maxZ, 1.0f);
    // The child's pivot is at y -1, so scaling gives 2 + 2 * -1 = 0. The root's own translation is
    // not scaled, hence z stays 3 on the next line.
    EXPECT_FLOAT_EQ(body->nodes[1].world.m[1][3], 0.0f);
    EXPECT_FLOAT_EQ(body->nodes[0].world.m[2][3], 3.0f);
}

// On x and y each vertex lies below the one before (5, 4, 3, -2), so each lowers the minimum. A
// scan that tried the maximum only when the minimum had not moved would never set maxX. On z the
// maximum comes last.
TEST(BodyInstanceBounds, EveryAxisFindsItsTrueMaximum) {
    ASSERT_TRUE(InitMathTables());
    MeshPtr mesh(BuildMesh({
        {"falling",
         -1,
         Vector3(0, 0, 0),
         {Vector3(5, 9, -1), Vector3(4, 8, -2), Vector3(3, 7, -3), Vector3(-2, 1, 4)}},
    }));
    std::unique_ptr<BodyInstance> body(BodyInstance::Create(mesh.get()));
    BoundingBox box;
    body->UpdateBounds(box);
    EXPECT_EQ(box.maxX, 5.0f);
    EXPECT_EQ(box.minX, -2.0f);
    EXPECT_EQ(box.maxY, 9.0f);
    EXPECT_EQ(box.minY, 1.0f);
    EXPECT_EQ(box.maxZ, 4.0f);
    EXPECT_EQ(box.minZ, -3.0f);
}

TEST_F(BodyInstanceTest, CloneHasItsOwnMeshAndNodes) {
    body->SetName("legs");
    body->nodes[1].angles = Vector3(10, 20, 30);
    // A worn part hung on another body keeps that parent in the copy.
    BodyNode elsewhere;
    body->nodes[0].parent = &elsewhere;
    std::unique_ptr<BodyInstance> copy(body->Clone());
    ASSERT_TRUE(copy);
    // The body does not free its mesh, and Clone made a new one, so the test has to take it over.
    MeshPtr copiedMesh(copy->mesh);
    EXPECT_NE(copy->mesh, mesh.get());
    EXPECT_STREQ(copy->name, "legs");
    EXPECT_NE(copy->nodes, body->nodes);
    EXPECT_EQ(copy->nodes[0].parent, &elsewhere);
    EXPECT_EQ(copy->nodes[1].parent, &copy->nodes[0]);
    EXPECT_EQ(copy->nodes[0].firstChild, &copy->nodes[1]);
    EXPECT_EQ(copy->nodes[1].nextSibling, &copy->nodes[2]);
    EXPECT_EQ(copy->nodes[2].meshNode, &copy->mesh->Nodes()[2]);
    EXPECT_EQ(copy->nodes[1].angles.y, 20.0f);

    copy->nodes[1].position.x = 50.0f;
    copy->mesh->Vertices()[0].x = 50.0f;
    EXPECT_EQ(body->nodes[1].position.x, -1.0f);
    EXPECT_EQ(mesh->Vertices()[0].x, 0.0f);
    // The local node dies before the fixture's body, which must not keep a link to it.
    body->nodes[0].parent = &RootSentinelNode;
}

// The swap changes the faces of material 2 and leaves material 1 alone. It is written to the mesh,
// so a second body on the same mesh sees it too.
TEST_F(BodyInstanceTest, FaceMaterialSwapsInTheSharedMesh) {
    std::unique_ptr<BodyInstance> second(BodyInstance::Create(mesh.get()));
    body->SwapFaceMaterial(2, 9);
    EXPECT_EQ(mesh->Faces()[0].material, 1);
    EXPECT_EQ(mesh->Faces()[1].material, 9);
    EXPECT_EQ(second->nodes[1].meshNode->Faces()[0].material, 9);
}

TEST_F(BodyInstanceTest, ModelScaleMovesNodesToTheScaledPivots) {
    // This position is thrown away: SetModelScale puts the node back on its pivot, -1 * 3 = -3. A
    // scale of zero is refused and changes nothing.
    body->nodes[1].position = Vector3(40, 40, 40);
    body->SetModelScale(3.0f);
    EXPECT_EQ(mesh->scaleFactor, 3.0f);
    EXPECT_FLOAT_EQ(body->nodes[1].position.x, -3.0f);
    EXPECT_FLOAT_EQ(mesh->Vertices()[0].y, 3.0f);
    body->SetModelScale(0.0f);
    EXPECT_EQ(mesh->scaleFactor, 3.0f);
    EXPECT_FLOAT_EQ(body->nodes[1].position.x, -3.0f);
}

TEST_F(BodyInstanceTest, RootRotationUsesTheBodiesEulerOrder) {
    BodyNode& root = body->nodes[0];
    root.angles = Vector3(100.7f, -300.2f, 4500.0f);
    // The scale must not reach the result, which is compared exactly with a pure rotation from the
    // truncated angles.
    root.scale = Vector3(5, 5, 5);
    body->UpdateRootRotation();
    Matrix34 expected = Matrix34::Identity;
    EulerToMatrix(expected, EulerAngles{100, -300, 4500, EULER_ORDER_XYZ_ROTATING});
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(root.local.m[i][j], expected.m[i][j]);
        }
    }
    EXPECT_EQ(root.local.m[1][3], 2.0f);
}

} // namespace
