// Welding on the 1/16 grid: within a node, and across sibling nodes into their parent.
#include "core/scene/Import3ds.h"
#include "core/scene/SceneImporter.h"

#include "tests/core/scene/Import3dsFixture.h"

namespace {

using Import3dsWeldTest = Import3dsTest;

// Builds small 3DS models, saves them through the fixture, imports them again and tells which
// points were merged from the vertex counts and the vertex numbers in face corners. The second
// argument of Import3dsObject controls joining between nodes; points within one node are welded
// even when it is false. The sibling model is therefore imported both ways, so that two tests
// together show what the argument alone changes.
TEST_F(Import3dsWeldTest, PointsThatRoundToTheSameSixteenthAreWelded) {
    // Only the first points of the two triangles can coincide, so a weld leaves five of the six
    // vertices. 1/32 is half a step and still goes to zero, while 3/64 is three quarters of a step
    // and goes to 1/16.
    const struct {
        float second;
        bool welded;
    } cases[] = {{0.0f, true},       {1.0f / 64, true}, {1.0f / 32, true},
                 {3.0f / 64, false}, {1.0f / 8, false}, {-1.0f / 64, true}};
    for (const auto& c : cases) {
        Model3ds model;
        const int node = model.AddNode("plate", -1, Vector3(0, 0, 0));
        AddTriangle(model.nodes[node], Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
        AddTriangle(model.nodes[node], Vector3(c.second, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 1));
        ObjectPtr object(Import3dsObject(Save(model, "plate.3ds"), false));
        ASSERT_TRUE(object) << c.second;
        EXPECT_EQ(object->vertexCount, c.welded ? 5u : 6u) << c.second;
        const EngineFace* faces = object->Faces();
        EXPECT_EQ(faces[0].corner[0].vertex == faces[1].corner[0].vertex, c.welded) << c.second;
    }
}

TEST_F(Import3dsWeldTest, RoundingUsesThirtyTwoBitSteps) {
    // Halves go to the even step: 1/32 is 0.5 steps and gives 0, 3/32 is 1.5 steps and gives 2
    // steps, or 0.125.
    const struct {
        float in, out;
    } cases[] = {{0.03f, 0.0f},     {0.04f, 0.0625f},  {-0.04f, -0.0625f},
                 {100.51f, 100.5f}, {1.0f / 32, 0.0f}, {3.0f / 32, 0.125f}};
    for (const auto& c : cases) {
        EXPECT_EQ(SceneImporter::RoundToSixteenth(c.in), c.out) << c.in;
    }
}

// Two sibling members under a hip node, touching at one point.
Model3ds Siblings() {
    Model3ds model;
    const int hips = model.AddNode("hips", -1, Vector3(0, 10, 0));
    const int left = model.AddNode("left", hips, Vector3(1, 8, 0));
    const int right = model.AddNode("right", hips, Vector3(-1, 8, 0));
    AddTriangle(model.nodes[left], Vector3(0, 9, 0), Vector3(2, 9, 0), Vector3(1, 5, 0));
    AddTriangle(model.nodes[right], Vector3(-2, 9, 0), Vector3(0, 9, 0), Vector3(-1, 5, 0));
    return model;
}

TEST_F(Import3dsWeldTest, APointSharedBySiblingsMovesToTheirParent) {
    ObjectPtr object(Import3dsObject(Save(Siblings(), "siblings.3ds"), true));
    ASSERT_TRUE(object);
    ASSERT_TRUE(CheckEngineObjectBlock(object.get(), object->totalSize));
    const EngineNode* nodes = object->Nodes();
    EXPECT_EQ(nodes[0].vertexCount, 1u);
    EXPECT_EQ(nodes[1].vertexCount, 2u);
    EXPECT_EQ(nodes[2].vertexCount, 2u);
    const EngineVertex& shared = nodes[0].Vertices()[0];
    EXPECT_FLOAT_EQ(shared.y, -1.0f); // (0, 9, 0) relative to the hips at (0, 10, 0)
    // Corners hold object-wide vertex numbers, so a child's face can name a vertex that its parent
    // owns.
    EXPECT_EQ(nodes[1].Faces()[0].corner[0].vertex, shared.index);
    EXPECT_EQ(nodes[2].Faces()[0].corner[2].vertex, shared.index); // written as corner 1
}

TEST_F(Import3dsWeldTest, WithoutWeldingSiblingsKeepTheirOwnPoints) {
    ObjectPtr object(Import3dsObject(Save(Siblings(), "siblings.3ds"), false));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Nodes()[0].vertexCount, 0u);
    EXPECT_EQ(object->vertexCount, 6u);
}

TEST_F(Import3dsWeldTest, PointsSharedAcrossGenerationsAreJoinedButStay) {
    Model3ds model;
    const int hips = model.AddNode("hips", -1, Vector3(0, 10, 0));
    const int leg = model.AddNode("leg", hips, Vector3(1, 8, 0));
    AddTriangle(model.nodes[hips], Vector3(0, 9, 0), Vector3(2, 9, 0), Vector3(1, 11, 0));
    AddTriangle(model.nodes[leg], Vector3(2, 9, 0), Vector3(0, 9, 0), Vector3(1, 5, 0));
    ObjectPtr object(Import3dsObject(Save(model, "chain.3ds"), true));
    ASSERT_TRUE(object);
    // The hips keep all three of their points. The leg owns only (1, 5, 0), and its face takes the
    // other two corners from the parent.
    EXPECT_EQ(object->Nodes()[0].vertexCount, 3u);
    EXPECT_EQ(object->Nodes()[1].vertexCount, 1u);
}

} // namespace
