// Binding the keyframer to the avatar body the builder installs, and letting it go again.
#include "anim/KeyFramer.h"

#include "avatar/TulkaManager.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/World.h"

namespace {

// The counterpart of CopyNodePosition: the first three floats go to position, the fourth to
// positionW. A null node is ignored, so callers can pass a limb lookup unchecked.
void PlaceNode(BodyNode* node, const float in[4]) {
    if (node) {
        node->position = Vector3(in[0], in[1], in[2]);
        node->positionW = in[3];
    }
}

} // namespace

void KeyFramer::CopyNodePosition(const BodyNode& node, float out[4]) {
    out[0] = node.position.x;
    out[1] = node.position.y;
    out[2] = node.position.z;
    out[3] = node.positionW;
}

BodyNode* KeyFramer::RootNode() const {
    return LimbNode(limbs[JOINT_CENTER]);
}

void KeyFramer::SetPresetManager(TulkaManager* manager) {
    bank->weightApplier = manager;
}

// bound drops to 0 first and returns to 1 only when the skeleton, the names and the players belong
// to the new body, so code that tests it does not work on a half-built binding.
void KeyFramer::BindAvatar(BodyInstance* newBody) {
    bound = 0;
    if (!newBody) {
        return;
    }
    if (!AcceptsBody(newBody)) {
        body = nullptr;
        editPlayer->body = nullptr;
        return;
    }
    world->ReleaseAnimation(idlePlayer);
    world->ReleaseAnimation(standUpPlayer);
    // Cleared explicitly, because with an empty name no load below would assign the pointer and
    // the released player would remain in it.
    idlePlayer = nullptr;
    standUpPlayer = nullptr;
    FindSoftMembers(newBody);
    BuildSkeleton(newBody);
    BuildJointNameTable();
    editPlayer->body = body;
    if (!idleName.empty()) {
        idlePlayer = world->LoadAnimationInFolder(body, idleName.c_str());
    }
    if (!standUpName.empty()) {
        standUpPlayer = world->LoadAnimationInFolder(body, standUpName.c_str());
    }
    bound = 1;
    if (standUpPlayer) {
        standUpPlayer->SetTime(KEYFRAMER_STANDING_TIME);
        if (BodyNode* root = RootNode()) {
            CopyNodePosition(*root, standingRootPosition);
            CopyNodePosition(*root, rootPosition);
        }
        if (BodyNode* pelvis = LimbNode(limbs[JOINT_BASSIN])) {
            CopyNodePosition(*pelvis, pelvisPosition);
        }
    }
    // Needs bound to be 1 already, since SetEditPlayerFrom hands the body to the edit player only
    // then. The widgets are refreshed afterwards because loading changes speed, loop state and
    // keys.
    LoadSlotIntoEditor(SlotPlayer(currentSlot));
    RefreshSpeedSlider();
    RefreshKeyMarkers();
    SetPuppetButton(KEYFRAMER_BUTTON_PLAY, playButtonState != 0);
    SetPuppetButton(KEYFRAMER_BUTTON_LOOP, editPlayer->IsLooping());
    SetPuppetTime(currentTime);
    PlaceSelector();
    EvaluateEditedPose();
}

void KeyFramer::Reset(BodyInstance* oldBody) {
    // The stand-up gesture may still report its end while the body goes: nothing may start on
    // a body about to be deleted.
    queuedPlayer = nullptr;
    editPlayer->Stop();
    bank->StopAll();
    // CommitKeys reads the nodes and returns at once when unbound, so pending edits must be
    // written before bound is cleared, and into the gesture before the slot is stored.
    CommitKeys();
    StoreCurrentSlot();
    if (oldBody) {
        const uint32_t rootIndex = limbs[JOINT_CENTER].node;
        // The limb's node index is checked against the body that is leaving, so a limb without a
        // valid node there leaves rootPosition unchanged.
        if (rootIndex < oldBody->nodeCount) {
            CopyNodePosition(oldBody->nodes[rootIndex], rootPosition);
        }
    }
    bound = 0;
    body = nullptr;
    editPlayer->body = nullptr;
}

void KeyFramer::ApplyPose() {
    if (!body) {
        return;
    }
    PlaceNode(RootNode(), rootPosition);
    if (bound && standUpPlayer) {
        // The pelvis position is only known once a standing pose was measured.
        PlaceNode(LimbNode(limbs[JOINT_BASSIN]), pelvisPosition);
    }
    // Clamping could move the root, so while editing the body stays at rootPosition.
    if (!editing && bound) {
        GroundClamp();
    }
}
