// The face editor's part of the save file: the "Visage" section, with the grid in a file of
// its own beside the save file.
#include "avatar/FaceEditor.h"

#include "avatar/SameWord.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/SceneRoot.h"

namespace {

// Stands for a key the section did not contain. ReadVisage then skips that load and keeps the grid
// or photo it has.
constexpr const char* kNone = "NONE";
constexpr const char* kMenuTulka = "Menu Tulka";

} // namespace

// False means there is no applied face to save. An applied face without a photo name, or a null
// file, returns true with nothing written.
bool FaceEditor::WriteVisage(const std::string& savePath, QRN_File* file) {
    if (!applied || !loaded) {
        return false;
    }
    if (photoName.empty() || !file) {
        return true;
    }
    const std::string gridFile = ReplacePathExtension(savePath, GRID_FILE_EXTENSION);
    grid.Write(gridFile);
    file->AddSection(FACE_EDITOR_VISAGE);
    file->NextLine();
    file->WriteString("Grid");
    // Only the file name is stored. ReadVisage joins it to the save file's own directory, so the
    // two files can be moved together.
    file->WriteString(GetPathFileName(gridFile));
    file->NextLine();
    file->WriteString("BitMap");
    file->WriteString(photoName);
    file->NextLine();
    file->WriteString("TwinMode");
    file->WriteInt(twinMode);
    file->NextLine();
    file->WriteString("Color");
    for (uint8_t component : faceColour) {
        file->WriteInt(component);
    }
    return true;
}

// Without the section the editor becomes unapplied and the result is false. With it, a grid or
// photo that fails to load also gives false, but the remaining steps still run.
bool FaceEditor::ReadVisage(QRN_File* file, const std::string& savePath) {
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (!file || !file->SelectSection(FACE_EDITOR_VISAGE)) {
        applied = 0;
        MarkModified();
        HidePickerWhite();
        return false;
    }
    std::string gridName = kNone;
    std::string bitmap = kNone;
    int colour[3] = {255, 255, 255};
    std::string key;
    // Lines may come in any order, and a key that matches no branch is passed over.
    for (; !file->EndOfSection; file->NextLine()) {
        file->ReadString(key);
        if (SameWord(key, "Grid")) {
            file->ReadString(gridName);
        } else if (SameWord(key, "BitMap")) {
            file->ReadString(bitmap);
        } else if (SameWord(key, "TwinMode")) {
            const int mode = file->ReadInt();
            // A mode the editor does not have would index past its labels.
            twinMode = mode >= 0 && mode < 3 ? mode : 0;
        } else if (SameWord(key, "Color")) {
            for (int& component : colour) {
                component = file->ReadInt();
            }
        }
    }

    bool gridRead = true;
    if (gridName != kNone) {
        grid.Clear();
        // Recording this path lets Reset notice that the grid did not come from gridPath.
        loadedGridPath = GetPathDirectory(savePath) + gridName;
        gridRead = grid.Read(loadedGridPath);
    }
    bool photoRead = true;
    if (bitmap != kNone) {
        photoName = bitmap;
        photoPath = DataFolder() + path + "\\" + bitmap;
        // Fitted as on import: the grid lies over the 256 x 256 canvas, not the file's size.
        photoRead = ImportImage(photoPath);
    }

    // These steps build on each other: the region map needs the new grid, ShowFreshPhoto needs the
    // new photo, and RebuildFaceTexture makes the image, using the twin mode read above, that
    // SendFaceImage passes on. The rebuild also clears modified.
    BuildRegionMap();
    ShowFreshPhoto();
    RebuildFaceTexture();
    SendFaceImage();
    for (int k = 0; k < 3; ++k) {
        faceColour[k] = uint8_t(colour[k]);
    }
    if (colourPicker && gui.setColour) {
        gui.setColour(colourPicker, faceColour);
    }
    if (colourPicker && gui.show) {
        gui.show(colourPicker, false);
    }
    pickerVisible = 1;
    applied = 1;

    // The mode buttons otherwise change their labels only when pressed, so a twin mode taken from
    // the file has to be shown here.
    SceneController* menu = owner ? owner->FindChildByTitle(kMenuTulka) : nullptr;
    if (menu && gui.findWidget && gui.setLabel) {
        if (FaceWidget twin = gui.findWidget(menu, FACE_ID_TWIN)) {
            gui.setLabel(twin, twinLabels[twinMode]);
        }
        if (FaceWidget edit = gui.findWidget(menu, FACE_ID_EDIT)) {
            gui.setLabel(edit, editLabels[editMode ? 0 : 1]);
        }
    }
    return gridRead && photoRead;
}
