// The camera controller: making it, the "Camera" section, keyboard steering, the damping of the
// fixed steps and the queued camera moves with their end message.
#include "app/gui/CAMAK.h"

#include "app/AppCore.h"
#include "core/MathTables.h"
#include "core/SectionFile.h"
#include "core/scene/Camera.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/os/VirtualKeys.h"
#include "platform/window/MessageBox.h"
#include "tests/app/SceneFixture.h"
#include "tools/mkdata/Model3ds.h"

#include <lib3ds/camera.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Notes every message it is sent.
class Listener : public SceneController {
  public:
    // The listener hangs under the root like other controllers and is used as the requester of
    // camera moves.
    explicit Listener(SceneRoot* root) : SceneController(root) {}
    int Update(uint32_t) override { return 0; }
    int Step() override { return 0; }
    // A move's end message carries nothing but its id, so both parameters must be zero.
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override {
        messages.push_back(id);
        EXPECT_EQ(p1, 0);
        EXPECT_EQ(p2, 0);
        return 1;
    }
    std::vector<uint32_t> messages;
};

// A tolerance of 0 asks for exact equality. The text names the case, since most callers run in a
// loop.
void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance,
                  const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// World, root and camera last for a whole test, while Make builds a new controller on them for
// each case. Loops therefore remove and delete the controller at their end and reset what the
// camera would carry over.
class CameraControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tables come before anything that turns a camera.
        ASSERT_TRUE(InitMathTables());
        // Files named in the scene, such as the 3DS cameras, are looked up in the scratch folder.
        world.dataFolder = folder.System();
        // Warnings are collected and answered at once, so no dialog holds up the run and a test
        // can count them.
        OsSetMessageBoxAnswerer([this](const std::string& text, const std::string&, unsigned) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    // The answerer writes into this fixture's boxes, so it must not stay installed after the
    // fixture is gone.
    void TearDown() override { OsSetMessageBoxAnswerer(nullptr); }

    // A controller made from a scene whose "Camera" section holds lines (none: no section).
    CAMAK* Make(const std::string& lines) {
        const std::string path = folder.Write(
            "scene.scn", scene_fixture::Scene(lines.empty() ? "" : "[Camera]\r\n" + lines));
        if (!file.Open(path)) {
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is noted and the caller checks for null.
            ADD_FAILURE() << "the scene opens";
            return nullptr;
        }
        // The controller becomes a child of root, which is why callers take it out with
        // RemoveChild before they delete it.
        return CAMAK::Create(&root, &world, &file);
    }

    scene_fixture::ScratchFolder folder;
    World world;
    SceneRoot root;
    QRN_File file{nullptr};
    std::vector<std::string> boxes;
};

TEST_F(CameraControllerTest, CreateNeedsAWorldWithoutMisses) {
    EXPECT_EQ(CAMAK::Create(&root, nullptr, nullptr), nullptr);
    EXPECT_EQ(root.ChildCount(), 0);

    CAMAK* camak = CAMAK::Create(&root, &world, nullptr);
    ASSERT_NE(camak, nullptr);
    // The lower-case name finds it here, and the start-up test finds it as "CAMAK".
    EXPECT_EQ(root.FindChild("camak"), camak);
    EXPECT_EQ(camak->state, CONTROLLER_INACTIVE);
    EXPECT_TRUE(camak->acceptsKeys);
    EXPECT_EQ(camak->camera, world.GetCamera(0));
    EXPECT_EQ(camak->mode, CAMERA_MODE_FREE);
    // Without a section the eye stands 1000 units from the target along z.
    ExpectVector(camak->offset, Vector3(0.0f, 0.0f, 1000.0f), 0.0f, "offset");
    EXPECT_EQ(camak->OnMessage(0xC0DE, 0, 0), 0);
    // A null world is refused and the one attached before is kept.
    EXPECT_FALSE(camak->Attach(nullptr));
    EXPECT_EQ(camak->world, &world);

    // A failed lookup before: no controller, the camera stays where it was.
    world.GetCamera(0)->position = Vector3(1.0f, 2.0f, 3.0f);
    // This lookup is meant to miss. The world remembers it, and Create then refuses even with a
    // valid section.
    EXPECT_EQ(world.FindObject("nothing"), nullptr);
    EXPECT_EQ(Make("target,0,0,300\r\n"), nullptr);
    ExpectVector(world.GetCamera(0)->position, Vector3(1.0f, 2.0f, 3.0f), 0.0f, "kept");
}

TEST_F(CameraControllerTest, SectionPlacesTheCamera) {
    struct Case {
        const char* lines;
        int mode;
        Vector3 target;
        Vector3 position;
        Vector3 angles; // 4096 steps per turn
        int32_t halfFov;
    };
    // Position is an offset from the target, so target 300 with position -300 puts the eye at 0,
    // and target (10, 20, 30) alone gives z = 30 + 1000. Either of the two lines binds the camera,
    // while angles or focale alone leave it free. An angle of 90 degrees is 4096 / 4 = 1024 steps
    // and turns the offset (0, 0, 1000) to (-1000, 0, 0).
    const Case cases[] = {
        // No section: the default offset from the origin, free.
        {"", CAMERA_MODE_FREE, Vector3(0, 0, 0), Vector3(0, 0, 1000), Vector3(0, 0, 0), 512},
        {"TARGET,0,0,300\r\nPosition,0,0,-300\r\n", CAMERA_MODE_BOUND, Vector3(0, 0, 300),
         Vector3(0, 0, 0), Vector3(0, 0, 0), 512},
        {"target,10,20,30\r\n", CAMERA_MODE_BOUND, Vector3(10, 20, 30), Vector3(10, 20, 1030),
         Vector3(0, 0, 0), 512},
        // Degrees unless "rad" follows; the offset is turned with the camera.
        {"angles,0,90,0\r\n", CAMERA_MODE_FREE, Vector3(0, 0, 0), Vector3(-1000, 0, 0),
         Vector3(0, 1024, 0), 512},
        {"angles,0,1.5708,0,rad\r\n", CAMERA_MODE_FREE, Vector3(0, 0, 0), Vector3(-1000, 0, 0),
         Vector3(0, 1024.0026f, 0), 512},
        {"angles,0,-1.5708,0,RAD\r\n", CAMERA_MODE_FREE, Vector3(0, 0, 0), Vector3(1000, 0, 0),
         Vector3(0, -1024.0026f, 0), 512},
        {"focale,35\r\n", CAMERA_MODE_FREE, Vector3(0, 0, 0), Vector3(0, 0, 1000), Vector3(0, 0, 0),
         360},
        // Unknown keys are passed over.
        {"zoom,3\r\nposition,0,0,-50\r\n", CAMERA_MODE_BOUND, Vector3(0, 0, 0), Vector3(0, 0, -50),
         Vector3(0, 0, 0), 512},
    };
    for (const Case& c : cases) {
        // The camera belongs to the world and outlives the controller. Without the reset, a case
        // with no angles or focale line would see the values of the case before it.
        world.GetCamera(0)->SetAngles(0, 0, 0);
        world.GetCamera(0)->halfFov = CAMERA_DEFAULT_HALF_FOV;
        CAMAK* camak = Make(c.lines);
        ASSERT_NE(camak, nullptr) << c.lines;
        const Camera& camera = *world.GetCamera(0);
        EXPECT_EQ(camak->mode, c.mode) << c.lines;
        ExpectVector(camak->target, c.target, 0.0f, c.lines);
        ExpectVector(camera.target, c.target, 0.0f, c.lines);
        ExpectVector(camera.angles, c.angles, 0.01f, c.lines);
        ExpectVector(camera.position, c.position, 0.5f, c.lines);
        EXPECT_EQ(camera.halfFov, c.halfFov) << c.lines;
        delete root.RemoveChild(camak);
    }
}

// The default scene starts the camera where the 3D cursor binds it, so the first frames do not
// jump: half a turn round, above and behind the origin, looking at the podium down -z.
TEST_F(CameraControllerTest, DefaultSceneStartsTheCameraWhereTheCursorBindsIt) {
    const std::string scene = OsToSystemPath(ZORVEL_BIN_DIR) + "\\..\\run\\Data\\Orvi.scn";
    ASSERT_TRUE(file.Open(scene));
    CAMAK* camak = CAMAK::Create(&root, &world, &file);
    ASSERT_NE(camak, nullptr);
    const Camera& camera = *world.GetCamera(0);
    EXPECT_EQ(camak->mode, CAMERA_MODE_BOUND);
    // The offset is turned with the camera to give the eye below. A pitch of -69 steps is about
    // 6.06 degrees, so y = 214 x 0.9944 + 470 x 0.1056 = 262.4 and, after the half turn, z = 470 x
    // 0.9944 - 214 x 0.1056 = 444.8.
    ExpectVector(camak->offset, Vector3(0, 214, -470), 0.0f, "offset");
    ExpectVector(camera.target, Vector3(0, 0, 0), 0.0f, "origin");
    ExpectVector(camera.angles, Vector3(-69, 2048, 0), 0.01f, "half a turn");
    EXPECT_EQ(static_cast<int>(camera.angles.x), -69); // whole steps, as the frame takes them
    ExpectVector(camera.position, Vector3(0, 262.4f, 444.8f), 0.5f, "eye");
    EXPECT_EQ(camera.halfFov, CAMERA_DEFAULT_HALF_FOV);
}

TEST_F(CameraControllerTest, CamerasFromA3dsFile) {
    Model3ds model;
    // The file's y and z change places on reading: the eye (0, -40, 10) becomes (0, 10, -40) and
    // the target (0, 0, 10) becomes (0, 10, 0). The offset is their difference, (0, 0, -40).
    ASSERT_TRUE(model.Save(folder.path + "/View.3DS", [](Lib3dsFile* file) {
        Lib3dsCamera* camera = lib3ds_camera_new("eye");
        camera->position[0] = 0.0f; // file axes: z up
        camera->position[1] = -40.0f;
        camera->position[2] = 10.0f;
        camera->target[2] = 10.0f;
        camera->fov = 60.0f;
        lib3ds_file_insert_camera(file, camera);
    }));
    struct Case {
        const char* line;
        float scale;
    };
    // The scene names a .max file, yet View.3DS is the one read, and case does not matter. The
    // optional last field scales target and offset: 2.5 gives (0, 25, 0) and (0, 0, -100).
    const Case cases[] = {{"from3ds,view.max\r\n", 1.0f}, {"from3ds,View.max,2.5\r\n", 2.5f}};
    for (const Case& c : cases) {
        CAMAK* camak = Make(c.line);
        ASSERT_NE(camak, nullptr);
        EXPECT_EQ(camak->mode, CAMERA_MODE_BOUND) << c.line;
        ExpectVector(camak->target, Vector3(0, 10, 0) * c.scale, 1e-4f, c.line);
        ExpectVector(camak->offset, Vector3(0, 0, -40) * c.scale, 1e-3f, c.line);
        // Looking down +z at the target from behind it, where the file put the eye.
        ExpectVector(world.GetCamera(0)->position, Vector3(0, 10, -40) * c.scale, 0.05f, c.line);
        // Half of the 60 degree field is 30 degrees, and 30 / 360 x 4096 = 341.3, kept as a whole
        // number. The scale does not touch it.
        EXPECT_EQ(world.GetCamera(0)->halfFov, 341) << c.line;
        delete root.RemoveChild(camak);
    }
    // Checked before the failing names below, so a warning from a good file cannot hide among
    // theirs.
    EXPECT_TRUE(boxes.empty());

    // A missing file, or a folder of that name: a warning, and target and offset keep what the
    // earlier lines gave them.
    std::filesystem::create_directory(folder.path + "/Folder.3DS");
    for (const char* name : {"absent", "Folder"}) {
        boxes.clear();
        CAMAK* camak =
            Make(std::string("target,1,2,3\r\nposition,0,0,-7\r\nfrom3ds,") + name + "\r\n");
        ASSERT_NE(camak, nullptr);
        // One warning for each failed file, and the controller is made all the same.
        EXPECT_EQ(boxes.size(), 1u) << name;
        ExpectVector(camak->target, Vector3(1, 2, 3), 0.0f, name);
        ExpectVector(camak->offset, Vector3(0, 0, -7), 0.0f, name);
        delete root.RemoveChild(camak);
    }
}

TEST_F(CameraControllerTest, KeysSteerOnlyOnceF8HasSwitchedKeyboardControlOn) {
    CAMAK* camak = Make("");
    ASSERT_NE(camak, nullptr);
    const Vector3 offset = camak->offset;
    // Keys of each kind are tried: sideways, up, zoom, pitch and yaw. None may leave a trace while
    // keyboard control is off.
    for (unsigned vk : {VK_LEFT, VK_UP, VK_ADD, VK_NUMPAD2, VK_NUMPAD6}) {
        camak->OnKeyDown(vk, 1, 0);
    }
    ExpectVector(camak->velocity, Vector3(0, 0, 0), 0.0f, "velocity, control off");
    ExpectVector(camak->offset, offset, 0.0f, "offset, control off");
    EXPECT_EQ(camak->pitchSpeed, 0.0f);
    EXPECT_EQ(camak->yawSpeed, 0.0f);

    camak->OnKeyDown(VK_F8, 1, 0); // a press does not switch it
    EXPECT_EQ(camak->keyboardControl, 0);
    // The release of F8 is what toggles, so holding the key down with repeated presses cannot flip
    // the control back and forth.
    camak->OnKeyUp(VK_F8, 1, 0);
    EXPECT_EQ(camak->keyboardControl, 1);
    camak->OnKeyUp(VK_F8, 1, 0);
    EXPECT_EQ(camak->keyboardControl, 0);
    camak->OnKeyUp(VK_F9, 1, 0);
    EXPECT_EQ(camak->keyboardControl, 0);
}

TEST_F(CameraControllerTest, EachKeyMovesWhatTheModeSteers) {
    struct Case {
        unsigned vk;
        Vector3 move; // velocity when free, offset when bound
        float pitchSpeed;
        float yawSpeed;
    };
    // The numbers are for a single press. NUMPAD5 stands in the table as a key that leaves
    // everything as it was.
    const Case cases[] = {
        {VK_LEFT, Vector3(-2, 0, 0), 0, 0},        {VK_RIGHT, Vector3(2, 0, 0), 0, 0},
        {VK_UP, Vector3(0, 2, 0), 0, 0},           {VK_DOWN, Vector3(0, -2, 0), 0, 0},
        {VK_ADD, Vector3(0, 0, 5), 0, 0},          {VK_SUBTRACT, Vector3(0, 0, -5), 0, 0},
        {VK_NUMPAD2, Vector3(0, 0, 0), 5, 0},      {VK_NUMPAD8, Vector3(0, 0, 0), -5, 0},
        {VK_NUMPAD4, Vector3(0, 0, 0), 0, -1.09f}, {VK_NUMPAD6, Vector3(0, 0, 0), 0, 1.09f},
        {VK_NUMPAD5, Vector3(0, 0, 0), 0, 0},
    };
    for (int mode : {CAMERA_MODE_FREE, CAMERA_MODE_BOUND}) {
        for (const Case& c : cases) {
            CAMAK* camak = Make("");
            ASSERT_NE(camak, nullptr);
            // Make("") gives a free controller, so the bound mode is set by hand. This keeps the
            // starting offset the same in both modes.
            camak->mode = mode;
            // Keyboard control starts off in each new controller, so it has to be switched on for
            // each case.
            camak->OnKeyUp(VK_F8, 1, 0);
            const Vector3 offset = camak->offset;
            camak->OnKeyDown(c.vk, 1, 0);
            // Pressing twice tells adding from setting: yaw goes from 1.09 to 2.18, while pitch
            // stays at 5.
            camak->OnKeyDown(c.vk, 1, 0); // the pitch keys set, the others add
            const std::string what = std::to_string(mode) + " " + std::to_string(c.vk);
            const Vector3 twice = c.move * 2.0f;
            // A free camera gains velocity and drifts on, whereas a bound one has its offset moved
            // at once. Two presses of VK_ADD make a bound offset of (0, 0, 1000) into (0, 0, 1010)
            // and leave the velocity at zero.
            ExpectVector(camak->velocity, mode == CAMERA_MODE_FREE ? twice : Vector3(0, 0, 0), 0.0f,
                         what);
            ExpectVector(camak->offset, mode == CAMERA_MODE_BOUND ? offset + twice : offset, 0.0f,
                         what);
            EXPECT_FLOAT_EQ(camak->pitchSpeed, c.pitchSpeed) << what;
            EXPECT_FLOAT_EQ(camak->yawSpeed, c.yawSpeed * 2.0f) << what;
            delete root.RemoveChild(camak);
        }
    }
}

TEST_F(CameraControllerTest, StepsDampTheTurnsUntilTheyStop) {
    CAMAK* camak = Make("target,0,0,300\r\nposition,0,0,-300\r\n");
    ASSERT_NE(camak, nullptr);
    camak->yawSpeed = 1.09f;
    camak->Step(); // 1.0355
    // The speed is damped by 0.95 and kept, as 1.0355 is still above the limit of 1.
    EXPECT_FLOAT_EQ(camak->yawSpeed, 1.09f * 0.95f);
    camak->Step(); // 0.98: below 1.0
    EXPECT_EQ(camak->yawSpeed, 0.0f);
    // The total turn equals the first damped speed, not 1.09. So a step damps before it turns, and
    // the step that stops the speed adds nothing.
    EXPECT_NEAR(world.GetCamera(0)->angles.y, 1.09f * 0.95f, 1e-5f);

    camak->pitchSpeed = 5.0f;
    for (int step = 0; step < 21; ++step) {
        camak->Step();
    }
    EXPECT_GT(camak->pitchSpeed, 0.5f); // 5 x 0.9^21 = 0.547
    // The 22nd step gives 5 x 0.9^22 = 0.492, below the pitch limit of 0.5, and the speed drops to
    // zero.
    camak->Step();
    EXPECT_EQ(camak->pitchSpeed, 0.0f);
    // The limit applies to the size of the speed. A plain "less than 0.5" would stop a negative
    // pitch on its first step.
    camak->pitchSpeed = -5.0f;
    for (int step = 0; step < 22; ++step) {
        camak->Step();
    }
    EXPECT_EQ(camak->pitchSpeed, 0.0f);
}

TEST_F(CameraControllerTest, FreeStepsTurnTwiceAndDampTheVelocity) {
    struct Case {
        int mode;
        float turn; // the yaw one step adds at a yaw speed of 10
    };
    // A free step damps once and turns twice by the result: 10 x 0.95 = 9.5, then 2 x 9.5 = 19.
    // Damping before each turn would give 9.5 + 9.025 = 18.525 instead.
    const Case cases[] = {{CAMERA_MODE_FREE, 19.0f}, {CAMERA_MODE_BOUND, 9.5f}};
    for (const Case& c : cases) {
        CAMAK* camak = Make("");
        ASSERT_NE(camak, nullptr);
        // The camera still has the turn of the previous case, and no section sets its angles here.
        world.GetCamera(0)->SetAngles(0, 0, 0);
        camak->mode = c.mode;
        camak->velocity = Vector3(10, 10, 10);
        camak->yawSpeed = 10.0f;
        camak->Step();
        EXPECT_FLOAT_EQ(world.GetCamera(0)->angles.y, c.turn) << c.mode;
        // Only free mode damps the velocity, and x loses more than y and z: a tenth against a
        // twentieth.
        const Vector3 damped =
            c.mode == CAMERA_MODE_FREE ? Vector3(9.0f, 9.5f, 9.5f) : Vector3(10, 10, 10);
        ExpectVector(camak->velocity, damped, 1e-5f, "velocity");
        // The camera stays at the offset from the target, turned with the camera.
        const Camera& camera = *world.GetCamera(0);
        ExpectVector(camera.position, camak->target + camera.local.Rotate(camak->offset), 1e-3f,
                     "placed");
        // Every update pushes the target along the velocity.
        const Vector3 target = camak->target;
        // The push happens in Update and in both modes, so a bound camera with a velocity of 10
        // moves by the full 10.
        camak->Update(0);
        ExpectVector(camak->target, target + camak->velocity, 1e-5f, "pushed");
        delete root.RemoveChild(camak);
    }
}

// Adds a bound controller, whose eye starts at the origin, and a listener to be told when a move
// ends. Moves are advanced by Update, while Step only counts the ticks that decide how many move
// steps an update takes.
class CameraMoveTest : public CameraControllerTest {
  protected:
    void SetUp() override {
        // The base set-up prepares the tables and the world that Make needs.
        CameraControllerTest::SetUp();
        camak = Make("target,0,0,300\r\nposition,0,0,-300\r\n");
        ASSERT_NE(camak, nullptr);
        listener = new Listener(&root);
    }
    // A move to target (0, 100, 300), offset (0, 50, -500), yaw 90 degrees and a 50 mm lens.
    CameraPose Destination() const {
        CameraPose pose;
        pose.offset = Vector3(0, 50, -500);
        pose.angles = Vector3(0, 90, 0);
        pose.target = Vector3(0, 100, 300);
        pose.focalLength = 50.0f;
        // Only the parts flagged here are moved. A pose with a single flag leaves the others as
        // they are.
        pose.applyOffset = pose.applyAngles = pose.applyTarget = pose.applyFocalLength = 1;
        return pose;
    }
    void Queue(const CameraPose& pose, int32_t steps) {
        // Clearing first drops a move left unfinished, so the new one starts at once instead of
        // waiting behind it.
        camak->ClearWaypoints();
        camak->QueueWaypoint(pose, steps, listener, 0xC0DE);
    }

    CAMAK* camak = nullptr;
    Listener* listener = nullptr;
};

TEST_F(CameraMoveTest, TwentyStepsEndExactlyOnTheDestinationAndTellTheRequesterOnce) {
    Queue(Destination(), 20);
    EXPECT_TRUE(camak->IsMoving());
    // With no Step in between, each update takes one move step, so 20 steps need 20 updates. The
    // target rises by 100 / 20 = 5 in each and stands at 95 after 19.
    for (int update = 1; update < 20; ++update) {
        camak->Update(0);
        EXPECT_TRUE(listener->messages.empty()) << update;
    }
    // Halfway and more: the target has come most of the way.
    EXPECT_NEAR(camak->target.y, 95.0f, 1e-3f);
    camak->Update(0);
    EXPECT_EQ(listener->messages, std::vector<uint32_t>{0xC0DE});
    EXPECT_FALSE(camak->IsMoving());
    const Camera& camera = *world.GetCamera(0);
    // The tolerance is zero: the last step has to land on the destination itself, with no rounding
    // left over from the steps before.
    ExpectVector(camak->target, Vector3(0, 100, 300), 0.0f, "target");
    ExpectVector(camak->offset, Vector3(0, 50, -500), 0.0f, "offset");
    // The pose gives its angle in degrees and the camera holds steps, so 90 becomes 1024.
    EXPECT_FLOAT_EQ(camera.angles.y, 1024.0f);
    EXPECT_EQ(camera.halfFov, 265);
    ExpectVector(camera.position, Vector3(0, 100, 300) + camera.local.Rotate(camak->offset), 1e-3f,
                 "placed");
    // Further updates after the end must neither move on nor send the message again.
    for (int update = 0; update < 5; ++update) {
        camak->Update(0);
    }
    EXPECT_EQ(listener->messages.size(), 1u);
}

TEST_F(CameraMoveTest, FastFramesTakeOneStepPerFiveTicks) {
    struct Case {
        int ticks;
        int steps; // taken by the one update
    };
    // An update takes one step and one more for each full five ticks, up to what the move has
    // left: 12 ticks give 1 + 2 = 3, and 200 would give 41 but stop at 20. The target rises by 20
    // / 20 = 1 a step, so its height reads as the number of steps.
    const Case cases[] = {{0, 1}, {4, 1}, {5, 2}, {12, 3}, {200, 20}};
    for (const Case& c : cases) {
        CameraPose pose;
        pose.target = Vector3(0, 20, 300);
        pose.applyTarget = 1; // nothing else moves
        Queue(pose, 20);
        for (int tick = 0; tick < c.ticks; ++tick) {
            camak->Step();
        }
        camak->Update(0);
        EXPECT_NEAR(camak->target.y, static_cast<float>(c.steps), 1e-4f) << c.ticks;
        EXPECT_EQ(camak->IsMoving(), c.steps < 20) << c.ticks;
        ExpectVector(camak->offset, Vector3(0, 0, -300), 0.0f, "offset untouched");
        // The next case measures its steps from height 0, so the target goes back to where it
        // began.
        camak->target = Vector3(0, 0, 300);
    }
    // The first four moves were left unfinished; only the last one told.
    EXPECT_EQ(listener->messages.size(), 1u);
}

TEST_F(CameraMoveTest, AMoveOfNoStepsJumpsInOneUpdate) {
    Queue(Destination(), 0);
    camak->Update(0);
    EXPECT_FALSE(camak->IsMoving());
    ExpectVector(camak->target, Vector3(0, 100, 300), 0.0f, "target");
    // A move of no steps must not divide by its step count, which would leave the position
    // infinite or not a number.
    EXPECT_TRUE(std::isfinite(world.GetCamera(0)->position.x));
    EXPECT_EQ(listener->messages.size(), 1u);
}

TEST_F(CameraMoveTest, QueuedMovesFollowEachOtherWithoutARequester) {
    camak->ClearWaypoints();
    CameraPose first;
    first.target = Vector3(0, 10, 300);
    first.applyTarget = 1;
    CameraPose second = first;
    second.target = Vector3(0, 30, 300);
    // Without a requester the move ends silently, and id 1 must not turn up at the listener.
    camak->QueueWaypoint(first, 2, nullptr, 1);
    camak->QueueWaypoint(second, 2, listener, 2);
    // The first move climbs from 0 to 10 in two steps of 5. The second starts where that one
    // ended, not at the pose from before the queue, and climbs from 10 to 30 in two steps of 10.
    const float expected[] = {5.0f, 10.0f, 20.0f, 30.0f};
    for (float y : expected) {
        camak->Update(0);
        EXPECT_NEAR(camak->target.y, y, 1e-4f);
    }
    EXPECT_FALSE(camak->IsMoving());
    EXPECT_EQ(listener->messages, std::vector<uint32_t>{2});
}

} // namespace

namespace {

// Here the controller comes from the application's own start-up and not from a direct Create, so
// this covers the path from the scene file to the placed camera.
TEST(CameraControllerStartUp, TheApplicationMakesItFromTheScenesCameraSection) {
    OsSetClock([] { return 1000u; });
    scene_fixture::ScratchFolder folder;
    const std::string scene = folder.Write(
        "scene.scn", scene_fixture::Scene("[Camera]\r\ntarget,0,50,0\r\nposition,0,0,-200\r\n"));
    AppCore core;
    ASSERT_TRUE(core.Init(scene.c_str()));
    core.StartUp(scene.c_str());
    auto* camak = dynamic_cast<CAMAK*>(core.GetSceneRoot()->FindChild("CAMAK"));
    ASSERT_NE(camak, nullptr);
    EXPECT_FALSE(camak->IsActive()); // the 3D cursor activates it
    // The eye is the target (0, 50, 0) plus the offset (0, 0, -200). It is in place after StartUp,
    // before a tick has run and while the controller is still inactive.
    ExpectVector(core.GetWorld()->GetCamera(0)->position, Vector3(0, 50, -200), 0.0f, "placed");
    core.Shutdown();
    OsSetClock(nullptr);
}

} // namespace
