// The file manager keeps the avatar's layers, sorted by ascending Level, and recomposes the
// avatar after every change: the textures from the layers' patches, the worn elements and the
// displayed mesh. It reads its folders, level menus and level rules from the scene section
// "FileMan", and carries the save, export and upload settings. The avatar builder owns it; the
// layers and the texture engine reach the one file manager through FileMan::Current.
#pragma once

#include "avatar/LevelMenu.h"
#include "core/ErrorLog.h"
#include "core/scene/SceneController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BodyInstance;
class ExportAtlas;
class FaceEditor;
class Kestrova;
class ModelAssembler;
class PlanarImage;
struct EngineObject;
class OrvMak;
class QRN_File;
class SapDocument;
class TextureEngine;
class TulkaManager;

constexpr const char* FILEMAN_SECTION = "FileMan";
constexpr const char* FILEMAN_BANK_PICKER = "BankPicker";
constexpr const char* FILEMAN_FACE_LAYER = "Vised.SAP"; // the face layer, in the temporary folder
constexpr const char* FILEMAN_FACE_IMAGE = "Vised.tga";
constexpr int FILEMAN_LEVEL_LIST_SIZE = 64;
constexpr int FILEMAN_AUTOLOADS = 16;
constexpr float FILEMAN_ALL_LEVELS = 16777215.0f;

// The events of the layer entries, the face editor, the export item and the level filter; p1 is
// the widget's WidgetReport unless said otherwise, p2 the widget.
constexpr uint32_t FILEMAN_MSG_ENTRY = 0xBAFFEB0F; // a layer's entry: its layer is selected
constexpr uint32_t FILEMAN_MSG_COLOUR = 0xBAFFEB10;
constexpr uint32_t FILEMAN_MSG_OPACITY = 0xBAFFEB11;
constexpr uint32_t FILEMAN_MSG_BANK_PATCH = 0xBAFFEB12; // p1: the patch image's path
// 0xBAFFEB13 and 0xBAFFEB14, the face image and colour, are named with the face editor.
constexpr uint32_t FILEMAN_MSG_EXPORT = 0xBAFFEB15;
constexpr uint32_t FILEMAN_MSG_HOLD_ALL = 0xBAFFEB16;
constexpr uint32_t FILEMAN_MSG_RELEASE = 0xBAFFEB17;
constexpr uint32_t FILEMAN_MSG_EXPORT_OK = 0xDEAD6660; // p1: the file name
constexpr uint32_t FILEMAN_MSG_EXPORT_CANCEL = 0xDEAD6661;
constexpr uint32_t FILEMAN_MSG_MENU_OPENED = 0xC0DE; // p1: the window's {id, kind}


class FileMan {
  public:
    FileMan(SceneController* menuLayer, OrvMak* builder, ModelAssembler* assembler,
            TulkaManager* presets);
    virtual ~FileMan();
    FileMan(const FileMan&) = delete;
    FileMan& operator=(const FileMan&) = delete;

    // The one file manager, or null.
    static FileMan* Current();

    // False when the scene has no "FileMan" section or no texture list.
    bool ReadSettings(QRN_File* scene);

    bool LoadLayer(const std::string& path, bool force);
    SapDocument* LoadDocument(const std::string& path, bool force);
    bool InsertLayer(SapDocument* layer, const std::string& path);
    void UnlinkLayer(SapDocument* layer);
    void UnloadLayer(SapDocument* layer);
    int ChangeElement(const std::string& elementFile);
    void Rebuild();
    int32_t FindLevel(float level) const;
    void SetLevelFilter(float menuNumber);

    int OnMessage(uint32_t id, MsgParam p1, MsgParam p2);
    // Dragging a layer off the avatar: the press picks the layer under the cursor's pick and
    // returns the mesh that stands for it while dragged (the caller owns it), or null; the
    // drag starts; the release removes the layer.
    EngineObject* PickLayer(Kestrova* cursor);
    void DragLayer();
    void DropLayer();
    // Writes the face image as the face layer in the temporary folder and loads it.
    bool WriteFaceLayer(const PlanarImage& face);

    // The save file (SaveFile.cpp). WriteSaveFile writes path with the extension "sav", through
    // a temporary file beside it, so a failed save leaves the previous file whole; the last
    // save file names it either way. ReadSaveFile reads the "wrl", else the "wrz", else the
    // "sav" beside path; false, and nothing changed, when none opens as a save file.
    bool WriteSaveFile(const std::string& path);
    bool ReadSaveFile(const std::string& path);

    // The export and upload (FileMan_export.cpp). Every name may be a full path.
    // Writes the save file under the name's title in the save folder, then ExportUnique.
    bool SaveAndExport(const std::string& name);
    // Exports to the avatar folder under the name's title in lower case, with a texture named
    // after the tick count; this avatar's earlier textures go once the export succeeded.
    bool ExportUnique(const std::string& name);
    // Exports beside path: title.wrl with title.jpg.
    bool ExportVrml(const std::string& path);
    // Writes the save file at path (lower case, extension "sav"), then exports to the avatar
    // folder under its title.
    bool ExportTo(const std::string& path);
    // The export run: the VRML world through the template and its 512 x 512 JPEG atlas. True
    // when the texture image was written and the post-processing asked for went through.
    bool SaveAvatTex(const std::string& vrmlFile, const std::string& textureFile);
    // Saves again and starts the upload program with the last VRML export and save file.
    void Upload(const std::string& savePath);

    // A path as the save file and the upload store it: relative to the data folder when it lies
    // inside it, whole otherwise. DataPath gives the path a stored one names.
    std::string DataRelative(const std::string& path) const;
    std::string DataPath(const std::string& stored) const;

    void SetElementNameMode(int mode) { elementNameMode = mode ? 1 : 0; }
    // True when the layer shows under the level filter.
    bool IsShown(const SapDocument* layer) const;
    // The layer list in order, first to last.
    std::vector<SapDocument*> Layers() const;
    static bool ListHolds(const std::vector<float>& list, float level);

    uint8_t pickedIsElement = 0;
    std::string saveTitle;
    std::string loadTitle;
    SapDocument* layers = nullptr; // first of the list, ascending by Level
    SapDocument* pickedLayer = nullptr; // being dragged off the avatar
    std::vector<LevelMenu> levelMenus;
    std::vector<float> noTissus;
    std::vector<float> noAlpha;
    std::vector<float> noRemove; // also filled by "NoDrag"
    std::vector<float> noMenu;
    std::vector<float> noSave;
    OrvMak* builder = nullptr;
    SceneController* menuLayer = nullptr; // "Menu Custom"
    SceneController* bankPicker = nullptr;
    ModelAssembler* modelAssembler = nullptr;
    TulkaManager* presetManager = nullptr;
    std::unique_ptr<TextureEngine> textureEngine;
    SapDocument* selectedLayer = nullptr;
    float maxShownLevel = -1.0f;
    uint8_t holdAll = 1; // every layer shown whatever its Level
    float browserMenuNumber = 0.0f;
    uint8_t elementNameMode = 0; // 1: the elements' "AVATAR" variants
    FaceEditor* faceEditor = nullptr;
    float faceLevel = 0.0f;
    uint8_t faceColour[6] = {255, 255, 255, 255, 255, 255};
    std::string sex;
    std::string dataFolder;
    std::string tempFolder; // ends with '\' when not empty
    std::string uploadProgram = "upload.exe";
    std::string saveFolder = "Sauvegardes\\";
    std::string avatarFolder = "Avatars\\";
    std::string exportTemplate = "System\\export\\avatar.ZvTmpl";
    uint8_t export3DS = 0;
    uint8_t vrmlOn = 1;
    std::string vrmlPath;
    std::string lastSaveFile;

  private:
    // SaveFile.cpp: the "Sappes" section of a save file being read, from its first line.
    void ReadSaveLayers(QRN_File& file, const std::string& opened);
    // Without "NoClear" every layer goes; with it, none (keepAll) or those above Level 10.0
    // that NoRemove does not hold.
    void ClearForSaveFile(bool keepAll, bool keepLowLevels);
    void BuildLastLayerEntry(SapDocument* layer);
    // FileMan_export.cpp: the AVATAR base shown for an export, or the builder's base again.
    void ShowExportBase(bool forExport);

    // Reads the section's keys; the "AutoLoad" files, in file order.
    std::vector<std::string> ReadSectionKeys(QRN_File* scene, int levelLines);
    void TexturePass();
    SapDocument* FindByPath(const std::string& path) const;
    SapDocument* FirstAtLevel(float level) const;
    void RepaintPatch(SapDocument* layer);
    void TintLayer(SapDocument* layer, const uint8_t rgb[3]);
    void SetLayerPatchImage(SapDocument* layer, const std::string& image);
    void SetFaceColour(const uint8_t rgb[3]);
    void AskExportName();
    void ExportChosen(const std::string& name);
    // Unloads and deletes the layer (found by its path), then repaints.
    void RemoveLayer(SapDocument* layer);
    // Elements (in the base's name mode), merged mesh and displayed avatar rebuilt with the
    // purge switch set again; with wornOrder, elements that supply nothing any more are freed.
    void Recompose(bool wornOrder);

    ErrorLog fileLog; // the layers keep their files open
};
