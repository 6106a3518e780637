// The face editor's life in the scene: creation from the "PhotoEdit" settings and its controls.
#include "avatar/FaceEditor.h"

#include "app/gui/Kestrova.h"
#include "avatar/FileMan.h"
#include "avatar/SameWord.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/Texture.h"
#include "core/scene/World.h"

#include <algorithm>
#include <cstring>

namespace {

// Set by the constructor and cleared by the destructor. Create refuses to make a second editor
// while it is set.
FaceEditor* currentEditor = nullptr;

constexpr const char* kMenuCustom = "Menu Custom";
constexpr const char* kDisplayName = "Display";

// One character less than FACE_TITLE_CHARS is kept, so at most 63.
std::string Clipped(const std::string& text) {
    return text.substr(0, FACE_TITLE_CHARS - 1);
}

} // namespace

FaceEditor::FaceEditor(SceneRoot* root, World* world) : SceneController(root), world(world) {
    name = FACE_EDITOR_NAME;
    currentEditor = this;
}

FaceEditor::~FaceEditor() {
    // Only the registered editor clears the pointer, so deleting another one would not unregister
    // it.
    if (currentEditor == this) {
        currentEditor = nullptr;
    }
    // The scene root may delete the editor before the file manager that refers to it.
    FileMan* files = FileMan::Current();
    if (files && files->faceEditor == this) {
        files->faceEditor = nullptr;
    }
}

FaceEditor* FaceEditor::Current() {
    return currentEditor;
}

FaceEditor* FaceEditor::Create(SceneRoot* root, World* world, QRN_File* scene) {
    if (currentEditor || !scene || !scene->SelectSection(FACE_EDITOR_SECTION)) {
        return nullptr;
    }
    FaceEditor* editor = new FaceEditor(root, world);
    // The constructor has already registered the editor, so a failed one must be deleted: its
    // destructor clears currentEditor, and a later Create can succeed.
    if (!editor->ReadSettings(scene)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

std::string FaceEditor::DataFolder() const {
    return world ? world->dataFolder : std::string();
}

// Makes a widget in controlsWindow, which must be set first, and files it under its id. Only
// widgets that were really made enter the map, which is why SetWidgetLabel can use what it finds
// without a null test. A second widget with the same id replaces the first in the map.
bool FaceEditor::AddControl(const std::string& kind, const std::string& label, int32_t id) {
    const FaceEditorGui& gui = GetFaceEditorGui();
    FaceWidgetSpec spec;
    spec.kind = kind;
    spec.label = label;
    spec.id = id;
    spec.listener = this;
    spec.cookie = FACE_COOKIE;
    FaceWidget widget = gui.addControl ? gui.addControl(controlsWindow, spec) : nullptr;
    if (widget) {
        controls[id] = widget;
    }
    return widget != nullptr;
}

// The caller has already read the key, so the reads here take the values that follow it on the
// same line.
void FaceEditor::ReadSettingLine(QRN_File* scene, const std::string& key) {
    std::string value;
    if (key == "Path") {
        scene->ReadString(path);
    } else if (key == "SaveTitle") {
        scene->ReadField(saveTitle);
    } else if (key == "LoadTitle") {
        scene->ReadField(loadTitle);
    } else if (key == "GRID") {
        scene->ReadString(value);
        gridPath = DataFolder() + value;
        // Both paths start out equal, naming the grid from the settings.
        loadedGridPath = gridPath;
        grid.Read(gridPath);
    } else if (key == "MASK") {
        scene->ReadString(value);
        mask.reset(new PlanarImage);
        if (mask->LoadUncached(DataFolder() + value) && mask->PixelCount() > 0) {
            // The mask file is an ordinary picture; its red plane is copied into alpha, one byte
            // per pixel, so red brightness becomes the mask's alpha.
            std::memcpy(mask->PlaneA, mask->PlaneR, mask->PixelCount());
        } else {
            // A mask that cannot be loaded, or is empty, is dropped, so a null mask means there is
            // none.
            mask.reset();
        }
    } else if (key == "TWIN") {
        // Three labels are read, one per twin mode. The button starts with label 0, matching
        // twinMode's initial 0.
        for (std::string& label : twinLabels) {
            scene->ReadString(label);
        }
        AddControl("BUTTON", twinLabels[0], FACE_ID_TWIN);
    } else if (key == "EDIT") {
        scene->ReadString(editLabels[0]);
        scene->ReadString(editLabels[1]);
        AddControl("BUTTON", editLabels[0], FACE_ID_EDIT);
    } else {
        static const struct {
            const char* key;
            const char* kind;
            int32_t id;
        } kButtons[] = {{"RESET", "BUTTON", FACE_ID_RESET},   {"IMPORT", "BUTTON", FACE_ID_IMPORT},
                        {"EXPORT", "BUTTON", FACE_ID_EXPORT}, {"APPLY", "BUTTON", FACE_ID_APPLY},
                        {"INOUT", "BIBOOL", FACE_ID_INOUT},   {"EXEC", "BIBOOL", FACE_ID_EXEC}};
        // A key not in the table matches nothing and is ignored. This includes TITLE, which the
        // second pass of ReadSettings meets again.
        for (const auto& button : kButtons) {
            if (key == button.key) {
                scene->ReadString(value);
                AddControl(button.kind, value, button.id);
            }
        }
    }
}

bool FaceEditor::ReadSettings(QRN_File* scene) {
    cursor = owner ? dynamic_cast<Kestrova*>(owner->FindChild("Kestrova")) : nullptr;
    if (cursor) {
        cursor->Enable(true);
    }
    SceneController* menu = owner ? owner->FindChildByTitle(kMenuCustom) : nullptr;
    if (!menu || !scene->SelectSection(FACE_EDITOR_SECTION)) {
        return false;
    }
    const FaceEditorGui& gui = GetFaceEditorGui();
    std::string key;
    // The first pass looks only for TITLE and stops once the group exists. The controls need the
    // group's window as their parent, and this way TITLE may stand anywhere in the section.
    for (; !scene->EndOfSection && !groupWindow; scene->NextLine()) {
        scene->ReadString(key);
        if (key != "TITLE") {
            continue;
        }
        std::string label;
        scene->ReadString(label);
        titleText = Clipped(label);
        // Clipped again after the mark is added, to hold the same limit. A title of 62 characters
        // still has room for the star.
        titleWithMark = Clipped(titleText + "*");
        FaceWidgetSpec group;
        group.kind = "BUTTONLIST";
        group.label = label;
        group.id = FACE_ID_GROUP;
        group.listener = this;
        group.cookie = FACE_COOKIE;
        groupWindow = gui.addGroup ? gui.addGroup(menu, FACE_MENU_WINDOW, group) : nullptr;
        if (!groupWindow) {
            return false;
        }
    }
    if (!groupWindow) {
        return false;
    }
    controlsWindow = groupWindow;

    // Selecting the section again goes back to its start for the second pass, which makes the
    // controls.
    scene->SelectSection(FACE_EDITOR_SECTION);
    for (; !scene->EndOfSection; scene->NextLine()) {
        scene->ReadString(key);
        if (key != "DISPLAY") {
            ReadSettingLine(scene, key);
            continue;
        }
        // The display is the one control whose failure ends the reading; results for the others
        // are ignored.
        if (!AddControl("BITMAP", kDisplayName, FACE_ID_DISPLAY)) {
            return false;
        }
        displayWidget = controls[FACE_ID_DISPLAY];
        displayKey = gui.displayObject ? gui.displayObject(displayWidget) : nullptr;
        TextureObject* texture = gui.displayTexture ? gui.displayTexture(displayWidget) : nullptr;
        // The photo and the face image take the display texture's size. Without a texture
        // faceImage stays null.
        if (texture && photo.Create(texture->width, texture->height, true, 0, 0, 0, 255)) {
            CopyTextureToImage(photo, texture);
            faceImage.reset(new PlanarImage(texture->width, texture->height));
        }
    }

    FaceWidgetSpec picker;
    picker.kind = "PICKRGB";
    picker.id = FACE_ID_PICKER;
    // The picker's spec carries the file manager, so its reports go there with the file manager's
    // own cookie and not to this editor.
    picker.fileManager = FileMan::Current();
    picker.cookie = FILEMAN_FACE_COLOUR_COOKIE;
    colourPicker = gui.addControl ? gui.addControl(controlsWindow, picker) : nullptr;
    if (colourPicker) {
        controls[FACE_ID_PICKER] = colourPicker;
    }
    HidePickerWhite();
    // Has to follow the second pass, since that is where the GRID line loads the zones the map is
    // built from.
    BuildRegionMap();
    // -1 stands for no zone, as 0 is a valid zone number.
    hoveredZone = selectedZone = -1;
    dragMode = 0;
    return true;
}

// Resets the colour to white and hides the picker. faceColour and pickerVisible are set even when
// there is no picker widget.
void FaceEditor::HidePickerWhite() {
    const FaceEditorGui& gui = GetFaceEditorGui();
    std::fill(std::begin(faceColour), std::end(faceColour), uint8_t{255});
    if (colourPicker && gui.setColour) {
        gui.setColour(colourPicker, faceColour);
    }
    pickerVisible = 0;
    if (colourPicker && gui.show) {
        gui.show(colourPicker, false);
    }
}

// Sets exactly one of the two flags from pickerVisible. The widget itself changes in the next
// Update.
void FaceEditor::RequestPickerRefresh() {
    showPickerNextUpdate = pickerVisible != 0;
    hidePickerNextUpdate = pickerVisible == 0;
}

void FaceEditor::SetWidgetLabel(int32_t id, const std::string& label) {
    const FaceEditorGui& gui = GetFaceEditorGui();
    const auto found = controls.find(id);
    if (found != controls.end() && gui.setLabel) {
        gui.setLabel(found->second, label);
    }
}

int FaceEditor::Update(uint32_t) {
    const FaceEditorGui& gui = GetFaceEditorGui();
    if ((showPickerNextUpdate || hidePickerNextUpdate) && colourPicker && gui.show) {
        // One argument serves both requests: when only the hide flag is set, showPickerNextUpdate
        // is false and the picker is hidden.
        gui.show(colourPicker, showPickerNextUpdate);
    }
    // Cleared even when there is no picker, so a request lasts for one update only.
    showPickerNextUpdate = hidePickerNextUpdate = false;
    // closed starts as 1, so the pointer is not followed until the flag is cleared; Deactivate
    // sets it again.
    if (!closed) {
        TrackPointer();
    }
    return 1;
}

bool FaceEditor::Deactivate() {
    closed = 1;
    return SceneController::Deactivate();
}
