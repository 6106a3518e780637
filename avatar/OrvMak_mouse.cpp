// The builder's mouse drags: the podium turns under the pointer, the selected preset's frame
// follows it, and a layer pressed on the avatar is dragged off it as a copy that follows the
// pointer until the button is released.
#include "avatar/OrvMak.h"

#include "app/gui/Kestrova.h"
#include "avatar/Deformation.h"
#include "avatar/FileMan.h"
#include "avatar/TulkaManager.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/World.h"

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
    if (draggedCopy) {
        DragCopy(*cursor, held);
        return;
    }
    if (!picked || (!pressed && !held)) {
        return;
    }
    if (picked == avatarBody) {
        if (pressed) {
            StartLayerDrag(*cursor);
        }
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

void OrvMak::StartLayerDrag(Kestrova& cursor) {
    if (!fileManager || !world || !avatarBody || !avatarBody->RootNode()) {
        return;
    }
    EngineObject* mesh = fileManager->PickLayer(&cursor);
    if (!mesh) {
        return;
    }
    BodyInstance* copy = BodyInstance::Create(mesh);
    if (!copy || world->AddInstance(copy) < 0) {
        delete copy;
        FreeEngineObject(mesh);
        return;
    }
    copy->noPick = 1; // the pointer keeps picking what lies under the copy
    BodyNode* root = copy->RootNode();
    const BodyNode* avatarRoot = avatarBody->RootNode();
    root->angles = avatarRoot->angles;
    if (podium && podium->RootNode()) {
        root->angles += podium->RootNode()->angles; // the turntable turns the avatar
    }
    root->position = fileManager->pickedIsElement ? cursor.PointerWorldPoint()
                                                  : WorldPosition(*avatarRoot);
    root->UpdateLocalMatrix();
    root->UpdateWorldMatrix();
    world->Show(copy);
    draggedCopy = copy;
    fileManager->DragLayer();
}

void OrvMak::DragCopy(Kestrova& cursor, bool held) {
    if (held) {
        BodyNode* root = draggedCopy->RootNode();
        root->position += cursor.PointerPointAtObject();
        root->UpdateLocalMatrix();
        root->UpdateWorldMatrix();
        return;
    }
    if (fileManager) {
        fileManager->DropLayer();
    }
    if (world) {
        world->RemoveObject(draggedCopy, true);
    } else {
        delete draggedCopy;
    }
    draggedCopy = nullptr;
}
