// The edited gesture: the grid of key positions 0..K, the keys of the current joint at the
// current position, the markers that show them, and loading a slot's gesture into the editor.
#include "anim/KeyFramer.h"

#include "anim/KeyFramerMenu.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <cmath>

namespace {

constexpr float EDIT_SPEED = 6.0f; // time units per second of a new edited gesture
constexpr int32_t EDIT_PLAYER_ID = -2; // claims of the edit player
constexpr float ROTATION_TOLERANCE = 0.99999f;
constexpr float POSITION_TOLERANCE = 0.5f;
constexpr float KEY_HALF_WIDTH = 0.5f; // a key belongs to the position within half a step
constexpr float SAME_POSITION = 0.0001f;
constexpr unsigned MASK_BITS = 32;

// Only the first 32 positions can be shown; further ones carry no bit.
uint32_t KeyBit(unsigned position) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, hence the test before the shift.
    return position < MASK_BITS ? 1u << position : 0u;
}

// The smallest position k >= 0 with time <= k + 0.5: 2.5 is position 2, 2.6 position 3.
unsigned KeyPosition(float time) {
    const float k = std::ceil(time - KEY_HALF_WIDTH);
    return k > 0.0f ? static_cast<unsigned>(k) : 0u;
}

bool InKeyRange(float time, float lo, float hi) {
    return time > lo && time <= hi;
}

// The keys that stay keep their order, which matters because other code here reads front() and
// back() as the earliest and latest key.
void EraseKeysIn(std::vector<GestureKey>& keys, float lo, float hi) {
    std::vector<GestureKey> kept;
    for (const GestureKey& key : keys) {
        if (!InKeyRange(key.time, lo, hi)) {
            kept.push_back(key);
        }
    }
    keys.swap(kept);
}

} // namespace

// Puts the edit player into a stopped state at time 0 on the edited gesture. Only loop, end and
// speed come from the source; with null they become no loop, 0 and the default speed.
void KeyFramer::SetEditPlayerFrom(const GesturePlayer* source) {
    GesturePlayer& p = *editPlayer;
    p.playing = 0;
    p.loop = source ? source->loop : 0;
    p.moveEnabled = 0;
    p.soundsEnabled = 1;
    p.lastTick = 0;
    p.time = 0.0f;
    p.fixedStep = 0.0f;
    p.end = source ? source->end : 0.0f;
    // EDIT_SPEED is per second and the player's speed per millisecond: 6 becomes 0.006, so 12 time
    // units last two seconds.
    p.speed = source ? source->speed : EDIT_SPEED * 0.001f;
    p.soundCursor = -1;
    p.id = EDIT_PLAYER_ID;
    p.body = bound ? body : nullptr;
    // A plain pointer into an object that editedSequence owns. Whoever replaces editedSequence has
    // to call this method afterwards, or the player would keep the deleted gesture.
    p.sequence = editedSequence.get();
    p.bank = bank.get();
    p.listener = this;
    p.owner = world;
}

void KeyFramer::ResetEditor() {
    currentKeyIndex = 0;
    currentTime = 0.0f;
    if (!editPlayer) {
        editPlayer.reset(new GesturePlayer());
    } else if (bound) {
        editPlayer->Stop();
    }
    // Detached before the reset below deletes the old gesture, so the player holds no dangling
    // pointer in between.
    editPlayer->sequence = nullptr;
    editedSequence.reset(new GestureSequence());
    // The upper limit for tracks, one per body node. Without a bound body it is 0, and then
    // AppendTrack adds nothing and CommitKeys returns early.
    editedTrackRoom = bound && body ? body->nodeCount : 0;
    SetEditPlayerFrom(nullptr);
}

bool KeyFramer::IsSoftMember(uint32_t node) const {
    for (int i = 0; i < softMemberCount; ++i) {
        if (softMembers[i]->index == node) {
            return true;
        }
    }
    return false;
}

// Only the copy is thinned out by the two tolerances; the source track keeps all its keys.
void KeyFramer::CopyReducedTrack(GestureSequence& into, const GestureTrack& source) {
    into.tracks.emplace_back();
    GestureTrack& track = into.tracks.back();
    track.CopyFrom(source);
    ReduceRotationKeys(track, ROTATION_TOLERANCE);
    ReducePositionKeys(track, POSITION_TOLERANCE);
}

// A null slot leaves the editor as it is, while a slot without a sequence gives an empty gesture.
// Pending edits are dropped, so a caller that wants to keep them has to store the current slot
// first.
void KeyFramer::LoadSlotIntoEditor(GesturePlayer* slot) {
    if (!slot) {
        return;
    }
    if (editPlayer->IsPlaying()) {
        editPlayer->Stop();
    }
    // A flag left over from the previous gesture would make the next CommitKeys write the body's
    // pose into the newly loaded one.
    for (SkeletonLimb& limb : limbs) {
        limb.dirty = 0;
    }
    const GestureSequence* source = slot->sequence;
    if (!source) {
        ResetEditor();
        return;
    }
    // The edited gesture is a copy of its own: the slot keeps its sequence, its curves and its
    // markers whatever the editor does with them.
    editPlayer->sequence = nullptr;
    editedSequence.reset(new GestureSequence());
    GestureSequence& edited = *editedSequence;
    edited.name = source->name;
    edited.length = source->length;
    edited.start = source->start;
    edited.end = source->end;
    edited.curves = source->curves;
    edited.curveStamp = source->curveStamp;
    edited.soundMarkers = source->soundMarkers;
    editedTrackRoom = bound && body ? body->nodeCount : 0;
    for (const GestureTrack& track : source->tracks) {
        // Tracks for joints that the body lacks are skipped. Unbound, the room is 0 and no track
        // is copied.
        const bool bodyNode =
            track.joint >= 0 && static_cast<uint32_t>(track.joint) < editedTrackRoom;
        if (!bodyNode || edited.tracks.size() >= editedTrackRoom) {
            continue;
        }
        const uint32_t node = static_cast<uint32_t>(track.joint);
        // The gesture loaded into the editor carries no tracks for the pubis node or the soft
        // members, even if the slot's gesture has them.
        if ((pubis && pubis->index == node) || IsSoftMember(node)) {
            continue;
        }
        CopyReducedTrack(edited, track);
    }
    SetEditPlayerFrom(slot);
    // The key position survives a change of slot: position 3 in a gesture that starts at 1.0 gives
    // time 4.0.
    currentTime = static_cast<float>(currentKeyIndex) + edited.start;
}

// Lays the edited gesture over the standing pose. standingRootPosition has to be read between the
// two SetTime calls, because the second may move the root again; rootPosition is read at the end,
// after the derived joints are updated.
void KeyFramer::PoseAtTime(float time) {
    BodyNode* root = RootNode();
    if (standUpPlayer) {
        standUpPlayer->SetTime(KEYFRAMER_STANDING_TIME);
        if (root) {
            CopyNodePosition(*root, standingRootPosition);
        }
    }
    editPlayer->SetTime(time);
    UpdateDerivedJoints();
    if (root) {
        CopyNodePosition(*root, rootPosition);
    }
}

// Pending edits are committed first, since CommitKeys writes them at currentTime and from the
// nodes, and both change below. The position is cut to a whole number: 2.7 becomes 2, and negative
// values become 0.
void KeyFramer::SetTime(float keyIndex) {
    CommitKeys();
    if (!editedSequence) {
        return;
    }
    currentKeyIndex = keyIndex > 0.0f ? static_cast<unsigned>(keyIndex) : 0;
    currentTime = static_cast<float>(currentKeyIndex) + editedSequence->start;
    if (editPlayer->IsPlaying()) {
        editPlayer->Stop();
    }
    PoseAtTime(currentTime);
}

// Null when there is no gesture or its tracks have reached editedTrackRoom. The pointer refers
// into a vector, so a later append may invalidate it; don't hold it across another call.
GestureTrack* KeyFramer::AppendTrack(uint32_t joint) {
    if (!editedSequence || editedSequence->tracks.size() >= editedTrackRoom) {
        return nullptr;
    }
    editedSequence->tracks.emplace_back();
    editedSequence->tracks.back().joint = static_cast<int32_t>(joint);
    return &editedSequence->tracks.back();
}

// Turns the dirty flags into keys at currentTime, taking the values from the nodes as they stand
// now. It therefore has to run before anything changes the time or poses the body anew. Unbound it
// does nothing, and the flags stay set.
void KeyFramer::CommitKeys() {
    if (!bound || editedTrackRoom == 0 || !editedSequence) {
        return;
    }
    GestureSequence& edited = *editedSequence;
    SkeletonLimb& rootLimb = limbs[JOINT_CENTER];
    BodyNode* root = LimbNode(rootLimb);
    if ((rootLimb.dirty & LIMB_DIRTY_POSITION) && root) {
        rootLimb.dirty &= ~LIMB_DIRTY_POSITION;
        modified = 1;
        GestureTrack* track = edited.FindTrack(static_cast<int32_t>(rootLimb.node));
        if (!track) {
            track = AppendTrack(rootLimb.node);
        }
        if (track) {
            track->InsertPositionKey(root->position.x, root->position.y, root->position.z,
                                     root->positionW, currentTime);
        }
    }
    for (int joint = 0; joint < KEYFRAMER_JOINTS; ++joint) {
        SkeletonLimb& limb = limbs[joint];
        if (!(limb.dirty & LIMB_DIRTY_ROTATION)) {
            continue;
        }
        limb.dirty &= ~LIMB_DIRTY_ROTATION;
        modified = 1;
        if (currentTime > edited.length) {
            edited.length = currentTime;
        }
        // A key past the end stretches the gesture: with end 10 and a key at 12, length and end
        // become 12. The player keeps its own copy of end, so that has to move along or playback
        // would stop at 10.
        if (currentTime > edited.end) {
            edited.length = edited.end = editPlayer->end = currentTime;
        }
        const BodyNode* node = LimbNode(limb);
        if (!node) {
            continue;
        }
        GestureTrack* track = edited.FindTrack(static_cast<int32_t>(limb.node));
        if (!track) {
            track = AppendTrack(limb.node);
        }
        if (track) {
            track->InsertKey(node->rotation, currentTime);
        }
    }
}

// Looks up the limb's track and completes it from the stand-up gesture. When that gesture has no
// track for the limb, nothing is added and the result is whatever was found, possibly null.
GestureTrack* KeyFramer::FindOrAddTrack(const SkeletonLimb& limb) {
    if (!editedSequence) {
        return nullptr;
    }
    GestureTrack* track = editedSequence->FindTrack(static_cast<int32_t>(limb.node));
    GestureSequence* standing = standUpPlayer ? standUpPlayer->sequence : nullptr;
    const GestureTrack* standUp =
        standing ? standing->FindTrack(static_cast<int32_t>(limb.node)) : nullptr;
    if (!standUp) {
        return track;
    }
    if (!track) {
        track = AppendTrack(limb.node);
        if (!track) {
            return nullptr;
        }
    }
    // A new gesture starts and ends in the standing pose.
    const float last = keyCountLessOne;
    // The identity rotation, used when the stand-up track has no rotation keys; otherwise its last
    // key gives the pose.
    Quaternion pose = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!standUp->rotationKeys.empty()) {
        const GestureKey& k = standUp->rotationKeys.back();
        pose = {k.x, k.y, k.z, k.w};
    }
    if (track->rotationKeys.empty() || track->rotationKeys.front().time != 0.0f) {
        track->InsertKey(pose, 0.0f);
    }
    // back() is valid here because the step above leaves at least the key at 0. With last at 16,
    // keys at 0 and 5 get one more at 16, while a track that already reaches 16 or beyond stays as
    // it is. If last is 0, no second key is made.
    if (track->rotationKeys.back().time < last) {
        track->InsertKey(pose, last);
    }
    // Position keys are added only to the center joint, and only while it is the selected limb.
    if (limb.joint == JOINT_CENTER && currentLimb == &limbs[JOINT_CENTER]) {
        const float* p = standingRootPosition;
        if (track->positionKeys.empty() || track->positionKeys.front().time != 0.0f) {
            track->InsertPositionKey(p[0], p[1], p[2], p[3], 0.0f);
        }
        if (track->positionKeys.back().time < last) {
            track->InsertPositionKey(p[0], p[1], p[2], p[3], last);
        }
    }
    return track;
}

// Prepares the tracks of the selected joint and of the joints that move with it. The selected
// joint comes last: the earlier calls may append tracks and move the vector, so only the last
// pointer is sure to be valid when returned.
GestureTrack* KeyFramer::EnsureTracks() {
    if (!currentLimb) {
        return nullptr;
    }
    switch (currentLimb->joint) {
    case JOINT_DOS:
        FindOrAddTrack(limbs[JOINT_VENTRE]);
        break;
    case JOINT_TETE:
        FindOrAddTrack(limbs[JOINT_COU]);
        break;
    case JOINT_BASSIN:
        for (int joint : {JOINT_VENTRE, JOINT_DOS, JOINT_HANCHE_D, JOINT_HANCHE_G}) {
            FindOrAddTrack(limbs[joint]);
        }
        break;
    default:
        break;
    }
    GestureTrack* track = FindOrAddTrack(*currentLimb);
    // Extends a gesture that ends too early to the full grid; a longer one is not cut.
    if (track && editedSequence->end < keyCountLessOne) {
        editedSequence->length = editedSequence->end = editPlayer->end = keyCountLessOne;
    }
    return track;
}

// Rebuilds the mask from scratch, from the pending edit at the current position and the stored
// keys. Although it serves the display, it can change the gesture, since EnsureTracks may add
// tracks and keys when the joint has none.
void KeyFramer::RefreshKeyMarkers() {
    keyMask = 0;
    if (!currentLimb || !editedSequence) {
        ShowKeyMarkers();
        return;
    }
    if (currentLimb->dirty) {
        keyMask = KeyBit(currentKeyIndex);
    }
    GestureTrack* track = editedSequence->FindTrack(static_cast<int32_t>(currentLimb->node));
    if (!track) {
        track = EnsureTracks();
    }
    if (track) {
        for (const GestureKey& key : track->rotationKeys) {
            // Several keys can share one marker: times 2.6 and 3.4 both set bit 3.
            keyMask |= KeyBit(KeyPosition(key.time));
        }
        if (currentLimb->joint == JOINT_CENTER) {
            for (const GestureKey& key : track->positionKeys) {
                keyMask |= KeyBit(KeyPosition(key.time));
            }
        }
    }
    ShowKeyMarkers();
}

// Below 32 the mask answers, and it also counts keys that SetKey has marked but CommitKeys has not
// written yet. Beyond that only written keys count: position 40 takes times above 39.5 up to 40.5.
bool KeyFramer::HasKeyAt(unsigned keyIndex) {
    if (keyIndex < MASK_BITS) {
        return (keyMask & KeyBit(keyIndex)) != 0;
    }
    // Past the markers the track itself tells.
    const GestureTrack* track =
        currentLimb && editedSequence
            ? editedSequence->FindTrack(static_cast<int32_t>(currentLimb->node))
            : nullptr;
    const float lo = static_cast<float>(keyIndex) - KEY_HALF_WIDTH;
    const float hi = static_cast<float>(keyIndex) + KEY_HALF_WIDTH;
    for (const std::vector<GestureKey>* keys :
         {track ? &track->rotationKeys : nullptr, track ? &track->positionKeys : nullptr}) {
        // A null list, from a missing track, ends the loop before its first step.
        for (size_t i = 0; keys && i < keys->size(); ++i) {
            if (InKeyRange((*keys)[i].time, lo, hi)) {
                return true;
            }
        }
    }
    return false;
}

// Only marks the key; CommitKeys writes it later, with the pose the nodes have by then. A position
// that already has a key is left alone.
void KeyFramer::SetKey() {
    if (!currentLimb || HasKeyAt(currentKeyIndex)) {
        return;
    }
    modified = 1;
    currentLimb->dirty |= LIMB_DIRTY_ROTATION;
    if (currentLimb->joint == JOINT_CENTER) {
        currentLimb->dirty |= LIMB_DIRTY_POSITION;
    }
    // JOINT_VENTRE and JOINT_COU are keyed together with JOINT_DOS and JOINT_TETE, just as
    // ToggleKey erases them together.
    if (currentLimb->joint == JOINT_DOS) {
        limbs[JOINT_VENTRE].dirty |= LIMB_DIRTY_ROTATION;
    } else if (currentLimb->joint == JOINT_TETE) {
        limbs[JOINT_COU].dirty |= LIMB_DIRTY_ROTATION;
    }
    keyMask |= KeyBit(currentKeyIndex);
}

// Without a key at the current position this acts as SetKey. Otherwise it erases all keys within
// half a step, so at position 4 those after 3.5 up to 4.5, for the joint and its follower.
void KeyFramer::ToggleKey() {
    if (!currentLimb) {
        return;
    }
    if (!HasKeyAt(currentKeyIndex)) {
        SetKey();
        return;
    }
    const float lo = static_cast<float>(currentKeyIndex) - KEY_HALF_WIDTH;
    const float hi = static_cast<float>(currentKeyIndex) + KEY_HALF_WIDTH;
    const int follower = currentLimb->joint == JOINT_DOS    ? JOINT_VENTRE
                         : currentLimb->joint == JOINT_TETE ? JOINT_COU
                                                            : -1;
    if (follower >= 0 && editedSequence) {
        SkeletonLimb& limb = limbs[follower];
        if (GestureTrack* track = editedSequence->FindTrack(static_cast<int32_t>(limb.node))) {
            EraseKeysIn(track->rotationKeys, lo, hi);
        }
        limb.dirty = 0;
    }
    // A flag that stayed set would make the next CommitKeys write the erased key again.
    currentLimb->dirty = 0;
    if (GestureTrack* track =
            editedSequence ? editedSequence->FindTrack(static_cast<int32_t>(currentLimb->node))
                           : nullptr) {
        EraseKeysIn(track->rotationKeys, lo, hi);
        EraseKeysIn(track->positionKeys, lo, hi);
    }
    keyMask &= ~KeyBit(currentKeyIndex);
    modified = 1;
    // Poses the body from the remaining keys, so that it no longer shows the erased one.
    PoseAtTime(currentTime);
}

// Carries the current pose of the selected joint to another position and makes that position
// current. The new key is only flagged here; CommitKeys writes it later from the node.
void KeyFramer::CopyPoseToKey(unsigned keyIndex) {
    BodyNode* node = currentLimb ? LimbNode(*currentLimb) : nullptr;
    if (!node) {
        return;
    }
    // Saved in locals because PoseAtTime below overwrites the node with the pose of the target
    // position.
    const Vector3 position = node->position;
    const float positionW = node->positionW;
    const Quaternion rotation = node->rotation;
    // Runs while currentTime is still the old one, so pending edits land at the position where
    // they were made.
    CommitKeys();
    if (editedSequence) {
        currentKeyIndex = keyIndex;
        currentTime = static_cast<float>(keyIndex) + editedSequence->start;
        editPlayer->Stop();
        PoseAtTime(currentTime);
    }
    SkeletonLimb& limb = *currentLimb;
    // The root gets a position key only if it really moved, by more than 0.0001 from where the
    // gesture has it at the target position.
    if (limb.joint == JOINT_CENTER && (node->position - position).Length() > SAME_POSITION) {
        node->position = position;
        node->positionW = positionW;
        CopyNodePosition(*node, rootPosition);
        limb.dirty |= LIMB_DIRTY_POSITION;
    }
    // The rotation that the gesture itself gives at the target position; CompensatePelvis needs it
    // next to the new one.
    const Quaternion before = node->rotation;
    node->rotation = rotation;
    node->local.SetFromQuaternion(rotation);
    modified = 1;
    limb.dirty |= LIMB_DIRTY_ROTATION;
    keyMask |= KeyBit(keyIndex);
    if (limb.joint == JOINT_BASSIN) {
        CompensatePelvis(before, rotation);
    }
    const int follower = limb.joint == JOINT_DOS    ? JOINT_VENTRE
                         : limb.joint == JOINT_TETE ? JOINT_COU
                                                    : -1;
    if (follower >= 0) {
        if (BodyNode* followerNode = LimbNode(limbs[follower])) {
            followerNode->rotation = rotation;
            followerNode->local.SetFromQuaternion(rotation);
            limbs[follower].dirty |= LIMB_DIRTY_ROTATION;
        }
    }
    ReadBackHandle();
}

void KeyFramer::EditKey(uint32_t message, const KeyFramerReport& report) {
    switch (message) {
    case KEYFRAMER_MSG_SET_KEY:
        SetKey();
        break;
    case KEYFRAMER_MSG_TOGGLE_KEY:
        ToggleKey();
        break;
    case KEYFRAMER_MSG_COPY_KEY: {
        const int32_t index = ReportInt(report);
        // Negative indices are refused before the cast, which would turn them into huge positions.
        // Copying to the current position is skipped as well.
        if (index >= 0 && static_cast<unsigned>(index) != currentKeyIndex) {
            CopyPoseToKey(static_cast<unsigned>(index));
        }
        break;
    }
    default:
        break;
    }
}
