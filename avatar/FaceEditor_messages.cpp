// The face editor's commands: its controls, the file manager's notices and the dialog replies.
#include "avatar/FaceEditor.h"

#include "app/gui/Kestrova.h"
#include "avatar/FileMan.h"
#include "avatar/OrvMak_local.h"
#include "core/PathHelpers.h"
#include "core/scene/Texture.h"
#include "core/scene/World.h"

namespace {

constexpr const char* kVisageObject = "visage";
constexpr const char* kImportPattern = "*.*";
// Starts with a backslash because OpenImageDialog appends it straight to DataFolder() + path,
// adding no separator of its own.
constexpr const char* kExportName = "\\Face.tga";

// A null p1 becomes an empty string, which ExportChosen and PhotoChosen both take as nothing
// chosen.
std::string PathOf(MsgParam p1) {
    const char* text = reinterpret_cast<const char*>(p1);
    return text ? std::string(text) : std::string();
}

} // namespace

// What p1 holds depends on the id: a packed colour, a report, a path or a pair of integers. The
// result is 0 for every id, known or not.
int FaceEditor::OnMessage(uint32_t id, MsgParam p1, MsgParam) {
    switch (id) {
    case FACE_MSG_COLOUR:
        // The colour comes packed as 0xRRGGBB and each cast keeps the low eight bits, so 0xFF8000
        // gives 255, 128, 0.
        faceColour[0] = uint8_t(p1 >> 16);
        faceColour[1] = uint8_t(p1 >> 8);
        faceColour[2] = uint8_t(p1);
        break;
    case FACE_MSG_LAYER_PICKED:
        // With applied cleared, WriteVisage returns false and NextTwinMode stops sending images
        // until Apply or a successful section lookup in ReadVisage sets it again.
        applied = 0;
        MarkModified();
        HidePickerWhite();
        break;
    case FACE_COOKIE:
        if (const auto* report = reinterpret_cast<const FaceWidgetReport*>(p1)) {
            OnControl(*report);
        }
        break;
    case FACE_MSG_EXPORT_CHOSEN:
        ExportChosen(PathOf(p1));
        break;
    case FACE_MSG_PHOTO_CHOSEN:
        PhotoChosen(PathOf(p1));
        break;
    case FACE_MSG_BROWSER_RESULT:
        if (world) {
            if (BodyInstance* visage = world->FindObject(kVisageObject)) {
                // p1 points at the broadcast's {window id, kind}.
                const auto* result = reinterpret_cast<const int32_t*>(p1);
                if (result && result[1] == FACE_BROWSER_KIND_FACE && loaded) {
                    world->Show(visage);
                } else {
                    world->Hide(visage);
                }
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

// The group's own reports are handled before the closed check, since one of them is what opens the
// editor again. Reports from the other controls are dropped while it is closed.
void FaceEditor::OnControl(const FaceWidgetReport& report) {
    if (report.id == FACE_ID_GROUP) {
        if (report.event != FACE_GROUP_EVENT_OPEN) {
            closed = 1;
            return;
        }
        // Only state 0 starts a new session, with no zone hovered or selected. Any other state
        // leaves closed and the selection alone and just asks for the picker refresh.
        if (report.state == 0) {
            hoveredZone = selectedZone = -1;
            if (loaded) {
                DrawOverlay();
            }
            if (cursor) {
                cursor->ResetButtons();
            }
            closed = 0;
            Activate();
        }
        RequestPickerRefresh();
        return;
    }
    if (closed) {
        return;
    }
    switch (report.id) {
    case FACE_ID_APPLY:
        Apply();
        break;
    case FACE_ID_IMPORT:
        Import();
        break;
    case FACE_ID_EXPORT:
        Export();
        break;
    case FACE_ID_EDIT:
        ToggleEdit();
        break;
    case FACE_ID_TWIN:
        NextTwinMode();
        break;
    case FACE_ID_RESET:
        Reset();
        break;
    case FACE_ID_INOUT:
        report.state ? Import() : Export();
        break;
    case FACE_ID_EXEC:
        report.state ? Reset() : Apply();
        break;
    default:
        break;
    }
}

// The message carries a bare pointer and faceImage stays owned by the editor. Callers run
// RebuildFaceTexture first, so the image exists and matches the grid.
void FaceEditor::SendFaceImage() {
    if (FileMan* files = FileMan::Current()) {
        files->OnMessage(FILEMAN_MSG_FACE_IMAGE, reinterpret_cast<MsgParam>(faceImage.get()), 0);
    }
}

// The order matters: the rebuild creates the image that is then sent, and it also clears modified,
// so after this the editor counts as applied with no pending edits.
void FaceEditor::Apply() {
    if (!loaded) {
        return;
    }
    RebuildFaceTexture();
    SendFaceImage();
    applied = 1;
    pickerVisible = 1;
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (colourPicker && gui.show) {
        gui.show(colourPicker, true);
    }
}

void FaceEditor::Import() {
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (gui.browseFiles) {
        gui.browseFiles(this, loadTitle, DataFolder() + path, kImportPattern, FACE_MSG_PHOTO_CHOSEN,
                        FACE_MSG_PHOTO_CANCELLED);
    }
}

// Only prepares the image and asks for a name. The file is written later by ExportChosen, when the
// dialog replies.
void FaceEditor::Export() {
    if (!loaded) {
        return;
    }
    RebuildFaceTexture();
    OpenImageDialog();
}

void FaceEditor::OpenImageDialog() {
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (gui.askFileName) {
        gui.askFileName(this, saveTitle, DataFolder() + path + kExportName, FACE_MSG_EXPORT_CHOSEN,
                        FACE_MSG_EXPORT_CANCELLED);
    }
}

void FaceEditor::ToggleEdit() {
    editMode = editMode ? 0 : 1;
    // The label index is the reverse of the mode: edit mode on shows editLabels[0], off shows
    // editLabels[1]. ReadVisage uses the same mapping.
    SetWidgetLabel(FACE_ID_EDIT, editLabels[editMode ? 0 : 1]);
}

void FaceEditor::NextTwinMode() {
    // Cycles 0, 1, 2 and back to 0. RebuildFaceTexture mirrors left to right for 1, right to left
    // for 2, and not at all for 0.
    twinMode = (twinMode + 1) % 3;
    SetWidgetLabel(FACE_ID_TWIN, twinLabels[twinMode]);
    // With edits pending, a rebuild here would clear their mark and send them out before the user
    // pressed Apply, so the new mode then waits for the next rebuild.
    if (applied && !modified) {
        RebuildFaceTexture();
        SendFaceImage();
    }
}

void FaceEditor::Reset() {
    if (!loaded) {
        return;
    }
    AvatarBusyBracket busy;
    // After ReadVisage has loaded a grid from beside the save file, loadedGridPath differs from
    // gridPath, so the grid must be read again from gridPath. Otherwise the reference held in
    // memory is enough.
    if (loadedGridPath == gridPath) {
        grid.RestoreReference();
    } else {
        grid.Clear();
        grid.Read(gridPath);
        loadedGridPath = gridPath;
    }
    // Presses look zones up in the region map, so it has to follow the restored grid.
    BuildRegionMap();
    DrawOverlay();
    MarkModified();
}

// The marked title stays until RebuildFaceTexture clears modified and puts titleText back.
void FaceEditor::MarkModified() {
    modified = 1;
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (groupWindow && gui.setLabel) {
        gui.setLabel(groupWindow, titleWithMark);
    }
}

void FaceEditor::ExportChosen(const std::string& chosen) {
    if (chosen.empty() || !faceImage) {
        return;
    }
    bool written;
    {
        // The inner block ends the bracket before any message box is shown.
        AvatarBusyBracket busy;
        written = faceImage->SaveTGA(chosen);
    }
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (!written && gui.showMessage) {
        gui.showMessage(saveTitle, FACE_FAILURE_TEXT);
    }
}

void FaceEditor::PhotoChosen(const std::string& chosen) {
    if (chosen.empty()) {
        return;
    }
    bool imported;
    {
        AvatarBusyBracket busy;
        imported = ImportImage(chosen);
    }
    if (!imported) {
        const FaceEditorGui& gui = GetFaceEditorGui();
        if (gui.showMessage) {
            gui.showMessage(loadTitle, FACE_FAILURE_TEXT);
        }
        return;
    }
    // Name and path are taken over only after the import worked, so a failed choice here leaves
    // the earlier ones for WriteVisage.
    photoPath = chosen;
    photoName = GetPathFileName(chosen);
    ShowFreshPhoto();
    MarkModified();
}

// A new face image at the photo's size, the photo on the display and the grid as loaded.
void FaceEditor::ShowFreshPhoto() {
    faceImage.reset(new PlanarImage(photo.Width, photo.Height));
    const FaceEditorGui& gui = GetFaceEditorGui();
    if (TextureObject* texture = gui.displayTexture ? gui.displayTexture(displayWidget) : nullptr) {
        CopyImageToTexture(texture, photo);
    }
    grid.RestoreReference();
    hoveredZone = selectedZone = -1;
    DrawOverlay();
}
