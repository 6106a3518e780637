// What the keyframer's widgets, the browser, its players and the keyboard tell it.
#include "anim/KeyFramer.h"

#include "anim/KeyFramerMenu.h"
#include "core/Vector3.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"

#include <cstring>

namespace {

constexpr unsigned KEY_SPACE = 32;
constexpr unsigned KEY_NUMPAD2 = 98;
constexpr unsigned KEY_NUMPAD4 = 100;
constexpr unsigned KEY_NUMPAD6 = 102;
constexpr unsigned KEY_NUMPAD7 = 103;
constexpr unsigned KEY_NUMPAD8 = 104;
constexpr unsigned KEY_NUMPAD9 = 105;
// Keeps the low four bits of an entry id. Adding the slot number to KEYFRAMER_MSG_SLOT_ENTRY can
// be undone this way only if that base has those bits clear.
constexpr uint32_t SLOT_MASK = 15;

// Joints moved only together with the one above them.
int SelectableJoint(int joint) {
    return joint == 8 ? 9 : joint == 10 ? 11 : joint;
}

} // namespace

// The meaning of p1 depends on the id: a report for most widget messages, a pair of words for an
// opened window, a string for the save and load answers. The report pointer may therefore be read
// only in the cases that really receive one.
int KeyFramer::OnMessage(uint32_t id, MsgParam p1, MsgParam) {
    const auto* report = reinterpret_cast<const KeyFramerReport*>(p1);
    switch (id) {
    case KEYFRAMER_MSG_MENU_OPENED: {
        // The browser's broadcast: p1 points at the opened window's {id, kind}, two 32-bit words.
        const auto* window = reinterpret_cast<const int32_t*>(p1);
        if (window && window[1] == int32_t(KEYFRAMER_WINDOW_KIND_MENU)) {
            // The keyframer's own window starts editing and stops the idle gesture, which would
            // otherwise move the body being posed. Another window of the same kind ends editing,
            // after the slot is stored.
            if (uint32_t(window[0]) == menuWindowId) {
                if (idlePlayer) {
                    idlePlayer->Stop();
                }
                editing = 1;
            } else if (editing) {
                StoreCurrentSlot();
                editing = 0;
            }
        }
        return 1;
    }
    case KEYFRAMER_MSG_HANDLE:
        if (report && ReportPointer(*report)) {
            std::memcpy(handleDirection, ReportPointer(*report), sizeof handleDirection);
            SolvePose();
        }
        return 1;
    case KEYFRAMER_MSG_ROLLER:
        if (report && ReportPointer(*report)) {
            std::memcpy(rollerVector, ReportPointer(*report), sizeof rollerVector);
            Vector3 axis(rollerVector[0], rollerVector[1], rollerVector[2]);
            // Only the first three components are normalized; the fourth keeps the value from the
            // report.
            axis.Normalize();
            rollerVector[0] = axis.x;
            rollerVector[1] = axis.y;
            rollerVector[2] = axis.z;
            SolvePose();
        }
        return 1;
    case KEYFRAMER_MSG_DRAG_START:
        std::memcpy(dragRootPosition, rootPosition, sizeof dragRootPosition);
        return 0;
    case KEYFRAMER_MSG_SPEED:
        if (report) {
            // Set on both players: the editor plays its own copy, so changing only one would give
            // preview and slot different speeds.
            editPlayer->SetSpeed(ReportFloat(*report));
            if (GesturePlayer* slot = SlotPlayer(currentSlot)) {
                slot->SetSpeed(ReportFloat(*report));
            }
        }
        return 1;
    case KEYFRAMER_MSG_TIME_BAR:
        // Must come before currentTime changes, otherwise pending edits would become keys at the
        // new time.
        CommitKeys();
        if (report && editPlayer->sequence) {
            const float index = ReportFloat(*report);
            // Unlike SetTime, the time keeps its fraction while the key position drops it: 2.7
            // with a start of 0 shows the pose at 2.7 but edits position 2.
            currentTime = index + editPlayer->sequence->start;
            currentKeyIndex = index > 0.0f ? static_cast<unsigned>(index) : 0;
            if (editPlayer->IsPlaying()) {
                editPlayer->Stop();
            }
            PoseAtTime(currentTime);
            RecomputeAllAlignments();
        }
        return 1;
    case KEYFRAMER_MSG_JOINT_MARKER:
        // The range is checked before the number is used as a joint. The selector and the markers
        // are refreshed after SelectLimb, because both depend on the selected limb.
        if (report && ReportInt(*report) >= 0 && ReportInt(*report) < KEYFRAMER_JOINTS) {
            SelectLimb(SelectableJoint(ReportInt(*report)));
            CommitKeys();
            PlaceSelector();
            RefreshKeyMarkers();
            RecomputeAllAlignments();
        }
        return 1;
    case KEYFRAMER_MSG_SLOT_ENTRY:
        return report ? OnSlotEntry(report->Id()) : 0;
    case KEYFRAMER_MSG_BUTTON:
        return report ? OnButton(ReportInt(*report)) : 0;
    case KEYFRAMER_MSG_SET_KEY:
    case KEYFRAMER_MSG_TOGGLE_KEY:
    case KEYFRAMER_MSG_COPY_KEY:
        if (report) {
            EditKey(id, *report);
        }
        RefreshKeyMarkers();
        SetPuppetTime(currentTime);
        return 0;
    case KEYFRAMER_MSG_PLAYER_STOPPED:
        // One gesture waits here until the running one has ended. For a recording the loop is
        // switched off, since a looping gesture would not come to an end by itself.
        if (queuedPlayer) {
            queuedPlayer->Play();
            if (recordNext) {
                queuedPlayer->SetLoop(false);
                queuedPlayer->CaptureFrames(KEYFRAMER_CAPTURE_FRAMES, nullptr);
            }
            queuedPlayer = nullptr;
        }
        // Cleared even when nothing was queued, so a request to record does not carry over to a
        // later gesture.
        recordNext = 0;
        return 0;
    case KEYFRAMER_MSG_SAVE_ANSWER:
        SaveGesture(reinterpret_cast<const char*>(p1));
        return 0;
    case KEYFRAMER_MSG_LOAD_ANSWER:
        LoadGesture(reinterpret_cast<const char*>(p1));
        return 0;
    default:
        return 0;
    }
}

// The old slot is stored first, while currentSlot still names it and the editor still holds its
// gesture. Then the ids are derived from the new slot, the gesture is loaded, and the widgets
// follow from the loaded state.
int KeyFramer::OnSlotEntry(uint32_t entryId) {
    StoreCurrentSlot();
    currentSlot = entryId & SLOT_MASK;
    menuLayer = FindKeyFramerMenu(owner, KEYFRAMER_MENU_LAYER);
    currentEntryId = KEYFRAMER_MSG_SLOT_ENTRY + currentSlot;
    const uint32_t puppetId = KEYFRAMER_MSG_PUPPET + currentSlot;
    // 0 stands for no puppet, when the menu layer is missing or the entry's window does not hold
    // one.
    currentPuppetId = menuLayer && menuLayer->HasPuppet(currentEntryId, puppetId) ? puppetId : 0;
    LoadSlotIntoEditor(SlotPlayer(currentSlot));
    RefreshSpeedSlider();
    RefreshKeyMarkers();
    SetPuppetButton(KEYFRAMER_BUTTON_PLAY, playButtonState != 0);
    SetPuppetButton(KEYFRAMER_BUTTON_LOOP, editPlayer->IsLooping());
    PlaceSelector();
    EvaluateEditedPose();
    return 0;
}

int KeyFramer::OnButton(int button) {
    switch (button) {
    case KEYFRAMER_BUTTON_SAVE:
        SaveGestureDialog();
        return 0;
    case KEYFRAMER_BUTTON_LOAD:
        LoadGestureDialog();
        return 0;
    case KEYFRAMER_BUTTON_NEW:
        // The edited gesture goes into the slot before ResetEditor deletes it.
        StoreInSlot(currentSlot);
        ResetEditor();
        if (standUpPlayer) {
            standUpPlayer->SetTime(KEYFRAMER_STANDING_TIME);
        }
        SetTime(0.0f);
        RefreshSpeedSlider();
        RefreshKeyMarkers();
        modified = 1;
        return 0;
    case KEYFRAMER_BUTTON_RESTORE:
        // Reloading drops the edits, along with the dirty flags. That is why SetTime below finds
        // nothing to commit, and modified stays 0.
        LoadSlotIntoEditor(SlotPlayer(currentSlot));
        modified = 0;
        SetTime(static_cast<float>(currentKeyIndex));
        RefreshSpeedSlider();
        RefreshKeyMarkers();
        RelabelCurrentSlot();
        return 0;
    case KEYFRAMER_BUTTON_PLAY:
        Preview();
        return 1;
    case KEYFRAMER_BUTTON_LOOP: {
        const bool loop = !editPlayer->IsLooping();
        editPlayer->SetLoop(loop);
        if (GesturePlayer* slot = SlotPlayer(currentSlot)) {
            slot->SetLoop(loop);
        }
        return 1;
    }
    default:
        return 0;
    }
}

void KeyFramer::OnKeyUp(unsigned vk, unsigned, unsigned flags) {
    if (!keysEnabled) {
        return;
    }
    if (vk >= '0' && vk <= '9') {
        // Follows the order of the keyboard row: '1' is slot 0, '9' is slot 8 and '0' is slot 9.
        const unsigned slot = vk == '0' ? 9 : vk - '1';
        recordNext = (flags & KEYFRAMER_ALT_FLAG) ? 1 : 0;
        if (!editing) {
            PlaySlot(slot);
            return;
        }
        if (KeyFramerMenu* slotWindows = FindKeyFramerMenu(owner, KEYFRAMER_SLOT_WINDOW_LAYER)) {
            slotWindows->OpenWindow(KEYFRAMER_MSG_SLOT_ENTRY + slot);
        }
        // Takes the same path as a click on the entry, so the slot is loaded into the editor
        // before Preview runs. The report lives on the stack, which is enough because OnMessage
        // reads it during the call and keeps no pointer to it.
        const KeyFramerReport report = MakeReport(KEYFRAMER_MSG_SLOT_ENTRY + slot);
        OnMessage(KEYFRAMER_MSG_SLOT_ENTRY, reinterpret_cast<MsgParam>(&report),
                  reinterpret_cast<MsgParam>(this));
        Preview();
        return;
    }
    if (vk == KEY_SPACE && !editing) {
        // Cleared before StopAll, since a player that reports its stop would otherwise make
        // KEYFRAMER_MSG_PLAYER_STOPPED start the queued gesture.
        queuedPlayer = nullptr;
        bank->StopAll();
        if (standUpPlayer) {
            standUpPlayer->SetLoop(false);
            standUpPlayer->Play();
        }
    }
}

// The numpad keys turn the handle only while editing; outside it they have no effect here.
void KeyFramer::OnKeyDown(unsigned vk, unsigned, unsigned) {
    if (!editing) {
        return;
    }
    switch (vk) {
    case KEY_NUMPAD2:
    case KEY_NUMPAD4:
    case KEY_NUMPAD6:
    case KEY_NUMPAD7:
    case KEY_NUMPAD8:
    case KEY_NUMPAD9:
        NudgeHandle(vk);
        break;
    default:
        break;
    }
}
