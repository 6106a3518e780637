// The save file's format, and the hooks through which the parts it reaches without owning them
// (the file browser, the keyframer's gesture readers) take part in reading one.
#pragma once

#include <functional>
#include <string>

class OrvMak;
class QRN_File;
class SceneRoot;

constexpr const char* SAVE_TYPE = "Orvi-SaveFile";
constexpr const char* SAVE_VERSION = "2.0";
constexpr const char* SAVE_CREATOR = "Orvi";
constexpr const char* SAVE_EXTENSION = "sav";
constexpr const char* SAVE_SECTION_LAYERS = "Sappes";
constexpr const char* SAVE_SECTION_PRESETS = "Tulkas";
constexpr const char* SAVE_KEY_SEX = "SEX";
constexpr const char* SAVE_KEY_SAP = "SAP";
constexpr const char* SAVE_KEY_ALPHA = "Alpha";
constexpr const char* SAVE_KEY_COLOR = "Color";
constexpr const char* SAVE_KEY_PATCH = "Patch";
constexpr const char* SAVE_KEY_SETCOLL = "SetColl"; // read only, as the very first line
constexpr const char* SAVE_KEY_NOCLEAR = "NoClear"; // read only, first after "SetColl"
constexpr const char* SAVE_NOCLEAR_NOTHING = "Nothing"; // "NoClear" keeps every layer
constexpr float SAVE_NOCLEAR_KEPT_LEVEL = 10.0f; // other "NoClear" values keep this and below
constexpr const char* SAVE_UNSAVED_LAYER = "Photo"; // never written (compared exactly)

// What reading a save file hands to others: by default the scene's file browser; tests set
// their own, and setting empty hooks restores the default.
struct SaveFileHooks {
    // "SetColl": the file browser selects the named collection.
    std::function<void(SceneRoot* root, const std::string& collection)> selectCollection;
};

void SetSaveFileHooks(const SaveFileHooks& hooks);
const SaveFileHooks& GetSaveFileHooks();
