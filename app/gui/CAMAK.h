// The camera controller: keeps the world's main camera looking at a target point from an offset
// in the camera's own axes, lets the keyboard steer it once F8 switches keyboard control on,
// damps the steering every fixed step and plays queued camera moves, telling the requester when
// a move ends. The 3D cursor finds it by its name "CAMAK".
#pragma once

#include "app/gui/CameraPose.h"
#include "core/scene/SceneController.h"

#include <array>
#include <cstdint>

class Camera;
class QRN_File;
class World;

constexpr int CAMERA_WAYPOINTS = 64; // the ring of queued moves
constexpr int CAMERA_TICKS_PER_STEP = 5; // fixed steps per move step when frames are fast
constexpr float CAMERA_DEFAULT_DISTANCE = 1000.0f;
constexpr float CAMERA_RADIANS_TO_STEPS = 651.8986f; // 4096 / 2 pi
constexpr float CAMERA_DEGREES_TO_STEPS = 11.377778f; // 4096 / 360

constexpr int CAMERA_MODE_FREE = 0; // the keys push the target along a damped velocity
constexpr int CAMERA_MODE_BOUND = 1; // the keys move the camera around the target

// The running move: the interpolated pose and its increments, then the ring's bookkeeping.
struct CameraRun {
    CameraWaypoint waypoint;
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
    int32_t stepsLeft = 0;
    int32_t ticks = 0; // fixed steps since the last update
};

class CAMAK : public SceneController {
  public:
    // Null without a world, or when the world has counted failed imports or lookups (the
    // camera then keeps the place the scene gave it). Registered in root, inactive; reads the
    // scene's "Camera" section when a file is given.
    static CAMAK* Create(SceneRoot* root, World* world, QRN_File* scene);

    explicit CAMAK(SceneRoot* root);

    // Binds the world and its first camera; false for null.
    bool Attach(World* world);
    // The "Camera" section, then the camera is placed.
    void ReadSection(QRN_File& file);
    // Camera target := target; camera position := target + the camera's rotation x offset.
    void Apply();

    // Empties the ring; a move queued next starts afresh from the camera's present pose.
    void ClearWaypoints();
    // Queues a move of steps updates to pose (only the parts its flags name); message goes to
    // requester, when given, once the move has ended.
    void QueueWaypoint(const CameraPose& pose, int32_t steps, SceneController* requester,
                       uint32_t message);
    bool IsMoving() const { return run.readIndex != run.writeIndex; }

    int Update(uint32_t now) override;
    int Step() override;
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;

    World* world = nullptr;
    Camera* camera = nullptr;
    int32_t mode = CAMERA_MODE_FREE;
    Vector3 target = Vector3(0.0f, 0.0f, 0.0f);
    float targetW = 0.0f;
    Vector3 offset = Vector3(0.0f, 0.0f, CAMERA_DEFAULT_DISTANCE);
    float offsetW = 0.0f;
    Vector3 velocity = Vector3(0.0f, 0.0f, 0.0f); // added to the target every update
    float velocityW = 0.0f;
    float pitchSpeed = 0.0f; // 4096 steps per turn, per fixed step
    float yawSpeed = 0.0f;
    uint8_t keyboardControl = 0;
    CameraRun run;
    std::array<CameraWaypoint, CAMERA_WAYPOINTS> waypoints{};
    uint8_t applyOffset = 0; // the flags of the running move
    uint8_t applyAngles = 0;
    uint8_t applyTarget = 0;
    uint8_t applyFocalLength = 0;
    uint8_t restart = 0; // a move was queued into an empty ring

  private:
    // The current pose := the camera as it stands now.
    void TakeCameraPose();
    // The increments toward the waypoint at the read index, from the current pose.
    void StartWaypoint();
    // Advances the running move by one step; true when the move ended on it.
    bool AdvanceStep();
    // Puts the flagged parts of the current pose into the controller and the camera.
    void ApplyCurrentPose();
};

// The maker start-up calls.
SceneController* MakeCameraController(SceneRoot* root, World* world, QRN_File* scene);
