/*
 * Builds a page of radio choices from three sections of the scene description and opens the avatar
 * files behind the chosen entries. Create reads the sections into the mode list, the option groups
 * and a file table indexed by mode, group and option. Activate then takes the focus, marks the
 * preset choices and opens their files. While the page runs, Update takes the picked part from the
 * 3D cursor and passes it to Click, which changes a selection or ends the page through Dismiss.
 * currentMode ties the steps together, since it decides which of an option's files is opened.
 */
#include "app/gui/Intro.h"

#include "app/EditorApp.h"
#include "app/SceneObjectList.h"
#include "app/gui/Kestrova.h"
#include "avatar/OrvMak.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/VirtualKeys.h"

#include <strings.h>

namespace {

int instances = 0;

constexpr const char* kPanelA = "Intro-A";
constexpr const char* kPanelB = "Intro-B";

// A null part is accepted, so a choice found in just one of the two panels can still be switched.
void SetPartHidden(BodyNode* part, bool hidden) {
    if (!part) {
        return;
    }
    part->flags = hidden ? part->flags | BODY_NODE_HIDDEN : part->flags & ~BODY_NODE_HIDDEN;
}

bool IsWord(const std::string& field, const char* word) {
    return ::strcasecmp(field.c_str(), word) == 0;
}

// The busy bracket of the running editor, with a redraw; nothing without one (tests).
class BusyBracket {
  public:
    // The cast yields null when there is no running CEditorApp; the destructor tests the same
    // pointer, so EndBusy is called exactly when BeginBusy was.
    BusyBracket() {
        if ((app = dynamic_cast<CEditorApp*>(AfxGetApp()))) {
            app->core.BeginBusy(true);
        }
    }
    ~BusyBracket() {
        if (app) {
            app->core.EndBusy();
        }
    }
    BusyBracket(const BusyBracket&) = delete;
    BusyBracket& operator=(const BusyBracket&) = delete;

  private:
    CEditorApp* app = nullptr;
};

} // namespace

Intro::Intro(SceneRoot* root, World* w) : SceneController(root), world(w) {
    name = INTRO_NAME;
    acceptsKeys = true;
    ++instances;
}

Intro::~Intro() {
    if (owner) {
        owner->RemoveFocus(this);
    }
    --instances;
}

int Intro::InstanceCount() { return instances; }

Intro* Intro::Create(SceneRoot* root, World* world, QRN_File* scene) {
    if (!root || !world || !scene) {
        return nullptr;
    }
    auto* intro = new Intro(root, world);
    if (!intro->ReadSections(scene)) {
        delete intro;
        return nullptr;
    }
    return intro;
}

SceneController* MakeIntro(SceneRoot* root, World* world, QRN_File* scene) {
    return Intro::Create(root, world, scene);
}

// Accepts the null that MakeIntro returns when the page could not be built.
void StartIntro(SceneController* intro, World*) {
    if (intro) {
        intro->Activate();
    }
}

// Looks the same part name up in both panels; a missing panel leaves that half of the choice null.
IntroChoice Intro::FindChoice(const std::string& partName) const {
    IntroChoice choice;
    choice.normal = panelA ? panelA->FindNode(partName.c_str()) : nullptr;
    choice.selected = panelB ? panelB->FindNode(partName.c_str()) : nullptr;
    return choice;
}

// A rejected name becomes an empty string, which Open ignores, so the choice stays selectable but
// opens nothing. An empty name is passed through without being counted as dropped.
std::string Intro::CheckedFile(const std::string& file, int& dropped) const {
    if (file.empty() || IsContainedRelativePath(file)) {
        return file;
    }
    ++dropped;
    return std::string();
}

bool Intro::ReadSections(QRN_File* scene) {
    // All three sections are probed before anything is read, so a missing one ends the attempt
    // before objects are loaded into the world.
    if (!scene->SelectSection("Intro-Objects") || !scene->SelectSection("Intro-modes") ||
        !scene->SelectSection("Intro-groups")) {
        return false;
    }
    ReadObjectList(world, scene, "Intro-Objects", true);
    world->ResetMissCount();
    panelA = world->FindObject(kPanelA);
    panelB = world->FindObject(kPanelB);
    world->Hide(panelA);
    world->Hide(panelB);
    int dropped = 0;
    // Modes come before groups because ReadGroups reads as many file names per option line as
    // there are modes.
    ReadModes(scene, dropped);
    ReadGroups(scene, dropped);
    if (dropped > 0) {
        ShowWarningMessage(2, "Intro: lines beyond the panel's choices, or naming files outside the data folder, were dropped:",
                           std::to_string(dropped));
    }
    return true;
}

bool Intro::ReadModes(QRN_File* scene, int& dropped) {
    scene->SelectSection("Intro-modes");
    std::string key, file;
    for (; !scene->EndOfSection; scene->NextLine()) {
        scene->ReadString(key);
        if (IsWord(key, "radio")) {
            // The file counts from 1: "radio 2" gives index 1. "radio 0" gives -1, which stays in
            // modes.selected so that Activate marks no mode, while currentMode is set to 0 after
            // the loop.
            currentMode = scene->ReadInt() - 1;
            modes.selected = currentMode;
            continue;
        }
        scene->ReadString(file);
        if (modeCount >= INTRO_MODES) {
            ++dropped;
            continue;
        }
        modes.choices[size_t(modeCount)] = FindChoice(key);
        modeFiles[size_t(modeCount)] = CheckedFile(file, dropped);
        modes.count = ++modeCount;
    }
    if (currentMode < 0 || currentMode >= INTRO_MODES) {
        currentMode = 0; // the files of a mode that does not exist are never read
    }
    return true;
}

bool Intro::ReadGroups(QRN_File* scene, int& dropped) {
    scene->SelectSection("Intro-groups");
    std::string key, file;
    for (; !scene->EndOfSection; scene->NextLine()) {
        scene->ReadString(key);
        if (IsWord(key, "radio")) {
            const int selection = scene->ReadInt() - 1;
            if (groupCount >= INTRO_GROUPS) {
                ++dropped;
                continue;
            }
            // Each "radio" line opens a new group, and the option lines after it belong to that
            // group. A preset of 0 or less is stored as -1, meaning no selection.
            groups[size_t(groupCount++)].selected = selection < 0 ? -1 : selection;
            continue;
        }
        if (IsWord(key, "dismiss")) {
            scene->ReadString(file);
            dismissPart = panelA ? panelA->FindNode(file.c_str()) : nullptr;
            continue;
        }
        // An option before the first "radio" line, or beyond its group's room, has no place.
        if (groupCount == 0 || groups[size_t(groupCount - 1)].count >= INTRO_CHOICES) {
            ++dropped;
            continue;
        }
        IntroRadio& group = groups[size_t(groupCount - 1)];
        const int k = group.count++;
        group.choices[size_t(k)] = FindChoice(key);
        // One file name per mode follows the option's part name. With two modes, the third option
        // of the second group fills optionFiles[0][1][2] and then optionFiles[1][1][2].
        for (int m = 0; m < modeCount; ++m) {
            scene->ReadString(file);
            optionFiles[size_t(m)][size_t(groupCount - 1)][size_t(k)] = CheckedFile(file, dropped);
        }
    }
    return true;
}

int Intro::SelectRadio(IntroRadio& list, int index) {
    if (index < 0) {
        return -1;
    }
    // Every choice is first put back to its normal look, so the previous selection needs no lookup
    // and at most one choice ends up marked.
    for (int i = 0; i < list.count; ++i) {
        SetPartHidden(list.choices[size_t(i)].selected, true);
        SetPartHidden(list.choices[size_t(i)].normal, false);
    }
    if (index < list.count) {
        SetPartHidden(list.choices[size_t(index)].selected, false);
        SetPartHidden(list.choices[size_t(index)].normal, true);
    }
    // An index at or past count is stored too, with no choice marked; OpenChoices checks the range
    // again before using it.
    list.selected = index;
    return index;
}

bool Intro::Activate() {
    if (owner) {
        owner->Broadcast(INTRO_MSG_SHOWN, 0, 0, true);
        if (SceneController* gui = owner->FindChild("Explo")) {
            gui->Deactivate();
        }
        owner->PushFocus(this);
    }
    // The presets are marked while the panels are still hidden, so the page appears with its
    // selections in place.
    if (modes.selected >= 0) {
        SelectRadio(modes, modes.selected);
    }
    for (int g = 0; g < groupCount; ++g) {
        if (groups[size_t(g)].selected >= 0) {
            SelectRadio(groups[size_t(g)], groups[size_t(g)].selected);
        }
    }
    world->Show(panelA);
    world->Show(panelB);
    Preload();
    SceneController::Activate();
    return false;
}

// The file is appended to dataFolder as it stands, with no separator added.
void Intro::Open(const std::string& file) const {
    if (file.empty() || !owner) {
        return;
    }
    if (auto* builder = dynamic_cast<OrvMak*>(owner->FindChild(ORVMAK_NAME))) {
        builder->OpenByExtension(world->dataFolder + file);
    }
}

void Intro::OpenChoices() const {
    Open(modeFiles[size_t(currentMode)]);
    // Runs from the highest group down: with three groups the order is 2, 1, 0, after the mode's
    // own file.
    for (int g = groupCount - 1; g >= 0; --g) {
        const int k = groups[size_t(g)].selected;
        // A group without a selection has no file to open.
        if (k >= 0 && k < groups[size_t(g)].count) {
            Open(optionFiles[size_t(currentMode)][size_t(g)][size_t(k)]);
        }
    }
}

void Intro::Preload() {
    OpenChoices();
}

int Intro::Update(uint32_t) {
    auto* cursor = owner ? dynamic_cast<Kestrova*>(owner->FindChild("Kestrova")) : nullptr;
    if (!cursor || !cursor->clickEvent[0]) {
        return 0;
    }
    const BodyInstance* object = cursor->takenPick.object;
    const BodyNode* part = nullptr;
    // The picked node index is checked against the object's node count before it is used; a pick
    // outside that range leaves part null.
    if (object && cursor->takenPick.node >= 0 &&
        uint32_t(cursor->takenPick.node) < object->nodeCount) {
        part = &object->nodes[cursor->takenPick.node];
    }
    Click(object, part);
    return 0;
}

void Intro::Click(const BodyInstance* object, const BodyNode* part) {
    const BodyNode* root = object ? object->RootNode() : nullptr;
    if (root == dismissPart) {
        Dismiss(); // also a click on nothing while no dismiss part is named
        return;
    }
    // Choices react in panelA alone. A selected choice is hidden there and shown in panelB, so
    // clicking its marked look does nothing.
    if (object != panelA || !part) {
        return;
    }
    if (part == dismissPart) {
        Dismiss();
        return;
    }
    // Lives until Click returns, so the busy state covers the opening of the files below.
    BusyBracket busy;
    int mode = -1;
    for (int i = 0; i < modes.count; ++i) {
        if (modes.choices[size_t(i)].normal == part) {
            mode = i; // the last matching choice wins
        }
    }
    if (mode >= 0) {
        // Each option has a different file per mode, so a mode change reopens the mode's file and
        // every group's selection, not just one file.
        currentMode = SelectRadio(modes, mode);
        OpenChoices();
        return;
    }
    for (int g = 0; g < groupCount; ++g) {
        IntroRadio& group = groups[size_t(g)];
        for (int k = 0; k < group.count; ++k) {
            if (group.choices[size_t(k)].normal == part) {
                SelectRadio(group, k);
                // Here only the clicked option's file is opened, in its version for the current
                // mode; the first match ends the search.
                Open(optionFiles[size_t(currentMode)][size_t(g)][size_t(k)]);
                return;
            }
        }
    }
}

// Undoes Activate: the panels go, "Explo" is activated again, the other controllers are told and
// the focus is given up. Without an owner only the hiding and the deactivation happen.
void Intro::Dismiss() {
    world->Hide(panelA);
    world->Hide(panelB);
    Deactivate();
    if (owner) {
        if (SceneController* gui = owner->FindChild("Explo")) {
            gui->Activate();
        }
        owner->Broadcast(INTRO_MSG_DISMISSED, 0, 0, true);
        owner->RemoveFocus(this);
    }
}

void Intro::OnKeyUp(unsigned vk, unsigned, unsigned) {
    if (vk == VK_RETURN) {
        Dismiss();
    }
}
