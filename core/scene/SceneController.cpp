// Base behaviour of scene controllers.
#include "core/scene/SceneController.h"

#include "core/scene/SceneRoot.h"

// Ties a controller's lifetime to its root: added on construction, removed through owner on
// destruction. The message and input handlers here do nothing and report "not handled", for
// subclasses to override. Activate and Deactivate refuse a disabled controller; Enable makes it
// inactive, so it still needs Activate afterwards.
SceneController::SceneController(SceneRoot* root) {
    if (root) {
        // Only the base part exists while AddChild runs, so a subclass's overrides cannot be
        // reached yet.
        root->AddChild(this, SCENE_ADD_NORMAL);
    }
}

SceneController::~SceneController() {
    if (owner) {
        owner->RemoveChild(this);
    }
}

int SceneController::OnMessage(uint32_t, MsgParam, MsgParam) {
    return 0;
}
void SceneController::OnKeyDown(unsigned, unsigned, unsigned) {}
void SceneController::OnKeyUp(unsigned, unsigned, unsigned) {}
bool SceneController::OnMouse(const PickResult*, const PointerRecord*, int) {
    return false;
}

bool SceneController::Deactivate() {
    if (state == CONTROLLER_DISABLED) {
        return false;
    }
    state = CONTROLLER_INACTIVE;
    return true;
}

bool SceneController::Activate() {
    if (state == CONTROLLER_DISABLED) {
        return false;
    }
    state = CONTROLLER_ACTIVE;
    return true;
}

bool SceneController::Enable() {
    if (state != CONTROLLER_DISABLED) {
        return false;
    }
    state = CONTROLLER_INACTIVE;
    return true;
}
