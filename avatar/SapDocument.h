// A patch layer: one piece of the avatar's skin or outfit read from a layer file (".SAP", a
// section file of type "FULLSAP"): a texture patch, up to five worn 3D elements and deformation
// presets, with a Level that orders the layers and decides which replaces which.
#pragma once

#include "avatar/LayerMenu.h"

#include <cstdint>
#include <memory>
#include <string>

class QRN_File;
class SceneController;
class TexturePatch;

constexpr const char* SAP_TYPE = "FULLSAP";
constexpr const char* SAP_EXTENSION = "SAP";
constexpr int SAP_ELEMENTS = 5;
constexpr int SAP_PRESETS = 128;

class SapDocument {
  public:
    SapDocument();
    virtual ~SapDocument();
    SapDocument(const SapDocument&) = delete;
    SapDocument& operator=(const SapDocument&) = delete;

    // Both read nothing unless the file's type is "FULLSAP" (any case).
    void ReadGeneral(QRN_File* source);
    void ReadBody(QRN_File* source);
    void BuildMenuEntry(SceneController* menuLayer, SceneController* listener, int32_t number);

    // The folder the layer's images and elements are found in.
    std::string Folder() const;
    // The 3DS file of element i: its "AVATAR" variant in name mode 1 when it has one.
    std::string ElementFile(int i, int nameMode) const;

    std::unique_ptr<QRN_File> file; // kept open after reading, or none
    std::unique_ptr<TexturePatch> patch;
    int32_t elementSlots[SAP_ELEMENTS];
    std::string elementNames[SAP_ELEMENTS];
    std::string avatarNames[SAP_ELEMENTS]; // the variants worn on the AVATAR base
    int32_t presetSlots[SAP_PRESETS];
    std::string name;
    std::string path; // as it was opened
    float level = -1.0f;
    uint8_t hasPatch = 0;
    uint8_t hasElements = 0;
    uint8_t hasPresets = 0;
    LayerMenuEntry menuEntry = nullptr;
    int32_t menuNumber = -1;
    SapDocument* previous = nullptr;
    SapDocument* next = nullptr;
    uint8_t beingDragged = 0;
    uint8_t modified = 0; // edited through its menu entry, the face editor or a save file

  private:
    void ReadPatch(QRN_File* source);
    void ReadElements(QRN_File* source);
    void ReadPresets(QRN_File* source);
};

// True when the file is a layer file.
bool IsLayerFile(const QRN_File* source);
