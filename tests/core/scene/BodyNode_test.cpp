/*
 * Checks the matrices of a single body node and of short parent chains. Angles and scale become
 * the local matrix, and the world matrix comes from multiplying the locals down from the top-level
 * ancestor. Expected rotations are composed separately from single-axis turns, so they do not
 * depend on the engine's own matrix code. The later tests cover moving a node between parents,
 * where SetParent only relinks and Reparent also keeps the node in place, and the affine inverse.
 */
#include "core/scene/BodyNode.h"

#include "../RotationCheck.h"
#include "core/MathTables.h"

#include <gtest/gtest.h>

namespace {

using rotation_check::AxisTurn;
using rotation_check::Rotation;
using rotation_check::StepsToRadians;

constexpr double TOLERANCE = 2e-3; // one step of the 4096 table is 1.5e-3 radians

class BodyNodeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(InitMathTables()); }
};

// The local rotation is yaw about y, then pitch about x, then roll about z turning the other
// way; each column carries its axis's scale.
Rotation ExpectedLocal(int a, int b, int c, const Vector3& k) {
    // Angles count 4096 steps to a full turn, so 1024 is a quarter turn.
    Rotation r = AxisTurn(1, StepsToRadians(b, 4096)) * AxisTurn(0, StepsToRadians(a, 4096)) *
                 AxisTurn(2, -StepsToRadians(c, 4096));
    const double scale[3] = {k.x, k.y, k.z};
    // Scaling the columns multiplies by the scale on the right, so it acts along the node's own
    // axes before any turn.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] *= scale[j];
        }
    }
    return r;
}

TEST_F(BodyNodeTest, LocalMatrixFollowsTheAnglesAndScale) {
    struct Case {
        float a, b, c;
        Vector3 scale;
    };
    // The last two rows go past a full turn in either direction and must wrap: 4096 + 300 acts as
    // 300, and 12345 = 3 * 4096 + 57 acts as 57. They also cover a mirroring scale of -1.
    const Case cases[] = {
        {0, 0, 0, Vector3(1, 1, 1)},
        {1024, 0, 0, Vector3(1, 1, 1)},
        {0, 1024, 0, Vector3(1, 1, 1)},
        {0, 0, 1024, Vector3(1, 1, 1)},
        {300, -700, 1500, Vector3(1, 1, 1)},
        {-100, -2048, -3000, Vector3(2, 0.5f, 3)},
        {4096 + 300, 8192 - 700, 5000, Vector3(1, 1, 1)},
        {-5000, 12345, -4096, Vector3(1, -1, 1)},
    };
    for (const Case& c : cases) {
        BodyNode node;
        node.angles = Vector3(c.a, c.b, c.c);
        node.scale = c.scale;
        node.position = Vector3(7, 8, 9);
        // Differs from position.x on purpose, to show that UpdateLocalMatrix rewrites the 3x3 part
        // and not the translation.
        node.local.m[0][3] = 5;
        node.UpdateLocalMatrix();
        EXPECT_TRUE(rotation_check::SameRotation(
            node.local, ExpectedLocal(int(c.a), int(c.b), int(c.c), c.scale), TOLERANCE))
            << c.a << ", " << c.b << ", " << c.c;
        EXPECT_EQ(node.local.m[0][3], 5.0f) << "translation left alone";
    }
}

// -300.9 becomes -300, where rounding down would give -301. Both nodes then use the same table
// entries, so the matrices are compared exactly.
TEST_F(BodyNodeTest, AnglesAreTruncatedTowardZero) {
    BodyNode exact;
    exact.angles = Vector3(-300, 200, 0);
    exact.UpdateLocalMatrix();
    BodyNode fractional;
    fractional.angles = Vector3(-300.9f, 200.9f, 0.7f);
    fractional.UpdateLocalMatrix();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(fractional.local.m[i][j], exact.local.m[i][j]);
        }
    }
}

// A parent at (10, 0, 0) turned a quarter about y and scaled 2, with a child one unit along its
// local x: the child's model-space frame.
struct Chain {
    BodyNode parent;
    BodyNode child;
    BodyNode other;

    Chain() {
        parent.position = Vector3(10, 0, 0);
        parent.angles = Vector3(0, 1024, 0);
        parent.scale = Vector3(2, 2, 2);
        parent.UpdateLocalMatrix();
        child.position = Vector3(1, 0, 0);
        child.angles = Vector3(0, 0, 512);
        child.UpdateLocalMatrix();
        child.SetParent(&parent);
        // SetParent to another node clears the position, so the offset is set again; without this
        // the child would sit on its parent's origin.
        child.position = Vector3(1, 0, 0);
        other.position = Vector3(0, 3, 0);
        other.angles = Vector3(200, 0, 0);
        other.scale = Vector3(1, 0.5f, 4);
        other.UpdateLocalMatrix();
    }
};

void ExpectSameMatrix(const Matrix34& actual, const Matrix34& expected) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-4f) << i << ", " << j;
        }
    }
}

TEST_F(BodyNodeTest, WorldMatrixWalksTheParentChain) {
    Chain chain;
    EXPECT_FALSE(chain.child.IsTopLevel());
    EXPECT_EQ(chain.child.flags & BODY_NODE_TOP_LEVEL, 0u);
    // One call on the child also brings the parent's world matrix up to date, which the product
    // below relies on.
    chain.child.UpdateWorldMatrix();
    // The parent's local x axis points along its -z once turned about y, doubled by its scale.
    EXPECT_NEAR(chain.child.world.m[0][3], 10.0f, 1e-4f);
    EXPECT_NEAR(chain.child.world.m[2][3], -2.0f, 1e-4f);
    Matrix34 expected;
    expected.Multiply(chain.parent.world, chain.child.local);
    ExpectSameMatrix(chain.child.world, expected);

    // The relative matrix is the same frame seen through an outer one: moving that by 100 in y
    // moves the child by 100 and leaves z at -2.
    Matrix34 frame = Matrix34::Identity;
    frame.m[1][3] = 100;
    chain.child.UpdateRelativeMatrix(frame);
    EXPECT_NEAR(chain.child.relative.m[1][3], 100.0f, 1e-4f);
    EXPECT_NEAR(chain.child.relative.m[2][3], -2.0f, 1e-4f);
}

// Reparent has to give the node a new local matrix that, under the new parent, yields the old
// world matrix. Null makes the node top-level, and both ways are tried.
TEST_F(BodyNodeTest, ReparentKeepsTheModelSpaceFrame) {
    for (bool toTopLevel : {false, true}) {
        Chain chain;
        chain.child.UpdateWorldMatrix();
        const Matrix34 before = chain.child.world;
        chain.child.Reparent(toTopLevel ? nullptr : &chain.other);
        EXPECT_EQ(chain.child.IsTopLevel(), toTopLevel);
        EXPECT_EQ((chain.child.flags & BODY_NODE_TOP_LEVEL) != 0, toTopLevel);
        chain.child.UpdateWorldMatrix();
        ExpectSameMatrix(chain.child.world, before);
        // The sentinel is shared by all top-level nodes, so Reparent must leave it as the
        // identity.
        ExpectSameMatrix(RootSentinelNode.relative, Matrix34::Identity);
    }
}

// Reparent stores the carried frame in the local matrix only, and the angles do not describe it.
// Rebuilding a dirty node from its angles therefore loses the carried orientation.
TEST_F(BodyNodeTest, ADirtyNodeGetsItsAnglesBackAfterReparent) {
    Chain chain;
    chain.child.Reparent(&chain.other);
    const Matrix34 carried = chain.child.local;
    chain.child.flags |= BODY_NODE_DIRTY;
    chain.child.UpdateLocalMatrix();
    BodyNode fromAngles;
    fromAngles.angles = chain.child.angles;
    fromAngles.UpdateLocalMatrix();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(chain.child.local.m[i][j], fromAngles.local.m[i][j]);
        }
    }
    // Without this difference the comparison above would prove nothing.
    EXPECT_NE(carried.m[0][0], chain.child.local.m[0][0]);
}

TEST_F(BodyNodeTest, SetParentAndUnlink) {
    Chain chain;
    chain.other.position = Vector3(4, 5, 6);
    chain.other.SetParent(&chain.child);
    EXPECT_EQ(chain.other.parent, &chain.child);
    // Linking to a node resets the position, while SetParent(nullptr) below keeps it.
    EXPECT_EQ(chain.other.position.x, 0.0f);
    chain.other.position = Vector3(4, 5, 6);
    chain.other.SetParent(nullptr);
    EXPECT_TRUE(chain.other.IsTopLevel());
    EXPECT_EQ(chain.other.position.y, 5.0f);
    chain.child.Unlink();
    EXPECT_EQ(chain.child.parent, &RootSentinelNode);
    EXPECT_NE(chain.child.flags & BODY_NODE_TOP_LEVEL, 0u);
}

TEST(InvertAffine, UndoesRotationScaleAndTranslation) {
    ASSERT_TRUE(InitMathTables());
    BodyNode node;
    node.angles = Vector3(300, -1200, 77);
    // With uneven and negative scale the transpose is not the inverse, so a shortcut for pure
    // rotations would fail here.
    node.scale = Vector3(2, 0.25f, -3);
    node.position = Vector3(1, -2, 3);
    node.UpdateLocalMatrix();
    // UpdateLocalMatrix does not write the translation, so without this call the inverse would
    // have none to undo.
    node.WriteLocalTranslation();
    Matrix34 inverse;
    InvertAffine(inverse, node.local);
    Matrix34 product;
    product.Multiply(inverse, node.local);
    ExpectSameMatrix(product, Matrix34::Identity);

    Matrix34 singular = Matrix34::Identity;
    singular.m[1][1] = 0;
    // A zero on the diagonal leaves no inverse, and the result is then the identity. Input and
    // output are the same object here.
    InvertAffine(singular, singular);
    ExpectSameMatrix(singular, Matrix34::Identity);
}

} // namespace
