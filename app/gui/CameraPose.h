// A camera placement as the camera controller holds it and as camera moves name their
// destination: an offset in the camera's own axes from the point looked at, the angles in
// degrees, that point and the lens, with flags saying which of them a move changes.
#pragma once

#include "core/Vector3.h"

#include <cstdint>

class SceneController;

struct CameraPose {
    Vector3 offset = Vector3(0.0f, 0.0f, 0.0f); // x right, y up, z forward: behind is negative z
    float offsetW = 0.0f;
    Vector3 angles = Vector3(0.0f, 0.0f, 0.0f); // pitch, yaw, roll in degrees
    float angleSpare = 0.0f;
    Vector3 target = Vector3(0.0f, 0.0f, 0.0f);
    float targetW = 0.0f;
    float focalLength = 0.0f; // millimetres
    uint8_t applyOffset = 0;
    uint8_t applyAngles = 0;
    uint8_t applyTarget = 0;
    uint8_t applyFocalLength = 0;
};
static_assert(sizeof(CameraPose) == 56, "a pose is 56 bytes of state");

// One queued camera move: where it goes, in how many steps, and whom to tell when it ends.
struct CameraWaypoint {
    CameraPose pose;
    // Per step, filled only while the move runs.
    Vector3 offsetStep = Vector3(0.0f, 0.0f, 0.0f);
    float offsetStepW = 0.0f;
    Vector3 angleStep = Vector3(0.0f, 0.0f, 0.0f);
    float angleStepSpare = 0.0f;
    Vector3 targetStep = Vector3(0.0f, 0.0f, 0.0f);
    float targetStepW = 0.0f;
    float focalLengthStep = 0.0f;
    int32_t steps = 0;
    SceneController* requester = nullptr; // told with message when the move ends; may be null
    uint32_t message = 0;
};
