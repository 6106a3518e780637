// The 12 gesture slots: committing the edited gesture into one (lifted above the ground, its
// keys thinned out, the soft members given their own tracks), the slot gesture files and their
// dialogs, the "GESTURES" sections of an avatar document, and the joint-name table with which
// the slots follow a new body.
#include "anim/KeyFramer.h"

#include "anim/KeyFramerMenu.h"
#include "app/EditorApp.h"
#include "app/gui/DialBox.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GestureFile.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/World.h"
#include "platform/os/Clock.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

// The in-scene dialog box of the keyframer's scene.
class DialBoxDialogs : public KeyFramerDialogs {
  public:
    bool AskFile(const std::string& title, const std::string& proposed,
                 SceneController* requester, uint32_t ok, uint32_t cancel) override {
        DialBox* box = Box(requester);
        return box && box->AskFile(title.c_str(), proposed.c_str(), requester, ok, cancel);
    }
    bool ShowFileBrowser(const std::string& title, const std::string& folder,
                         const std::string& pattern, SceneController* requester, uint32_t ok,
                         uint32_t cancel) override {
        DialBox* box = Box(requester);
        return box && box->ShowFileBrowser(title.c_str(), folder.c_str(), pattern.c_str(),
                                           requester, ok, cancel);
    }
    // This call carries no requester, so the question appears in the scene the last file request
    // came from. Before any such request root is null.
    bool AskQuestion(const std::string& title, const std::string& text) override {
        DialBox* box = FindDialBox(root);
        return box && box->AskQuestion(title.c_str(), text.c_str(), nullptr, 0, 0, 0);
    }

  private:
    // Remembers the requester's scene for later questions; a null requester keeps the one already
    // known.
    DialBox* Box(SceneController* requester) {
        root = requester ? requester->owner : root;
        return FindDialBox(root);
    }
    SceneRoot* root = nullptr; // the scene of the last request
};

DialBoxDialogs inSceneDialogs;
KeyFramerDialogs* dialogBox = &inSceneDialogs;

constexpr float ROTATION_TOLERANCE = 0.99999f;
constexpr float POSITION_TOLERANCE = 0.5f;
constexpr float DOCUMENT_DEFAULT_SPEED = 0.02f; // a speed field of 0
constexpr uint32_t SAVE_CANCEL = 0xBABA9002;
constexpr uint32_t LOAD_CANCEL = 0xBABA8002;
constexpr const char* NO_GESTURE = "_none_";

// The busy form of the cursor around file work, when the editor runs.
class BusyBracket {
  public:
    // begun records that the busy state was really entered, so the destructor ends it only then
    // and the two calls stay paired. Without a CEditorApp both do nothing.
    BusyBracket() {
        if (auto* app = dynamic_cast<CEditorApp*>(AfxGetApp())) {
            app->core.BeginBusy(true);
            begun = true;
        }
    }
    ~BusyBracket() {
        if (begun) {
            if (auto* app = dynamic_cast<CEditorApp*>(AfxGetApp())) {
                app->core.EndBusy();
            }
        }
    }
    BusyBracket(const BusyBracket&) = delete;
    BusyBracket& operator=(const BusyBracket&) = delete;

  private:
    bool begun = false;
};

bool SameText(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// The slot a title extension "G1".."G12" names (0..11), or -1 for any other extension.
int SlotOfExtension(const std::string& extension) {
    // The capital G is required and one or two digits must follow: "G12" gives 11, while "G0",
    // "G13", "g1" and "Grin" give -1.
    if (extension.size() < 2 || extension.size() > 3 || extension[0] != 'G') {
        return -1;
    }
    for (size_t i = 1; i < extension.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(extension[i]))) {
            return -1;
        }
    }
    const int n = std::atoi(extension.c_str() + 1);
    return n >= 1 && n <= KEYFRAMER_SLOTS ? n - 1 : -1;
}

// Half of the inverse of a rotation: the turn of a soft member under a turned parent.
GestureKey HalfInverse(const GestureKey& key) {
    // Works on a key as UpdateDerivedJoints does on a node, and keeps the key's time. A half turn
    // about y, (0, 1, 0, 0), becomes (0, -1, 0, 1) and normalizes to (0, -0.707, 0, 0.707), a
    // quarter turn back.
    GestureKey half = {key.time, -key.x, -key.y, -key.z, key.w + 1.0f};
    const float squared = half.x * half.x + half.y * half.y + half.z * half.z + half.w * half.w;
    // The sum is zero for a key of (0, 0, 0, -1), which is no turn at all, so the identity is the
    // right half of it.
    if (squared == 0.0f) {
        return {key.time, 0.0f, 0.0f, 0.0f, 1.0f};
    }
    const float inverse = 1.0f / std::sqrt(squared);
    half.x *= inverse;
    half.y *= inverse;
    half.z *= inverse;
    half.w *= inverse;
    return half;
}

} // namespace

// Null brings back the in-scene dialogs, so GetKeyFramerDialogs does not return null. Only the
// pointer is kept: the caller's object must live as long as it is set.
void SetKeyFramerDialogs(KeyFramerDialogs* dialogs) {
    dialogBox = dialogs ? dialogs : &inSceneDialogs;
}

KeyFramerDialogs* GetKeyFramerDialogs() {
    return dialogBox;
}

// Poses the avatar at every whole key time, notes the deepest point below the ground, then raises
// all of the root's position keys by that one amount, so the movement keeps its shape. With a
// deepest point of -12 every key gains 12 in y. A gesture that stays above the ground is not
// lowered, as lowest starts at 0.
void KeyFramer::LiftAboveGround() {
    if (!bound || !body || editPlayer->end == 0.0f || !editedSequence) {
        return;
    }
    const SkeletonLimb& rootLimb = limbs[JOINT_CENTER];
    if (!LimbNode(rootLimb)) {
        return;
    }
    // The lift is stored in the root's position keys, so the root needs a track even when the
    // gesture never moved it.
    if (!editedSequence->FindTrack(static_cast<int32_t>(rootLimb.node))) {
        AppendTrack(rootLimb.node);
    }
    float lowest = 0.0f;
    for (float t = 0.0f; t <= keyCountLessOne; t += 1.0f) {
        PoseAtTime(t);
        float point = 0.0f;
        if (LowestPoint(point) && point < lowest) {
            lowest = point;
        }
    }
    GestureTrack* track = editedSequence->FindTrack(static_cast<int32_t>(rootLimb.node));
    if (lowest < 0.0f && track) {
        // There has to be a key at time 0 to raise. Without one, a gesture with no position keys
        // could not be lifted at all, so the standing position is put there first.
        if (track->positionKeys.empty() || track->positionKeys.front().time > 0.0f) {
            const float* p = standingRootPosition;
            track->InsertPositionKey(p[0], p[1], p[2], p[3], 0.0f);
        }
        for (GestureKey& key : track->positionKeys) {
            key.y -= lowest;
        }
        modified = 1;
    }
    // The measuring loop leaves the avatar in its last key's pose; this brings back the time being
    // edited.
    PoseAtTime(currentTime);
}

// Builds a new sequence from the edited one and puts it in the slot in place of the old.
// LiftAboveGround runs before the test because it may set modified: a gesture that only needed
// lifting is still committed. When nothing changed and the slot is not pending, the slot is left
// untouched.
void KeyFramer::CommitToSlot(GesturePlayer* slot) {
    LiftAboveGround();
    if (!slot || (!modified && !slot->pending)) {
        return;
    }
    slot->pending = 0;
    slot->body = body;
    if (slot->IsPlaying()) {
        slot->Stop();
    }
    for (SkeletonLimb& limb : limbs) {
        limb.dirty = 0;
    }
    auto* committed = new GestureSequence();
    // The curves are swapped out before RemoveSequence, after which the old sequence must not be
    // used.
    if (GestureSequence* old = slot->sequence) {
        // The weight curves stay with the slot's gesture.
        committed->curves.swap(old->curves);
        committed->curveStamp = old->curveStamp;
        bank->RemoveSequence(old);
    }
    const GestureSequence& edited = *editedSequence;
    committed->name = edited.name;
    committed->soundMarkers = edited.soundMarkers;
    committed->length = edited.length;
    committed->start = edited.start;
    committed->end = edited.end;
    const uint32_t nodeCount = body ? body->nodeCount : 0;
    for (const GestureTrack& track : edited.tracks) {
        // Tracks for joints beyond the body's nodes are dropped here. BuildJointNameTable gives
        // such indices to joints the present body lacks. Without a body the count is 0 and no
        // track is kept.
        if (track.joint < 0 || static_cast<uint32_t>(track.joint) >= nodeCount) {
            continue;
        }
        const uint32_t node = static_cast<uint32_t>(track.joint);
        // Soft members get tracks worked out from their parent's just below; copying an edited one
        // as well would give the joint two tracks.
        if (IsSoftMember(node)) {
            continue;
        }
        CopyReducedTrack(*committed, track);
        // Every soft member is compared, since one parent may carry several.
        for (int m = 0; m < softMemberCount; ++m) {
            if (softParents[m]->index != node) {
                continue;
            }
            GestureTrack soft;
            soft.joint = static_cast<int32_t>(softMembers[m]->index);
            // Taken from the full edited keys rather than the reduced copy, so the soft track is
            // thinned by its own error and does not inherit the parent's.
            for (const GestureKey& key : track.rotationKeys) {
                soft.rotationKeys.push_back(HalfInverse(key));
            }
            ReduceRotationKeys(soft, ROTATION_TOLERANCE);
            ReducePositionKeys(soft, POSITION_TOLERANCE);
            committed->tracks.push_back(std::move(soft));
        }
    }
    // The first argument is null because the old sequence, if there was one, has already been
    // removed above.
    bank->ReplaceSequence(nullptr, committed, false);
    // The slot takes over how the edited gesture plays (loop, speed, end) but starts stopped at
    // time 0.
    slot->playing = 0;
    slot->loop = editPlayer->loop;
    slot->speed = editPlayer->speed;
    slot->end = editPlayer->end;
    slot->moveEnabled = 0;
    slot->lastTick = 0;
    slot->time = 0.0f;
    slot->sequence = committed;
    slot->body = body;
    modified = 0;
}

void KeyFramer::StoreInSlot(unsigned slot) {
    if (slot >= KEYFRAMER_SLOTS) {
        return;
    }
    // Unsaved changes to the current limb are keyed first, and modified is set because
    // CommitToSlot would otherwise return without storing them.
    if (currentLimb && currentLimb->dirty) {
        CommitKeys();
        modified = 1;
    }
    CommitToSlot(SlotPlayer(slot));
}

std::string KeyFramer::DialogTitle(const std::string& label) const {
    return label + "  " + gestLabel;
}

// File names count from 1: slot 0 ends in "1". No extension is added here; SaveGestureDialog puts
// it on.
std::string KeyFramer::DefaultSlotFileName(unsigned slot) const {
    const std::string folder = world ? world->dataFolder : std::string();
    return folder + slotFolder + "\\" + gestLabel + std::to_string(slot + 1);
}

void KeyFramer::SaveGestureDialog() {
    KeyFramerDialogs* dialogs = GetKeyFramerDialogs();
    if (!dialogs || currentSlot >= KEYFRAMER_SLOTS) {
        return;
    }
    // A slot no document named yet is proposed under its default name.
    const std::string& named = slotFileNames[currentSlot];
    const std::string proposed = named.empty() ? DefaultSlotFileName(currentSlot) : named;
    dialogs->AskFile(DialogTitle(saveLabel), ReplacePathExtension(proposed, GESTURE_FILE_EXTENSION),
                     this, KEYFRAMER_MSG_SAVE_ANSWER, SAVE_CANCEL);
}

void KeyFramer::SaveGesture(const char* path) {
    if (!path || !*path || currentSlot >= KEYFRAMER_SLOTS) {
        return;
    }
    // The inner block ends the busy cursor before the failure message is shown, so the question
    // does not appear under it.
    bool written = false;
    {
        BusyBracket busy;
        const std::string file = ReplacePathExtension(path, GESTURE_FILE_EXTENSION);
        // The file is written from the slot, not from the editor, so the edited gesture must be
        // committed before Write.
        StoreCurrentSlot();
        GesturePlayer* slot = SlotPlayer(currentSlot);
        written = slot && GestureFile::Write(*slot, file, true);
        slotFileNames[currentSlot] = file;
        RelabelCurrentSlot();
    }
    if (!written) {
        if (KeyFramerDialogs* dialogs = GetKeyFramerDialogs()) {
            dialogs->AskQuestion(DialogTitle(saveLabel), "Impossible");
        }
    }
}

void KeyFramer::LoadGestureDialog() {
    KeyFramerDialogs* dialogs = GetKeyFramerDialogs();
    if (!dialogs) {
        return;
    }
    // Browsing starts where the slot's present file lies, or in the default gesture folder when
    // the slot's name has no directory.
    std::string folder = GetPathDirectory(slotFileNames[currentSlot]);
    if (!folder.empty()) {
        folder.pop_back(); // the browser takes the folder without its last '\'
    } else if (world) {
        folder = world->dataFolder + slotFolder;
    }
    dialogs->ShowFileBrowser(DialogTitle(loadLabel), folder, "*.Orx", this,
                             KEYFRAMER_MSG_LOAD_ANSWER, LOAD_CANCEL);
}

// Shortens only. With keyCountLessOne at 30, a gesture ending at 45 is retimed to 30, and one
// ending at 20 keeps its length.
void KeyFramer::FitToKeyCount(GesturePlayer& player) {
    if (player.sequence && player.end > keyCountLessOne) {
        player.sequence->Retime(&player, keyCountLessOne);
    }
}

void KeyFramer::LoadGesture(const char* path) {
    GesturePlayer* slot = SlotPlayer(currentSlot);
    if (!path || !*path || !slot) {
        return;
    }
    bool loaded = false;
    {
        BusyBracket busy;
        const std::string file = ReplacePathExtension(path, GESTURE_FILE_EXTENSION);
        // The file is read before the slot lets go of its gesture: a file that cannot be read
        // leaves the slot as it was.
        GestureSequence* old = slot->sequence;
        BodyInstance* oldBody = slot->body;
        // The reader is handed the slot itself, so the slot's body is set beforehand and put back
        // if reading fails. With no avatar bound nothing is read and the load counts as failed.
        slot->body = bound ? body : nullptr;
        GestureSequence* read = slot->body ? GestureFile::Read(*slot, file) : nullptr;
        if (!read) {
            slot->body = oldBody;
        } else {
            loaded = true;
            // The slot lets go of the old sequence before the bank removes it, so it does not
            // point at a removed one in between.
            slot->sequence = nullptr;
            if (old) {
                bank->RemoveSequence(old);
            }
            slot->sequence = read;
            bank->ReplaceSequence(nullptr, read, false);
            FitToKeyCount(*slot);
            // The name comes from the gesture in the file, not from the file chosen: reading
            // "a.Orx" that holds the gesture "walk" names the slot "walk.Orx" in the same folder.
            slotFileNames[currentSlot] = GetPathDirectory(file) + read->name + ".Orx";
            // The editor is filled before the time is reset, since currentTime is taken from the
            // start of editedSequence.
            LoadSlotIntoEditor(slot);
            CommitKeys();
            currentKeyIndex = 0;
            currentTime = editedSequence->start;
            editPlayer->Stop();
            PoseAtTime(currentTime);
            RefreshSpeedSlider();
            RefreshKeyMarkers();
            PlaceSelector();
            SetPuppetButton(KEYFRAMER_BUTTON_LOOP, editPlayer->IsLooping());
            RelabelCurrentSlot();
            // Without this flag CommitToSlot would take the loaded gesture for unchanged and skip
            // it.
            modified = 1;
        }
    }
    if (!loaded) {
        if (KeyFramerDialogs* dialogs = GetKeyFramerDialogs()) {
            dialogs->AskQuestion(DialogTitle(loadLabel), "Impossible");
        }
    }
}

// Empties each slot and reads its named file again for the bound avatar. A slot without a name
// only receives its default one; that file is not read. A file that fails to load leaves its slot
// without a new gesture but still named.
void KeyFramer::LoadGestureFiles() {
    if (!world) {
        return;
    }
    BodyInstance* bodyNow = bound ? body : nullptr;
    for (unsigned s = 0; s < KEYFRAMER_SLOTS; ++s) {
        GesturePlayer* player = SlotPlayer(s);
        player->body = bodyNow;
        bank->FreePlayerSlot(static_cast<int>(s));
        std::string& name = slotFileNames[s];
        if (name.empty()) {
            name = DefaultSlotFileName(s);
            continue;
        }
        player->body = bodyNow;
        // With no avatar the names are kept but no gesture is read.
        if (!bodyNow) {
            continue;
        }
        // Only a 3DS file goes through Load. Its slot is then renamed with the .Orx extension, so
        // a later save proposes an .Orx file and not the 3DS name.
        GestureSequence* read = SameText(GetPathExtension(name), "3DS")
                                    ? GestureFile::Load(*player, name)
                                    : GestureFile::Read(*player, name);
        if (!read) {
            continue;
        }
        // A gesture without tracks is held by its slot all the same.
        player->sequence = read;
        bank->ReplaceSequence(nullptr, read, false);
        name = GetPathDirectory(name) + read->name + ".Orx";
        FitToKeyCount(*player);
    }
    // The slots have just been emptied and refilled, so the editor has to take its gesture from
    // the current one again.
    LoadSlotIntoEditor(SlotPlayer(currentSlot));
}

void KeyFramer::ClearSlots() {
    for (unsigned s = 0; s < KEYFRAMER_SLOTS; ++s) {
        slotFileNames[s].clear();
        SlotPlayer(s)->body = bound ? body : nullptr;
        bank->FreePlayerSlot(static_cast<int>(s));
    }
}

// Each row of "GESTURES" holds a file name, a speed and a loop word, and they must be read in that
// order. The rows fill names and settings first; the files are loaded once all rows are in.
void KeyFramer::ReadGestures(QRN_File* file) {
    if (!world || !file || !file->SelectSection("GESTURES")) {
        return;
    }
    ClearSlots();
    slotCounter = 0;
    for (; !file->EndOfSection && !file->NoSection && slotCounter < KEYFRAMER_SLOTS;
         file->NextLine()) {
        std::string name;
        file->ReadString(name);
        if (name.empty()) {
            continue;
        }
        const std::string title = GetPathTitle(name);
        // "_none_" uses up a slot and leaves it without a file, whereas a row with an empty name
        // uses up none.
        if (SameText(title, NO_GESTURE)) {
            ++slotCounter;
            continue;
        }
        // NOTE: only G1..G12 name a slot; any other extension ("walk.Grin", ".G13", ".G0")
        // fills the next slot in order instead of one past the 12.
        const int named = SlotOfExtension(GetPathExtension(title));
        // A named slot moves the counter, and later rows go on from there: after "walk.G5" in slot
        // 4, a row with no slot of its own fills slot 5. A row naming G12 takes the counter to 12
        // and ends the reading.
        if (named >= 0) {
            slotCounter = named;
        }
        // A drive letter, seen as ':' in second place, marks a full path; any other name is taken
        // as relative to the data folder.
        slotFileNames[slotCounter] =
            name.size() > 1 && name[1] == ':' ? name : world->dataFolder + name;
        GesturePlayer* player = SlotPlayer(static_cast<unsigned>(slotCounter));
        const float speed = file->ReadFloat();
        player->speed = speed == 0.0f ? DOCUMENT_DEFAULT_SPEED : speed;
        std::string loop;
        file->ReadString(loop);
        player->SetLoop(SameText(loop, "loop"));
        ++slotCounter;
    }
    LoadGestureFiles();
    // The labels wait until after LoadGestureFiles, which may rename slots. Without a menu the
    // loop does not run.
    for (int s = KEYFRAMER_SLOTS - 1; s >= 0 && menuLayer; --s) {
        menuLayer->SetEntryLabel(KEYFRAMER_MSG_SLOT_ENTRY + static_cast<unsigned>(s),
                                 FormatSlotLabel(static_cast<unsigned>(s)));
    }
    if (!file->SelectSection("GESTURES_USE")) {
        return;
    }
    for (; !file->EndOfSection && !file->NoSection; file->NextLine()) {
        std::string key;
        file->ReadString(key);
        if (!SameText(key, "ONLOAD")) {
            continue;
        }
        // Slots count from 1 in the document: "ONLOAD 3" starts slot 2. Numbers outside 1 to 12
        // are passed over. This section is read last so that the gestures are loaded before one
        // starts.
        const int n = file->ReadInt();
        if (n >= 1 && n <= KEYFRAMER_SLOTS) {
            SlotPlayer(static_cast<unsigned>(n - 1))->Start(OsGetTickCount());
        }
    }
}

// Refuses a body the fixed tables cannot hold or whose skeleton would have gaps. Once it passes,
// each node InitLimb looks up is there. The first missing member ends the check, so just one is
// named.
bool KeyFramer::AcceptsBody(BodyInstance* newBody) {
    if (newBody->nodeCount > KEYFRAMER_JOINT_NAMES) {
        ShowWarningMessage(
            2, "The keyframer cannot pose this avatar:", "it has more than 128 members.");
        return false;
    }
    for (const SkeletonJointSpec& spec : SKELETON_JOINTS) {
        // boneEndNode is null for joints whose bone is a fixed vector, and those are skipped.
        for (const char* member : {spec.node, spec.boneEndNode}) {
            if (member && !newBody->FindNode(member)) {
                ShowWarningMessage(3, "The keyframer cannot pose this avatar:", "it has no member",
                                   member);
                return false;
            }
        }
    }
    return true;
}

// Renumbers the tracks of all slots when the body changes. index maps an old joint number to the
// new one through the joint's name. On a body of 40 nodes, a known name takes its node's index,
// and the first two names the body lacks take 40 and 41, so their tracks survive until a body that
// has them returns or a commit drops them.
void KeyFramer::BuildJointNameTable() {
    if (!body) {
        return;
    }
    const uint32_t count = body->nodeCount;
    int32_t index[KEYFRAMER_JOINT_NAMES];
    uint32_t next = count;
    int known = 0;
    // The first empty name ends the known part of the table.
    for (; known < KEYFRAMER_JOINT_NAMES && !jointNames[known].empty(); ++known) {
        const BodyNode* node = body->FindNode(jointNames[known].c_str());
        index[known] = node ? static_cast<int32_t>(node->index) : static_cast<int32_t>(next++);
    }
    // Entries past the known names map to themselves, so a track that uses one keeps its number.
    for (int i = known; i < KEYFRAMER_JOINT_NAMES; ++i) {
        index[i] = i;
    }
    // The whole old table is read before any place of it is written. Names the new body lacks
    // follow its own names; those that no longer fit are forgotten.
    std::string names[KEYFRAMER_JOINT_NAMES];
    for (int i = 0; i < known; ++i) {
        if (static_cast<uint32_t>(index[i]) >= count && index[i] < KEYFRAMER_JOINT_NAMES) {
            names[index[i]] = jointNames[i];
        }
    }
    for (uint32_t i = 0; i < count && i < KEYFRAMER_JOINT_NAMES; ++i) {
        const EngineNode* meshNode = body->nodes[i].meshNode;
        names[i] = meshNode ? meshNode->name : "";
    }
    for (int i = 0; i < KEYFRAMER_JOINT_NAMES; ++i) {
        jointNames[i].swap(names[i]);
        jointIndices[i] = index[i];
    }
    for (unsigned s = 0; s < KEYFRAMER_SLOTS; ++s) {
        GesturePlayer* player = SlotPlayer(s);
        // Two slots may share one sequence. It must go through the table once only: if 3 becomes
        // 5, a second pass would turn that 5 into whatever old joint 5 maps to.
        bool seen = false;
        for (unsigned earlier = 0; earlier < s && player->sequence; ++earlier) {
            seen = seen || SlotPlayer(earlier)->sequence == player->sequence;
        }
        if (player->sequence && !seen) {
            for (GestureTrack& track : player->sequence->tracks) {
                if (track.joint >= 0 && track.joint < KEYFRAMER_JOINT_NAMES) {
                    track.joint = index[track.joint];
                }
            }
        }
        // Every slot follows the new body, including those without a gesture.
        player->body = body;
    }
    // The editor is loaded again from the current slot so that it works with the new joint
    // numbers, and the avatar is then posed from it.
    LoadSlotIntoEditor(SlotPlayer(currentSlot));
    PoseAtTime(currentTime);
}
