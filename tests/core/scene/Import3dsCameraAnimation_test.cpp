// Cameras and keyframer animations read from 3DS files.
#include "core/scene/Camera.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/Import3ds.h"

#include "tests/core/scene/Import3dsFixture.h"

#include <lib3ds/camera.h>
#include <lib3ds/tracks.h>

#include <cmath>
#include <memory>

namespace {

using Import3dsCameraTest = Import3dsTest;
using Import3dsAnimationTest = Import3dsTest;

// Components not set here stay zero, as lib3ds_camera_new clears the record. The camera stands at
// (0, 20, 30) and looks at (0, 20, 0), straight down the file's z axis. The file owns the camera
// once it is inserted.
void AddCamera(Lib3dsFile* file, const char* name, float roll) {
    Lib3dsCamera* camera = lib3ds_camera_new(name);
    camera->position[0] = 0.0f; // file axes: x, y, z up
    camera->position[1] = 20.0f;
    camera->position[2] = 30.0f;
    camera->target[1] = 20.0f;
    camera->roll = roll;
    camera->fov = 90.0f;
    lib3ds_file_insert_camera(file, camera);
}

// The importer swaps the axes, so the file's z of 30 becomes y and its y of 20 becomes z.
TEST_F(Import3dsCameraTest, CamerasTakeTheirPlaceAndTheirRollTurnedIntoSteps) {
    Model3ds model;
    const std::string path = Save(model, "cameras.3ds", [](Lib3dsFile* file) {
        AddCamera(file, "cam1", 90.0f);
        AddCamera(file, "cam2", 0.0f);
    });
    Camera cameras[3];
    ASSERT_EQ(Import3dsCameras(path, cameras, 3), 2);
    // The roll tells the two cameras apart, so the test does not depend on the order in which they
    // are imported.
    const Camera& rolled = cameras[0].angles.z != 0.0f ? cameras[0] : cameras[1];
    EXPECT_NEAR(rolled.angles.z, -512.0f, 0.001f);
    EXPECT_FLOAT_EQ(rolled.position.y, 30.0f);
    EXPECT_FLOAT_EQ(rolled.position.z, 20.0f);
    EXPECT_FLOAT_EQ(rolled.target.z, 20.0f);
    // A whole turn is 4096 steps. Half of the 90 degree field of view is 45 degrees, and 45 * 4096
    // / 360 = 512.
    EXPECT_EQ(rolled.halfFov, 512);
    // Aimed straight down at the target: pitch a quarter turn.
    EXPECT_NEAR(rolled.angles.x, -1024.0f, 0.01f);

    Camera one[1];
    // The file has two cameras, but the import stops at the room the caller gives.
    EXPECT_EQ(Import3dsCameras(path, one, 1), 1);
}

TEST_F(Import3dsCameraTest, AFileThatCannotBeReadIsReportedAsACameraImport) {
    Camera cameras[1];
    EXPECT_EQ(Import3dsCameras(SystemPath("none.3ds"), cameras, 1), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], SystemPath("none.3ds") + "\nImport Camera 3DS :error #1\n");
}

// The angle is in radians and counts from the key before, not from the rest pose. The node must
// exist in the file, since the lookup is used unchecked. The track owns the key afterwards.
void AddRotationKey(Lib3dsFile* file, const char* node, int frame, float angle) {
    Lib3dsQuatKey* key = lib3ds_quat_key_new();
    key->tcb.frame = frame;
    key->axis[2] = 1.0f; // up in the file, y for the engine
    key->angle = angle;
    lib3ds_quat_track_insert(
        &lib3ds_file_node_by_name(file, node, LIB3DS_OBJECT_NODE)->data.object.rot_track, key);
}

// Saves a body and a separate animation whose node names match, and keeps the imported body as the
// target for the tests. "arm" moves and turns; "still" has only its rest keys.
class AnimatedArm : public Import3dsAnimationTest {
  protected:
    void SetUp() override {
        // The base sets up the math tables and the box recorder, which the imports below rely on.
        Import3dsAnimationTest::SetUp();
        Model3ds body;
        const int arm = body.AddNode("arm", -1, Vector3(0, 10, 0));
        AddTriangle(body.nodes[arm], Vector3(0, 10, 0), Vector3(1, 10, 0), Vector3(0, 11, 0));
        body.AddNode("still", -1, Vector3(5, 0, 0));
        target.reset(Import3dsObject(Save(body, "body.3ds"), true));
        ASSERT_TRUE(target);

        // The animation's rest pose differs from the body's: keys are taken relative to it.
        Model3ds motion = body;
        motion.frames = 30;
        motion.nodes[0].pivot = Vector3(0, 20, 0);
        // Against the rest position (0, 20, 0) these keys are offsets of (1, 0, 0) and (1, 0, 2).
        motion.nodes[0].moves = {{10, Vector3(1, 20, 0)}, {20, Vector3(1, 20, 2)}};
        motionPath = Save(motion, "wave.3ds", [this](Lib3dsFile* file) {
            AddRotationKey(file, "arm", 10, 0.5f);
            AddRotationKey(file, "arm", 20, 0.5f);
            // Read while SetUp runs, so a derived fixture has to change segmentFrom before calling
            // this SetUp.
            file->segment_from = segmentFrom;
            file->segment_to = 25;
        });
    }

    ObjectPtr target;
    std::string motionPath;
    int segmentFrom = 5;
};

TEST_F(AnimatedArm, KeysAfterTheRestPoseBecomeATrackOfTheMatchingNode) {
    ASSERT_TRUE(target->SetScale(2.0f));
    std::unique_ptr<GestureSequence> sequence(Import3dsAnimation(motionPath, target.get()));
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->name, motionPath);
    ASSERT_EQ(sequence->TrackCount(), 1) << "the node with one key of each kind stays out";
    const GestureTrack& track = sequence->tracks[0];
    EXPECT_EQ(track.joint, 0);

    // The rest key at frame 0 is not among them, so index 1 is the key of frame 20.
    ASSERT_EQ(track.PositionKeyCount(), 2);
    const GestureKey& moved = track.positionKeys[1];
    EXPECT_FLOAT_EQ(moved.time, 20.0f);
    // The body's own first position plus the offset from the rest key, scaled with the body.
    EXPECT_FLOAT_EQ(moved.x, 2.0f);
    EXPECT_FLOAT_EQ(moved.y, 20.0f);
    EXPECT_FLOAT_EQ(moved.z, 4.0f);

    ASSERT_EQ(track.RotationKeyCount(), 2);
    // Rotation keys come out one frame earlier than position keys: frame 10 gives time 9, while
    // the position key of frame 20 keeps time 20.
    EXPECT_FLOAT_EQ(track.rotationKeys[0].time, 9.0f);
    // Each key turns on from the one before: the second is the whole turn so far.
    const Quaternion whole = Quaternion::FromAxisAngle(Vector3(0, 1, 0), 1.0f);
    // Two turns of 0.5 add up to 1 radian about y.
    const GestureKey& last = track.rotationKeys[1];
    EXPECT_NEAR(last.y, whole.y, 1e-5f);
    EXPECT_NEAR(last.w, whole.w, 1e-5f);
    EXPECT_NEAR(last.x, 0.0f, 1e-6f);
    EXPECT_EQ(track.ScaleKeyCount(), 0);

    EXPECT_FLOAT_EQ(sequence->length, 30.0f);
    EXPECT_FLOAT_EQ(sequence->start, 5.0f);
    EXPECT_FLOAT_EQ(sequence->end, 25.0f);
}

// The same files as AnimatedArm, with the segment starting at frame 0 instead of 5.
class ZeroSegmentArm : public AnimatedArm {
  protected:
    void SetUp() override {
        segmentFrom = 0;
        AnimatedArm::SetUp();
    }
};

TEST_F(ZeroSegmentArm, ASegmentFromFrameZeroDropsTheRestFrame) {
    std::unique_ptr<GestureSequence> sequence(Import3dsAnimation(motionPath, target.get()));
    ASSERT_TRUE(sequence);
    // One frame less throughout: the length goes from 30 to 29 and the end from 25 to 24, while
    // the start stays at 0.
    EXPECT_FLOAT_EQ(sequence->length, 29.0f);
    EXPECT_FLOAT_EQ(sequence->start, 0.0f);
    EXPECT_FLOAT_EQ(sequence->end, 24.0f);
}

// Null has two causes here: a readable file with no node named like the body's, and a file that
// cannot be opened, which also shows a box.
TEST_F(AnimatedArm, NoMatchingNodeGivesNoSequence) {
    ObjectPtr other(CreateEngineObject(1, 0, 0, 0));
    CopyEngineName(other->Nodes()[0].name, "leg");
    EXPECT_EQ(Import3dsAnimation(motionPath, other.get()), nullptr);
    EXPECT_EQ(Import3dsAnimation(SystemPath("gone.3ds"), target.get()), nullptr);
    EXPECT_TRUE(BoxShown("Import 3DS :error #1"));
}

} // namespace
