// The displayed avatar: the working copy and its rebuilds, the display modes on a small tree
// with and without the neck, the placement on the podium, the gizmo, the turntable and keys.
#include "BuilderFixture.h"

#include "app/gui/Kestrova.h"
#include "avatar/Deformation.h"
#include "avatar/TulkaManager.h"
#include "core/engine/RenderView.h"
#include "core/scene/EngineObject.h"
#include "platform/os/Input.h"
#include "platform/os/VirtualKeys.h"

namespace {

using namespace builder_fixture;

class DisplayTest : public BuilderTest {
  protected:
    void TearDown() override {
        OsResetKeyState();
        BuilderTest::TearDown();
    }
    BodyNode& Node(int index) { return Builder()->AvatarBody()->nodes[index]; }
    bool Hidden(int index) { return (Node(index).flags & BODY_NODE_HIDDEN) != 0; }
};

void ExpectVector(const Vector3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(DisplayTest, TheBodyDrawsANodeRelativeCopyStandingUnderItsRoot) {
    OrvMak* builder = MakeBuilder();
    EngineObject* working = builder->WorkingMesh();
    ASSERT_NE(working, nullptr);
    EXPECT_NE(working, builder->Assembler().MergedMesh());
    // The assembly is centred on the root, which stands at its model height of 90.
    ExpectVector(Node(BASSIN).position, 0, 90, 0);
    ExpectVector(Node(VENTRE).position, 0, 20, 0);
    ExpectVector(Node(COU).position, 0, 40, 0);
    ExpectVector(Node(CUISSE).position, 10, -5, 0);
    EXPECT_FLOAT_EQ(working->Vertices()[1].y, -2.0f); // relative to the pelvis
    EXPECT_EQ(Node(COU).meshNode, &working->Nodes()[COU]);
    for (uint32_t v = 0; v < working->vertexCount; ++v) {
        EXPECT_EQ(working->Vertices()[v].index, v);
    }
}

TEST_F(DisplayTest, InstallModelNumbersTheCopyAndPutsTheNodesBackAtTheirPivots) {
    OrvMak* builder = MakeBuilder();
    EngineObject* assembled = builder->Assembler().MergedMesh();
    assembled->Vertices()[1].index = 99;
    Node(VENTRE).position = Vector3(5, 5, 5);
    Node(BASSIN).position = Vector3(7, 7, 7);
    EngineObject* before = builder->WorkingMesh();
    builder->InstallModel(assembled);
    EXPECT_NE(builder->WorkingMesh(), before);
    EXPECT_EQ(builder->WorkingMesh()->Vertices()[1].index, 1u);
    EXPECT_EQ(assembled->Vertices()[1].index, 99u);
    ExpectVector(Node(VENTRE).position, 0, 20, 0);
    ExpectVector(Node(BASSIN).position, 7, 7, 7);
    builder->InstallModel(nullptr);
    EXPECT_NE(builder->WorkingMesh(), nullptr);
}

TEST_F(DisplayTest, RebuildsStartAgainFromTheAssembledMeshOnlyWhenThereIsWork) {
    OrvMak* builder = MakeBuilder();
    builder->RebuildMesh(false); // takes in the assembly made at start
    EngineVertex& vertex = builder->WorkingMesh()->Vertices()[2];
    const float original = vertex.y;
    vertex.y = 1234.0f;
    builder->WorkingMesh()->Nodes()[VENTRE].pivot[1] = 99.0f;
    builder->RebuildMesh(false);
    EXPECT_FLOAT_EQ(builder->WorkingMesh()->Vertices()[2].y, 1234.0f);
    builder->RebuildMesh(true);
    EXPECT_FLOAT_EQ(builder->WorkingMesh()->Vertices()[2].y, original);
    EXPECT_FLOAT_EQ(builder->WorkingMesh()->Nodes()[VENTRE].pivot[1], 20.0f);
    ExpectVector(Node(VENTRE).position, 0, 20, 0);

    // A changed assembly brings a new copy, once.
    builder->Assembler().changed = 1;
    EngineObject* before = builder->WorkingMesh();
    builder->RebuildMesh(false);
    EXPECT_NE(builder->WorkingMesh(), before);
    EXPECT_EQ(builder->Assembler().changed, 0);
    before = builder->WorkingMesh();
    builder->Update(0);
    EXPECT_EQ(builder->WorkingMesh(), before);
}

TEST_F(DisplayTest, HeadModeHidesEverythingOutsideTheNeckAndRaisesTheNeckAbove) {
    OrvMak* builder = MakeBuilder();
    Node(TETE).flags |= BODY_NODE_HIDDEN; // the neck's subtree keeps its own bits
    builder->SetDisplayMode(ORVMAK_HEAD_ONLY);
    EXPECT_EQ(builder->displayMode, ORVMAK_HEAD_ONLY);
    EXPECT_TRUE(Hidden(BASSIN));
    EXPECT_TRUE(Hidden(VENTRE));
    EXPECT_TRUE(Hidden(CUISSE));
    EXPECT_FALSE(Hidden(COU));
    EXPECT_TRUE(Hidden(TETE));
    ExpectVector(Node(BASSIN).scale, ORVMAK_HEAD_SCALE, ORVMAK_HEAD_SCALE, ORVMAK_HEAD_SCALE);
    // The neck is 60 above the root, five times larger: the root goes 300 down, 30 up.
    ExpectVector(Node(BASSIN).position, 0, ORVMAK_NECK_HEIGHT - 300.0f, 0);
    EXPECT_EQ(Node(BASSIN).parent, builder->Podium()->RootNode());
    EXPECT_FALSE(Node(BASSIN).IsTopLevel());

    builder->SetDisplayMode(ORVMAK_WHOLE_BODY);
    EXPECT_FALSE(Hidden(BASSIN));
    EXPECT_FALSE(Hidden(VENTRE));
    EXPECT_FALSE(Hidden(CUISSE));
    EXPECT_TRUE(Hidden(TETE));
    ExpectVector(Node(BASSIN).scale, 1, 1, 1);
    ExpectVector(Node(BASSIN).position, 0, 90, 0);
    EXPECT_EQ(Node(BASSIN).parent, builder->Podium()->RootNode());

    builder->SetDisplayMode(7); // only stored
    EXPECT_EQ(builder->displayMode, 7);
    EXPECT_FALSE(Hidden(BASSIN));
}

// The keyframer's gestures move the root on their updates; every step puts the head back.
TEST_F(DisplayTest, HeadModeKeepsTheNeckOverThePodiumWhileAGestureMovesTheRoot) {
    OrvMak* builder = MakeBuilder();
    builder->SetDisplayMode(ORVMAK_HEAD_ONLY);
    Node(BASSIN).position = Vector3(0, 90, 0);
    builder->Step();
    ExpectVector(Node(BASSIN).position, 0, ORVMAK_NECK_HEIGHT - 300.0f, 0);
    builder->SetDisplayMode(ORVMAK_WHOLE_BODY);
    Node(BASSIN).position = Vector3(0, 95, 0);
    builder->Step();
    ExpectVector(Node(BASSIN).position, 0, 95, 0);
}

// Whole-body mode leaves the root unmarked, so the turns gestures and the keyframer write into
// its local matrix are drawn rather than rebuilt from its angles.
TEST_F(DisplayTest, BackInWholeBodyModeTheRootKeepsTheTurnWrittenIntoIt) {
    OrvMak* builder = MakeBuilder();
    builder->SetDisplayMode(ORVMAK_HEAD_ONLY);
    EXPECT_TRUE(Node(BASSIN).IsDirty());
    builder->SetDisplayMode(ORVMAK_WHOLE_BODY);
    Node(BASSIN).local.SetFromQuaternion(Quaternion{0.0f, 0.0f, 0.7071068f, 0.7071068f});
    BoundingBox box;
    builder->AvatarBody()->UpdateBounds(box);
    EXPECT_NEAR(Node(BASSIN).local.m[1][0], 1.0f, 1e-5f);
}

TEST_F(DisplayTest, HeadModeWithoutANeckHidesEveryNodeAndKeepsThePosition) {
    Log().withNeck = false;
    OrvMak* builder = MakeBuilder();
    Node(BASSIN).position = Vector3(1, 2, 3);
    builder->SetDisplayMode(ORVMAK_HEAD_ONLY);
    for (int n = BASSIN; n <= CUISSE; ++n) {
        EXPECT_TRUE(Hidden(n)) << n;
    }
    ExpectVector(Node(BASSIN).position, 1, 2, 3);
    EXPECT_EQ(Node(BASSIN).parent, builder->Podium()->RootNode());
}

TEST_F(DisplayTest, ANewBodyKeepsTheDisplayModeAndTheOldOneLeavesTheWorld) {
    OrvMak* builder = MakeBuilder();
    builder->SetDisplayMode(ORVMAK_HEAD_ONLY);
    BodyInstance* old = builder->AvatarBody();
    ASSERT_NE(builder->LoadObject("data\\femme.3ds"), nullptr);
    EXPECT_NE(builder->AvatarBody(), old);
    EXPECT_TRUE(Hidden(BASSIN));
    EXPECT_EQ(world->GetObjectCount(), 3); // gizmo, podium and the one avatar
    EXPECT_EQ(world->GetMeshCount(), 2); // the avatar's meshes stay the builder's

    root.DeleteAll();
    EXPECT_EQ(world->FindObject(ORVMAK_BODY_NAME), nullptr);
    EXPECT_EQ(world->GetObjectCount(), 2);
}

TEST_F(DisplayTest, TheGizmoHangsFromTheReferenceMemberOrFromTheRoot) {
    OrvMak* builder = MakeBuilder();
    Deformation preset;
    preset.frame.m[0][3] = 4.0f;
    preset.frame.m[1][3] = 5.0f;
    preset.frame.m[2][3] = 6.0f;
    preset.frame.m[0][1] = 0.5f;
    BodyNode* handle = builder->Gizmo()->RootNode();

    struct Case {
        int32_t member;
        BodyNode* parent;
        Vector3 position;
    };
    const Case cases[] = {
        {COU, &Node(COU), Vector3(0, 0, 0)},
        {-1, &Node(BASSIN), Vector3(4, 5, 6)},
        {5, &Node(BASSIN), Vector3(4, 5, 6)},
        {BASSIN, &Node(BASSIN), Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        preset.referenceMember = c.member;
        builder->ShowDeformationFrame(&preset);
        EXPECT_EQ(handle->parent, c.parent) << c.member;
        ExpectVector(handle->position, c.position.x, c.position.y, c.position.z);
        EXPECT_FLOAT_EQ(handle->local.m[0][1], 0.5f);
    }
}

struct FacingCase {
    float heading;
    float turntable;
    Vector3 camera;
    float expected;
};

TEST_F(DisplayTest, ThePodiumEasesTowardTheCameraTurnedByTheTurntable) {
    OrvMak* builder = MakeBuilder();
    BodyNode* stand = builder->Podium()->RootNode();
    const FacingCase cases[] = {
        {0, 3000, Vector3(0, 100, -500), 0 + 0.4f * -1096},
        {0, 1000, Vector3(0, 100, -500), 400},
        {0, 2048, Vector3(0, 100, -500), 819.2f},
        {0, 2049, Vector3(0, 100, -500), 0.4f * -2047},
        {4000, 100, Vector3(0, 100, -500), 4000 + 0.4f * 196},
        {-100, 3996, Vector3(0, 100, -500), 3996},
        {0, -50, Vector3(0, 100, -500), -20},
        {0, 0.5f, Vector3(-500, 100, 0), 0.4f * 1024},
    };
    for (const FacingCase& c : cases) {
        stand->angles.y = c.heading;
        builder->turntableAngle = c.turntable;
        world->GetCamera(0)->position = c.camera;
        builder->FaceCamera();
        EXPECT_FLOAT_EQ(stand->angles.y, c.expected) << c.heading << " " << c.turntable;
    }
    world->GetCamera(0)->target.y = 70.0f;
    builder->FaceCamera();
    EXPECT_FLOAT_EQ(stand->position.y, builder->heightOffset + 70.0f);
    EXPECT_LT(stand->local.m[0][0], 1.0f); // the root matrix follows the heading
}

TEST_F(DisplayTest, HeldArrowsTurnTheTurntableAndCancelEachOther) {
    OrvMak* builder = MakeBuilder();
    struct KeyCase {
        std::vector<int> held;
        float turn;
    };
    const KeyCase cases[] = {
        {{VK_RIGHT}, -14},
        {{VK_NUMPAD3}, -14},
        {{VK_LEFT}, 14},
        {{VK_NUMPAD1}, 14},
        {{VK_LEFT, VK_RIGHT}, 0},
        {{VK_NUMPAD1, VK_RIGHT}, 0},
        {{VK_RIGHT, VK_NUMPAD3}, -14},
        {{VK_UP}, 0},
    };
    for (const KeyCase& c : cases) {
        OsResetKeyState();
        for (int vk : c.held) {
            OsSetKeyState(vk, true);
        }
        const float before = builder->turntableAngle;
        builder->Step();
        EXPECT_FLOAT_EQ(builder->turntableAngle - before, c.turn) << c.held[0];
    }
    // A press released before the step only sets the low bit: it is not a held key.
    OsResetKeyState();
    OsSetKeyState(VK_LEFT, true);
    OsSetKeyState(VK_LEFT, false);
    const float before = builder->turntableAngle;
    builder->Step();
    EXPECT_FLOAT_EQ(builder->turntableAngle, before);
}

TEST_F(DisplayTest, TheRootStepsTheBuilderWhileAKeyIsHeld) {
    OrvMak* builder = MakeBuilder();
    OsSetKeyState(VK_LEFT, true);
    root.Tick(1000); // the first tick runs 32 steps and accounts for 992 ms
    EXPECT_FLOAT_EQ(builder->turntableAngle, ORVMAK_START_ANGLE + 32 * ORVMAK_KEY_TURN);
    for (uint32_t frame = 1; frame <= 62; ++frame) { // one second of 16 ms frames
        root.Tick(992 + frame * 16);
    }
    EXPECT_FLOAT_EQ(builder->turntableAngle, ORVMAK_START_ANGLE + 94 * ORVMAK_KEY_TURN);
}

// The podium picked: the press only takes the point under the pointer; while the button stays
// down the turntable follows the pointer sideways. Anything else picked turns nothing.
TEST_F(DisplayTest, DraggingThePodiumTurnsTheTurntableWithThePointer) {
    auto* cursor = new Kestrova(&root, world.get());
    RenderView view;
    view.SetCamera(world->GetCamera(0));
    view.halfWidth = 320.0f;
    view.halfHeight = 240.0f;
    view.focalLength = 320.0f;
    cursor->view = &view;
    OrvMak* builder = MakeBuilder();
    struct Case {
        bool onPodium;
        float turn; // over the drag, with a turn factor of 1
    } cases[] = {{true, -50.0f}, {false, 0.0f}};
    for (const Case& c : cases) {
        builder->podiumTurnFactor = 1.0f;
        const float start = builder->turntableAngle;
        GlobalPick.pick.pointerX = 320.0f;
        GlobalPick.pick.pointerY = 240.0f;
        GlobalPick.pick.depth = 320.0f; // one pixel is one unit there
        cursor->pointer.x = 320.0f;
        cursor->pointer.y = 240.0f;
        cursor->takenPick.object = c.onPodium ? builder->Podium() : builder->Gizmo();
        cursor->held[0] = 1;
        cursor->clickEvent[0] = 1;
        builder->HandleMouse();
        EXPECT_FLOAT_EQ(builder->turntableAngle, start) << "the press itself turns nothing";
        cursor->clickEvent[0] = 0;
        cursor->clickHold[0] = 1;
        cursor->pointer.x = 370.0f; // 50 pixels to the right
        builder->HandleMouse();
        EXPECT_FLOAT_EQ(builder->turntableAngle - start, c.turn) << c.onPodium;
        cursor->clickHold[0] = cursor->held[0] = 0;
        builder->HandleMouse();
        EXPECT_FLOAT_EQ(builder->turntableAngle - start, c.turn) << "released";
    }
    GlobalPick = PickExchange{};
}

// The preset frame picked: held, the gizmo follows the pointer in world space and the frame
// takes the gizmo's place relative to the avatar.
TEST_F(DisplayTest, DraggingTheGizmoMovesTheFirstPresetsFrame) {
    auto* cursor = new Kestrova(&root, world.get());
    RenderView view;
    view.SetCamera(world->GetCamera(0)); // looking down +z: pointer right is world +x
    view.halfWidth = 320.0f;
    view.halfHeight = 240.0f;
    view.focalLength = 320.0f;
    cursor->view = &view;
    OrvMak* builder = MakeBuilder();
    Deformation preset;
    preset.frame.m[0][3] = 4.0f;
    preset.frame.m[1][3] = 5.0f;
    preset.frame.m[2][3] = 6.0f;
    preset.frameFollowsReference = 0;
    preset.referenceMember = -1; // hung from the body's root at the frame's translation
    builder->PresetManager()->slots[0].chain = &preset;
    builder->ShowDeformationFrame(&preset);
    GlobalPick.pick.pointerX = 320.0f;
    GlobalPick.pick.pointerY = 240.0f;
    GlobalPick.pick.depth = 320.0f;
    cursor->pointer.x = 320.0f;
    cursor->pointer.y = 240.0f;
    cursor->takenPick.object = builder->Gizmo();
    cursor->held[0] = cursor->clickEvent[0] = 1;
    builder->HandleMouse();
    cursor->clickEvent[0] = 0;
    cursor->clickHold[0] = 1;
    cursor->pointer.x = 370.0f;
    builder->HandleMouse();
    ExpectVector(Vector3(preset.frame.m[0][3], preset.frame.m[1][3], preset.frame.m[2][3]), 54.0f,
                 5.0f, 6.0f);
    EXPECT_EQ(preset.reApply, 1);
    builder->PresetManager()->slots[0].chain = nullptr;
    GlobalPick = PickExchange{};
}

} // namespace
