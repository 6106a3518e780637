// The timed records a gesture is made of: one key of a joint's track, a sound marker and a point
// of a deformation-weight curve. Plain data, so importers fill them with aggregate initialisers.
#pragma once

#include <cstdint>

// One key of a track. Rotation keys hold a quaternion in x, y, z, w; position and scale keys
// hold x, y, z (w is 0 when read from a file); weight keys use x as their value.
struct GestureKey {
    float time;
    float x, y, z, w;
};
static_assert(sizeof(GestureKey) == 20, "a gesture key is five floats");

// Plays a sound of the sound table once the playback time reaches time.
struct GestureSoundMarker {
    float time;
    int32_t sound; // SoundTable index; -1 plays nothing
};

// One point of a deformation-weight curve.
struct GestureWeightKey {
    float time;
    float weight;
};
