// The base body alone: centred on its root, welded, node-relative, and the weld distance.
#include "tests/avatar/ModelAssemblerFixture.h"

#include "core/scene/EngineObject.h"
#include "tests/core/scene/MeshFixture.h"

namespace {

using namespace assembler_fixture;

// The values are compared as stored in the merged mesh, so for a node with a parent they are the
// offset from the parent's pivot, not a place in the body.
void ExpectPivot(const EngineNode& node, float x, float y, float z) {
    EXPECT_FLOAT_EQ(node.pivot[0], x) << node.name;
    EXPECT_FLOAT_EQ(node.pivot[1], y) << node.name;
    EXPECT_FLOAT_EQ(node.pivot[2], z) << node.name;
}

TEST_F(AssemblerTest, TheBaseIsCentredOnItsRootAndMadeNodeRelative) {
    // Without a mesh there is no merge, and the assembler can still take a base afterwards.
    EXPECT_EQ(assembler->SetBaseMesh(nullptr, 1.0f), nullptr);
    EngineObject* merged = TakeBase();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(assembler->changed, 1);
    // The merged mesh is a mesh of its own; the base is kept apart from it, so that later merges
    // can start from the base again.
    EXPECT_NE(merged, assembler->BaseMesh());
    // The root's pivot before centring is remembered here, as the merged root itself moves to the
    // origin.
    EXPECT_FLOAT_EQ(assembler->BasePivot()[1], 90.0f);
    ASSERT_EQ(merged->nodeCount, 4u);
    const EngineNode* nodes = merged->Nodes();
    ExpectPivot(nodes[Part("bassin")], 0, 0, 0);
    // The thigh's pivot (10, 85, 0) less the pelvis's (0, 90, 0) gives (10, -5, 0); the leg's (10,
    // 45, 0) less the thigh's gives (0, -40, 0).
    ExpectPivot(nodes[Part("cuisse-g")], 10, -5, 0);
    ExpectPivot(nodes[Part("cuisse-d")], -10, -5, 0);
    ExpectPivot(nodes[Part("jambe-g")], 0, -40, 0);
    EXPECT_EQ(nodes[Part("jambe-g")].Parent(), &nodes[Part("cuisse-g")]);
    EXPECT_STREQ(nodes[Part("jambe-g")].name, "jambe-g");
    // The pelvis's first vertex lies on its pivot.
    EXPECT_FLOAT_EQ(nodes[Part("bassin")].Vertices()[0].y, 0.0f);
    // Welding drops vertices, so the index kept in each one must match its place in the merged
    // array.
    for (uint32_t v = 0; v < merged->vertexCount; ++v) {
        EXPECT_EQ(merged->Vertices()[v].index, v);
    }
    // Welding joins vertices but drops no face: one triangle for each of the four nodes.
    EXPECT_EQ(merged->faceCount, 4u);

    EXPECT_TRUE(CheckEngineObjectBlock(merged, merged->totalSize));
}

// Scaling moves the root to height 180 before it is taken off: the thigh's (20, 170, 0) less (0,
// 180, 0) gives (20, -10, 0).
TEST_F(AssemblerTest, TheScaleIsAppliedBeforeCentring) {
    EngineObject* merged = TakeBase(2.0f);
    ASSERT_NE(merged, nullptr);
    EXPECT_FLOAT_EQ(assembler->BasePivot()[1], 180.0f);
    ExpectPivot(merged->Nodes()[Part("cuisse-g")], 20, -10, 0);
}

TEST_F(AssemblerTest, ASeamOfSiblingsGoesToTheirParentAndAKneeToThePartMetFirst) {
    EngineObject* merged = TakeBase();
    ASSERT_NE(merged, nullptr);
    // 12 corners, two of them shared: the thighs' meeting point and the left knee.
    EXPECT_EQ(merged->vertexCount, 10u);
    const EngineNode* nodes = merged->Nodes();
    // The pelvis has its own three vertices and the thighs' seam. The left thigh is left with the
    // knee and (12, 60, 0), the right one with its two lower points, and the leg loses the knee: 4
    // + 2 + 2 + 2 = 10.
    EXPECT_EQ(nodes[Part("bassin")].vertexCount, 4u);
    EXPECT_EQ(nodes[Part("cuisse-g")].vertexCount, 2u);
    EXPECT_EQ(nodes[Part("cuisse-d")].vertexCount, 2u);
    EXPECT_EQ(nodes[Part("jambe-g")].vertexCount, 2u);
    // Both thighs' first corner is the pelvis's vertex at (0, 80, 0), 10 below its pivot.
    for (int part : {Part("cuisse-g"), Part("cuisse-d")}) {
        const uint16_t corner = nodes[part].Faces()[0].corner[0].vertex;
        EXPECT_EQ(NodeOfVertex(corner), Part("bassin")) << part;
        EXPECT_FLOAT_EQ(merged->Vertices()[corner].y, -10.0f);
        EXPECT_EQ(nodes[part].Faces()[0].node, part);
    }
    // The knee stays with the thigh, met first in node order.
    const uint16_t knee = nodes[Part("jambe-g")].Faces()[0].corner[0].vertex;
    EXPECT_EQ(NodeOfVertex(knee), Part("cuisse-g"));
    // The thigh's own face must use the same vertex as the leg's, and in one corner only, or the
    // weld would have collapsed the triangle.
    const EngineFace& thigh = nodes[Part("cuisse-g")].Faces()[0];
    int shared = 0;
    for (const EngineFaceCorner& corner : thigh.corner) {
        shared += corner.vertex == knee;
    }
    EXPECT_EQ(shared, 1);
}

TEST_F(AssemblerTest, PointsCloserThanTheWeldDistanceBecomeOne) {
    struct Case {
        float apart;
        uint32_t vertices;
    };
    // Four points go in, and only the child's first one lies near another. At 0.0099 it joins the
    // pelvis's point and three remain; at 0.01 it stays, so the limit itself is outside the weld.
    const Case cases[] = {{0.0f, 3}, {0.0099f, 3}, {0.01f, 4}, {0.5f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apart);
        // Built in memory: the 3DS writer keeps too few digits for these distances.
        EngineObject* mesh = mesh_fixture::BuildMesh({
            {"bassin", -1, Vector3(0, 90, 0), {Vector3(0, 90, 0), Vector3(1, 90, 0)}, 0},
            {"ventre", 0, Vector3(0, 100, 0), {Vector3(c.apart, 90, 0), Vector3(0, 100, 0)}, 0},
        });
        ASSERT_NE(mesh, nullptr);
        const EngineObject* merged = assembler->SetBaseMesh(mesh, 1.0f);
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(merged->vertexCount, c.vertices);
    }
}

TEST_F(AssemblerTest, CloneMeshIsOneIndependentBlock) {
    EngineObject* merged = TakeBase();
    ASSERT_NE(merged, nullptr);
    // The caller owns the copy and releases it with FreeEngineObject.
    EngineObject* copy = ModelAssembler::CloneMesh(merged);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(CheckEngineObjectBlock(copy, copy->totalSize));
    EXPECT_EQ(copy->vertexCount, merged->vertexCount);
    // Links must lead to nodes inside the copy, not back into the source. Part looks names up in
    // the merged mesh, and its indices fit the copy because cloning keeps the node order.
    EXPECT_EQ(copy->Nodes()[Part("jambe-g")].Parent(), &copy->Nodes()[Part("cuisse-g")]);
    EXPECT_EQ(copy->Nodes()[Part("cuisse-d")].Vertices() - copy->Vertices(),
              merged->Nodes()[Part("cuisse-d")].Vertices() - merged->Vertices());
    copy->Vertices()[0].x = 77.0f;
    EXPECT_NE(merged->Vertices()[0].x, 77.0f);
    FreeEngineObject(copy);
    EXPECT_EQ(ModelAssembler::CloneMesh(nullptr), nullptr);
}

} // namespace
