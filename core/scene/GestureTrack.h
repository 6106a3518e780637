// The keys that animate one joint of a body: rotation, position and scale keys sampled by the
// player, and weight keys carried along with them. Each kind is kept sorted by time.
//
// Building a track (importers): set joint, then either push keys in time order into the vectors
// directly, or use InsertKey / InsertPositionKey, which keep the order whatever order they come
// in:
//     GestureTrack track;
//     track.joint = node->index;
//     track.rotationKeys.push_back({time, q.x, q.y, q.z, q.w});
//     track.positionKeys.push_back({time, p.x, p.y, p.z, 0.0f});
#pragma once

#include "core/Quaternion.h"
#include "core/scene/GestureKey.h"

#include <cstdint>
#include <vector>

class GestureTrack {
  public:
    int32_t RotationKeyCount() const { return static_cast<int32_t>(rotationKeys.size()); }
    int32_t PositionKeyCount() const { return static_cast<int32_t>(positionKeys.size()); }
    int32_t ScaleKeyCount() const { return static_cast<int32_t>(scaleKeys.size()); }
    int32_t WeightKeyCount() const { return static_cast<int32_t>(weightKeys.size()); }

    // A key at exactly time gets the new value; otherwise one is inserted after every key that
    // is not later than time.
    void InsertKey(const Quaternion& value, float time);
    void InsertPositionKey(float x, float y, float z, float w, float time);

    // other takes this track's joint and every key; this track is left without keys.
    void MoveTo(GestureTrack& other);
    // This track becomes a copy of source's joint and of its rotation, position and scale keys;
    // it has no weight keys afterwards.
    void CopyFrom(const GestureTrack& source);

    int32_t joint = 0; // node index in the body; 0 is the root node
    std::vector<GestureKey> positionKeys;
    std::vector<GestureKey> rotationKeys;
    std::vector<GestureKey> scaleKeys;
    std::vector<GestureKey> weightKeys;
};

// Key reduction: drops every key that interpolating between its kept neighbours reproduces.
// The first and last keys always stay; tracks with fewer than three keys of the kind are left
// as they are. A rotation key goes when the dot product of the interpolated quaternion and the
// key is at least tolerance; a position key when its distance to the interpolated point is at
// most tolerance. A key not later than the last kept one is dropped whatever its value.
void ReduceRotationKeys(GestureTrack& track, float tolerance);
void ReducePositionKeys(GestureTrack& track, float tolerance);
