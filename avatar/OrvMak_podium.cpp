// The turntable: the avatar stands on the podium, which eases toward the camera turned by the
// turntable angle; the arrow keys turn it, and the head-only mode shows the head enlarged.
#include "avatar/OrvMak.h"

#include "anim/KeyFramer.h"
#include "avatar/TulkaManager.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/Camera.h"
#include "core/scene/World.h"
#include "platform/os/Input.h"
#include "platform/os/VirtualKeys.h"

#include <cmath>

namespace {

// GetAsyncKeyState's low bit only says "pressed since the last query": held needs another bit.
bool KeyHeld(int vk) {
    return (OsGetAsyncKeyState(vk) & ~1) != 0;
}

void WalkOutsideNeck(BodyNode* node, const BodyNode* neck, bool hidden) {
    for (; node; node = node->nextSibling) {
        if (node == neck) {
            continue;
        }
        if (hidden) {
            node->flags |= BODY_NODE_HIDDEN;
        } else {
            node->flags &= ~BODY_NODE_HIDDEN;
        }
        WalkOutsideNeck(node->firstChild, neck, hidden);
    }
}

} // namespace

int OrvMak::Update(uint32_t) {
    if (presetManager) {
        if (const Deformation* first = presetManager->SelectDeformation(TULKA_FIRST, nullptr)) {
            ShowDeformationFrame(first);
        }
    }
    RebuildMesh(false);
    HandleMouse();
    FaceCamera();
    return 0;
}

int OrvMak::Step() {
    if (KeyHeld(VK_RIGHT) || KeyHeld(VK_NUMPAD3)) {
        turntableAngle -= ORVMAK_KEY_TURN;
    }
    if (KeyHeld(VK_LEFT) || KeyHeld(VK_NUMPAD1)) {
        turntableAngle += ORVMAK_KEY_TURN;
    }
    // The keyframer's gestures (the idle one) move the body's root on every update, which in
    // head mode would carry the five-times-larger head far above the podium, out of the view.
    // Steps run after every controller's update, so the head is put back before the frame.
    if (displayMode == ORVMAK_HEAD_ONLY) {
        PlaceOnPodium();
    }
    return 0;
}

void OrvMak::FaceCamera() {
    const Camera* camera = CurrentCamera();
    BodyNode* root = podium ? podium->RootNode() : nullptr;
    if (!root || !camera) {
        return;
    }
    const float a =
        std::atan2(root->position.x - camera->position.x, root->position.z - camera->position.z) *
            ORVMAK_STEPS_PER_RADIAN +
        turntableAngle;
    const int32_t heading = static_cast<int32_t>(root->angles.y) & 0xFFF;
    int32_t turn = (static_cast<int32_t>(a) - heading) & 0xFFF;
    if (turn > 2048) {
        turn -= 4096;
    }
    root->position.y = heightOffset + camera->target.y;
    root->angles.y = static_cast<float>(heading) + ORVMAK_EASING * static_cast<float>(turn);
    podium->UpdateRootMatrix();
}

void OrvMak::PlaceOnPodium() {
    if (!avatarBody || !podium) {
        return;
    }
    BodyNode* root = avatarBody->RootNode();
    if (displayMode == ORVMAK_HEAD_ONLY) {
        if (BodyNode* neck = avatarBody->FindNode(ORVMAK_NECK)) {
            root->Unlink();
            root->position = Vector3(0.0f, 0.0f, 0.0f);
            neck->UpdateWorldMatrix();
            const Vector3 at(neck->world.m[0][3], neck->world.m[1][3], neck->world.m[2][3]);
            root->position = Vector3(-at.x, ORVMAK_NECK_HEIGHT - at.y, -at.z);
        }
    } else if (displayMode == ORVMAK_WHOLE_BODY) {
        // NOTE: the assembled mesh is centred on its root; until the keyframer's standing pose
        // lifts the body, the root stands at the height it had in the model, feet on the podium.
        root->position = Vector3(0.0f, assembler.BasePivot()[1], 0.0f);
    }
    // NOTE: not SetParent, which would put the body back at the podium's origin.
    root->parent = podium->RootNode();
    root->flags &= ~BODY_NODE_TOP_LEVEL;
}

void OrvMak::SetHiddenOutsideNeck(bool hidden) {
    WalkOutsideNeck(avatarBody->RootNode(), avatarBody->FindNode(ORVMAK_NECK), hidden);
}

void OrvMak::SetDisplayMode(int mode) {
    displayMode = mode;
    if (!avatarBody || !avatarBody->RootNode()) {
        return;
    }
    if (mode == ORVMAK_WHOLE_BODY) {
        SetHiddenOutsideNeck(false);
        avatarBody->SetScale(1.0f);
        avatarBody->UpdateRootMatrix();
        // At scale 1 the root needs no rebuild from its angles, which would throw away every
        // turn the keyframer (the whole-body roller) and the gestures write into its rotation.
        avatarBody->RootNode()->flags &= ~BODY_NODE_DIRTY_MASK;
        PlaceOnPodium();
        if (keyframer) {
            keyframer->keysEnabled = 1;
        }
    } else if (mode == ORVMAK_HEAD_ONLY) {
        if (keyframer) {
            keyframer->keysEnabled = 0;
        }
        SetHiddenOutsideNeck(true);
        avatarBody->SetScale(ORVMAK_HEAD_SCALE);
        avatarBody->UpdateRootMatrix();
        PlaceOnPodium();
    }
}
