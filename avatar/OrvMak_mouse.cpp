// The builder's mouse drags: the podium turns under the pointer and the selected preset's frame
// follows it. Layers dragged off the avatar and joint posing wait for the file manager's layer
// picking and the keyframer's editing mode.
#include "avatar/OrvMak.h"

#include "app/gui/Kestrova.h"
#include "avatar/Deformation.h"
#include "avatar/TulkaManager.h"
#include "core/scene/BodyInstance.h"

namespace {

Vector3 WorldPosition(const BodyNode& node) {
    return Vector3(node.world.m[0][3], node.world.m[1][3], node.world.m[2][3]);
}

} // namespace

void OrvMak::HandleMouse() {
    auto* cursor = dynamic_cast<Kestrova*>(cursorController);
    if (!cursor) {
        return;
    }
    BodyInstance* picked = cursor->takenPick.object;
    const bool pressed = cursor->clickEvent[0] != 0;
    const bool held = cursor->clickHold[0] != 0;
    if (!picked || (!pressed && !held)) {
        return;
    }
    Deformation* frame =
        presetManager ? presetManager->SelectDeformation(TULKA_FIRST, nullptr) : nullptr;
    const bool onGizmo = picked == gizmo && frame && gizmo->RootNode();
    if (picked != podium && !onGizmo) {
        return;
    }
    if (pressed) {
        // The point under the pointer where the drag starts: its depth is kept while it runs.
        cursor->PointerWorldPoint();
        return;
    }
    if (picked == podium) {
        turntableAngle -= cursor->PointerPointAtDepth().x * podiumTurnFactor;
        return;
    }
    BodyNode* handle = gizmo->RootNode();
    const Vector3 moved = cursor->PointerPointAtObject();
    handle->position += moved;
    handle->UpdateWorldMatrix();
    BodyNode* body = avatarBody ? avatarBody->RootNode() : nullptr;
    const Vector3 at = WorldPosition(*handle) - (body ? WorldPosition(*body) : Vector3(0, 0, 0));
    frame->SetPosition(at.x, at.y, at.z);
}
