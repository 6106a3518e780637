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
class ModelAssembler;
class OrvMak;
class QRN_File;
class SapDocument;
class TextureEngine;
class TulkaManager;

constexpr const char* FILEMAN_SECTION = "FileMan";
constexpr const char* FILEMAN_BANK_PICKER = "BankPicker";
constexpr const char* FILEMAN_FACE_LAYER = "VisEd.SAP"; // the face layer, in the temporary folder
constexpr const char* FILEMAN_FACE_IMAGE = "VisEd.tga";
constexpr int FILEMAN_LEVEL_LIST_SIZE = 64;
constexpr int FILEMAN_AUTOLOADS = 16;
constexpr float FILEMAN_ALL_LEVELS = 16777215.0f;

// The optional 3DS export of the export run: writes body to path with the texture name and
// fills the atlas; false when it fails. NOTE: a placeholder until the 3DS exporter exists:
// nothing installs it, and an export asked for with "Export3DS" is refused with a warning.
using FileManExport3dsHook = bool (*)(BodyInstance* body, const std::string& path,
                                      const std::string& textureName, int32_t atlasWidth,
                                      int32_t atlasHeight, ExportAtlas* atlas);
void SetFileManExport3dsHook(FileManExport3dsHook hook);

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

    // Placeholder until the layer editing events are built.
    int OnMessage(uint32_t, MsgParam, MsgParam) { return 0; }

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
    // After a load: the elements worn again for the base shown, the assembly and the displayed
    // mesh rebuilt, the purge switch set and the worn order rebuilt.
    void RewearAll();
    SapDocument* FindByPath(const std::string& path) const;

    ErrorLog fileLog; // the layers keep their files open
};
