// Keyframer tracks of a 3DS file as a gesture of an existing mesh's nodes.
#include "core/scene/EngineObject.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/Import3ds.h"
#include "core/scene/Import3dsError.h"
#include "core/scene/SceneImporter.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Hamilton product: the rotation b followed by a.
Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
    // Components are stored x, y, z, w, so the scalar part comes last and the identity is {0, 0,
    // 0, 1}.
    return Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

template <typename Key> int CountKeys(const Key* key) {
    int count = 0;
    for (; key; key = key->next) {
        ++count;
    }
    return count;
}

// A single position, rotation or scale key only states the pose at rest, so those tracks need a
// second key to count as movement. One hide or morph key is enough.
bool IsAnimated(const Lib3dsObjectData& data) {
    return CountKeys(data.pos_track.keyL) > 1 || CountKeys(data.rot_track.keyL) > 1 ||
           CountKeys(data.scl_track.keyL) > 1 || data.hide_track.keyL || data.morph_track.keyL;
}

// The target node of that name (compared as the engine stores names), or null.
const EngineNode* FindTargetNode(const EngineObject* target, const std::string& name) {
    // The wanted name goes through the same copy as stored names, so both sides of the comparison
    // have the same form. The comparison is case-sensitive and the first match wins.
    char wanted[ENGINE_NAME_SIZE];
    CopyEngineName(wanted, name.c_str());
    const EngineNode* nodes = target->Nodes();
    for (uint32_t i = 0; i < target->nodeCount; ++i) {
        if (std::strcmp(nodes[i].name, wanted) == 0) {
            return &nodes[i];
        }
    }
    return nullptr;
}

void AddPositionKeys(GestureTrack& track, const Lib3dsLin3Track& source, const EngineNode& node,
                     float scale) {
    const Lib3dsLin3Key* first = source.keyL;
    if (!first) {
        return;
    }
    // The first key is the reference pose and is not written out. Later keys become the node's own
    // position plus the movement since that key, then scaled: with first key 10, later key 25,
    // node position 3 and scale 2, the result is (3 - 10 + 25) * 2 = 36.
    const Vector3 k0 = SceneImporter::SwapAxes(first->value);
    for (const Lib3dsLin3Key* key = first->next; key; key = key->next) {
        const Vector3 k = SceneImporter::SwapAxes(key->value);
        track.positionKeys.push_back(GestureKey{float(key->tcb.frame),
                                                (node.positionKey[0] - k0.x + k.x) * scale,
                                                (node.positionKey[1] - k0.y + k.y) * scale,
                                                (node.positionKey[2] - k0.z + k.z) * scale, 0.0f});
    }
}

// 3D Studio keys each rotation relative to the one before, so the gesture gets their product.
void AddRotationKeys(GestureTrack& track, const Lib3dsQuatTrack& source) {
    if (!source.keyL) {
        return;
    }
    // Accumulation starts from no rotation and skips the first key, so the results are relative to
    // the pose that key describes.
    Quaternion running{0, 0, 0, 1};
    for (const Lib3dsQuatKey* key = source.keyL->next; key; key = key->next) {
        Vector3 axis = SceneImporter::SwapAxes(key->axis);
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        // A zero axis cannot be normalised. Such a key adds no turn, but is still written with the
        // rotation reached so far.
        if (length > 0.0f) {
            axis *= 1.0f / length;
            // The new turn goes on the left, so it is applied after the accumulated ones. Keys of
            // 30 and then 20 degrees about one axis give 30 and then 50.
            running = Multiply(Quaternion::FromAxisAngle(axis, key->angle), running);
        }
        track.rotationKeys.push_back(
            GestureKey{float(key->tcb.frame) - 1.0f, running.x, running.y, running.z, running.w});
    }
}

void AddScaleKeys(GestureTrack& track, const Lib3dsLin3Track& source) {
    if (!source.keyL) {
        return;
    }
    // Scale values are taken as they are, not relative to the first key as positions are; the
    // first key is only skipped.
    for (const Lib3dsLin3Key* key = source.keyL->next; key; key = key->next) {
        const Vector3 s = SceneImporter::SwapAxes(key->value);
        track.scaleKeys.push_back(GestureKey{float(key->tcb.frame), s.x, s.y, s.z, 0.0f});
    }
}

void SetTimes(GestureSequence& sequence, const Import3dsFile& file) {
    const Lib3dsFile& database = *file.Database();
    sequence.length = float(database.frames);
    // Without a stored segment the whole range is played from frame 1: 100 frames give start 1,
    // end 99 and length 99.
    if (!file.HasSegment()) {
        sequence.start = 1.0f;
        sequence.length -= 1.0f;
        sequence.end = sequence.length;
        return;
    }
    sequence.start = float(database.segment_from);
    sequence.end = float(database.segment_to);
    // A segment counted from frame 0 has its end and the length lowered by one: 0 to 50 of 100
    // frames gives end 49 and length 99, while 10 to 50 keeps 50 and 100.
    if (database.segment_from == 0) {
        sequence.length -= 1.0f;
        sequence.end -= 1.0f;
    }
}

} // namespace

// Needs a file whose Open or OpenBytes succeeded. A failed read shows a box; a missing target,
// lack of memory or no matching animated node gives null without one.
GestureSequence* Import3dsOpenedAnimation(Import3dsFile& file, const std::string& path,
                                          const EngineObject* target) {
    SceneImporter importer;
    const Import3dsStep step = ReadImport3dsMeshes(file, importer);
    if (step != IMPORT3DS_OK) {
        ShowImport3dsError(path, step);
        return nullptr;
    }
    // Tested only after the read, so a damaged file is reported even when there is no target.
    if (!target) {
        return nullptr;
    }
    auto* sequence = new (std::nothrow) GestureSequence();
    if (!sequence) {
        return nullptr;
    }
    const float scale = target->scaleFactor;
    for (const ImportNode& node : importer.nodes) {
        // A node made for a mesh the keyframer does not name has no tracks.
        if (!node.keyframerNode) {
            continue;
        }
        const Lib3dsObjectData& data = node.keyframerNode->data.object;
        const EngineNode* targetNode = FindTargetNode(target, node.engineName);
        if (!targetNode || !IsAnimated(data)) {
            continue;
        }
        GestureTrack track;
        // The joint is the index of the target's node, not the position in the importer's list,
        // because the two may order their nodes differently.
        track.joint = int32_t(targetNode->index);
        AddPositionKeys(track, data.pos_track, *targetNode, scale);
        AddRotationKeys(track, data.rot_track);
        AddScaleKeys(track, data.scl_track);
        sequence->tracks.push_back(std::move(track));
    }
    if (sequence->tracks.empty()) {
        delete sequence;
        return nullptr;
    }
    sequence->name = path;
    SetTimes(*sequence, file);
    return sequence;
}

// Failures of steps 1 to 3 are reported here and those of steps 4 to 6 in
// Import3dsOpenedAnimation, so a failed import shows one box.
GestureSequence* Import3dsAnimation(const std::string& path, const EngineObject* target) {
    Import3dsFile file;
    const Import3dsStep step = file.Open(path);
    if (step != IMPORT3DS_OK) {
        ShowImport3dsError(path, step);
        return nullptr;
    }
    return Import3dsOpenedAnimation(file, path, target);
}
