// The camera controller's placement, its damped steering and the playing of queued moves.
#include "app/gui/CAMAK.h"

#include "core/scene/Camera.h"
#include "core/scene/World.h"

#include <cmath>

namespace {

// Places a camera from a target, an offset and the camera's own rotation, and changes that
// placement over time. Step counts ticks and damps the speeds set by the keys. Update turns the
// counted ticks into steps of the running move, copies the interpolated pose into the controller
// and the camera, and then reports a move that ended. Queued moves wait in a ring that is empty
// when its read and write indices are equal. Apply, which both methods call, derives the camera
// position from the rest.
constexpr float PITCH_DAMPING = 0.9f;
constexpr float PITCH_REST = 0.5f; // below this the pitch speed stops
constexpr float YAW_DAMPING = 0.95f;
constexpr float YAW_REST = 1.0f;
const Vector3 VELOCITY_DAMPING(0.9f, 0.95f, 0.95f);

// Multiplying alone would never quite reach zero, so a speed below rest is cut off. A yaw speed of
// 1.09 becomes 1.0355 and is kept; the next step gives about 0.98, below 1.0, and returns 0.
float Damp(float speed, float factor, float rest) {
    speed *= factor;
    return std::fabs(speed) < rest ? 0.0f : speed;
}

float StepsToDegrees(float steps) {
    return steps * 180.0f / 2048.0f;
}

float DegreesToSteps(float degrees) {
    return degrees * 2048.0f / 180.0f;
}

} // namespace

CAMAK* CAMAK::Create(SceneRoot* root, World* world, QRN_File* scene) {
    if (!world || world->GetMissCount() > 0) {
        return nullptr;
    }
    auto* controller = new CAMAK(root);
    // Attach comes first because ReadSection needs the camera and the world's data folder.
    controller->Attach(world);
    if (scene) {
        controller->ReadSection(*scene);
    }
    return controller;
}

CAMAK::CAMAK(SceneRoot* root) : SceneController(root) {
    name = "CAMAK";
    acceptsKeys = true;
}

bool CAMAK::Attach(World* w) {
    if (!w) {
        return false;
    }
    world = w;
    // Apply, Update, Step and ReadSection test the camera for null before using it.
    camera = w->GetCamera(0);
    return true;
}

void CAMAK::Apply() {
    if (!camera) {
        return;
    }
    camera->target = target;
    camera->targetW = targetW;
    camera->position = target + camera->local.Rotate(offset);
}

void CAMAK::ClearWaypoints() {
    run.readIndex = 0;
    run.writeIndex = 0;
    run.ticks = 0;
}

void CAMAK::QueueWaypoint(const CameraPose& pose, int32_t steps, SceneController* requester,
                          uint32_t message) {
    // With an empty ring there is no running pose to continue from, so Update must first take the
    // camera's. The test has to come before the write index moves.
    if (!IsMoving()) {
        restart = 1;
    }
    CameraWaypoint& entry = waypoints[static_cast<size_t>(run.writeIndex)];
    entry.pose = pose;
    entry.steps = steps;
    entry.requester = requester;
    entry.message = message;
    // Equal indices mean an empty ring, so at most 63 of the 64 entries can wait at once.
    run.writeIndex = (run.writeIndex + 1) % CAMERA_WAYPOINTS;
}

// Angles become the degrees that poses use: 1024 steps give 90. The camera must be set, which
// Update checks before calling.
void CAMAK::TakeCameraPose() {
    CameraPose& current = run.waypoint.pose;
    current.offset = offset;
    current.angles = Vector3(StepsToDegrees(camera->angles.x), StepsToDegrees(camera->angles.y),
                             StepsToDegrees(camera->angles.z));
    current.target = target;
    current.focalLength = camera->GetFocalLength();
}

void CAMAK::StartWaypoint() {
    const CameraWaypoint& next = waypoints[static_cast<size_t>(run.readIndex)];
    CameraWaypoint& current = run.waypoint;
    // NOTE: a move of no steps would divide by zero and never end; it jumps in one step.
    const int32_t steps = next.steps > 0 ? next.steps : 1;
    run.stepsLeft = steps;
    applyOffset = next.pose.applyOffset;
    applyAngles = next.pose.applyAngles;
    applyTarget = next.pose.applyTarget;
    applyFocalLength = next.pose.applyFocalLength;
    const auto count = static_cast<float>(steps);
    // An offset z going from -1000 to -400 in 30 steps grows by 20 a step.
    current.offsetStep = (next.pose.offset - current.pose.offset) / count;
    current.angleStep = (next.pose.angles - current.pose.angles) / count;
    current.targetStep = (next.pose.target - current.pose.target) / count;
    current.focalLengthStep = (next.pose.focalLength - current.pose.focalLength) / count;
}

// Every part advances, flagged or not, and ApplyCurrentPose picks among them. The end is decided
// by the integer countdown, so float rounding cannot delay it.
bool CAMAK::AdvanceStep() {
    CameraWaypoint& current = run.waypoint;
    current.pose.offset += current.offsetStep;
    current.pose.angles += current.angleStep;
    current.pose.target += current.targetStep;
    current.pose.focalLength += current.focalLengthStep;
    return --run.stepsLeft == 0;
}

void CAMAK::ApplyCurrentPose() {
    const CameraPose& current = run.waypoint.pose;
    if (applyTarget) {
        target = current.target;
    }
    if (applyOffset) {
        offset = current.offset;
    }
    if (applyFocalLength) {
        camera->SetFocalLength(current.focalLength);
    }
    if (applyAngles) {
        camera->SetAngles(DegreesToSteps(current.angles.x), DegreesToSteps(current.angles.y),
                          DegreesToSteps(current.angles.z));
    }
}

int CAMAK::Update(uint32_t) {
    if (!IsMoving() || !camera) {
        target += velocity;
        return 0;
    }
    if (restart) {
        TakeCameraPose();
        StartWaypoint();
    }
    int32_t ticks = run.ticks;
    run.ticks = 0;
    const CameraWaypoint* ended = nullptr;
    // Runs one step, plus one for every 5 ticks, unless a move ends sooner: 4 ticks give 1 step, 5
    // give 2 and 12 give 3.
    do {
        ticks -= CAMERA_TICKS_PER_STEP;
        restart = 0;
        if (AdvanceStep()) {
            ended = &waypoints[static_cast<size_t>(run.readIndex)];
            // Lands exactly, whatever the increments' rounding left.
            const CameraPose exact = ended->pose;
            run.waypoint.pose = exact;
            run.readIndex = (run.readIndex + 1) % CAMERA_WAYPOINTS;
            if (IsMoving()) {
                // The next move starts from the exact end stored above, so rounding does not build
                // up along the queue.
                StartWaypoint();
            }
            // Only one ended move can be remembered for its message, so the ticks left over are
            // dropped.
            break;
        }
    } while (ticks >= 0);
    ApplyCurrentPose();
    Apply();
    if (ended && ended->requester) {
        // Sent after the pose is in place and the read index has moved on, so the requester sees
        // the finished state.
        ended->requester->OnMessage(ended->message, 0, 0);
    }
    target += velocity;
    return 0;
}

int CAMAK::Step() {
    run.ticks++;
    pitchSpeed = Damp(pitchSpeed, PITCH_DAMPING, PITCH_REST);
    yawSpeed = Damp(yawSpeed, YAW_DAMPING, YAW_REST);
    if (!camera) {
        return 0;
    }
    if (mode == CAMERA_MODE_FREE) {
        velocity = Vector3(velocity.x * VELOCITY_DAMPING.x, velocity.y * VELOCITY_DAMPING.y,
                           velocity.z * VELOCITY_DAMPING.z);
        Apply();
        camera->Turn(pitchSpeed, yawSpeed, 0.0f);
    }
    // The turn precedes Apply because the position depends on the camera's rotation.
    camera->Turn(pitchSpeed, yawSpeed, 0.0f);
    Apply();
    return 0;
}

SceneController* MakeCameraController(SceneRoot* root, World* world, QRN_File* scene) {
    return CAMAK::Create(root, world, scene);
}
