// A gesture: per-joint tracks of keys, the sound markers it fires and the deformation-weight
// curves it drives, with its length and the start and end of the part that plays.
//
// Building one (importers): fill tracks (see GestureTrack.h), set name, length, start and end;
// markers and curves may stay empty. The sequence then goes to a GestureBank, which owns it.
#pragma once

#include "core/scene/GestureKey.h"
#include "core/scene/GestureTrack.h"

#include <cstdint>
#include <string>
#include <vector>

class GesturePlayer;

constexpr float GESTURE_DEFAULT_END = 999.0f; // end of a sequence read without an end time

// The weight of one deformation-preset slot over time, found by the slot's two keys.
struct GestureWeightCurve {
    std::string slotGroup;
    std::string slotName;
    int32_t presetSlot = -1; // -1 until the preset manager resolves it
    std::vector<GestureWeightKey> keys;
};

class GestureSequence {
  public:
    GestureSequence() = default;
    // Drops the key iterator's hold on this sequence, if it has one.
    ~GestureSequence();
    GestureSequence(const GestureSequence&) = delete;
    GestureSequence& operator=(const GestureSequence&) = delete;

    // The track of that joint, or null.
    GestureTrack* FindTrack(int32_t joint);
    int32_t TrackCount() const { return static_cast<int32_t>(tracks.size()); }

    // Scales the sequence to last newLength from start to end: its times and every rotation,
    // position and scale key time, and the player's time, speed and end with them, so that it
    // plays as long in real time as before. Nothing when end is not after start. Marker and
    // curve times stay. player may be null.
    void Retime(GesturePlayer* player, float newLength);

    // The preset manager's generation at which the curves were last resolved; 0 when new.
    int32_t curveStamp = 0;
    std::vector<GestureWeightCurve> curves;
    std::vector<GestureSoundMarker> soundMarkers; // in time order
    std::string name; // the file it was loaded from, or a title
    std::vector<GestureTrack> tracks;
    float length = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
};
