// The file manager's scene section "FileMan": folders, level menus, level rules and the layers
// loaded at start.
#include "avatar/FileMan.h"

#include "avatar/FaceEditor.h"
#include "avatar/OrvMak.h"
#include "avatar/TextureEngine.h"
#include "core/SectionFile.h"
#include "core/scene/World.h"

#include <strings.h>

namespace {

// Case is ignored, so "nosave" and "NoSave" name the same key.
bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

// An empty folder stays empty, so joining it to a file name does not yield a path from the root.
// "Avatar" gains a backslash; "Avatar\" is kept as it is.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') {
        folder += '\\';
    }
    return folder;
}

// The non-zero values of the rest of the line, at most 64; none empties the list.
void ReadLevelList(QRN_File* scene, std::vector<float>& list) {
    list.clear();
    while (!scene->EndOfLine) {
        const float value = scene->ReadFloat();
        // Values beyond the limit are still read and then dropped, because only reading moves the
        // scene to the end of the line. A 0 can never be listed.
        if (value != 0.0f && list.size() < FILEMAN_LEVEL_LIST_SIZE) {
            list.push_back(value);
        }
    }
}

// The count walks to the end of the section, so the caller must select the section again before
// reading its keys.
int CountLevelLines(QRN_File* scene) {
    int count = 0;
    for (; !scene->EndOfSection && !scene->NoSection; scene->NextLine()) {
        std::string key;
        scene->ReadString(key);
        count += KeyIs(key, "Level") ? 1 : 0;
    }
    return count;
}

} // namespace

bool FileMan::ReadSettings(QRN_File* scene) {
    World* world = builder ? builder->AvatarWorld() : nullptr;
    // These defaults are set before the section is looked for, so they hold even when the method
    // returns false.
    dataFolder = world ? world->dataFolder : std::string();
    tempFolder = dataFolder;
    export3DS = 0;
    vrmlOn = 1;
    if (!scene || !scene->SelectSection(FILEMAN_SECTION)) {
        return false;
    }
    const int levelLines = CountLevelLines(scene);
    std::vector<std::string> autoLoads;
    // Without a "Level" line the other keys of the section are not read either, and their members
    // keep the values they had.
    if (levelLines > 0) {
        scene->SelectSection(FILEMAN_SECTION);
        autoLoads = ReadSectionKeys(scene, levelLines);
    }
    if (!textureEngine->ReadTexList(scene)) {
        return false;
    }
    faceEditor = FaceEditor::Create(builder ? builder->owner : nullptr, world, scene);
    // The layers are loaded last, once the menus, level lists, texture list and face editor they
    // may depend on have been set up.
    for (const std::string& path : autoLoads) {
        LoadLayer(path, false);
    }
    vrmlPath = dataFolder + avatarFolder + "orvi.wrl";
    return true;
}

// A "Level" line only fills waiting; the "Menu" line after it turns those entries into a menu. A
// "Menu" before the first "Level" adds nothing, and a second "Level" replaces entries still
// waiting. The files to load are returned, not loaded, so the whole section is known first.
std::vector<std::string> FileMan::ReadSectionKeys(QRN_File* scene, int levelLines) {
    std::vector<std::string> autoLoads;
    std::vector<LevelEntry> waiting;
    levelMenus.clear();
    for (; !scene->EndOfSection && !scene->NoSection; scene->NextLine()) {
        std::string key;
        scene->ReadString(key);
        if (KeyIs(key, "Level")) {
            waiting = ReadLevelEntries(scene);
        } else if (KeyIs(key, "Menu")) {
            const int number = scene->ReadInt();
            // waiting is not emptied here, so two "Menu" lines after one "Level" line share its
            // entries as long as the total stays within levelLines.
            if (!waiting.empty() && static_cast<int>(levelMenus.size()) < levelLines) {
                LevelMenu menu;
                menu.menuNumber = number;
                menu.entries = waiting;
                levelMenus.push_back(menu);
            }
        } else if (KeyIs(key, "PATH")) {
            std::string folder;
            scene->ReadString(folder);
            avatarFolder = WithSeparator(folder);
        } else if (KeyIs(key, "VrmlPath") || KeyIs(key, "SavPath") || KeyIs(key, "AvatarPath")) {
            std::string folder;
            scene->ReadString(folder);
            if (builder) {
                // The builder gets the folder as written, while the file manager's own copies end
                // in a separator. "PATH" above changes avatarFolder alone.
                builder->saveFolder = folder;
            }
            avatarFolder = WithSeparator(folder);
            saveFolder = avatarFolder;
        } else if (KeyIs(key, "SaveTitle")) {
            scene->ReadField(saveTitle);
        } else if (KeyIs(key, "LoadTitle")) {
            scene->ReadField(loadTitle);
        } else if (KeyIs(key, "Export3DS")) {
            std::string only;
            scene->ReadString(only);
            // The key itself switches the 3DS export on, whatever follows it; the word ONLY also
            // switches VRML off.
            export3DS = 1;
            if (KeyIs(only, "ONLY")) {
                vrmlOn = 0;
            }
        } else if (KeyIs(key, "VisEdLevel")) {
            faceLevel = scene->ReadFloat();
        } else if (KeyIs(key, "NoTissus")) {
            ReadLevelList(scene, noTissus);
        } else if (KeyIs(key, "NoAlpha")) {
            ReadLevelList(scene, noAlpha);
        } else if (KeyIs(key, "NoSave")) {
            ReadLevelList(scene, noSave);
        } else if (KeyIs(key, "NoRemove") || KeyIs(key, "NoDrag")) {
            ReadLevelList(scene, noRemove);
        } else if (KeyIs(key, "NoMenu")) {
            ReadLevelList(scene, noMenu);
        } else if (KeyIs(key, "AutoLoad")) {
            std::string file;
            scene->ReadString(file);
            if (autoLoads.size() < FILEMAN_AUTOLOADS) {
                autoLoads.push_back(dataFolder + file);
            }
        } else if (KeyIs(key, "Uploader")) {
            scene->ReadString(uploadProgram);
        } else if (KeyIs(key, "ZvTmpl")) {
            scene->ReadString(exportTemplate);
        } else if (KeyIs(key, "TempDir")) {
            std::string mode;
            std::string folder;
            scene->ReadString(mode);
            scene->ReadString(folder);
            // With "Local Tmp" the result is dataFolder followed by "Tmp\"; with another mode the
            // folder is used as given. dataFolder is joined without adding a separator between the
            // two.
            tempFolder = WithSeparator(KeyIs(mode, "Local") ? dataFolder + folder : folder);
        }
    }
    return autoLoads;
}
