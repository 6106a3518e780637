// The face texture editor: the user fits the zones of a deformation grid over a photograph,
// and applying warps the photo through the grid into the standard face layout (optionally
// masked and mirrored) and hands the 256 x 256 result to the file manager as the face layer.
// It lives in the scene as a controller with a group of controls in "Menu Custom", and keeps
// its state in the "Visage" section of the save file with the grid in a file beside it.
#pragma once

#include "avatar/DeformGrid.h"
#include "avatar/FaceEditorGui.h"
#include "core/PlanarImage.h"
#include "core/scene/SceneController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class Kestrova;
class QRN_File;
class World;

constexpr const char* FACE_EDITOR_NAME = "VisEd";
constexpr const char* FACE_EDITOR_SECTION = "PhotoEdit";
constexpr const char* FACE_EDITOR_VISAGE = "Visage";
constexpr int FACE_SIZE = 256;
constexpr int FACE_TITLE_CHARS = 64;
constexpr int32_t FACE_MENU_WINDOW = 20;

// Widgets and the cookie of their reports.
constexpr uint32_t FACE_COOKIE = 0xFACE00;
constexpr int32_t FACE_ID_GROUP = 0xFACE00;
constexpr int32_t FACE_ID_DISPLAY = 0xFACE01;
constexpr int32_t FACE_ID_APPLY = 0xFACE02;
constexpr int32_t FACE_ID_IMPORT = 0xFACE04;
constexpr int32_t FACE_ID_EXPORT = 0xFACE05;
constexpr int32_t FACE_ID_EDIT = 0xFACE06;
constexpr int32_t FACE_ID_TWIN = 0xFACE07;
constexpr int32_t FACE_ID_RESET = 0xFACE08;
constexpr int32_t FACE_ID_INOUT = 0xFACE09;
constexpr int32_t FACE_ID_EXEC = 0xFACE0A;
constexpr int32_t FACE_ID_PICKER = 0xFACE0B;
constexpr int32_t FACE_GROUP_EVENT_OPEN = 7;

// Messages.
constexpr uint32_t FACE_MSG_COLOUR = 0xFACE51; // p1: 0x00RRGGBB
constexpr uint32_t FACE_MSG_LAYER_PICKED = 0xFACE0FF;
constexpr uint32_t FACE_MSG_EXPORT_CHOSEN = 0xFACE0001; // p1: const char* path
constexpr uint32_t FACE_MSG_EXPORT_CANCELLED = 0xFACE0002;
constexpr uint32_t FACE_MSG_PHOTO_CHOSEN = 0xFACE0003; // p1: const char* path
constexpr uint32_t FACE_MSG_PHOTO_CANCELLED = 0xFACE0004;
constexpr uint32_t FACE_MSG_BROWSER_RESULT = 0xC0DE; // p1: the result's kind
constexpr int32_t FACE_BROWSER_KIND_FACE = 0x14;
constexpr uint32_t FILEMAN_MSG_FACE_IMAGE = 0xBAFFEB13; // p1: the face PlanarImage*
constexpr uint32_t FILEMAN_FACE_COLOUR_COOKIE = 0xBAFFEB14;

constexpr const char* FACE_FAILURE_TEXT = "Impossible";

class FaceEditor : public SceneController {
  public:
    // Null when an editor exists already, the scene has no "PhotoEdit" section or the
    // settings cannot be read.
    static FaceEditor* Create(SceneRoot* root, World* world, QRN_File* scene);
    static FaceEditor* Current();
    ~FaceEditor() override;

    int Update(uint32_t now) override;
    int Step() override { return 0; }
    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2) override;
    bool Deactivate() override;

    bool ReadSettings(QRN_File* scene);
    void RebuildFaceTexture();
    bool ImportImage(const std::string& path);
    void OpenImageDialog();
    bool WriteVisage(const std::string& savePath, QRN_File* file);
    bool ReadVisage(QRN_File* file, const std::string& savePath);
    // The zone interaction on the display, in texels of the 256 x 256 display: a press at the
    // pointer texel, and drag steps to it.
    void EditAtPoint();
    void DragPoint();
    void DragZone();
    // The photo on the display with the zone edges over it and the selected zone's handles.
    void DrawOverlay();
    // The zone number under each texel, from the zones' faces (later zones over earlier ones).
    void BuildRegionMap();
    // The display as drawn last, photo and overlay.
    const PlanarImage& OverlayImage() const { return overlay; }

    std::string layerName; // the name of the face editor's layer

    World* world = nullptr;
    Kestrova* cursor = nullptr;
    const void* displayKey = nullptr; // the display's 3D object: picks on it reach the zones
    std::string photoPath;
    std::unique_ptr<PlanarImage> faceImage;
    FaceWidget displayWidget = nullptr;
    std::string gridPath;
    std::string loadedGridPath;
    std::string photoName;
    DeformerGrid grid;
    std::unique_ptr<PlanarImage> mask;
    uint8_t regionMap[FACE_SIZE * FACE_SIZE] = {};
    int32_t hoveredZone = -1;
    int32_t selectedZone = -1;
    int32_t pointerTexel[2] = {0, 0};
    float grabOffset[2] = {0.0f, 0.0f};
    int32_t moveLimits[4] = {0, 0, 0, 0}; // lowest and highest du, lowest and highest dv
    int32_t zoneBox[4] = {0, 0, 0, 0}; // low u, low v, high u, high v at the press
    int32_t pressTexel[2] = {0, 0};
    int32_t move[2] = {0, 0};
    int32_t handles[4][2] = {};
    uint8_t buttonBefore = 0;
    int32_t dragMode = 0;
    int32_t twinMode = 0; // 1 left half onto the right, 2 right onto the left
    uint8_t modified = 0;
    uint8_t editMode = 1;
    uint8_t dragging = 0;
    PlanarImage photo;
    uint8_t applied = 0;
    uint8_t loaded = 0;
    uint8_t closed = 1;
    FaceWidget groupWindow = nullptr;
    std::string titleText; // at most 63 characters
    std::string titleWithMark;
    FaceWidget colourPicker = nullptr;
    uint8_t faceColour[3] = {255, 255, 255};
    FaceWidget controlsWindow = nullptr;
    std::string path;
    std::string saveTitle;
    std::string loadTitle;

    // Labels read from the settings, by twin mode and by edit mode on / off.
    std::string twinLabels[3];
    std::string editLabels[2];
    std::map<int32_t, FaceWidget> controls; // by identifier
    PlanarImage overlay; // what the display shows
    uint8_t pickerVisible = 0; // shown while the menu group is open
    bool showPickerNextUpdate = false;
    bool hidePickerNextUpdate = false;

  private:
    FaceEditor(SceneRoot* root, World* world);

    // The zone interaction's part of an update: presses, drags and releases on the display.
    void TrackPointer();
    void ReadPointerTexel(const struct PickResult& pick);
    void EndDrag();
    void TakeSelectedBox();

    void OnControl(const FaceWidgetReport& report);
    void Apply();
    void Import();
    void Export();
    void Reset();
    void ToggleEdit();
    void NextTwinMode();
    void PhotoChosen(const std::string& chosen);
    void ExportChosen(const std::string& chosen);
    void ShowFreshPhoto();
    void SendFaceImage();
    void MarkModified();
    void HidePickerWhite();
    void RequestPickerRefresh();
    void SetWidgetLabel(int32_t id, const std::string& label);
    std::string DataFolder() const;
    bool AddControl(const std::string& kind, const std::string& label, int32_t id);
    void ReadSettingLine(QRN_File* scene, const std::string& key);
};
