// Camera frames, the view matrix and the conversions between lens, angle and target.
#include "core/scene/Camera.h"

#include "core/MathTables.h"
#include "core/TruncateFloat.h"

#include <cmath>

// Turns a camera's angles and eye point into its frame and view transform, and converts a lens
// length or a field in degrees into the stored half angle. After a direct write to angles,
// UpdateFrame must run before BuildViewMatrix, which refreshes only the translation and reuses the
// rotation in local. The constructor starts the key cursors at 0 instead of a plain node's -1.
Camera::Camera() {
    for (int32_t& cursor : keyCursor) {
        cursor = 0;
    }
}

void Camera::SetAngles(float pitch, float yaw, float roll) {
    angles = Vector3(pitch, yaw, roll);
    UpdateFrame();
}

void Camera::Turn(float dPitch, float dYaw, float dRoll) {
    angles += Vector3(dPitch, dYaw, dRoll);
    UpdateFrame();
}

void Camera::UpdateFrame() {
    // NOTE: angles from a file may be far off; they are pinned, not undefined (the tables wrap).
    const int32_t p = TruncateToInt32(angles.x);
    const int32_t y = TruncateToInt32(angles.y);
    const int32_t r = TruncateToInt32(angles.z);
    const float sp = TableSin(p);
    const float cp = TableCos(p);
    const float sy = TableSin(y);
    const float cy = TableCos(y);
    const float sr = TableSin(r);
    const float cr = TableCos(r);
    float(&m)[3][4] = local.m;
    m[0][0] = cy * cr;
    m[0][1] = sp * sy * cr + cp * sr;
    m[0][2] = sp * sr - cp * sy * cr;
    m[1][0] = -cy * sr;
    m[1][1] = cp * cr - sp * sy * sr;
    m[1][2] = cp * sy * sr + sp * cr;
    m[2][0] = sy;
    m[2][1] = -sp * cy;
    m[2][2] = cp * cy;
    WriteLocalTranslation();
}

void Camera::BuildViewMatrix(Matrix34& out, float sx, float sy, float sz) {
    WriteLocalTranslation();
    local.GetRigidInverse(out);
    out.ScaleRows(Vector3(sx, sy, sz));
    world.Multiply(out, local);
}

void Camera::SetFocalLength(float focalLength) {
    // Half a turn is 2048 steps, so a 21.6 mm lens gives 45 degrees, or 512.
    halfFov =
        TruncateToInt32(std::atan2(CAMERA_FILM_HALF_HEIGHT, focalLength) * 2048.0f / CAMERA_PI);
}

void Camera::SetFieldOfView(float degrees) {
    // Using 2048 steps for 360 degrees halves the angle as well: 90 becomes 512.
    halfFov = TruncateToInt32(degrees * 2048.0f / 360.0f);
    UpdateFrame();
}

float Camera::GetFocalLength() const {
    return CAMERA_FILM_HALF_HEIGHT * TableCos(halfFov) / TableSin(halfFov);
}

void Camera::AimAtTarget() {
    const float dx = target.x - position.x;
    const float dy = target.y - position.y;
    const float dz = target.z - position.z;
    // A target straight along +x gives yaw -1024; one at the eye point gives zero yaw and pitch.
    angles.y = -std::atan2(dx, dz) * 2048.0f / CAMERA_PI;
    angles.x = std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 2048.0f / CAMERA_PI;
    UpdateFrame();
}
