// The viewpoint of the 3D view: an eye point, three angles, a target and a half field of view.
// It is laid out as a BodyNode followed by its own fields, so node code works on cameras too;
// cameras are never drawn and have no mesh.
#pragma once

#include "core/Matrix34.h"
#include "core/Vector3.h"
#include "core/scene/BodyNode.h"

#include <cstdint>

constexpr int32_t CAMERA_DEFAULT_HALF_FOV = 512; // 45 degrees in 4096 steps: a 90-degree view
constexpr float CAMERA_FILM_HALF_HEIGHT = 21.6f; // millimetres, relates focal length and view
constexpr float CAMERA_PI = 3.1415927f; // pi as the angle conversions round it

class Camera : public BodyNode {
  public:
    Camera();

    void SetAngles(float pitch, float yaw, float roll);
    void Turn(float dPitch, float dYaw, float dRoll);

    // The local matrix from the angles (truncated to whole steps) and the position.
    void UpdateFrame();

    // out := the world-to-camera transform with its rows scaled by sx, sy, sz; the camera's
    // world matrix becomes out x local, the scale alone.
    void BuildViewMatrix(Matrix34& out, float sx, float sy, float sz);

    // The half field of view for a lens of focal length millimetres; the frame is not rebuilt.
    void SetFocalLength(float focalLength);
    // The half field of view for a full angle in degrees; the frame is rebuilt.
    void SetFieldOfView(float degrees);
    float GetFocalLength() const;

    // Yaw and pitch toward the target (roll kept), then the frame is rebuilt.
    void AimAtTarget();

    int32_t halfFov = CAMERA_DEFAULT_HALF_FOV; // 4096 steps per turn
    Vector3 target = Vector3(0.0f, 0.0f, 0.0f);
    float targetW = 0.0f;
    uint32_t reserved = 0;
};
