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
    } cases[] = {{8, 9}, {10, 11}, {3, 3}, {0, 0}, {14, 14}};
    // A slot's window with its puppet: the selector shows the joint chosen.
    const KeyFramerReport entry = Report(KEYFRAMER_MSG_SLOT_ENTRY + 1);
    keyframer->OnMessage(KEYFRAMER_MSG_SLOT_ENTRY, Param(entry), 0);
    for (const auto& c : cases) {
        Choose(c.marker);
        EXPECT_EQ(keyframer->CurrentLimb()->joint, static_cast<uint32_t>(c.selected)) << c.marker;
        EXPECT_EQ(menu.selectorJoint, c.selected) << c.marker;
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

// The ground contact after the solve measures the body as it stands: the turn written into
// the root's local matrix is what the next frame draws.
TEST_F(KeyFramerSkeletonTest, TheWholeBodyTurnSurvivesTheGroundContact) {
    Choose(0);
    Handle(0.6f, 0.6f, 0.53f);
    const BodyNode& rootNode = full->nodes[0];
    ASSERT_LT(std::fabs(rootNode.rotation.w), 0.999f);
    Matrix34 turned;
    turned.SetFromQuaternion(rootNode.rotation);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(rootNode.local.m[r][c], turned.m[r][c], 1e-5f) << r << "," << c;
        }
    }
}

TEST_F(KeyFramerSkeletonTest, TurningThePelvisKeepsTheLegsAndSpineInSpace) {
    const auto worldTurn = [this](int node) {
        return QuaternionProduct(full->nodes[1].rotation, full->nodes[node].rotation);
    };
    Choose(2);
    Handle(0.3f, 0.2f, 0.93f); // the left hip away from rest
    const Quaternion hipBefore = worldTurn(2);
    // The left foot's turn in the body: pelvis, thigh, knee and ankle.
    const auto footTurn = [this] {
        Quaternion q = full->nodes[1].rotation;
        for (int node : {2, 3, 4}) {
            q = QuaternionProduct(q, full->nodes[node].rotation);
        }
        return q;
    };
    const Quaternion footBefore = footTurn();
    Choose(1);
    Handle(0.4f, 0.3f, 0.866f);
    EXPECT_GT(Angle(full->nodes[1].rotation), 0.05f);
    const Quaternion hipAfter = worldTurn(2);
    const Quaternion difference = QuaternionProduct(QuaternionConjugate(hipBefore), hipAfter);
    EXPECT_NEAR(Angle(difference), 0.0f, 1e-3f);
    EXPECT_NEAR(Angle(QuaternionProduct(QuaternionConjugate(footBefore), footTurn())), 0.0f, 1e-3f);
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

namespace {

// Solving a handle, reading the pose back and solving what was read gives the same pose, for
// every mode; where the mode keeps every input, the read-back is the input itself.
TEST_F(KeyFramerSkeletonTest, ReadBackSolvesToThePoseItWasReadFrom) {
    const struct {
        int joint;
        float handle[3];
        float roller[2];
        bool exact; // the handle's used components and the roller come back as given
        bool reselect = false;
    } cases[] = {
        {0, {0.3f, 0.8f, 0.52f}, {0.6f, 0.8f}, false}, // CENTER: bone and roller
        {0, {0.0f, -0.995f, 0.0999f}, {-0.28f, 0.96f}, false}, // almost upside down
        {1, {0.3f, 0.2f, 0.933f}, {0.25f, -0.968f}, true}, // BASSIN
        {2, {0.36f, 0.48f, 0.8f}, {0.6f, 0.8f}, true}, // a hip
        {3, {0.3f, 0.5f, 0.81f}, {0.4f, 0.916f}, true}, // a knee
        {4, {0.2f, 0.4f, 0.894f}, {0.3f, -0.954f}, true}, // an ankle
        {9, {0.2f, 0.3f, 0.933f}, {0.1f, 0.995f}, false}, // DOS with VENTRE
        {9, {-0.5f, -0.2f, 0.843f}, {-0.3f, 0.954f}, false},
        {11, {0.4f, 0.1f, 0.911f}, {0.2f, 0.98f}, false}, // TETE with COU
        {12, {-0.48f, 0.6f, 0.64f}, {0.8f, 0.6f}, true}, // a shoulder
        {16, {0.5f, -0.3f, 0.812f}, {-0.5f, 0.866f}, true}, // an elbow
        {17, {-0.2f, 0.5f, 0.843f}, {0.45f, -0.893f}, true}, // a wrist
        {0, {0.3f, 0.8f, 0.52f}, {0.6f, 0.8f}, false, true},
        {1, {0.3f, 0.2f, 0.933f}, {0.25f, -0.968f}, true, true},
        {2, {0.36f, 0.48f, 0.8f}, {0.3f, 0.954f}, true, true}, // the knee turns with the hip
        {3, {0.3f, 0.5f, 0.81f}, {0.4f, 0.916f}, true, true},
        {4, {0.2f, 0.4f, 0.894f}, {0.3f, -0.954f}, true, true},
        {9, {0.2f, 0.3f, 0.933f}, {0.1f, 0.995f}, false, true},
        {11, {0.4f, 0.1f, 0.911f}, {0.2f, 0.98f}, false, true},
        {16, {0.5f, -0.3f, 0.812f}, {-0.5f, 0.866f}, true, true},
        {17, {-0.2f, 0.5f, 0.843f}, {0.45f, -0.893f}, true, true},
    };
    const auto pose = [this] {
        std::vector<Quaternion> rotations;
        for (uint32_t i = 0; i < full->nodeCount; ++i) {
            rotations.push_back(full->nodes[i].rotation);
        }
        return rotations;
    };
    const auto samePose = [](const std::vector<Quaternion>& a, const std::vector<Quaternion>& b) {
        float worst = 0.0f;
        for (size_t i = 0; i < a.size(); ++i) {
            const float dot = a[i].x * b[i].x + a[i].y * b[i].y + a[i].z * b[i].z + a[i].w * b[i].w;
            worst = std::fmax(worst, 1.0f - std::fabs(dot));
        }
        return worst;
    };
    OpenMenuWindow(keyframer, 0x51);
    for (const auto& c : cases) {
        Choose(c.joint);
        keyframer->rollerVector[0] = c.roller[0];
        keyframer->rollerVector[1] = c.roller[1];
        Handle(c.handle[0], c.handle[1], c.handle[2]);
        const std::vector<Quaternion> solved = pose();
        // Choosing the joint again reads every alignment and twist from the pose, as a change
        // of time does.
        if (c.reselect) {
            Choose(c.joint);
        }
        keyframer->ReadBackHandle();
        if (c.exact) {
            // A ball takes the whole direction; the others x and y (z follows from the roller).
            const int used = SKELETON_JOINTS[c.joint].mode == LIMB_BALL ? 3 : 2;
            for (int i = 0; i < used; ++i) {
                EXPECT_NEAR(keyframer->handleDirection[i], c.handle[i], 1e-4f) << c.joint;
            }
            EXPECT_NEAR(keyframer->rollerVector[0], c.roller[0], 1e-4f) << c.joint;
        }
        const float read[2][4] = {
            {keyframer->handleDirection[0], keyframer->handleDirection[1],
             keyframer->handleDirection[2], 0.0f},
            {keyframer->rollerVector[0], keyframer->rollerVector[1], 0.0f, 0.0f}};
        keyframer->rollerVector[0] = read[1][0];
        keyframer->rollerVector[1] = read[1][1];
        Handle(read[0][0], read[0][1], read[0][2]);
        EXPECT_LT(samePose(solved, pose()), 1e-3f) << c.joint << (c.reselect ? " reselected" : "");
        keyframer->ReadBackHandle();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(keyframer->handleDirection[i], read[0][i], 1e-3f) << c.joint << " " << i;
        }
        EXPECT_NEAR(keyframer->rollerVector[0], read[1][0], 1e-3f) << c.joint;
    }
}

// The spine pair once its twist is set, and the whole body: the read-back is the handle and
// the roller that were solved.
TEST_F(KeyFramerSkeletonTest, SpineAndWholeBodyReadBackTheirHandleAndRoller) {
    OpenMenuWindow(keyframer, 0x51);
    Choose(9);
    keyframer->rollerVector[0] = 0.1f;
    keyframer->rollerVector[1] = 0.995f;
    Handle(0.2f, 0.3f, 0.933f);
    Handle(0.2f, 0.3f, 0.933f);
    keyframer->ReadBackHandle();
    EXPECT_NEAR(keyframer->handleDirection[0], 0.2f, 1e-3f);
    EXPECT_NEAR(keyframer->handleDirection[1], 0.3f, 1e-3f);
    // Its direction is (-roller c, handle y) on the sphere.
    EXPECT_NEAR(keyframer->handleDirection[2], std::sqrt(1.0f - 0.01f - 0.09f), 1e-3f);
    EXPECT_NEAR(keyframer->rollerVector[0], 0.1f, 1e-3f);
    Choose(0);
    keyframer->rollerVector[0] = 0.6f;
    keyframer->rollerVector[1] = 0.8f;
    Handle(0.0f, 0.6f, 0.8f);
    keyframer->ReadBackHandle();
    EXPECT_NEAR(keyframer->handleDirection[1], 0.6f, 1e-4f);
    EXPECT_NEAR(keyframer->handleDirection[2], 0.8f, 1e-4f);
    EXPECT_NEAR(keyframer->rollerVector[0], 0.6f, 1e-4f);
    EXPECT_NEAR(keyframer->rollerVector[1], 0.8f, 1e-4f);
}

} // namespace
