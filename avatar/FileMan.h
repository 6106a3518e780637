// Placeholder for the file manager until it is built: it remembers the files it was asked for.
#pragma once

#include "core/scene/SceneController.h"

#include <string>
#include <vector>

class ModelAssembler;
class OrvMak;
class QRN_File;
class TulkaManager;

class FileMan {
  public:
    FileMan(SceneController*, OrvMak*, ModelAssembler*, TulkaManager*) {}

    bool ReadSettings(QRN_File*) { return true; }
    int OnMessage(uint32_t, MsgParam, MsgParam) { return 0; }
    void LoadLayer(const std::string& path, bool) { layersLoaded.push_back(path); }
    bool ReadSaveFile(const std::string& path) {
        saveFilesRead.push_back(path);
        return false;
    }
    bool ExportTo(const std::string&) { return false; }
    void SetElementNameMode(int mode) { elementNameMode = mode; }
    void Rebuild() {}

    std::string saveFolder; // without the trailing '\'
    int elementNameMode = 0; // 1: the elements' "AVATAR" variants
    std::vector<std::string> layersLoaded;
    std::vector<std::string> saveFilesRead;
};
