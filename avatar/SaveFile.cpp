// The save file: the layers worn (as their layer files), the edits made to them, the sex, the
// preset weights and the face editor's settings, in a section file of type "Orvi-SaveFile".
// The VRML export embeds the same block, so an exported world reads back like a save file.
#include "avatar/SaveFile.h"

#include "app/gui/Brozer.h"
#include "core/scene/SceneRoot.h"

#include "avatar/FaceEditor.h"
#include "avatar/FileMan.h"
#include "avatar/ModelAssembler.h"
#include "avatar/OrvMak.h"
#include "avatar/SameWord.h"
#include "avatar/SapDocument.h"
#include "avatar/TextureEngine.h"
#include "avatar/TexturePatch.h"
#include "avatar/TulkaManager.h"
#include "avatar/WornElement.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"

#include <cstdio>
#include <strings.h>

namespace {

// By default "SetColl" selects the collection in the scene's file browser.
SaveFileHooks BrowserHooks() {
    SaveFileHooks hooks;
    hooks.selectCollection = [](SceneRoot* root, const std::string& collection) {
        // Without a root, or when the child of that name is not a Brozer, the collection is
        // ignored silently.
        if (auto* browser = root ? dynamic_cast<Brozer*>(root->FindChild(BROZER_NAME)) : nullptr) {
            browser->SelectCollection(collection.c_str());
        }
    };
    return hooks;
}

SaveFileHooks saveFileHooks = BrowserHooks();

// A leading slash of either kind or a colon as second character is enough, so "C:skin.sap" counts
// as absolute too. An empty path does not.
bool IsAbsolute(const std::string& path) {
    return !path.empty() &&
           (path[0] == '\\' || path[0] == '/' || (path.size() > 1 && path[1] == ':'));
}

// White is the tint that the writer leaves out, so a layer without a "Color" line is one whose
// tint was white.
bool IsWhite(const uint8_t tint[3]) {
    return tint[0] == 255 && tint[1] == 255 && tint[2] == 255;
}

void WriteColour(QRN_File& file, const uint8_t tint[3]) {
    file.NextLine();
    file.WriteString(SAVE_KEY_COLOR);
    for (int k = 0; k < 3; ++k) {
        file.WriteInt(tint[k]);
    }
}

} // namespace

void SetSaveFileHooks(const SaveFileHooks& hooks) {
    saveFileHooks = hooks.selectCollection ? hooks : BrowserHooks();
}

const SaveFileHooks& GetSaveFileHooks() {
    return saveFileHooks;
}

std::string FileMan::DataRelative(const std::string& path) const {
    // NOTE: only a path that really begins with the data folder loses it; cutting as many
    // characters from any other path would store a different file.
    if (!dataFolder.empty() && path.size() > dataFolder.size() &&
        ::strncasecmp(path.c_str(), dataFolder.c_str(), dataFolder.size()) == 0) {
        return StripPathPrefix(dataFolder, path);
    }
    return path;
}

// Undoes DataRelative. Nothing is put between the two parts, so dataFolder has to end with its own
// separator.
std::string FileMan::DataPath(const std::string& stored) const {
    return IsAbsolute(stored) ? stored : dataFolder + stored;
}

// Collects all sections in the QRN_File first and touches the disk only at Save. The extension of
// path is replaced, so "a.wrl" is saved as "a.sav". Returns false when either the write or the
// final rename fails.
bool FileMan::WriteSaveFile(const std::string& path) {
    const std::string savePath = ReplacePathExtension(path, SAVE_EXTENSION);
    ErrorLog log;
    QRN_File file(&log);
    file.SetMode(QRN_WRITE);
    file.SetHeader(savePath, SAVE_TYPE, SAVE_VERSION, SAVE_CREATOR);
    file.AddSection(SAVE_SECTION_LAYERS);
    file.NextLine();
    file.WriteString(SAVE_KEY_SEX);
    file.WriteString(sex);
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        if (ListHolds(noSave, layer->level) || layer->name == SAVE_UNSAVED_LAYER) {
            continue;
        }
        file.NextLine();
        // The "SAP" line has to precede the layer's "Alpha", "Color" and "Patch" lines, because
        // the reader applies those to the layer it loaded last.
        file.WriteString(SAVE_KEY_SAP);
        file.WriteString(DataRelative(layer->path));
        if (layer->patch && !layer->hasElements) {
            const TexturePatch& patch = *layer->patch;
            // Only values that differ from the plain state are written: opacity below 1, a tint
            // other than white, a named overlay.
            if (patch.opacity < 1.0f) {
                file.NextLine();
                file.WriteString(SAVE_KEY_ALPHA);
                file.WriteFloat(patch.opacity);
            }
            if (!IsWhite(patch.tint)) {
                WriteColour(file, patch.tint);
            }
            if (!patch.overlayName.empty()) {
                file.NextLine();
                file.WriteString(SAVE_KEY_PATCH);
                file.WriteString(DataRelative(patch.overlayName));
            }
        } else if (layer->hasElements && modelAssembler) {
            // The first element speaks for all of the layer's elements: one tint and one image are
            // written, and the reader gives them to each filled slot.
            const WornElement* element = modelAssembler->ElementAt(layer->elementSlots[0]);
            if (element && element->mesh) {
                if (!IsWhite(element->tint)) {
                    WriteColour(file, element->tint);
                }
                if (::strcasecmp(element->patchName.c_str(), WORN_ELEMENT_NO_PATCH) != 0) {
                    file.NextLine();
                    file.WriteString(SAVE_KEY_PATCH);
                    file.WriteString(DataRelative(element->patchName));
                }
            }
        }
    }
    file.AddSection(SAVE_SECTION_PRESETS);
    if (presetManager) {
        for (TulkaSlot* slot = presetManager->FirstSlot(); slot;
             slot = presetManager->NextSlot(slot)) {
            // Group, name and weight must stay in this order, as ReadSaveFile reads them back by
            // position.
            file.NextLine();
            file.WriteString(slot->group);
            file.WriteString(slot->name);
            file.WriteFloat(slot->weight);
        }
    }
    if (faceEditor) {
        faceEditor->WriteVisage(savePath, &file);
    }
    lastSaveFile = savePath;

    // The file is written beside its place and moved there whole, so that a save that fails
    // half way never leaves the previous save file damaged.
    const std::string temporary = savePath + "." + std::to_string(OsGetTickCount()) + ".tmp";
    if (!file.Save(temporary.c_str())) {
        OsRemoveFile(temporary);
        return false;
    }
    if (!OsRenameFile(temporary, savePath)) {
        OsRemoveFile(temporary);
        return false;
    }
    return true;
}

// Opens the first of the "wrl", "wrz" and "sav" files beside path that reads as a save file;
// opened receives its path. A file of another kind is passed over: read, it would empty the
// avatar and bring nothing back.
static bool OpenSaveFile(QRN_File& file, const std::string& path, std::string& opened) {
    std::string foreign;
    // The order decides which file wins: for "a.sav" the candidates are "a.wrl", "a.wrz" and
    // "a.sav", so an exported world beside a save file is read in its place.
    for (const char* extension : {"wrl", "wrz", SAVE_EXTENSION}) {
        const std::string candidate = ReplacePathExtension(path, extension);
        if (!file.Open(candidate)) {
            continue;
        }
        if (file.Type == SAVE_TYPE) {
            opened = candidate;
            return true;
        }
        // Only the first file of another type is named in the warning. When no candidate opens at
        // all, the result is false without a warning.
        if (foreign.empty()) {
            foreign = candidate;
        }
    }
    if (!foreign.empty()) {
        ShowWarningMessage(2, "FileManager::NOT A SAVE FILE", foreign);
    }
    return false;
}

// Called once the layer's edit lines have been read, so that the colour and opacity pickers start
// from the edited values. Layers of level 0, and those whose level FindLevel does not know, get no
// entry.
void FileMan::BuildLastLayerEntry(SapDocument* layer) {
    if (!layer || layer->level == 0.0f) {
        return;
    }
    const int32_t menu = FindLevel(layer->level);
    if (menu != -1) {
        layer->BuildMenuEntry(menuLayer, builder, menu);
    }
}

void FileMan::ClearForSaveFile(bool keepAll, bool keepLowLevels) {
    if (keepAll) {
        return;
    }
    // The layers to drop are gathered first, since unlinking them during the walk would alter the
    // list being followed.
    std::vector<SapDocument*> going;
    for (SapDocument* layer = layers; layer; layer = layer->next) {
        // Without keepLowLevels every layer goes, even those whose level is in noRemove. With it,
        // level 10 stays and level 11 goes unless noRemove lists it.
        if (!keepLowLevels ||
            (layer->level > SAVE_NOCLEAR_KEPT_LEVEL && !ListHolds(noRemove, layer->level))) {
            going.push_back(layer);
        }
    }
    for (SapDocument* layer : going) {
        UnloadLayer(layer);
        UnlinkLayer(layer);
    }
}

// Handles the optional leading lines, clears the old layers, then treats each remaining line by
// its key. A file without the layer section returns before the clearing, so the worn layers stay.
void FileMan::ReadSaveLayers(QRN_File& file, const std::string& opened) {
    if (!file.SelectSection(SAVE_SECTION_LAYERS)) {
        return;
    }
    // The key of the current line, read once: the first lines may be "SetColl" and "NoClear".
    std::string key;
    bool keyRead = false;
    // Reading a string moves on within the line, so a second read would take the value for the
    // key. The flag lets the loop below reuse a first key that was neither "SetColl" nor
    // "NoClear".
    auto readKey = [&]() {
        if (!keyRead && !file.EndOfSection) {
            file.ReadString(key);
            keyRead = true;
        }
    };
    auto nextLine = [&]() {
        file.NextLine();
        key.clear();
        keyRead = false;
    };
    readKey();
    if (keyRead && SameWord(key, SAVE_KEY_SETCOLL)) {
        std::string collection;
        file.ReadString(collection);
        if (saveFileHooks.selectCollection) {
            saveFileHooks.selectCollection(builder ? builder->owner : nullptr, collection);
        }
        nextLine();
        readKey();
    }
    // Three outcomes: no "NoClear" line drops all layers, the value "Nothing" keeps all, and
    // another value keeps the low and unremovable ones.
    bool keepAll = false;
    bool keepLowLevels = false;
    if (keyRead && SameWord(key, SAVE_KEY_NOCLEAR)) {
        std::string value;
        file.ReadString(value);
        keepAll = SameWord(value, SAVE_NOCLEAR_NOTHING);
        keepLowLevels = !keepAll;
        nextLine();
    }
    ClearForSaveFile(keepAll, keepLowLevels);

    // The layer that the edit lines apply to. It is null before the first "SAP" line and after one
    // that loaded nothing; edit lines are then read and dropped.
    SapDocument* last = nullptr;
    for (; !file.EndOfSection; nextLine()) {
        readKey();
        if (SameWord(key, SAVE_KEY_SAP)) {
            std::string stored;
            file.ReadString(stored);
            // A new "SAP" line means the previous layer's edits are complete, so its menu entry
            // can be built now.
            BuildLastLayerEntry(last);
            const std::string layerPath = DataPath(stored);
            last = LoadDocument(layerPath, false);
            if (last) {
                if (last->patch) {
                    textureEngine->MarkDirty(last->patch.get());
                }
            } else if (!FindByPath(layerPath)) {
                // Reached only when no layer of this path is in the list; a layer already there
                // that gives no new document is not reported. Text beyond the buffer is cut.
                char text[1024];
                std::snprintf(text, sizeof text, "%s in File %s\n", stored.c_str(), opened.c_str());
                ShowWarningMessage(2, "FileManager::CANNOT LOAD", std::string(text));
            }
        } else if (SameWord(key, SAVE_KEY_COLOR)) {
            const int r = file.ReadInt();
            const int g = file.ReadInt();
            const int b = file.ReadInt();
            if (!last) {
                // The loop's own step still runs nextLine here, so skipping cannot stall on this
                // line.
                continue;
            }
            last->modified = 1;
            // Only the low byte is kept: 300 becomes 44 and -1 becomes 255.
            const uint8_t tint[3] = {uint8_t(r & 0xFF), uint8_t(g & 0xFF), uint8_t(b & 0xFF)};
            if (last->patch) {
                for (int k = 0; k < 3; ++k) {
                    last->patch->tint[k] = tint[k];
                }
            }
            if (last->hasElements && modelAssembler) {
                for (int32_t slot : last->elementSlots) {
                    // A negative slot holds no element and is passed over.
                    if (slot >= 0) {
                        modelAssembler->SetElementColour(slot, tint[0], tint[1], tint[2]);
                    }
                }
            }
        } else if (SameWord(key, SAVE_KEY_ALPHA)) {
            const float alpha = file.ReadFloat();
            if (last && last->patch) {
                last->modified = 1;
                last->patch->opacity = alpha;
            }
        } else if (SameWord(key, SAVE_KEY_PATCH)) {
            std::string stored;
            file.ReadString(stored);
            if (!last) {
                continue;
            }
            last->modified = 1;
            const std::string image = DataPath(stored);
            if (last->patch) {
                last->patch->SetImage(image);
            }
            if (last->hasElements && modelAssembler) {
                for (int32_t slot : last->elementSlots) {
                    if (slot >= 0) {
                        modelAssembler->SetElementTexture(slot, image);
                    }
                }
            }
        } else if (SameWord(key, SAVE_KEY_SEX)) {
            file.ReadString(sex);
        }
    }
    // No further "SAP" line follows the last layer, so its entry is built here.
    BuildLastLayerEntry(last);
}

// Restores in a fixed order: layers, preset weights, face settings, then one repaint and
// recomposition, and gestures last. Returns false, with nothing changed on the avatar, only when
// no save file could be opened.
bool FileMan::ReadSaveFile(const std::string& path) {
    ErrorLog log;
    QRN_File file(&log);
    std::string opened;
    if (!OpenSaveFile(file, path, opened)) {
        return false;
    }
    if (modelAssembler) {
        modelAssembler->SetRebuildFlag(0);
    }
    ReadSaveLayers(file, opened);

    if (presetManager) {
        if (file.SelectSection(SAVE_SECTION_PRESETS)) {
            for (; !file.EndOfSection; file.NextLine()) {
                std::string group;
                std::string name;
                file.ReadString(group);
                file.ReadString(name);
                const float weight = file.ReadFloat();
                // A group and name that match no slot are ignored, and slots the file does not
                // mention keep their weight.
                if (TulkaSlot* slot = presetManager->SlotAt(presetManager->FindSlot(group, name))) {
                    slot->weight = weight;
                }
            }
        }
        // Comes after the weights are set, and also runs when the file has no preset section.
        presetManager->BuildMenu();
    }
    if (faceEditor) {
        faceEditor->ReadVisage(&file, opened);
    }

    // Done once here, after all layers, weights and face settings are in, instead of once per
    // layer.
    TexturePass();
    Recompose(true);

    // Taken from the file really opened, which may differ from path: a request for "a.sav" can
    // have opened "a.wrz".
    const std::string extension = GetPathExtension(opened);
    const bool vrml =
        ::strcasecmp(extension.c_str(), "wrl") == 0 || ::strcasecmp(extension.c_str(), "wrz") == 0;
    if (builder && vrml) {
        // A compressed world is read from its decompressed copy.
        builder->ImportVrmlGestures(file.DecompressedPath().empty() ? opened
                                                                    : OsToSystemPath(file.DecompressedPath()));
    } else if (builder) {
        builder->ReadGestures(&file);
    }
    return true;
}
