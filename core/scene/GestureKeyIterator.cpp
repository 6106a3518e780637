// The process-wide walk over one joint's keys. It holds the sequence and the track's index
// rather than the track, so that tracks added to the sequence meanwhile cannot leave it
// pointing into freed storage, and every access checks the index again.
#include "core/scene/GestureKeyIterator.h"

#include "core/scene/GesturePlayer.h"
#include "core/scene/GesturePlayer_local.h"
#include "core/scene/GestureSequence.h"

#include <vector>

namespace {

// Remembers one selected track for the whole process and answers questions about its keys.
// SelectGestureTrack must come first; it records the sequence, the track index and how many keys
// lie before the sequence start. The count, time and value functions then go through CurrentTrack
// and add the recorded skip to the caller's index. Without a valid track or key they give neutral
// values. A new selection replaces the old one, so two walks cannot be interleaved.
struct KeyWalk {
    const GestureSequence* sequence = nullptr;
    size_t track = 0;
    int32_t positionSkip = 0;
    int32_t rotationSkip = 0;
};

KeyWalk walk;

// The index is checked on each call, but the sequence pointer is trusted to be alive;
// ForgetGestureTrackOf has to clear it on deletion.
const GestureTrack* CurrentTrack() {
    if (!walk.sequence || walk.track >= walk.sequence->tracks.size()) {
        return nullptr;
    }
    return &walk.sequence->tracks[walk.track];
}

// Keys before start are skipped; none are when every key is.
int32_t FirstFrom(const std::vector<GestureKey>& keys, float start) {
    const int32_t first = FirstGestureKeyFrom(keys, start);
    return first >= 0 ? first : 0;
}

// Key i after the skip, or null.
const GestureKey* KeyAt(const std::vector<GestureKey>& keys, int32_t skip, int32_t i) {
    if (i < 0) {
        return nullptr;
    }
    // With a skip of 3, key 2 is element 5. The sum is made in 64 bits so that a huge i cannot
    // overflow.
    const int64_t index = static_cast<int64_t>(i) + skip;
    return index < static_cast<int64_t>(keys.size()) ? &keys[static_cast<size_t>(index)] : nullptr;
}

int32_t CountAfter(const std::vector<GestureKey>& keys, int32_t skip) {
    // 10 keys with a skip of 3 leave 7. The result can fall below zero when keys were removed
    // after the selection.
    const int32_t count = static_cast<int32_t>(keys.size()) - skip;
    return count > 0 ? count : 0;
}

} // namespace

bool SelectGestureTrack(const GesturePlayer* player, int32_t joint) {
    // Cleared first, so a failed selection leaves no track rather than the previous one.
    walk = KeyWalk();
    const GestureSequence* sequence = player ? player->sequence : nullptr;
    if (!sequence) {
        return false;
    }
    for (size_t i = 0; i < sequence->tracks.size(); ++i) {
        const GestureTrack& track = sequence->tracks[i];
        // When several tracks have the same joint, the first is taken.
        if (track.joint == joint) {
            walk.sequence = sequence;
            walk.track = i;
            // The skips are fixed here, while key times subtract the current start; after changing
            // the start or the keys, select again.
            walk.positionSkip = FirstFrom(track.positionKeys, sequence->start);
            walk.rotationSkip = FirstFrom(track.rotationKeys, sequence->start);
            return true;
        }
    }
    return false;
}

int32_t GestureRotationKeyCount() {
    const GestureTrack* track = CurrentTrack();
    return track ? CountAfter(track->rotationKeys, walk.rotationSkip) : 0;
}

int32_t GesturePositionKeyCount() {
    const GestureTrack* track = CurrentTrack();
    return track ? CountAfter(track->positionKeys, walk.positionSkip) : 0;
}

float GestureRotationKeyTime(int32_t i) {
    const GestureTrack* track = CurrentTrack();
    const GestureKey* key = track ? KeyAt(track->rotationKeys, walk.rotationSkip, i) : nullptr;
    // A key at 1200 with the start at 1000 gives 200. When all keys lie before the start none is
    // skipped, and times are negative.
    return key ? key->time - walk.sequence->start : 0.0f;
}

float GesturePositionKeyTime(int32_t i) {
    const GestureTrack* track = CurrentTrack();
    const GestureKey* key = track ? KeyAt(track->positionKeys, walk.positionSkip, i) : nullptr;
    return key ? key->time - walk.sequence->start : 0.0f;
}

void GestureRotationKeyValue(AxisAngle& out, int32_t i) {
    const GestureTrack* track = CurrentTrack();
    const GestureKey* key = track ? KeyAt(track->rotationKeys, walk.rotationSkip, i) : nullptr;
    if (!key) {
        out = AxisAngle{1.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    Quaternion{key->x, key->y, key->z, key->w}.ToAxisAngle(out);
}

void GesturePositionKeyValue(float out[4], int32_t i) {
    const GestureTrack* track = CurrentTrack();
    const GestureKey* key = track ? KeyAt(track->positionKeys, walk.positionSkip, i) : nullptr;
    out[0] = key ? key->x : 0.0f;
    out[1] = key ? key->y : 0.0f;
    out[2] = key ? key->z : 0.0f;
    out[3] = key ? key->w : 0.0f;
}

void ForgetGestureTrackOf(const GestureSequence* sequence) {
    if (walk.sequence == sequence) {
        walk = KeyWalk();
    }
}
