// Sampling tracks onto body nodes: rotations by slerp, positions and scales linearly, and the
// root position as motion of the whole body.
#include "core/scene/GesturePlayer.h"

#include "core/Matrix34.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GesturePlayer_local.h"
#include "core/scene/GestureSequence.h"

namespace {

void TakeKey(float value[4], const GestureKey& key) {
    value[0] = key.x;
    value[1] = key.y;
    value[2] = key.z;
    value[3] = key.w;
}

void Blend(float value[4], const float from[4], const GestureKey& to, float f, GestureBlend how) {
    if (how == GestureBlend::Slerp) {
        Quaternion q;
        QuaternionSlerp(q, Quaternion{from[0], from[1], from[2], from[3]},
                        Quaternion{to.x, to.y, to.z, to.w}, f);
        value[0] = q.x;
        value[1] = q.y;
        value[2] = q.z;
        value[3] = q.w;
        return;
    }
    Vector3 v;
    VectorLerp(v, Vector3(from[0], from[1], from[2]), Vector3(to.x, to.y, to.z), f);
    value[0] = v.x;
    value[1] = v.y;
    value[2] = v.z;
    value[3] = from[3] + (to.w - from[3]) * f;
}

void ToValue(float value[4], const Vector3& v, float w) {
    value[0] = v.x;
    value[1] = v.y;
    value[2] = v.z;
    value[3] = w;
}

void ToValue(float value[4], const Quaternion& q) {
    value[0] = q.x;
    value[1] = q.y;
    value[2] = q.z;
    value[3] = q.w;
}

} // namespace

// The walk starts from the previous result instead of the previous key, which gives the same
// linear blend without looking back. With keys at 0, 10 and 20, cursor 1, t0 8 and t 14, key 10 is
// passed and the blend toward key 20 uses (14 - 10) / (20 - 10) = 0.4, returning 2. A next call at
// 17 with t0 14 uses 3 / 6 = 0.5 of the remaining 0.6, so 0.7 in total.
int32_t SampleGestureKeys(const std::vector<GestureKey>& keys, int32_t cursor, float t, float t0,
                          float value[4], GestureBlend blend) {
    if (cursor < 0) {
        return cursor;
    }
    float previousTime = t0;
    float previous[4] = {value[0], value[1], value[2], value[3]};
    // The cursor only moves forward, so a jump back in time needs the cursors placed anew before
    // sampling.
    for (size_t k = static_cast<size_t>(cursor); k < keys.size(); ++k) {
        const GestureKey& key = keys[k];
        if (key.time > t) {
            // NOTE: a span of 0 or less only comes from a backward fixed step; the key is
            // taken rather than dividing by it.
            const float span = key.time - previousTime;
            Blend(value, previous, key, span > 0.0f ? (t - previousTime) / span : 1.0f, blend);
            return static_cast<int32_t>(k);
        }
        if (key.time == t) {
            TakeKey(value, key);
            return static_cast<int32_t>(k);
        }
        previousTime = key.time;
        TakeKey(previous, key);
    }
    for (int i = 0; i < 4; ++i) {
        value[i] = previous[i];
    }
    return -1;
}

// Relies on keys sorted by time. For keys at 0, 10 and 20, t 10 gives 1, t 11 gives 2 and t 21
// gives -1, which as a cursor means nothing is left to sample.
int32_t FirstGestureKeyFrom(const std::vector<GestureKey>& keys, float t) {
    for (size_t k = 0; k < keys.size(); ++k) {
        if (keys[k].time >= t) {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}

// The member time must still be the moment of the previous sample here, because it is passed as t0
// for the pose the node now holds; advance it only after the nodes are sampled.
void GesturePlayer::SampleNode(BodyNode& node, const GestureTrack& track, float t) {
    int32_t* cursor = node.keyCursor;
    float value[4];
    if (cursor[GESTURE_CURSOR_POSITION] >= 0) {
        ToValue(value, node.position, node.positionW);
        cursor[GESTURE_CURSOR_POSITION] =
            SampleGestureKeys(track.positionKeys, cursor[GESTURE_CURSOR_POSITION], t, time, value,
                              GestureBlend::Lerp);
        node.position = Vector3(value[0], value[1], value[2]);
    }
    // Both flags are read before sampling, since passing the last key turns a cursor to -1 and
    // that final value must still reach the local matrix.
    const bool rotates = cursor[GESTURE_CURSOR_ROTATION] >= 0;
    const bool scales = cursor[GESTURE_CURSOR_SCALE] >= 0;
    if (rotates) {
        ToValue(value, node.rotation);
        cursor[GESTURE_CURSOR_ROTATION] =
            SampleGestureKeys(track.rotationKeys, cursor[GESTURE_CURSOR_ROTATION], t, time, value,
                              GestureBlend::Slerp);
        node.rotation = Quaternion{value[0], value[1], value[2], value[3]};
    }
    if (scales) {
        ToValue(value, node.scale, node.scaleSpare);
        cursor[GESTURE_CURSOR_SCALE] = SampleGestureKeys(
            track.scaleKeys, cursor[GESTURE_CURSOR_SCALE], t, time, value, GestureBlend::Lerp);
        node.scale = Vector3(value[0], value[1], value[2]);
    }
    if (rotates || scales) {
        // The matrix is rebuilt from the rotation even when only the scale changed, as scaling the
        // old matrix would compound the scale from update to update.
        QuaternionToMatrix(node.local, node.rotation);
        ScaleMatrixRows(node.local, node.scale, node.local);
    }
}

// Works on differences: a root sample going from x 5 to x 5.5 adds 0.5 to the body's motion. Once
// the cursor is -1 the sample stays put, so the delta is zero.
void GesturePlayer::MoveRoot(BodyNode& root, const GestureTrack& track, float t) {
    float sample[4] = {rootSample[0], rootSample[1], rootSample[2], rootSample[3]};
    root.keyCursor[GESTURE_CURSOR_POSITION] =
        SampleGestureKeys(track.positionKeys, root.keyCursor[GESTURE_CURSOR_POSITION], t, time,
                          sample, GestureBlend::Lerp);
    const Vector3 delta(sample[0] - rootSample[0], sample[1] - rootSample[1],
                        sample[2] - rootSample[2]);
    body->motion += delta;
    if (body->moveFlag) {
        root.position += root.local.Rotate(delta);
    }
    for (int i = 0; i < 4; ++i) {
        rootSample[i] = sample[i];
    }
}

void GesturePlayer::PlaceRoot(const GestureTrack& root, float t) {
    BodyNode* node = NodeOf(root);
    if (!node || !MayClaim(*node)) {
        return;
    }
    ClaimAt(*node, root, t);
    if (root.positionKeys.empty()) {
        return;
    }
    // Starting at the first key with its own time as t0 makes a t before it a span of 0, which
    // yields that key. rootSample then holds the position at t, so the next MoveRoot adds only the
    // motion after t, not the whole offset.
    const GestureKey& first = root.positionKeys.front();
    TakeKey(rootSample, first);
    node->keyCursor[GESTURE_CURSOR_POSITION] =
        SampleGestureKeys(root.positionKeys, 0, t, first.time, rootSample, GestureBlend::Lerp);
}

void GesturePlayer::SetTime(float t) {
    if (!(t >= 0.0f) || !sequence || !body) {
        return;
    }
    ResetSoundCursor();
    time = 0.0f;
    // A leading track of joint 0 is skipped whether or not moveEnabled is set, leaving the root
    // node where it is.
    const GestureTrack* root =
        sequence->tracks.empty() || sequence->tracks[0].joint != 0 ? nullptr : &sequence->tracks[0];
    for (const GestureTrack& track : sequence->tracks) {
        BodyNode* node = NodeOf(track);
        if (&track == root || !node) {
            continue;
        }
        float value[4];
        if (!track.rotationKeys.empty()) {
            ToValue(value, node->rotation);
            SampleGestureKeys(track.rotationKeys, 0, t, time, value, GestureBlend::Slerp);
            node->rotation = Quaternion{value[0], value[1], value[2], value[3]};
            QuaternionToMatrix(node->local, node->rotation);
        }
        if (!track.positionKeys.empty()) {
            ToValue(value, node->position, node->positionW);
            SampleGestureKeys(track.positionKeys, 0, t, time, value, GestureBlend::Lerp);
            node->position = Vector3(value[0], value[1], value[2]);
        }
    }
    time = t;
}
