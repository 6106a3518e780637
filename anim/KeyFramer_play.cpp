// Playing the slots on the avatar, previewing the edited gesture, and the per-frame update that
// keeps the avatar standing on the ground.
#include "anim/KeyFramer.h"

#include "anim/KeyFramerMenu.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/BoundingBox.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/World.h"

namespace {

// The key index a stopped preview rests on: the nearest key unless the time is just past one.
constexpr float KEY_INDEX_ROUNDING = 0.4f;

} // namespace

GesturePlayer* KeyFramer::SlotPlayer(unsigned slot) const {
    return slot < KEYFRAMER_SLOTS ? bank->Player(static_cast<int>(slot)) : nullptr;
}

void KeyFramer::PlaySlot(unsigned slot) {
    if (!bound || slot >= KEYFRAMER_SLOTS) {
        return;
    }
    GesturePlayer* player = SlotPlayer(slot);
    if (!player) {
        return;
    }
    // A second press of the same digit stops it; recordNext waits for the next start.
    const bool wasPlaying = player->IsPlaying();
    bank->StopAll();
    if (wasPlaying) {
        return;
    }
    if (standUpPlayer) {
        queuedPlayer = player;
        standUpPlayer->listener = this;
        standUpPlayer->SetLoop(false);
        standUpPlayer->Play();
        return;
    }
    player->Play();
    if (recordNext) {
        player->SetLoop(false);
        player->CaptureFrames(KEYFRAMER_CAPTURE_FRAMES, nullptr);
    }
    recordNext = 0;
}

bool KeyFramer::Preview() {
    if (editPlayer->IsPlaying()) {
        editPlayer->Stop();
        const float index = editPlayer->time + KEY_INDEX_ROUNDING;
        CommitKeys();
        if (editPlayer->sequence) {
            currentKeyIndex = index > 0.0f ? static_cast<unsigned>(index) : 0;
            currentTime = static_cast<float>(currentKeyIndex) + editPlayer->sequence->start;
            EvaluateEditedPose();
        }
        RefreshSpeedSlider();
        RefreshKeyMarkers();
        SetPuppetButton(KEYFRAMER_BUTTON_PLAY, false);
        SetPuppetTime(currentTime);
        PlaceSelector();
        SetPuppetButton(KEYFRAMER_BUTTON_LOOP, editPlayer->IsLooping());
    } else {
        CommitKeys();
        editPlayer->Start(world->GetFrameTime());
        if (recordNext) {
            editPlayer->SetLoop(false);
            editPlayer->CaptureFrames(KEYFRAMER_CAPTURE_FRAMES, nullptr);
        }
    }
    recordNext = 0;
    playButtonState = editPlayer->playing;
    return editPlayer->IsPlaying();
}

int KeyFramer::Update(uint32_t) {
    if (currentLimb && body) {
        ReadBackHandle();
    }
    if (!bound) {
        return 0;
    }
    if (editPlayer->IsPlaying()) {
        editPlayer->Update(world->GetFrameTime());
        SetPuppetTime(editPlayer->time);
    }
    if (editPlayer->playing != playButtonState) {
        playButtonState = editPlayer->playing;
        if (!playButtonState) {
            CommitKeys();
            const float start = editPlayer->sequence ? editPlayer->sequence->start : 0.0f;
            currentTime = editPlayer->end + start;
            currentKeyIndex = editPlayer->end > 0.0f ? static_cast<unsigned>(editPlayer->end) : 0;
            editPlayer->Stop();
            PoseAtTime(currentTime);
            RecomputeAllAlignments();
            RefreshSpeedSlider();
            RefreshKeyMarkers();
            PlaceSelector();
            SetPuppetButton(KEYFRAMER_BUTTON_LOOP, editPlayer->IsLooping());
        }
        RefreshKeyMarkers();
        SetPuppetButton(KEYFRAMER_BUTTON_PLAY, playButtonState != 0);
    }
    bank->UpdateAllNow();
    UpdateDerivedJoints();
    if (!editing) {
        GroundClamp();
    }
    if (BodyNode* root = RootNode()) {
        CopyNodePosition(*root, rootPosition);
    }
    return 0;
}

bool KeyFramer::LowestPoint(float& lowest) {
    BodyNode* base = body ? body->RootNode() : nullptr;
    if (!base) {
        return false;
    }
    // NOTE: the bounds bring the world matrices up to date themselves (rebuilding dirty locals);
    // rebuilding the root's local from its angles here would wipe the turn the whole-body
    // mode and the gestures write into its rotation.
    BoundingBox box;
    body->UpdateBounds(box);
    if (box.IsEmpty()) {
        return false;
    }
    // The box is relative to the body's own root, which moves with the lift: measured there the
    // clamp would lift again every frame. The ground is the frame the body hangs from.
    lowest = box.minY + base->world.m[1][3] - base->parent->world.m[1][3];
    return true;
}

void KeyFramer::GroundClamp(float level) {
    BodyNode* root = RootNode();
    float lowest = 0.0f;
    if (bound && root && LowestPoint(lowest) && lowest < level) {
        root->position.y -= lowest;
    }
}

void KeyFramer::EvaluateEditedPose() {
    PoseAtTime(currentTime);
}

GesturePlayer* const* KeyFramer::GestureSlots() {
    if (modified) {
        StoreCurrentSlot();
    }
    if (editing) {
        const float kept[4] = {rootPosition[0], rootPosition[1], rootPosition[2], rootPosition[3]};
        EvaluateEditedPose();
        for (int i = 0; i < 4; ++i) {
            rootPosition[i] = kept[i];
        }
    }
    if (bound) {
        GroundClamp();
    }
    for (unsigned slot = 0; slot < KEYFRAMER_SLOTS; ++slot) {
        GesturePlayer* player = SlotPlayer(slot);
        slotsForExport[slot] = player && player->sequence && player->end > 0.0f ? player : nullptr;
    }
    return slotsForExport;
}

void KeyFramer::ShowKeyMarkers() {
    if (menuLayer && currentPuppetId) {
        menuLayer->SetPuppetKeyMarkers(currentPuppetId, keyMask);
    }
}

void KeyFramer::PlaceSelector() {
    if (menuLayer && currentPuppetId && currentLimb) {
        menuLayer->PlacePuppetSelector(currentPuppetId, static_cast<int>(currentLimb->joint));
    }
}

void KeyFramer::SetPuppetButton(int button, bool on) {
    if (menuLayer && currentPuppetId) {
        menuLayer->SetPuppetButton(currentPuppetId, button, on);
    }
}

void KeyFramer::SetPuppetTime(float value) {
    if (menuLayer && currentPuppetId) {
        menuLayer->SetPuppetTime(currentPuppetId, value);
    }
}
