// A VRML world's gestures into the keyframer's 12 slots: the scanned sequences bound to the
// slot players with their joints mapped to the bound body's nodes.
#include "anim/vrml/VrmlGestureImporter.h"

#include "anim/KeyFramer.h"
#include "anim/KeyFramerMenu.h"
#include "anim/vrml/JointNameMap.h"
#include "core/PathHelpers.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/World.h"

#include <algorithm>
#include <vector>

namespace {

constexpr float kStandUpRest = 999.0f; // the stand-up gesture's last pose, not past its end

// The node each name of the world's jointNames list stands for in body: its own name through
// the H-Anim map, or the name itself; a name no node bears keeps its list position.
std::vector<int32_t> MapJoints(const std::vector<std::string>& names, const JointNameMap* map,
                               const BodyInstance* body) {
    std::vector<int32_t> nodes(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        std::string own;
        if (!map || !map->ToOwnName(own, names[i].c_str())) {
            own = names[i];
        }
        const BodyNode* node = body ? body->FindNode(own.c_str()) : nullptr;
        nodes[i] = node ? int32_t(node - body->nodes) : int32_t(i);
    }
    return nodes;
}

// A gesture name that can be a file of the slot folder: one plain name, nothing more.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." &&
           name != "..";
}

} // namespace

bool VrmlGestureImporter::Import(KeyFramer* keyframer, const std::string& path) {
    if (!keyframer) {
        return false;
    }
    VrmlGestureScan scan;
    const float keys = keyframer->keyCountLessOne;
    if (!Scan(path, keys, scan)) {
        return false; // the slots stay as they were
    }
    keyframer->ClearSlots();
    BodyInstance* body = keyframer->bound ? keyframer->body : nullptr;
    const std::vector<int32_t> joints =
        MapJoints(scan.jointNames, keyframer->JointNames(), body);
    const std::string folder =
        (keyframer->world ? keyframer->world->dataFolder : std::string()) + keyframer->slotFolder;
    GestureBank* bank = keyframer->Bank();
    keyframer->slotCounter = 0;
    for (unsigned n = 0; n < KEYFRAMER_SLOTS; ++n) {
        std::unique_ptr<GestureSequence>& sequence = scan.gestures[n];
        if (sequence) {
            // Tracks of nodes the body does not have could not be played.
            for (GestureTrack& track : sequence->tracks) {
                if (track.joint >= 0 && size_t(track.joint) < joints.size()) {
                    track.joint = joints[size_t(track.joint)];
                }
            }
            auto& tracks = sequence->tracks;
            tracks.erase(std::remove_if(tracks.begin(), tracks.end(),
                                        [body](const GestureTrack& track) {
                                            return body && uint32_t(track.joint) >= body->nodeCount;
                                        }),
                         tracks.end());
        }
        GesturePlayer* player = keyframer->SlotPlayer(n);
        if (!sequence || sequence->tracks.empty() || !bank || !player) {
            keyframer->slotFileNames[n] = keyframer->DefaultSlotFileName(n);
            continue;
        }
        const std::string name = n < scan.gestureNames.size() ? scan.gestureNames[n] : "";
        const float duration = sequence->length;
        sequence->name = name;
        sequence->start = 0.0f;
        sequence->length = sequence->end = keys;
        bank->FreePlayerSlot(int(n));
        player->body = body;
        GestureSequence* held = sequence.release();
        player->BindSequence(held);
        if (!bank->ReplaceSequence(nullptr, held, false)) {
            player->BindSequence(nullptr);
            delete held;
            keyframer->slotFileNames[n] = keyframer->DefaultSlotFileName(n);
            continue;
        }
        player->SetDuration(duration);
        // A name that is no plain file name would steer the slot's file out of its folder.
        keyframer->slotFileNames[n] = IsPlainName(name) ? folder + "\\" + name + ".orx"
                                                        : keyframer->DefaultSlotFileName(n);
        ++keyframer->slotCounter;
    }
    keyframer->modified = 1;
    GesturePlayer* current = keyframer->SlotPlayer(keyframer->CurrentSlot());
    keyframer->LoadSlotIntoEditor(current && current->sequence ? current : nullptr);
    if (keyframer->standUpPlayer) {
        keyframer->standUpPlayer->SetTime(kStandUpRest);
    }
    keyframer->RelabelAllSlots();
    return true;
}
