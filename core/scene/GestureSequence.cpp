// The sequence's lookups, its end of life and rescaling it to a new length.
#include "core/scene/GestureSequence.h"

#include "core/scene/GestureKeyIterator.h"
#include "core/scene/GesturePlayer.h"

GestureSequence::~GestureSequence() {
    ForgetGestureTrackOf(this);
}

GestureTrack* GestureSequence::FindTrack(int32_t joint) {
    for (GestureTrack& track : tracks) {
        if (track.joint == joint) {
            return &track;
        }
    }
    return nullptr;
}

void GestureSequence::Retime(GesturePlayer* player, float newLength) {
    const float span = end - start;
    if (!(span > 0.0f)) {
        return;
    }
    // Start 10, end 60 and newLength 100 give k = 2, so the part then runs from 20 to 120.
    const float k = newLength / span;
    length *= k;
    start *= k;
    end *= k;
    for (GestureTrack& track : tracks) {
        for (std::vector<GestureKey>* keys :
             {&track.rotationKeys, &track.positionKeys, &track.scaleKeys}) {
            for (GestureKey& key : *keys) {
                key.time *= k;
            }
        }
    }
    // At speed 0.02 a span of 50 takes 2500 ms, as does 100 at 0.04. A positive k keeps the key
    // order, so key cursors already placed still point at the right keys.
    if (player) {
        player->time *= k;
        player->speed *= k;
        player->end *= k;
    }
}
