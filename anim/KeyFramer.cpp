// The keyframer's creation: its settings, the key mesh every puppet is cloned from, and the
// slot menu with one entry, puppet and speed slider per slot.
#include "anim/KeyFramer.h"

#include "anim/KeyFramerMenu.h"
#include "anim/vrml/JointNameMap.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GestureBank.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/GestureSequence.h"
#include "core/scene/World.h"

#include <cstdio>
#include <strings.h>

namespace {

// Builds a keyframer in a fixed order: construct, read the settings, find the menu, load the key
// mesh, fill the menu, activate. The settings come first because they name the menu window and the
// mesh. Widget ids are a message base plus the slot number, and the relabelling and slider code
// further down computes the same ids to reach those widgets again.
KeyFramerMenuFinder menuFinder = nullptr;

bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

constexpr float INITIAL_SPEED = 30.0f; // time units per second of a new slot's slider
constexpr float SPEED_RANGE_FACTOR = 1.5f; // the sliders reach 1.5 times the key count
constexpr size_t LABEL_WIDTH = 10;

} // namespace

// Affects later lookups only; a layer pointer that a keyframer has already stored is left as it
// is.
void SetKeyFramerMenuFinder(KeyFramerMenuFinder finder) {
    menuFinder = finder;
}

// A null root is answered here, so an installed finder is not called with one.
KeyFramerMenu* FindKeyFramerMenu(SceneRoot* root, const char* title) {
    if (!root) {
        return nullptr;
    }
    return menuFinder ? menuFinder(root, title) : FindGuiLayerMenu(root, title);
}

KeyFramer::KeyFramer(SceneRoot* root)
    : SceneController(root), jointNameMap(new JointNameMap()), bank(new GestureBank()) {
    name = KEYFRAMER_NAME;
    acceptsKeys = true;
    // nodeToLimb has no initializer in the class, so its entries are indeterminate until this loop
    // marks them as belonging to no joint.
    for (int32_t& entry : nodeToLimb) {
        entry = SKELETON_NO_JOINT;
    }
    for (int i = 0; i < KEYFRAMER_JOINT_NAMES; ++i) {
        jointIndices[i] = i;
    }
    // Create dereferences editPlayer right after construction, so one has to exist by the time
    // this returns.
    ResetEditor();
}

KeyFramer::~KeyFramer() {
    // The puppets are the keyframer's: they leave their windows before they go.
    if (menuLayer) {
        menuLayer->DeletePuppets(this);
    }
    // The world's players outlive the keyframer; they must not report to it afterwards.
    for (GesturePlayer* player : {idlePlayer, standUpPlayer}) {
        // Either player may be null or may report to another listener by now; only a link to this
        // object is cut.
        if (player && player->listener == this) {
            player->listener = nullptr;
        }
    }
}

KeyFramer* KeyFramer::Create(SceneRoot* root, World* world, QRN_File* scene) {
    if (!root || !world) {
        return nullptr;
    }
    KeyFramer* keyframer = new KeyFramer(root);
    keyframer->world = world;
    keyframer->editPlayer->owner = world;
    keyframer->bank->Init(KEYFRAMER_SLOTS, KEYFRAMER_SLOTS, world);
    if (scene) {
        keyframer->ReadSettings(scene);
    }
    // The menu is looked for before the key mesh is loaded: without it the keyframer cannot be
    // used, and a start without the in-scene GUI then neither warns about the mesh nor leaves
    // it in the world.
    if (!keyframer->FindMenu(keyframer->menuWindowName) || !keyframer->LoadKeyMesh() ||
        !keyframer->BuildMenu(keyframer->menuWindowName)) {
        delete keyframer;
        return nullptr;
    }
    keyframer->Activate();
    return keyframer;
}

// Each line is a key, matched without regard to case, followed by its value. Numbers are read in
// their own branch, while text keys only choose a target string that is filled after the chain.
// Unknown keys leave the target null and are skipped, and a missing section or key keeps the
// default from the class.
void KeyFramer::ReadSettings(QRN_File* scene) {
    if (!scene->SelectSection(KEYFRAMER_SECTION)) {
        return;
    }
    for (; !scene->EndOfSection && !scene->NoSection; scene->NextLine()) {
        std::string key;
        scene->ReadString(key);
        std::string* text = nullptr;
        if (KeyIs(key, "Menu")) {
            text = &menuWindowName;
        } else if (KeyIs(key, "Mesh")) {
            text = &keyMeshName;
        } else if (KeyIs(key, "Attente")) {
            text = &idleName;
        } else if (KeyIs(key, "StandUp")) {
            text = &standUpName;
        } else if (KeyIs(key, "Path")) {
            text = &slotFolder;
        } else if (KeyIs(key, "Gest")) {
            text = &gestLabel;
        } else if (KeyIs(key, "Load")) {
            text = &loadLabel;
        } else if (KeyIs(key, "Save")) {
            text = &saveLabel;
        } else if (KeyIs(key, "Speed")) {
            text = &speedLabel;
        } else if (KeyIs(key, "Scale")) {
            keyMeshScale = scene->ReadFloat();
        } else if (KeyIs(key, "BallSize")) {
            ballSize = scene->ReadFloat();
        } else if (KeyIs(key, "NbKeys")) {
            // The time bar needs at least two key positions.
            keyCountLessOne = scene->ReadFloat() - 1.0f;
            // NbKeys 8 is kept as 7; NbKeys 1 would give 0 and is raised to 1.
            if (keyCountLessOne < 1.0f) {
                keyCountLessOne = 1.0f;
            }
        }
        if (text) {
            scene->ReadString(*text);
        }
    }
}

bool KeyFramer::LoadKeyMesh() {
    const std::string file = ReplacePathExtension(keyMeshName, "3DS");
    keyMeshInstance = world->LoadObject(file.c_str(), false);
    if (!keyMeshInstance) {
        return false;
    }
    // AddSlotEntry multiplies the trackball radius by the same scale, so the two stay in
    // proportion.
    keyMeshInstance->SetModelScale(keyMeshScale);
    world->Hide(keyMeshInstance);
    return true;
}

// Stores the layer even when the window is missing, so a non-null menuLayer alone does not prove
// that menuWindowId is valid; go by the result.
bool KeyFramer::FindMenu(const std::string& windowName) {
    menuLayer = FindKeyFramerMenu(owner, KEYFRAMER_MENU_LAYER);
    return menuLayer && menuLayer->FindWindow(windowName, menuWindowId);
}

bool KeyFramer::BuildMenu(const std::string& windowName) {
    if (!FindMenu(windowName)) {
        return false;
    }
    // The counter is signed so that the loop can end at -1; an unsigned one would wrap and never
    // fail the test.
    for (int slot = KEYFRAMER_SLOTS - 1; slot >= 0; --slot) {
        AddSlotEntry(*menuLayer, static_cast<unsigned>(slot), FormatSlotLabel(slot));
    }
    if (editing) {
        menuLayer->FadeIn(menuWindowId);
    }
    return true;
}

// With the default keyCountLessOne of 7 the range is 0 to 10.5, so an initial speed of 30 is shown
// as 10.5.
KeyFramerSliderRange KeyFramer::SpeedRange(float value) const {
    KeyFramerSliderRange range;
    range.minimum = 0.0f;
    range.maximum = SPEED_RANGE_FACTOR * keyCountLessOne;
    range.step = 1.0f;
    range.value = value < range.minimum   ? range.minimum
                  : value > range.maximum ? range.maximum
                                          : value;
    return range;
}

// Slot 3 gets entry 0xBABA1003, puppet 0xBABA7003 and slider 0xBABA4003, while the cookie is the
// bare base shared by all slots. The puppet and slider hang on the entry, so nothing more is added
// when the entry fails. Their own failures are ignored and do not stop the menu from being built.
void KeyFramer::AddSlotEntry(KeyFramerMenu& layer, unsigned slot, const std::string& label) {
    const uint32_t entryId = KEYFRAMER_MSG_SLOT_ENTRY + slot;
    if (!layer.AddEntry(menuWindowId, entryId, label, this, KEYFRAMER_MSG_SLOT_ENTRY)) {
        return;
    }
    if (keyMeshInstance) {
        const float radius = ballSize * keyMeshScale;
        layer.AddPuppet(entryId, KEYFRAMER_MSG_PUPPET + slot, keyMeshInstance, radius,
                        static_cast<int>(keyCountLessOne), this, KEYFRAMER_MSG_PUPPET);
    }
    layer.AddSlider(entryId, KEYFRAMER_MSG_SPEED + slot, speedLabel, SpeedRange(INITIAL_SPEED),
                    this, KEYFRAMER_MSG_SPEED);
}

// Clamps only the value shown; the edit player's speed is not written back.
void KeyFramer::RefreshSpeedSlider() {
    if (menuLayer && editPlayer) {
        menuLayer->SetSlider(KEYFRAMER_MSG_SPEED + currentSlot, SpeedRange(editPlayer->GetSpeed()));
    }
}

// Pads the text and cuts it to 10 characters, then adds two more, so every label is 12 long and
// the key digits line up. With the default label, slot 0 without a file gives "Gest1", five spaces
// and ":1"; slot 9 ends in ":0" and slot 10 in two spaces.
std::string KeyFramer::FormatSlotLabel(unsigned slot) const {
    const unsigned key = slot + 1;
    std::string base;
    if (slot < KEYFRAMER_SLOTS && !slotFileNames[slot].empty()) {
        base = GetPathTitle(slotFileNames[slot]) + "          ";
    } else {
        base = gestLabel + std::to_string(key) + "         ";
    }
    base = base.substr(0, LABEL_WIDTH);
    // The digit shown is the key that plays the slot: 0 for the tenth, none past it.
    if (key == 10) {
        return base + ":0";
    }
    if (key > 10) {
        return base + "  ";
    }
    return base + ":" + std::to_string(key);
}

// Labels are derived from slotFileNames at the time of the call, so a changed name shows only
// after relabelling.
void KeyFramer::RelabelAllSlots() {
    if (!menuLayer) {
        return;
    }
    for (unsigned slot = 0; slot < KEYFRAMER_SLOTS; ++slot) {
        menuLayer->SetEntryLabel(KEYFRAMER_MSG_SLOT_ENTRY + slot, FormatSlotLabel(slot));
    }
}

void KeyFramer::RelabelCurrentSlot() {
    if (menuLayer) {
        menuLayer->SetEntryLabel(KEYFRAMER_MSG_SLOT_ENTRY + currentSlot,
                                 FormatSlotLabel(currentSlot));
    }
}
