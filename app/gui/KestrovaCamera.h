// How the 3D cursor reaches the camera controller "CAMAK", which is made on its own: a maker
// for when the cursor finds none, and the binding to the view's camera. Both stay unset until
// the camera controller exists; the cursor then runs without one.
#pragma once

#include "core/Vector3.h"

class BodyInstance;
class Camera;
class SceneController;
class SceneRoot;
class World;

// The pose the cursor binds the camera controller to (angles in 4096 steps per turn).
struct CursorCameraBinding {
    Vector3 position = Vector3(0.0f, 214.0f, -470.0f);
    Vector3 target = Vector3(0.0f, 0.0f, 0.0f);
    BodyInstance* targetObject = nullptr;
    Vector3 angles = Vector3(-69.0f, 2048.0f, 0.0f); // pitch, yaw (half a turn), roll
    bool cameraBound = true;
};

struct CursorCameraHooks {
    // Makes the camera controller, registered in root and attached to world; null when it cannot
    // be attached (nothing is left registered then).
    SceneController* (*create)(SceneRoot* root, World* world) = nullptr;
    void (*bind)(SceneController* controller, Camera* camera,
                 const CursorCameraBinding& binding) = nullptr;
};

const CursorCameraHooks& GetCursorCameraHooks();
void SetCursorCameraHooks(const CursorCameraHooks& hooks);
