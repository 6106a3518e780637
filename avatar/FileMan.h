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

    // Placeholders until the layer editing events, the save file and the export are built.
    int OnMessage(uint32_t, MsgParam, MsgParam) { return 0; }
    bool ReadSaveFile(const std::string& path) {
        saveFilesRead.push_back(path);
        return false;
    }
    bool ExportTo(const std::string&) { return false; }
    std::vector<std::string> saveFilesRead;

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
    // Reads the section's keys; the "AutoLoad" files, in file order.
    std::vector<std::string> ReadSectionKeys(QRN_File* scene, int levelLines);
    void TexturePass();
    SapDocument* FindByPath(const std::string& path) const;

    ErrorLog fileLog; // the layers keep their files open
};
