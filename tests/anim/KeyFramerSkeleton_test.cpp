// The skeleton over a body with every member: selection, picked nodes, the hinge limits, the
// whole-body turn, the pelvis compensation and the soft members.
#include "tests/anim/KeyFramerFixture.h"

#include "anim/PoseQuaternion.h"
#include "core/scene/BodyNode.h"

#include <cmath>

using namespace keyframer_fixture;

namespace {

class KeyFramerSkeletonTest : public KeyFramerTest {
  protected:
    void SetUp() override {
        KeyFramerTest::SetUp();
        mesh = BuildSkeletonBody(95.0f);
        full.reset(BodyInstance::Create(mesh));
        keyframer = Make();
        ASSERT_NE(keyframer, nullptr);
        keyframer->BindAvatar(full.get());
    }
    void TearDown() override {
        root.DeleteAll();
        full.reset();
        FreeEngineObject(mesh);
        KeyFramerTest::TearDown();
    }
    void Handle(float x, float y, float z) {
        float h[4] = {x, y, z, 0.0f};
        KeyFramerReport report = Report(0);
        report.words[2].raw = reinterpret_cast<uintptr_t>(h);
        keyframer->OnMessage(KEYFRAMER_MSG_HANDLE, Param(report), 0);
    }
    void Choose(int joint) {
        const KeyFramerReport report = Report(0, 0, static_cast<uint32_t>(joint));
        keyframer->OnMessage(KEYFRAMER_MSG_JOINT_MARKER, Param(report), 0);
    }
    static float Angle(const Quaternion& q) {
        return 2.0f * std::acos(std::fmin(1.0f, std::fabs(q.w)));
    }

    EngineObject* mesh = nullptr;
    std::unique_ptr<BodyInstance> full;
    KeyFramer* keyframer = nullptr;
};

TEST_F(KeyFramerSkeletonTest, BindingLaysTheTableOverTheMembers) {
    for (int joint = 0; joint < KEYFRAMER_JOINTS; ++joint) {
        EXPECT_EQ(keyframer->Limb(joint).node, static_cast<uint32_t>(joint)) << joint;
        EXPECT_EQ(keyframer->Limb(joint).mode, SKELETON_JOINTS[joint].mode) << joint;
    }
    // A bone ending at a member points at it; the knee's bends about z.
    EXPECT_FLOAT_EQ(keyframer->Limb(2).bone.y, -1.0f);
    EXPECT_FLOAT_EQ(keyframer->Limb(13).bone.x, 1.0f);
    EXPECT_FLOAT_EQ(std::fabs(keyframer->Limb(3).bendAxis.x), 1.0f);
    // Nothing was selected yet: DOS.
    ASSERT_NE(keyframer->CurrentLimb(), nullptr);
    EXPECT_EQ(keyframer->CurrentLimb()->joint, static_cast<uint32_t>(JOINT_DOS));
}

TEST_F(KeyFramerSkeletonTest, PickedNodesBelongToTheJointAboveThem) {
    const struct {
        uint32_t node;
        int joint;
    } cases[] = {{18, 3}, {20, 14}, {19, 1}, {4, 4}, {0, -1}, {300, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(keyframer->JointOfNode(c.node), c.joint) << c.node;
    }
    OpenMenuWindow(keyframer, 0x51);
    keyframer->RotatePickedJoint(20, Vector3(0, 0, 0));
    EXPECT_EQ(keyframer->CurrentLimb()->joint, 14u);
    // A node without a joint above it keeps the selection.
    keyframer->RotatePickedJoint(0, Vector3(0, 0, 0));
    EXPECT_EQ(keyframer->CurrentLimb()->joint, 14u);
}

TEST_F(KeyFramerSkeletonTest, MarkersOfTheFixedJointsSelectTheJointAbove) {
    const struct {
        int marker;
        int selected;
    } cases[] = {{8, 9}, {10, 11}, {3, 3}, {0, 0}};
    for (const auto& c : cases) {
        Choose(c.marker);
        EXPECT_EQ(keyframer->CurrentLimb()->joint, static_cast<uint32_t>(c.selected)) << c.marker;
    }
}

TEST_F(KeyFramerSkeletonTest, AKneeBendsBetweenStraightAndAlmostFolded) {
    Choose(3);
    Handle(0.0f, -5.0f, 0.0f); // k = 6: straight
    EXPECT_FLOAT_EQ(keyframer->Limb(3).alignment.w, 1.0f);
    Handle(0.0f, 5.0f, 0.0f); // k = -6: held at cos -0.999
    const float h = keyframer->Limb(3).alignment.w;
    EXPECT_NEAR(2.0f * h * h - 1.0f, -0.999f, 1e-4f);
    EXPECT_TRUE(keyframer->Limb(3).dirty & LIMB_DIRTY_ROTATION);
}

TEST_F(KeyFramerSkeletonTest, TheWholeBodyTurnsEvenForAHandleOppositeItsBone) {
    Choose(0);
    Handle(0.0f, -1.0f, 0.0f);
    const Quaternion& r = full->nodes[0].rotation;
    for (float c : {r.x, r.y, r.z, r.w}) {
        EXPECT_TRUE(std::isfinite(c));
    }
    EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 1e-5f);
}

TEST_F(KeyFramerSkeletonTest, TurningThePelvisKeepsTheLegsAndSpineInSpace) {
    const auto worldTurn = [this](int node) {
        return QuaternionProduct(full->nodes[1].rotation, full->nodes[node].rotation);
    };
    Choose(2);
    Handle(0.3f, 0.2f, 0.93f); // the left hip away from rest
    const Quaternion hipBefore = worldTurn(2);
    Choose(1);
    Handle(0.4f, 0.3f, 0.866f);
    EXPECT_GT(Angle(full->nodes[1].rotation), 0.05f);
    const Quaternion hipAfter = worldTurn(2);
    const Quaternion difference = QuaternionProduct(QuaternionConjugate(hipBefore), hipAfter);
    EXPECT_NEAR(Angle(difference), 0.0f, 1e-3f);
    // The spine takes the change in two equal halves.
    const Quaternion& ventre = full->nodes[8].rotation;
    const Quaternion& dos = full->nodes[9].rotation;
    EXPECT_FLOAT_EQ(ventre.w, dos.w);
    EXPECT_FLOAT_EQ(ventre.x, dos.x);
}

TEST_F(KeyFramerSkeletonTest, SoftMembersTurnBackHalfOfTheirParent) {
    keyframer->UpdateDerivedJoints();
    EXPECT_FLOAT_EQ(full->nodes[18].rotation.w, 1.0f);
    full->nodes[3].rotation = Quaternion::FromAxisAngle(Vector3(1, 0, 0), 1.5707963f);
    keyframer->UpdateDerivedJoints();
    AxisAngle turn;
    full->nodes[18].rotation.ToAxisAngle(turn);
    EXPECT_NEAR(turn.angle * turn.x, -0.7853982f, 1e-4f);
    // The pubis sits halfway between the thighs.
    full->nodes[2].rotation = Quaternion::FromAxisAngle(Vector3(1, 0, 0), 0.6f);
    full->nodes[5].rotation = Quaternion::FromAxisAngle(Vector3(1, 0, 0), -0.2f);
    keyframer->UpdateDerivedJoints();
    full->nodes[19].rotation.ToAxisAngle(turn);
    EXPECT_NEAR(turn.angle * turn.x, 0.2f, 1e-4f);
}

TEST_F(KeyFramerSkeletonTest, NudgesKeepTheHandleOnTheSphere) {
    OpenMenuWindow(keyframer, 0x51);
    for (int i = 0; i < 80; ++i) {
        keyframer->OnKeyDown(100, 1, 0); // numeric pad 4: x grows
    }
    const float* h = keyframer->handleDirection;
    EXPECT_FLOAT_EQ(h[0], 1.0f);
    EXPECT_FLOAT_EQ(h[2], 0.0f);
    keyframer->OnKeyDown(102, 1, 0);
    EXPECT_NEAR(h[0] * h[0] + h[1] * h[1] + h[2] * h[2], 1.0f, 1e-5f);
    const float c = keyframer->rollerVector[0];
    keyframer->OnKeyDown(105, 1, 0);
    EXPECT_NEAR(keyframer->rollerVector[0], std::cos(0.02f) * c, 1e-5f);
}

} // namespace

namespace {

TEST_F(KeyFramerSkeletonTest, DraggingPastOneUnitMovesTheBodyNeverBelowTheGround) {
    OpenMenuWindow(keyframer, 0x51);
    Choose(3);
    BodyNode& centre = full->nodes[0];
    const float x = centre.position.x;
    keyframer->DragPickedLimb(&centre, Vector3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(keyframer->CurrentLimb()->joint, 3u);
    EXPECT_FLOAT_EQ(centre.position.x, x);
    keyframer->DragPickedLimb(&centre, Vector3(0.6f, 0.0f, 0.0f));
    EXPECT_EQ(keyframer->CurrentLimb()->joint, 0u);
    EXPECT_FLOAT_EQ(centre.position.x, x + 0.6f);
    EXPECT_TRUE(keyframer->Limb(0).dirty & LIMB_DIRTY_POSITION);
    // The foot's lowest point is 95 - 5 - 40 - 40 - 10 = 0: pushed down, the body stays up.
    const float y = centre.position.y;
    keyframer->DragPickedLimb(&centre, Vector3(0.0f, -30.0f, 0.0f));
    EXPECT_FLOAT_EQ(centre.position.y, y);
}

} // namespace

namespace {

TEST_F(KeyFramerSkeletonTest, ThePuppetFollowsThePoseOfTheCurrentJoint) {
    OpenMenuWindow(keyframer, 0x51);
    // A ball joint: the handle read back is the direction it was solved for.
    Choose(2);
    Handle(0.36f, 0.48f, 0.8f);
    keyframer->handleDirection[0] = keyframer->handleDirection[1] = 0.0f;
    keyframer->Update(10);
    EXPECT_NEAR(keyframer->handleDirection[0], 0.36f, 1e-4f);
    EXPECT_NEAR(keyframer->handleDirection[1], 0.48f, 1e-4f);
    EXPECT_NEAR(keyframer->handleDirection[2], 0.8f, 1e-4f);
    // An ankle: its up-down from the handle and its side from the roller come back.
    Choose(4);
    keyframer->rollerVector[0] = 0.3f;
    keyframer->rollerVector[1] = -0.954f;
    Handle(0.0f, 0.4f, 0.866f);
    keyframer->Update(20);
    EXPECT_NEAR(keyframer->rollerVector[0], 0.3f, 1e-3f);
    EXPECT_NEAR(keyframer->handleDirection[1], 0.4f, 1e-3f);
    for (float c : keyframer->handleDirection) {
        EXPECT_TRUE(std::isfinite(c));
    }
}

} // namespace
