// The player's life: starting, rewinding, stopping, the update step with its sound markers and
// weight curves, node claims, speed and duration, and frame capture.
#include "core/scene/GesturePlayer.h"

#include "core/SoundTable.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GestureHooks.h"
#include "core/scene/GesturePlayer_local.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/SceneController.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"

#include <algorithm>

// Drives a body's nodes through a sequence as time passes. Start or Seek claims nodes by writing
// the player's id and its key cursors into them, Update samples the claimed nodes at the new time,
// and Stop gives them back. A claim is what keeps two players off the same node, so sampling and
// releasing both check it. Update also fires sound markers, passes weight curves on and decides at
// the end between Rewind and Stop. Time is counted in milliseconds scaled by speed, or in fixed
// steps while frames are captured.
void GesturePlayer::ResetSoundCursor() {
    soundCursor = sequence && !sequence->soundMarkers.empty() ? 0 : -1;
}

// Null for a joint the body does not have, which happens when the sequence has more joints than
// the body; callers have to test for it.
BodyNode* GesturePlayer::NodeOf(const GestureTrack& track) const {
    if (!body || track.joint < 0 || static_cast<uint32_t>(track.joint) >= body->nodeCount) {
        return nullptr;
    }
    return &body->nodes[track.joint];
}

// The root counts as moving only when its track is the first one: a track for joint 0 further back
// is handled like any other.
const GestureTrack* GesturePlayer::MovingRootTrack() const {
    if (!moveEnabled || !sequence || sequence->tracks.empty() || sequence->tracks[0].joint != 0) {
        return nullptr;
    }
    return &sequence->tracks[0];
}

bool GesturePlayer::MayClaim(const BodyNode& node) const {
    return node.gestureClaim == -1 || node.gestureClaim == id;
}

void GesturePlayer::ClaimAtFirstKeys(BodyNode& node, const GestureTrack& track) {
    // A cursor of -1 means the track has no key of that kind, 0 that playback begins at the first.
    node.gestureClaim = id;
    node.keyCursor[GESTURE_CURSOR_ROTATION] = track.rotationKeys.empty() ? -1 : 0;
    node.keyCursor[GESTURE_CURSOR_POSITION] = track.positionKeys.empty() ? -1 : 0;
    node.keyCursor[GESTURE_CURSOR_SCALE] = track.scaleKeys.empty() ? -1 : 0;
    node.keyCursor[GESTURE_CURSOR_WEIGHT] = track.weightKeys.empty() ? -1 : 0;
}

void GesturePlayer::ClaimAt(BodyNode& node, const GestureTrack& track, float t) {
    node.gestureClaim = id;
    node.keyCursor[GESTURE_CURSOR_ROTATION] = FirstGestureKeyFrom(track.rotationKeys, t);
    node.keyCursor[GESTURE_CURSOR_POSITION] = FirstGestureKeyFrom(track.positionKeys, t);
    node.keyCursor[GESTURE_CURSOR_SCALE] = FirstGestureKeyFrom(track.scaleKeys, t);
    node.keyCursor[GESTURE_CURSOR_WEIGHT] = FirstGestureKeyFrom(track.weightKeys, t);
}

// Needs a sequence; Start and Rewind check for one before calling.
void GesturePlayer::ClaimFromFirstKeys() {
    if (const GestureTrack* root = MovingRootTrack()) {
        if (!root->positionKeys.empty()) {
            const GestureKey& first = root->positionKeys.front();
            rootSample[0] = first.x;
            rootSample[1] = first.y;
            rootSample[2] = first.z;
            rootSample[3] = first.w;
        }
    }
    // NOTE: a node another player holds stays with it; the first claim wins.
    for (const GestureTrack& track : sequence->tracks) {
        BodyNode* node = NodeOf(track);
        if (node && MayClaim(*node)) {
            ClaimAtFirstKeys(*node, track);
        }
    }
}

void GesturePlayer::Start(uint32_t tick) {
    if (!sequence || !body) {
        return;
    }
    ResetSoundCursor();
    end = sequence->length;
    // A sequence that begins practically at zero plays from its first keys up to its length. A
    // later start goes through Seek, which sets the cursors for that time, and plays up to the
    // sequence's end.
    if (sequence->start <= GESTURE_SEEK_THRESHOLD) {
        ClaimFromFirstKeys();
        time = 0.0f;
        playing = 1;
        // The first update at the same tick still moves on.
        lastTick = tick - 1;
        return;
    }
    lastTick = tick;
    Seek(sequence->start);
    end = sequence->end;
    playing = 1;
}

void GesturePlayer::Play() {
    // Ticks given to Update have to come from the same clock, as steps are differences from this
    // one.
    Start(owner ? owner->GetFrameTime() : OsGetTickCount());
}

void GesturePlayer::Rewind(uint32_t tick) {
    if (!sequence) {
        return;
    }
    ResetSoundCursor();
    lastTick = tick;
    // Rewind leaves the end as it was, unlike Start.
    if (sequence->start > GESTURE_SEEK_THRESHOLD) {
        Seek(sequence->start);
        playing = 1;
        return;
    }
    time = 0.0f;
    ClaimFromFirstKeys();
}

void GesturePlayer::ReleaseNodes() {
    if (!sequence) {
        return;
    }
    for (const GestureTrack& track : sequence->tracks) {
        BodyNode* node = NodeOf(track);
        // Nodes held by another player keep their claim. The walk uses the present sequence, so
        // release before binding a different one.
        if (node && node->gestureClaim == id) {
            node->gestureClaim = -1;
        }
    }
}

void GesturePlayer::Stop() {
    playing = 0;
    ReleaseNodes();
    // A fixed step other than zero means a capture is running; clearing it returns Update to the
    // clock.
    if (fixedStep != 0.0f) {
        fixedStep = 0.0f;
        if (const auto setCount = GetGestureCaptureHooks().setCount) {
            setCount(GESTURE_STOP_CAPTURE_COUNT);
        }
    }
    // The listener is told last, when the nodes are already free. Neither Stop nor Update touches
    // the player after this call.
    if (listener) {
        listener->OnMessage(GESTURE_MSG_STOPPED, reinterpret_cast<MsgParam>(this), 0);
    }
}

void GesturePlayer::Seek(float t) {
    if (!sequence) {
        return;
    }
    ResetSoundCursor();
    time = t;
    const GestureTrack* root = MovingRootTrack();
    if (root) {
        PlaceRoot(*root, t);
    }
    for (const GestureTrack& track : sequence->tracks) {
        BodyNode* node = NodeOf(track);
        // PlaceRoot has dealt with a moving root. When the root does not move, root is null and
        // joint 0 is claimed here like the rest.
        if (&track != root && node && MayClaim(*node)) {
            ClaimAt(*node, track, t);
        }
    }
}

void GesturePlayer::FireSoundMarkers(float t) {
    if (!soundsEnabled || soundCursor < 0) {
        return;
    }
    const std::vector<GestureSoundMarker>& markers = sequence->soundMarkers;
    int32_t passed = -1;
    // With markers at 100, 120 and 400 and t at 150, the cursor goes from 0 to 2 and the sound of
    // the marker at 120 plays. The walk stops at the first later marker, so they need to be in
    // time order.
    while (static_cast<size_t>(soundCursor) < markers.size() && markers[soundCursor].time <= t) {
        passed = soundCursor++;
    }
    // Markers passed within one frame would cut each other off: only the last one is heard.
    if (passed >= 0) {
        SoundTable::Instance().Play(markers[passed].sound);
    }
}

bool GesturePlayer::Update(uint32_t tick) {
    if (!playing || !sequence || sequence->tracks.empty() || !body) {
        return false;
    }
    // During a capture each update advances by the same amount, however long the frame took to
    // make.
    float step = fixedStep;
    if (step == 0.0f) {
        // Signed, so that a tick from before the last one is no step at all.
        const int32_t elapsed = static_cast<int32_t>(tick - lastTick);
        if (elapsed <= 0) {
            return false;
        }
        step = static_cast<float>(elapsed) * speed;
    }
    const float t = time + step;
    FireSoundMarkers(t);

    // Unlike MovingRootTrack this ignores moveEnabled, so a leading joint 0 track is kept out of
    // the loop below in both cases.
    const GestureTrack* root = sequence->tracks[0].joint == 0 ? &sequence->tracks[0] : nullptr;
    if (BodyNode* rootNode = root ? NodeOf(*root) : nullptr) {
        if (rootNode->gestureClaim == id && rootNode->keyCursor[GESTURE_CURSOR_POSITION] >= 0) {
            if (moveEnabled) {
                MoveRoot(*rootNode, *root, t);
            } else {
                float value[4] = {rootNode->position.x, rootNode->position.y, rootNode->position.z,
                                  rootNode->positionW};
                rootNode->keyCursor[GESTURE_CURSOR_POSITION] = SampleGestureKeys(
                    root->positionKeys, rootNode->keyCursor[GESTURE_CURSOR_POSITION], t, time,
                    value, GestureBlend::Lerp);
                rootNode->position = Vector3(value[0], value[1], value[2]);
            }
        }
    }
    for (const GestureTrack& track : sequence->tracks) {
        BodyNode* node = NodeOf(track);
        if (&track == root || !node) {
            continue;
        }
        // A node of this player is sampled. A free one, perhaps just released by another player,
        // is claimed now and sampled from the next update on. One held by another player is left
        // alone.
        if (node->gestureClaim == id) {
            SampleNode(*node, track, t);
        } else if (node->gestureClaim == -1) {
            ClaimAt(*node, track, t);
            ResetSoundCursor();
        }
    }
    // Called while time still holds the previous value, because the applier needs both ends of the
    // step.
    if (bank && bank->weightApplier && !sequence->curves.empty()) {
        bank->weightApplier->ApplyWeightCurves(*sequence, time, t);
    }
    time = t;
    lastTick = tick;
    // Checked after sampling, so the final step is still shown. The overshoot is dropped on a
    // loop: with end 1000, 990 plus a step of 20 restarts at the beginning, not 10 further on.
    if (t >= end) {
        if (loop) {
            Rewind(tick);
            return true;
        }
        Stop();
        return false;
    }
    return true;
}

float GesturePlayer::Duration() const {
    if (!sequence) {
        return 0.0f;
    }
    // Keeps the division below from dividing by zero.
    if (speed == 0.0f) {
        return 1.0f;
    }
    // 3000 units at speed 2 last 3000 / 2000 = 1.5 seconds.
    return (sequence->end - sequence->start) / (speed * 1000.0f);
}

float GesturePlayer::SetDuration(float seconds) {
    // The inverse of Duration: 3000 units in 1.5 seconds give speed 2. A duration of zero or less
    // changes nothing, and the current speed is returned.
    if (sequence && seconds > 0.0f) {
        speed = (sequence->end - sequence->start) / (seconds * 1000.0f);
    }
    return speed;
}

// Claims no nodes and does not delete the previous sequence. With null the time and end stay as
// they were.
void GesturePlayer::BindSequence(GestureSequence* newSequence) {
    sequence = newSequence;
    if (!sequence) {
        return;
    }
    time = std::max(time, sequence->start);
    if (time > sequence->start) {
        time = sequence->end;
    }
    end = sequence->end;
}

void GesturePlayer::CaptureFrames(int frames, const char* name) {
    const GestureCaptureHooks& hooks = GetGestureCaptureHooks();
    if (!hooks.frameTime || !hooks.start) {
        return;
    }
    // At 0.04 seconds per frame and speed 1.5 each update advances by 60. The speed is taken now,
    // so changing it later does not alter a running capture.
    fixedStep = hooks.frameTime() * speed * 1000.0f;
    if (!name) {
        name = sequence ? sequence->name.c_str() : "";
    }
    hooks.start(frames, name);
}
