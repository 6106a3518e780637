// Editing a track's keys: sorted insertion, moving and copying tracks, and thinning out the
// keys that interpolation between their neighbours reproduces.
#include "core/scene/GestureTrack.h"

#include "core/Vector3.h"

#include <cstddef>
#include <utility>

namespace {

void InsertSorted(std::vector<GestureKey>& keys, const GestureKey& key) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time == key.time) {
            keys[i] = key;
            return;
        }
        if (keys[i].time > key.time) {
            keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i), key);
            return;
        }
    }
    keys.push_back(key);
}

// Whether interpolating from a to c reproduces b, at the fraction b's time gives.
using Reproduces = bool (*)(const GestureKey& a, const GestureKey& b, const GestureKey& c, float t,
                            float tolerance);

bool RotationReproduced(const GestureKey& a, const GestureKey& b, const GestureKey& c, float t,
                        float tolerance) {
    Quaternion q;
    QuaternionSlerp(q, Quaternion{a.x, a.y, a.z, a.w}, Quaternion{c.x, c.y, c.z, c.w}, t);
    // The w of q times the conjugate of b.
    return q.x * b.x + q.y * b.y + q.z * b.z + q.w * b.w >= tolerance;
}

bool PositionReproduced(const GestureKey& a, const GestureKey& b, const GestureKey& c, float t,
                        float tolerance) {
    Vector3 p;
    VectorLerp(p, Vector3(a.x, a.y, a.z), Vector3(c.x, c.y, c.z), t);
    const Vector3 d = p - Vector3(b.x, b.y, b.z);
    return d.Dot(d) <= tolerance * tolerance;
}

void Reduce(std::vector<GestureKey>& keys, float tolerance, Reproduces reproduces) {
    if (keys.size() < 3) {
        return;
    }
    size_t kept = 0; // the last kept key, compacted to the front
    GestureKey candidate = keys[1];
    for (size_t c = 2; c < keys.size(); ++c) {
        const GestureKey& a = keys[kept];
        const GestureKey& next = keys[c];
        bool drop;
        if (!(candidate.time > a.time)) {
            drop = true;
        } else if (next.time == a.time) {
            // NOTE: no fraction exists, and a key between two at one time is no repeat of them.
            drop = false;
        } else {
            const float t = (candidate.time - a.time) / (next.time - a.time);
            drop = t <= 0.0f || reproduces(a, candidate, next, t, tolerance);
        }
        if (!drop) {
            keys[++kept] = candidate;
        }
        candidate = next;
    }
    keys[++kept] = candidate;
    keys.resize(kept + 1);
}

} // namespace

void GestureTrack::InsertKey(const Quaternion& value, float time) {
    InsertSorted(rotationKeys, GestureKey{time, value.x, value.y, value.z, value.w});
}

void GestureTrack::InsertPositionKey(float x, float y, float z, float w, float time) {
    InsertSorted(positionKeys, GestureKey{time, x, y, z, w});
}

void GestureTrack::MoveTo(GestureTrack& other) {
    if (&other == this) {
        return;
    }
    other.joint = joint;
    other.positionKeys = std::move(positionKeys);
    other.rotationKeys = std::move(rotationKeys);
    other.scaleKeys = std::move(scaleKeys);
    other.weightKeys = std::move(weightKeys);
    positionKeys.clear();
    rotationKeys.clear();
    scaleKeys.clear();
    weightKeys.clear();
}

void GestureTrack::CopyFrom(const GestureTrack& source) {
    if (&source == this) {
        weightKeys.clear();
        return;
    }
    joint = source.joint;
    rotationKeys = source.rotationKeys;
    positionKeys = source.positionKeys;
    scaleKeys = source.scaleKeys;
    weightKeys.clear();
}

void ReduceRotationKeys(GestureTrack& track, float tolerance) {
    Reduce(track.rotationKeys, tolerance, RotationReproduced);
}

void ReducePositionKeys(GestureTrack& track, float tolerance) {
    Reduce(track.positionKeys, tolerance, PositionReproduced);
}
