// The controller with which the user poses the avatar, records gestures and keeps them in 12
// slots; outside editing the digit keys play the slots on the avatar. Slot n is player n of the
// keyframer's own gesture bank.
#pragma once

#include "anim/Skeleton.h"
#include "core/scene/SceneController.h"

#include <cstdint>
#include <memory>
#include <string>

class BodyInstance;
class GestureBank;
class GesturePlayer;
class GestureSequence;
class GestureTrack;
class JointNameMap;
class KeyFramerMenu;
class QRN_File;
class TulkaManager;
class World;
struct BodyNode;
struct WidgetReport;
using KeyFramerReport = WidgetReport;

constexpr const char* KEYFRAMER_NAME = "AniOrv";
constexpr const char* KEYFRAMER_SECTION = "KeyFramer";
constexpr const char* KEYFRAMER_MENU_LAYER = "Menu Custom";
constexpr const char* KEYFRAMER_SLOT_WINDOW_LAYER = "Menu Tulka";
constexpr int KEYFRAMER_SLOTS = 12;
constexpr int KEYFRAMER_JOINTS = 18;
constexpr int KEYFRAMER_JOINT_NAMES = 128;

// Messages the keyframer receives; p1 is a KeyFramerReport unless said otherwise.
constexpr uint32_t KEYFRAMER_MSG_MENU_OPENED = 0xC0DE; // id: the window, type: its kind
constexpr uint32_t KEYFRAMER_MSG_PLAYER_STOPPED = 0xA1EA1E; // p1: the player
constexpr uint32_t KEYFRAMER_MSG_SLOT_ENTRY = 0xBABA1000; // id: 0xBABA1000 + slot
constexpr uint32_t KEYFRAMER_MSG_JOINT_MARKER = 0xBABA2000;
constexpr uint32_t KEYFRAMER_MSG_SPEED = 0xBABA4000;
constexpr uint32_t KEYFRAMER_MSG_PUPPET = 0xBABA7000; // cookie of the puppets
constexpr uint32_t KEYFRAMER_MSG_TIME_BAR = 0xBABAA000;
constexpr uint32_t KEYFRAMER_MSG_SET_KEY = 0xBABAD100;
constexpr uint32_t KEYFRAMER_MSG_TOGGLE_KEY = 0xBABAD200;
constexpr uint32_t KEYFRAMER_MSG_COPY_KEY = 0xBABAD300;
constexpr uint32_t KEYFRAMER_MSG_HANDLE = 0xBABAE000;
constexpr uint32_t KEYFRAMER_MSG_DRAG_START = 0xBABAE100;
constexpr uint32_t KEYFRAMER_MSG_ROLLER = 0xBABAE200;
constexpr uint32_t KEYFRAMER_MSG_BUTTON = 0xBABAF000;
constexpr uint32_t KEYFRAMER_MSG_LOAD_ANSWER = 0xBABA8001; // p1: the chosen path
constexpr uint32_t KEYFRAMER_MSG_SAVE_ANSWER = 0xBABA9001; // p1: the chosen path
constexpr uint32_t KEYFRAMER_WINDOW_KIND_MENU = 6;

// The puppet's buttons.
constexpr int KEYFRAMER_BUTTON_SAVE = 1;
constexpr int KEYFRAMER_BUTTON_LOAD = 2;
constexpr int KEYFRAMER_BUTTON_NEW = 3;
constexpr int KEYFRAMER_BUTTON_RESTORE = 4;
constexpr int KEYFRAMER_BUTTON_PLAY = 5;
constexpr int KEYFRAMER_BUTTON_LOOP = 6;

constexpr int KEYFRAMER_CAPTURE_FRAMES = 9999; // a recorded playback's frame capture
constexpr float KEYFRAMER_STANDING_TIME = 1000.0f; // past the stand-up gesture's end
constexpr float KEYFRAMER_GROUND_LEVEL = 1.0f; // a lowest point below this is lifted to 0
constexpr unsigned KEYFRAMER_ALT_FLAG = 1u << 13; // the key flags' context bit

class KeyFramer : public SceneController {
  public:
    // Null without root or world, or when the key mesh or the menu cannot be found.
    static KeyFramer* Create(SceneRoot* root, World* world, QRN_File* scene);
    ~KeyFramer() override;

    int Update(uint32_t now) override;
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;

    void BindAvatar(BodyInstance* body);
    // A press on the avatar while editing selects the joint at or above the picked node.
    void RotatePickedJoint(uint32_t nodeIndex, const Vector3& point);
    // Turns the handle into rotations by the current joint's mode.
    void SolvePose();
    // A drag step on the avatar while editing: past one unit in all, the body moves with it.
    void DragPickedLimb(BodyNode* node, const Vector3& delta);
    void SelectLimb(int joint);
    const SkeletonLimb* CurrentLimb() const { return currentLimb; }
    const SkeletonLimb& Limb(int joint) const { return limbs[joint]; }
    // The joint at or above node index, or -1.
    int JointOfNode(uint32_t nodeIndex) const;
    void UpdateDerivedJoints();
    // The current joint's pose as handle values, shown on the puppet: the puppet follows the
    // pose as gestures play and keys are copied.
    void ReadBackHandle();
    void NudgeHandle(unsigned key);
    float handleDirection[4] = {0.0f, 0.0f, 1.0f, 0.0f}; // unit, in the trackball's frame
    float rollerVector[4] = {1.0f, 0.0f, 0.0f, 0.0f}; // (cos, sin) of the roller's angle
    void Reset(BodyInstance* body);
    void ApplyPose();
    // The bank's weight curves drive the manager's presets during playback.
    void SetPresetManager(TulkaManager* manager);

    void PlaySlot(unsigned slot);

    // The edited gesture and the slots (the keys of the current joint at the current key
    // position, committed into the edited gesture before every change of time, slot,
    // selection or playback).
    void ResetEditor();
    void LoadSlotIntoEditor(GesturePlayer* slot);
    void SetTime(float keyIndex);
    void PoseAtTime(float time);
    void CommitKeys();
    void RefreshKeyMarkers();
    void SetKey();
    void ToggleKey();
    void CopyPoseToKey(unsigned keyIndex);
    void LiftAboveGround();
    void CommitToSlot(GesturePlayer* slot);
    void StoreInSlot(unsigned slot);
    void SaveGestureDialog();
    void LoadGestureDialog();
    void SaveGesture(const char* path);
    void LoadGesture(const char* path);
    void LoadGestureFiles();
    // The "GESTURES" and "GESTURES_USE" sections of an avatar document.
    void ReadGestures(QRN_File* file);
    // Every slot without a file name and without its gesture, before new ones are read.
    void ClearSlots();
    void ReadGesturesSection(QRN_File* file) { ReadGestures(file); }
    void BuildJointNameTable();
    GestureSequence* EditedSequence() const { return editedSequence.get(); }
    uint32_t KeyMask() const { return keyMask; }
    unsigned CurrentKeyIndex() const { return currentKeyIndex; }
    float CurrentTime() const { return currentTime; }
    bool IsModified() const { return modified != 0; }
    const std::string& JointName(int i) const { return jointNames[i]; }
    int32_t JointIndex(int i) const { return jointIndices[i]; }
    // Starts or stops the edited gesture; its playing state.
    bool Preview();
    // Player n when it has a sequence that ends after 0, else null; rewritten by each call.
    GesturePlayer* const* GestureSlots();
    std::string FormatSlotLabel(unsigned slot) const;
    void RelabelAllSlots();
    void RelabelCurrentSlot();

    GestureBank* Bank() const { return bank.get(); }
    // The own-name to H-Anim map the exporter names joints and gesture tracks with.
    const JointNameMap* JointNames() const { return jointNameMap.get(); }
    GesturePlayer* EditPlayer() const { return editPlayer.get(); }
    bool IsEditing() const { return editing != 0; }
    bool IsBound() const { return bound != 0; }
    unsigned CurrentSlot() const { return currentSlot; }
    BodyInstance* KeyMesh() const { return keyMeshInstance; }

    uint8_t keysEnabled = 1; // the builder's head-only mode turns the digit keys off
    uint8_t recordNext = 0; // the next slot playback or preview also captures frames
    std::string slotFileNames[KEYFRAMER_SLOTS];

    // Settings of the "KeyFramer" section.
    std::string menuWindowName = "KEYFRAMER";
    std::string keyMeshName = "systeme\\brozer\\Key";
    float keyMeshScale = 0.06f;
    float ballSize = 700.0f;
    std::string idleName;
    std::string standUpName;
    std::string slotFolder = "Anims";
    std::string gestLabel = "Gest";
    std::string loadLabel = "Load";
    std::string saveLabel = "Save";
    std::string speedLabel = "Speed";
    float keyCountLessOne = 7.0f;

  private:
    friend class VrmlGestureImporter; // fills the slots from an exported world
    explicit KeyFramer(SceneRoot* root);

    void ReadSettings(QRN_File* scene);
    bool LoadKeyMesh();
    // The menu layer and its window named windowName; false when either is missing.
    bool FindMenu(const std::string& windowName);
    bool BuildMenu(const std::string& windowName);
    void AddSlotEntry(KeyFramerMenu& layer, unsigned slot, const std::string& label);
    struct KeyFramerSliderRange SpeedRange(float value) const;
    void RefreshSpeedSlider();
    void PlaceSelector();
    void SetPuppetButton(int button, bool on);
    void SetPuppetTime(float value);
    int OnButton(int button);
    int OnSlotEntry(uint32_t entryId);
    void StoreCurrentSlot() { StoreInSlot(currentSlot); }
    // The stand-up gesture's last pose, then the edited gesture at the current time.
    void EvaluateEditedPose();
    // Lifts the body when its lowest point is below level, so that it rests at 0.
    void GroundClamp(float level = KEYFRAMER_GROUND_LEVEL);
    void FindSoftMembers(BodyInstance* newBody);
    void BuildSkeleton(BodyInstance* newBody);
    void InitLimb(int joint, BodyInstance* newBody);
    void RecomputeAlignment(SkeletonLimb& limb);
    void RecomputeAllAlignments();
    // The limb's body node; null when the body lacks its member.
    BodyNode* LimbNode(const SkeletonLimb& limb) const;
    SkeletonLimb* ParentLimb(const SkeletonLimb& limb);
    void SolveBall(SkeletonLimb& limb);
    void SolveHinge(SkeletonLimb& limb);
    void SolvePelvis(SkeletonLimb& limb);
    void SolveSpinePair(SkeletonLimb& limb);
    void SolveEnd(SkeletonLimb& limb);
    void SolveWholeBody(SkeletonLimb& limb);
    BodyNode* RootNode() const;
    static void CopyNodePosition(const BodyNode& node, float out[4]);
    GesturePlayer* SlotPlayer(unsigned slot) const;

    // The edited gesture: its keys, commits into the slots, gesture files and their dialogs.
    void EditKey(uint32_t message, const KeyFramerReport& report);
    GestureTrack* FindOrAddTrack(const SkeletonLimb& limb);
    GestureTrack* AppendTrack(uint32_t joint);
    GestureTrack* EnsureTracks();
    bool HasKeyAt(unsigned keyIndex);
    void ShowKeyMarkers();
    void CompensatePelvis(const Quaternion& before, const Quaternion& after);
    // The body's lowest point above the frame it hangs from, with the world matrices updated;
    // false when it cannot be measured.
    bool LowestPoint(float& lowest);
    // True when the body has every member the skeleton needs and fits the joint-name table;
    // otherwise the user is told why.
    bool AcceptsBody(BodyInstance* newBody);
    void SetEditPlayerFrom(const GesturePlayer* source);
    void CopyReducedTrack(GestureSequence& into, const GestureTrack& source);
    bool IsSoftMember(uint32_t node) const;
    std::string DialogTitle(const std::string& label) const;
    // data folder + slot folder + "\" + the "Gest" label and the slot's number.
    std::string DefaultSlotFileName(unsigned slot) const;
    // A slot's gesture longer than the key count is brought down to it.
    void FitToKeyCount(GesturePlayer& player);

    World* world = nullptr;
    GesturePlayer* idlePlayer = nullptr;
    GesturePlayer* standUpPlayer = nullptr;
    GesturePlayer* queuedPlayer = nullptr;
    std::unique_ptr<JointNameMap> jointNameMap;
    std::unique_ptr<GestureBank> bank;
    uint32_t menuWindowId = 0;
    KeyFramerMenu* menuLayer = nullptr;
    uint32_t currentEntryId = 0; // 0: none
    uint32_t currentPuppetId = 0; // 0: none
    uint8_t editing = 0;
    uint8_t bound = 0;
    unsigned currentSlot = 0;
    uint8_t playButtonState = 0;
    float standingRootPosition[4] = {};
    float rootPosition[4] = {};
    float dragRootPosition[4] = {};
    float pelvisPosition[4] = {};
    SkeletonLimb limbs[SKELETON_LIMB_RECORDS];
    SkeletonLimb* currentLimb = nullptr;
    BodyNode* currentNode = nullptr;
    int32_t nodeToLimb[SKELETON_NODE_MAP_SIZE];
    int softMemberCount = 0;
    BodyNode* softMembers[SKELETON_MAX_SOFT_MEMBERS] = {};
    BodyNode* softParents[SKELETON_MAX_SOFT_MEMBERS] = {};
    BodyNode* pubis = nullptr;
    BodyNode* leftThigh = nullptr;
    BodyNode* rightThigh = nullptr;
    float dragAccumulator[3] = {};
    BodyInstance* body = nullptr;
    BodyInstance* keyMeshInstance = nullptr;
    uint8_t modified = 0;
    uint32_t keyMask = 0;
    unsigned currentKeyIndex = 0;
    float currentTime = 0.0f;
    std::unique_ptr<GesturePlayer> editPlayer;
    std::unique_ptr<GestureSequence> editedSequence;
    GesturePlayer* slotsForExport[KEYFRAMER_SLOTS] = {};
    uint32_t editedTrackRoom = 0; // one track per node of the bound body
    int slotCounter = 0; // the "GESTURES" reader's slot
    // The node names of the body bound last, and where each one is in the body bound now.
    std::string jointNames[KEYFRAMER_JOINT_NAMES];
    int32_t jointIndices[KEYFRAMER_JOINT_NAMES] = {};
};
