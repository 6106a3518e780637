// The build of the in-scene GUI from the scene description's GUI sections, and its start.
#include "app/gui/Explo.h"

#include "app/EditorApp.h"
#include "app/SceneObjectList.h"
#include "app/gui/BitmapFont.h"
#include "app/gui/Brozer.h"
#include "app/gui/DialBox.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/Kestrova.h"
#include "app/gui/TextSurface.h"
#include "app/gui/WidgetBoolean.h"
#include "app/gui/WidgetButton.h"
#include "app/gui/WidgetLook.h"
#include "app/gui/WidgetSlider.h"
#include "avatar/OrvMak.h"
#include "core/SectionFile.h"
#include "core/SoundTable.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/Material.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/Texture.h"
#include "core/scene/World.h"

#include <cstring>
#include <strings.h>

namespace {

// Builds the in-scene GUI from the sections of a scene description and then sets it going. Build
// checks the required sections, then reads them in a fixed order, since later steps look up
// objects, looks, texts and layers that earlier ones made. Start runs afterwards: it finds the
// cursor and the builder in the root, sets the option switches, opens the browser and activates
// the layers. Dialog texts, text colour and widget looks are globals, so they outlive a single
// GUI. The counter here follows the constructor and destructor.
int instanceCount = 0;

// Default texts, section keys and ExploDialogTexts share one index, so their entries must stay in
// the same order.
constexpr const char* DEFAULT_TEXTS[EXPLO_DIALOG_TEXTS] = {
    "Quit", "Are You Sure ?", "OVERWRITE ?", "NO FILE", "YES     NO", "OK"};
constexpr const char* DIALOG_KEYS[EXPLO_DIALOG_TEXTS] = {"QUIT",   "CONFIRM", "OVERWRITE",
                                                         "NOFILE", "YESNO",   "OK"};
// The position of a name is its index in presets, which Build later reads through the CAM_
// constants, so the two orders must agree.
constexpr const char* CAMERA_PRESET_NAMES[EXPLO_CAMERA_PRESETS] = {"bank", "custom", "closeup",
                                                                   "upskirt"};

bool Same(const std::string& key, const char* word) {
    return ::strcasecmp(key.c_str(), word) == 0;
}

// strncpy writes no terminator when the text fills the buffer, so the last byte is set by hand.
// Longer texts are cut to EXPLO_TEXT_SIZE - 1 characters.
void CopyText(char* out, const std::string& text) {
    std::strncpy(out, text.c_str(), EXPLO_TEXT_SIZE - 1);
    out[EXPLO_TEXT_SIZE - 1] = '\0';
}

// A missing world or object gives null, which CreateLayers passes on as the anchor.
BodyNode* RootOf(World* world, const char* objectName) {
    BodyInstance* object = world ? world->FindObject(objectName) : nullptr;
    return object ? object->RootNode() : nullptr;
}

} // namespace

// Filled during static initialisation, so the defaults are there before a scene has been read.
std::array<std::array<char, EXPLO_TEXT_SIZE>, EXPLO_DIALOG_TEXTS> ExploDialogTexts = [] {
    std::array<std::array<char, EXPLO_TEXT_SIZE>, EXPLO_DIALOG_TEXTS> texts{};
    for (int i = 0; i < EXPLO_DIALOG_TEXTS; ++i) {
        CopyText(texts[size_t(i)].data(), DEFAULT_TEXTS[i]);
    }
    return texts;
}();
uint8_t GuiTextColour[3] = {255, 255, 255};

// The dialog section replaces only the texts it names, so without this reset the others would keep
// what an earlier scene had set. The same goes for the colour.
void ResetExploTexts() {
    for (int i = 0; i < EXPLO_DIALOG_TEXTS; ++i) {
        CopyText(ExploDialogTexts[size_t(i)].data(), DEFAULT_TEXTS[i]);
    }
    GuiTextColour[0] = GuiTextColour[1] = GuiTextColour[2] = 255;
}

// A null or unknown keyword gives 0, which callers cannot tell from a match on the first kind.
int WidgetTypeFromKeyword(const char* keyword) {
    for (int i = 0; keyword && i < WIDGET_KIND_COUNT; ++i) {
        if (::strcasecmp(keyword, WIDGET_KIND_KEYWORDS[i]) == 0) {
            return i;
        }
    }
    return 0;
}

bool IsWebAddress(const std::string& target) {
    // NOTE: "https:" addresses are web addresses as much as "http:" ones.
    return target.compare(0, 4, "www.") == 0 || target.compare(0, 5, "http:") == 0 ||
           target.compare(0, 6, "https:") == 0;
}

// Local targets are taken relative to the data folder, and web addresses are left as they are.
// With the data folder "data/", the target "view.exe" and the folder "tools", the record holds
// "data/view.exe" and "data/tools". No separator is added, so the data folder has to end in one.
// An empty folder stays empty and does not become the data folder.
LaunchRecord MakeLaunchRecord(const std::string& dataFolder, const std::string& target,
                              const std::string& folder, const std::string& parameters,
                              const std::string& mode) {
    const std::string base = IsWebAddress(target) ? std::string() : dataFolder;
    LaunchRecord record;
    record.file = base + target;
    record.folder = folder.empty() ? std::string() : base + folder;
    record.parameters = parameters;
    record.mode = mode;
    return record;
}

Explo* Explo::Create(SceneRoot* root, World* world, QRN_File* scene) {
    auto* explo = new Explo(root, world);
    // Build fails only before it has created anything, so the destructor then has just null
    // members to delete.
    if (!explo->Build(scene)) {
        delete explo;
        return nullptr;
    }
    return explo;
}

int Explo::InstanceCount() {
    return instanceCount;
}

Explo::Explo(SceneRoot* root, World* guiWorld) : SceneController(root), world(guiWorld) {
    name = EXPLO_NAME;
    acceptsKeys = true;
    ++instanceCount;
}

Explo::~Explo() {
    // Each layer and the dialog box leave the root as they go, so the root never deletes them
    // a second time. The layers whose button lists open windows on the sub-window layer go
    // before it.
    delete customLayer;
    delete optionLayer;
    delete tulkaLayer;
    delete modalLayer;
    delete dialBox;
    --instanceCount;
}

std::string Explo::DataFolder() const {
    return world ? world->dataFolder : std::string();
}

// Numbers out of range are ignored, which keeps the table access in bounds. Without a material
// name the number becomes -1. The sounds of the look are left alone.
void Explo::SetLook(int set, int type, BodyInstance* templateObject, const char* material) {
    if (set < 0 || set >= WIDGET_LOOK_SETS || type < 0 || type >= WIDGET_KIND_COUNT) {
        return;
    }
    WidgetLook& look = WidgetLookSets[size_t(set)][size_t(type)];
    look.templateObject = templateObject;
    look.materialNumber = material ? GlobalMaterials.Find(material) : -1;
}

// A "mode" line chooses the preset that the following lines fill in. Each value read also sets its
// apply flag, so a move to the preset changes only the parts the scene gave.
bool Explo::ReadCameraSection(QRN_File& scene) {
    if (!scene.SelectSection("GUI-Cam")) {
        return false;
    }
    CameraPose* current = nullptr;
    for (; !scene.EndOfSection; scene.NextLine()) {
        std::string key;
        scene.ReadString(key);
        if (Same(key, "mode")) {
            std::string preset;
            scene.ReadString(preset);
            for (int i = 0; i < EXPLO_CAMERA_PRESETS; ++i) {
                // An unknown preset name matches nothing, and the lines after it still go to the
                // preset chosen before.
                if (Same(preset, CAMERA_PRESET_NAMES[i])) {
                    current = &presets[size_t(i)];
                }
            }
        } else if (!current) {
            // Lines before the first recognised "mode" have no preset to go to. The loop's own
            // NextLine still runs, so reading moves on.
            continue;
        } else if (Same(key, "position")) {
            ReadPosition(scene, current->offset);
            current->applyOffset = 1;
        } else if (Same(key, "angles")) {
            ReadPosition(scene, current->angles);
            current->applyAngles = 1;
        } else if (Same(key, "target")) {
            ReadPosition(scene, current->target);
            current->applyTarget = 1;
        } else if (Same(key, "focale")) {
            current->focalLength = scene.ReadFloat();
            current->applyFocalLength = 1;
        }
    }
    return true;
}

void Explo::ReadCustomSection(QRN_File& scene) {
    scene.SelectSection("GUI-Custom");
    for (; !scene.EndOfSection && !scene.NoSection; scene.NextLine()) {
        std::string key;
        scene.ReadString(key);
        if (Same(key, "start")) {
            scene.ReadVector(arcStart[0], arcStart[1], arcStart[2]);
        } else if (Same(key, "delta")) {
            scene.ReadVector(arcDelta[0], arcDelta[1], arcDelta[2]);
            // Kept before the sign change below, because the browser is given the step as it was
            // written.
            arcDeltaAsRead = arcDelta[0];
        } else if (Same(key, "center")) {
            ReadPosition(scene, arcCentre);
        }
    }
    // Turns the scene's angles into those the arc is built with: a start of 10 becomes -100 and a
    // delta of 15 becomes -15. The members are changed in place even if the section did not name
    // them, so this must run once per build.
    arcStart[0] = -90.0f - arcStart[0];
    arcDelta[0] = -arcDelta[0];
}

// The "preset" and "gadget" lines set the look set and the widget kind for the "Object" and
// "Sound" lines that follow. Until then set 0 applies, and an unknown gadget name falls back to
// kind 0.
void Explo::ReadPresetSection(QRN_File& scene) {
    scene.SelectSection("GUI-Preset");
    int set = 0;
    std::string type;
    for (; !scene.EndOfSection && !scene.NoSection; scene.NextLine()) {
        std::string key;
        scene.ReadString(key);
        if (Same(key, "preset")) {
            const int n = scene.ReadInt();
            // A number out of range leaves the previous set selected, so set is always a valid
            // index below.
            if (n >= 0 && n < WIDGET_LOOK_SETS) {
                set = n;
            }
        } else if (Same(key, "gadget")) {
            scene.ReadString(type);
        } else if (Same(key, "Object")) {
            std::string objectName;
            std::string material;
            scene.ReadString(objectName);
            scene.ReadString(material);
            SetLook(set, WidgetTypeFromKeyword(type.c_str()),
                    world ? world->FindObject(objectName.c_str()) : nullptr, material.c_str());
        } else if (Same(key, "Sound")) {
            std::string event;
            std::string file;
            scene.ReadString(event);
            scene.ReadString(file);
            // An event name that is not recognised puts the sound in slot 0.
            int slot = 0;
            for (int i = 0; i < WIDGET_EVENT_COUNT; ++i) {
                if (Same(event, WIDGET_EVENT_KEYWORDS[i])) {
                    slot = i;
                }
            }
            const int sound = SoundTable::Instance().Register(DataFolder() + file);
            WidgetLookSets[size_t(set)][size_t(WidgetTypeFromKeyword(type.c_str()))]
                .sounds[size_t(slot)] = sound;
        }
    }
    WidgetLookSets[0][WIDGET_TITLE].surfaceFlags = 3;
}

// Needs the arc values and the scene's objects, which Build has read by then. The sub-window layer
// is made first because the custom and option layers keep a pointer to it.
void Explo::CreateLayers() {
    auto makeLayer = [this](const char* layerTitle, int set) {
        auto* layer = new GuiLayer(owner);
        layer->Init();
        layer->flags |= 3;
        layer->title = layerTitle;
        // Points into the global table and is no copy, so later changes to that set are seen
        // through the layer.
        layer->lookSet = &WidgetLookSets[size_t(set)];
        return layer;
    };
    tulkaLayer = makeLayer("Menu Tulka", 1);
    tulkaLayer->SetAnchor(RootOf(world, "M2-Dummy"));
    tulkaLayer->flags &= uint16_t(~LAYER_KEEP_CLOSED_VISIBLE);
    modalLayer = makeLayer("Menu Modal", 1);
    modalLayer->SetAnchor(RootOf(world, "CAM-Dummy"));
    modalLayer->flags &= uint16_t(~LAYER_KEEP_CLOSED_VISIBLE);
    customLayer = makeLayer("Menu Custom", 0);
    customLayer->subWindowLayer = tulkaLayer;
    ArcPoint start;
    ArcPoint step;
    for (int i = 0; i < 3; ++i) {
        start.v[i] = arcStart[i];
        step.v[i] = arcDelta[i];
    }
    // The start and step already have the signs that ReadCustomSection gave them.
    customLayer->BuildArc(start, step, arcCentre);
    optionLayer = makeLayer("Menu Option", 2);
    optionLayer->subWindowLayer = tulkaLayer;
}

// The section is optional, and texts it does not name stay as they were. It has to be read before
// CreateModalWindows, which labels its widgets from these texts.
void Explo::ReadDialogSection(QRN_File& scene) {
    if (!scene.SelectSection("GUI-Dialog")) {
        return;
    }
    for (; !scene.EndOfSection; scene.NextLine()) {
        std::string key;
        std::string text;
        scene.ReadString(key);
        scene.ReadString(text);
        for (int i = 0; i < EXPLO_DIALOG_TEXTS; ++i) {
            if (Same(key, DIALOG_KEYS[i])) {
                CopyText(ExploDialogTexts[size_t(i)].data(), text);
            }
        }
    }
}

// Each line gives a window name, its number and a background image. All these windows report to
// this controller with the same message, so the number is what tells them apart.
void Explo::ReadMenuSection(QRN_File& scene) {
    scene.SelectSection("GUI-Menu");
    for (; !scene.EndOfSection && !scene.NoSection; scene.NextLine()) {
        std::string windowName;
        std::string background;
        scene.ReadString(windowName);
        const int id = scene.ReadInt();
        scene.ReadString(background);
        GuiWindow* window =
            customLayer->CreateWindow(windowName.c_str(), uint32_t(id), this, EXPLO_MSG_MENU_WINDOW);
        // The window itself remains; only the background is skipped when there is no image name or
        // no surface to put it on.
        if (!window || background.empty() || !window->Surface()) {
            continue;
        }
        // The texture lives as long as the window's surface holds it.
        auto* texture = new TextureObject(background.c_str());
        texture->LoadFromFile((DataFolder() + background).c_str());
        window->Surface()->SetBackground(texture);
    }
    // Laid out once, after the last window has been added.
    customLayer->LayoutArc();
}

// Every option goes into the one options window and reports with the same message, leaving the id
// to say which was used.
GuiWidget* Explo::AddOption(int kind, const char* widgetName, uint32_t id) {
    return optionLayer->AddWidget(kind, widgetName, id, OPTIONS_WINDOW_ID, this,
                                  EXPLO_MSG_OPTION_ITEM, nullptr);
}

namespace {

// The profile value of "Options"; unset values are written as on first.
int ReadOptionValue(const char* entry) {
    CWinApp* app = AfxGetApp();
    // Without the application there is no profile, so the option counts as on and nothing is
    // written.
    if (!app) {
        return OPTION_ON;
    }
    // OPTION_UNSET is passed as the default, so getting it back means the entry does not exist
    // yet.
    int value = app->GetProfileInt(OPTIONS_PROFILE_SECTION, entry, OPTION_UNSET);
    if (value == OPTION_UNSET) {
        value = OPTION_ON;
        app->WriteProfileInt(OPTIONS_PROFILE_SECTION, entry, value);
    }
    return value;
}

} // namespace

// Each line is a key with two texts, whose meaning depends on the key; launch items read three
// more. A missing section is no error and simply leaves the option layer without items.
void Explo::ReadOptionsSection(QRN_File& scene) {
    if (!scene.SelectSection("GUI-Options")) {
        return;
    }
    optionsWindow = optionLayer->CreateWindow("OPTIONS", OPTIONS_WINDOW_ID, this, EXPLO_MSG_OPTIONS);
    if (optionsWindow) {
        optionsWindow->Show();
    }
    for (; !scene.EndOfSection; scene.NextLine()) {
        std::string key;
        std::string first;
        std::string second;
        scene.ReadString(key);
        scene.ReadString(first);
        scene.ReadString(second);
        // Creates an on/off item with the line's two texts as labels. The result is null when no
        // such widget was made, so callers test it before setting a state.
        auto switchItem = [&](const char* itemName, uint32_t id) {
            auto* item = dynamic_cast<BooleanWidget*>(AddOption(WIDGET_BOOLEAN, itemName, id));
            if (item) {
                item->SetLabels(second.c_str(), first.c_str());
                item->RefreshLabel();
            }
            return item;
        };
        auto buttonItem = [&](uint32_t id) { AddOption(WIDGET_BUTTON, first.c_str(), id); };
        if (Same(key, "TITLE")) {
            CopyText(closedTitle, first);
            CopyText(openTitle, second);
            if (optionsWindow) {
                optionsWindow->SetLabel(closedTitle);
                optionsWindow->RefreshLabel();
            }
        } else if (Same(key, "STRIP")) {
            switchItem("STRIP", OPTION_STRIP);
        } else if (Same(key, "MODEL")) {
            // The item is named "HIRES" although the key is "MODEL"; Start looks it up under the
            // item name, so the two must match. Its state is set there too, once the builder is
            // known.
            switchItem("HIRES", OPTION_HIRES);
        } else if (Same(key, "SOUND")) {
            BooleanWidget* item = switchItem("SOUND", OPTION_SOUND);
            const bool on = ReadOptionValue("Sound") == OPTION_ON;
            // Applied to the sound table even if the switch could not be created, so the stored
            // choice holds either way.
            SoundTable::Instance().Enabled = on ? 1 : 0;
            if (item) {
                item->state = on ? 1 : 0;
                item->RefreshLabel();
            }
        } else if (Same(key, "EXPORT")) {
            buttonItem(OPTION_EXPORT);
        } else if (Same(key, "NEW")) {
            buttonItem(OPTION_NEW);
        } else if (Same(key, "LOAD")) {
            buttonItem(OPTION_LOAD);
        } else if (Same(key, "SAVE")) {
            buttonItem(OPTION_SAVE);
        } else if (Same(key, "EXIT")) {
            buttonItem(OPTION_EXIT);
        } else if (Same(key, "UPLOAD")) {
            buttonItem(OPTION_UPLOAD);
        } else if (Same(key, "URL") || Same(key, "EXE")) {
            std::string folder;
            std::string parameters;
            std::string mode;
            // These must be read in this order, after the two texts: folder, parameters, mode.
            scene.ReadString(folder);
            scene.ReadString(parameters);
            scene.ReadString(mode);
            auto* item = dynamic_cast<ExecWidget*>(AddOption(WIDGET_EXEC, first.c_str(), OPTION_LAUNCH));
            if (item) {
                const LaunchRecord record =
                    MakeLaunchRecord(DataFolder(), second, folder, parameters, mode);
                // All launch items share the id OPTION_LAUNCH, so each one carries its own strings
                // in the order file, folder, parameters, mode.
                item->strings = {record.file, record.folder, record.parameters, record.mode};
            }
        } else if (Same(key, "HOOK")) {
            BodyInstance* object = world ? world->FindObject(first.c_str()) : nullptr;
            // Depends on the name alone, whether or not the object was found.
            podiumFlag = Same(first, "podium") ? 1 : 0;
            optionsAnchor = nullptr;
            if (object) {
                // Without a second name the options hang on the object's root node, otherwise on
                // the named node. An unknown object leaves the anchor null, and a later "HOOK"
                // line replaces an earlier one.
                optionsAnchor = second.empty() ? object->RootNode() : object->FindNode(second.c_str());
            }
            optionLayer->SetAnchor(optionsAnchor);
        }
    }
}

// Creates the confirm, message, browser and name windows once; the "..." labels are placeholders.
// The dialog texts must be final by now, as the yes/no and OK labels are taken from them.
void Explo::CreateModalWindows() {
    auto window = [this](const char* windowName, uint32_t id) {
        // The window's id serves as its message too, and child widgets send that same number, so a
        // message tells which box it came from.
        return modalLayer->CreateWindow(windowName, id, this, id);
    };
    auto child = [this](uint32_t windowId, int kind, const char* childName, uint32_t id,
                        SceneController* listener) {
        return modalLayer->AddWidget(kind, childName, id, windowId, listener, windowId, nullptr);
    };
    confirmWindow = window("...", CONFIRM_WINDOW_ID);
    // The text line has no listener; only the yes/no widget beside it reports to this controller.
    child(CONFIRM_WINDOW_ID, WIDGET_BUTTON, "...", CONFIRM_TEXT_ID, nullptr);
    child(CONFIRM_WINDOW_ID, WIDGET_BIBOOL, ExploDialogTexts[TEXT_YESNO].data(), CONFIRM_YESNO_ID,
          this);
    messageWindow = window("WARNING", MESSAGE_WINDOW_ID);
    child(MESSAGE_WINDOW_ID, WIDGET_BUTTON, "...", MESSAGE_TEXT_ID, nullptr);
    child(MESSAGE_WINDOW_ID, WIDGET_BUTTON, ExploDialogTexts[TEXT_OK].data(), MESSAGE_OK_ID, this);
    browserPanel.window = window("LOAD", BROWSER_WINDOW_ID);
    for (int i = 0; i < EXPLO_BROWSER_ICONS; ++i) {
        // Icon ids run on from BROWSER_ICON_ID, so subtracting it gives the icon's index: the
        // third icon has BROWSER_ICON_ID + 2. No other id may fall in that range.
        browserPanel.icons[size_t(i)] =
            child(BROWSER_WINDOW_ID, WIDGET_BUTTON, "...", BROWSER_ICON_ID + uint32_t(i), this);
    }
    browserPanel.slider = dynamic_cast<SliderWidget*>(
        child(BROWSER_WINDOW_ID, WIDGET_SLIDER, "...", BROWSER_SLIDER_ID, this));
    namePanel.window = window("SAVE", NAME_WINDOW_ID);
    namePanel.nameField = child(NAME_WINDOW_ID, WIDGET_EDIT, "Foo", NAME_FIELD_ID, this);
    namePanel.ok = child(NAME_WINDOW_ID, WIDGET_BUTTON, ExploDialogTexts[TEXT_OK].data(),
                         NAME_OK_ID, this);
}

// The order of the steps matters: objects come before the looks and layers that find them by name,
// the arc values before the layers, and the dialog texts before the modal windows.
bool Explo::Build(QRN_File* scene) {
    if (!scene) {
        return false;
    }
    // All five are tested before anything is created, so a refused scene leaves no half-built GUI.
    // The test moves the reader's position, which is why the font section is selected again below.
    for (const char* required : {"GUI-Font", "GUI-Cam", "GUI-Custom", "GUI-Preset", "GUI-Menu"}) {
        if (!scene->SelectSection(required)) {
            return false;
        }
    }
    // 1. The font and the text colour.
    scene->SelectSection("GUI-Font");
    for (; !scene->EndOfSection; scene->NextLine()) {
        std::string key;
        scene->ReadString(key);
        if (Same(key, "system")) {
            std::string colourImage;
            scene->ReadString(colourImage);
            BitmapFont::Instance().Load((DataFolder() + colourImage).c_str());
        } else if (Same(key, "color")) {
            for (uint8_t& channel : GuiTextColour) {
                // The cast keeps the low 8 bits, so values should lie within 0 to 255; 256 would
                // become 0.
                channel = uint8_t(scene->ReadInt());
            }
        }
    }
    // 2 to 5: camera presets, the menu arc, the decorative objects and the window buttons.
    ReadCameraSection(*scene);
    ReadCustomSection(*scene);
    // These objects must exist before the preset section, the layer anchors and the "HOOK" option
    // look for them by name.
    ReadObjectList(world, scene, "GUI-Dummies", false);
    ReadObjectList(world, scene, "GUI-Gadgets", true);
    ReadObjectList(world, scene, "GUI-Objects", false);
    miniClose = world ? world->FindObject("But-Mini-Close") : nullptr;
    if (miniClose) {
        minimisePart = miniClose->FindNode("Minbu");
        closePart = miniClose->FindNode("Close");
    }
    // 6 to 9: looks, layers, dialog texts and the menu windows.
    ReadPresetSection(*scene);
    CreateLayers();
    ReadDialogSection(*scene);
    ReadMenuSection(*scene);
    // 10. The browser, with the arc's step and the camera presets.
    browser = Brozer::Create(owner, world, scene);
    // A missing browser does not stop the build, but Start will then return false.
    if (browser) {
        // With a scene delta of 15 the menu arc steps by -15, while the browser gets 15.
        browser->SetWindowStep(Vector3(0.0f, arcDeltaAsRead, 0.0f));
        browser->SetCameraPoses(presets[CAM_BANK], presets[CAM_CUSTOM], presets[CAM_CLOSEUP],
                                presets[CAM_UPSKIRT]);
    }
    // 11 to 13: options, the modal windows and the dialog box.
    ReadOptionsSection(*scene);
    CreateModalWindows();
    // The boxes are ready from here on; the other three layers wait for Start.
    modalLayer->Activate();
    // The dialog box finds this controller by name in the root, so it is made by a GUI that is
    // already constructed.
    dialBox = DialBox::Create(owner, world);
    return true;
}

// Looks up the cursor and the builder here and not in Build, so they may join the root between the
// two calls. Returns false when there is no browser or root, or when the collections cannot be
// opened; the option switches are set by then, but the three layers stay inactive.
bool Explo::Start(const std::string& collections) {
    cursor = owner ? dynamic_cast<Kestrova*>(owner->FindChild(KESTROVA_NAME)) : nullptr;
    builder = owner ? dynamic_cast<OrvMak*>(owner->FindChild(ORVMAK_NAME)) : nullptr;
    if (auto* strip = dynamic_cast<BooleanWidget*>(optionLayer->FindWidgetByName("STRIP"))) {
        if (owner) {
            owner->Send(builder, 0xBAFFEB16, 0, 0, false);
        }
        // This switch starts at 0 each time, whereas "SOUND" and "HIRES" take their state from the
        // profile.
        strip->state = 0;
        strip->RefreshLabel();
    }
    if (auto* hires = dynamic_cast<BooleanWidget*>(optionLayer->FindWidgetByName("HIRES"))) {
        const bool on = ReadOptionValue("Hires") == OPTION_ON;
        // The switch shows the stored choice even when there is no builder to apply it to.
        if (builder) {
            builder->SetModelMode(on);
        }
        hires->state = on ? 1 : 0;
        hires->RefreshLabel();
    }
    if (!browser || !owner) {
        return false;
    }
    if (!browser->Open(collections, index, EXPLO_MSG_BROWSER_FILE)) {
        return false;
    }
    for (GuiLayer* layer : {customLayer, tulkaLayer, optionLayer}) {
        // The window that was open is restored before its layer becomes active.
        layer->RestoreOpenWindow();
        layer->Activate();
    }
    browser->Activate();
    Activate();
    return true;
}

SceneController* MakeExplo(SceneRoot* root, World* world, QRN_File* scene) {
    return Explo::Create(root, world, scene);
}

void StartExplo(SceneController* controller, World* world) {
    // A null controller or one of another class fails the cast, and nothing is started.
    if (auto* explo = dynamic_cast<Explo*>(controller)) {
        // The folder name is appended without a separator, so the data folder must end in one. The
        // result of Start is not passed on.
        explo->Start((world ? world->dataFolder : std::string()) + "Collections");
    }
}
