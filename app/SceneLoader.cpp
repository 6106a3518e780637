// The scene description's general sections: data and capture folders, folders to create, the
// start and end screens, the sky, the surround and the decorative objects.
#include "app/AppCore.h"

#include "app/StartScreen.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/engine/RenderDevice.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/Material.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"

#include <cstdio>
#include <string>
#include <strings.h>

namespace {

constexpr const char* SCENE_OVERRIDE_NAME = "\\vesu.scn"; // beside the scene, read first
constexpr const char* CAPTURE_BASE_NAME = "frame";
constexpr float SCENE_DEFAULT_ANIM_FPS = 30.0f; // for a missing, zero or negative rate

bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

// Why a scene description could not be opened, for a sentence naming it.
std::string SceneFileProblem(const std::string& path) {
    // The caller asks only after Open has failed on this path, so the tests run from the plainest
    // cause to the last one left. A folder is ruled out before the file test, and a path that is
    // there but will not open is told apart from one that is absent.
    if (OsDirectoryExists(path)) {
        return "is a folder";
    }
    if (!OsFileExists(path)) {
        return "does not exist";
    }
    FILE* file = OsOpenFile(path, "rb");
    if (!file) {
        return "cannot be read";
    }
    // One byte is enough to tell an empty file. Anything longer opened and could be read, so its
    // content must be what Open turned down.
    const bool empty = std::fgetc(file) == EOF;
    std::fclose(file);
    return empty ? "is empty" : "is not a section file (it has no [TYPE] line)";
}

// "Path": its first line only.
void ReadPath(QRN_File& file, const std::string& scenePath, World& world, ErrorLog& log) {
    // A scene without the section uses its own folder as the data folder.
    if (!file.SelectSection("Path")) {
        world.dataFolder = GetPathDirectory(scenePath);
        return;
    }
    // A section that is present but empty is not treated as missing: dataFolder stays as it was.
    if (file.EndOfSection) {
        return;
    }
    std::string key;
    file.ReadString(key);
    if (KeyIs(key, "Data")) {
        std::string folder;
        file.ReadString(folder);
        // Later code joins file names straight onto dataFolder, so the separator is added here:
        // "Data D:\set" gives "D:\set\". A folder that does not exist is reported but still kept,
        // and loading goes on.
        world.dataFolder = folder + "\\";
        if (!OsDirectoryExists(world.dataFolder)) {
            log.Tell("the data folder " + world.dataFolder + " named in the \"Path\" section of " +
                     file.Name + " does not exist");
        }
    }
}

// Expects captureFolder to hold the data folder already, because "Dir" is appended to it: with
// "D:\set\", the line "Dir shots" gives "D:\set\shots\" and the prefix "D:\set\shots\frame".
// Without the section the prefix is still built, in the data folder itself.
void ReadCapture(QRN_File& file, AppCore& core) {
    if (file.SelectSection("Capture")) {
        while (!file.EndOfSection && !file.NoSection) {
            std::string key;
            file.ReadString(key);
            if (KeyIs(key, "Dir")) {
                std::string folder;
                file.ReadString(folder);
                core.captureFolder += folder + "\\";
            } else if (KeyIs(key, "Rate")) {
                core.captureRate = file.ReadFloat();
            }
            file.NextLine();
        }
    }
    core.capturePrefix = core.captureFolder + CAPTURE_BASE_NAME;
}

void ReadDirectories(QRN_File& file, const World& world) {
    if (!file.SelectSection("Directory")) {
        return;
    }
    while (!file.EndOfSection && !file.NoSection) {
        std::string name;
        file.ReadString(name);
        // A blank line names nothing; without this test it would ask for the data folder itself.
        if (!name.empty()) {
            // An existing folder is no error.
            OsMakeDirectory(world.dataFolder + "\\" + name);
        }
        file.NextLine();
    }
}

// The first field of the section's first line; empty when the section is missing or empty.
std::string FirstField(QRN_File& file, const char* section) {
    std::string value;
    if (file.SelectSection(section) && !file.EndOfSection) {
        file.ReadString(value);
    }
    return value;
}

// Reads one line of the form kind, name, scale: "cube room 50" loads room.3ds at scale 50. A kind
// other than "cube" is passed over without a message.
void ReadSurround(QRN_File& file, World& world) {
    if (!file.SelectSection("Surround") || file.EndOfSection) {
        return;
    }
    std::string kind;
    file.ReadString(kind);
    if (!KeyIs(kind, "cube")) {
        return;
    }
    std::string name;
    file.ReadString(name);
    const float scale = file.ReadFloat();
    world.LoadSurround((name + ".3ds").c_str(), scale);
}

// One "Objects" block as read.
struct SceneObjectBlock {
    std::string name;
    float scale = 1.0f;
    Vector3 position = Vector3(0.0f, 0.0f, 0.0f);
    Vector3 angles = Vector3(0.0f, 0.0f, 0.0f);
    float fps = 0.0f;
    bool loop = false;
    // The flags tell a value the file gave from a default, so that BuildSceneObject leaves the
    // loaded model's own placement alone where the block is silent. A position of 0 0 0 that was
    // written out is still applied.
    bool hasScale = false;
    bool hasPosition = false;
    bool hasAngles = false;
    bool hasAnimation = false;
    bool hidden = false;
};

void ReadObjectAttribute(QRN_File& file, const std::string& key, SceneObjectBlock& block) {
    if (KeyIs(key, "scale")) {
        block.scale = file.ReadFloat();
        block.hasScale = true;
    } else if (KeyIs(key, "pos")) {
        file.ReadVector(block.position.x, block.position.y, block.position.z);
        block.hasPosition = true;
    } else if (KeyIs(key, "rot")) {
        // Taken as written and later stored in the root node unconverted, unlike the object lists,
        // whose "rot" is turned from degrees into steps of 4096 to a turn. A quarter turn is
        // therefore written here as 1024, not 90.
        file.ReadVector(block.angles.x, block.angles.y, block.angles.z);
        block.hasAngles = true;
    } else if (KeyIs(key, "anim")) {
        block.fps = file.ReadFloat();
        std::string mode;
        file.ReadString(mode);
        // A missing or unknown mode counts as not looping.
        block.loop = KeyIs(mode, "loop");
        block.hasAnimation = true;
    } else if (KeyIs(key, "Hidden")) {
        block.hidden = true;
    }
}

// Loads the block's object and applies what the block holds; false when it does not load.
bool BuildSceneObject(World& world, const SceneObjectBlock& block) {
    const std::string fileName = block.name + ".3DS";
    BodyInstance* object = world.LoadObject(fileName.c_str(), true);
    if (!object) {
        return false;
    }
    BodyNode* root = object->RootNode();
    if (block.hasScale) {
        object->SetModelScale(block.scale);
    }
    // An object without a root node loses its position and angles, but is still scaled, animated
    // and hidden as the block asks.
    if (root && block.hasPosition) {
        root->position = block.position;
    }
    if (root && block.hasAngles) {
        root->angles = block.angles;
    }
    if (block.hasAnimation) {
        // The animation comes from the same 3DS file as the mesh, this time named with its full
        // path. When no player comes back the object simply stays still and still counts as
        // loaded.
        if (GesturePlayer* player =
                world.LoadAnimation(object, (world.dataFolder + fileName).c_str())) {
            player->SetLoop(block.loop);
            player->SetSpeed(block.fps > 0.0f ? block.fps : SCENE_DEFAULT_ANIM_FPS);
            player->Play();
        }
    }
    object->UpdateRootRotation();
    if (block.hidden) {
        world.Hide(object);
    }
    return true;
}

// Gives the start screen a turn after each object that loads, so it keeps moving through a long
// list. AnimateStartScreen draws only once its frame time has passed, so frequent calls cost
// little.
void FinishSceneObject(World& world, const SceneObjectBlock& block) {
    if (BuildSceneObject(world, block)) {
        AnimateStartScreen();
    }
}

} // namespace

// A block has no end mark: its lines are gathered until the next "name" line or the end of the
// section, and only then is the object built. Attribute lines before the first "name" are ignored.
void AppCore::LoadSceneObjects(QRN_File* file, World* world) {
    if (!file || !world || !file->SelectSection("Objects")) {
        return;
    }
    SceneObjectBlock block;
    bool inBlock = false;
    while (!file->EndOfSection && !file->NoSection) {
        std::string key;
        file->ReadString(key);
        if (KeyIs(key, "name")) {
            if (inBlock) {
                FinishSceneObject(*world, block);
            }
            // Starts from fresh defaults, so that a scale or "hidden" from the previous object
            // does not carry over.
            block = SceneObjectBlock();
            file->ReadString(block.name);
            inBlock = true;
        } else if (inBlock) {
            ReadObjectAttribute(*file, key, block);
        }
        file->NextLine();
    }
    // The last block has no "name" line after it to trigger its building.
    if (inBlock) {
        FinishSceneObject(*world, block);
    }
}

bool AppCore::LoadScene(const char* scenePath, World* world, QRN_File* file) {
    if (!world || !file) {
        return false;
    }
    // Cleared before any file is opened, so a failed load leaves an empty world, not the previous
    // scene.
    world->Clear();
    const std::string path = scenePath ? scenePath : "";
    std::string overridePath = GetPathDirectory(path);
    if (!overridePath.empty() && overridePath.back() == '\\') {
        overridePath.pop_back(); // the same file, named without a doubled separator
    }
    overridePath += SCENE_OVERRIDE_NAME;
    // For "D:\set\a.scn" this tries "D:\set\vesu.scn" first. If it opens, it replaces the scene
    // entirely; the two are not merged.
    if (!file->Open(overridePath)) {
        // Without the file beside the scene the scene itself is read, as usual; one that is
        // there but cannot be read is a user's file passed over.
        if (OsFileExists(overridePath)) {
            errorLog.Tell("the scene description " + overridePath + " " +
                          SceneFileProblem(overridePath) + ": " + path + " is read instead");
        }
        if (!file->Open(path)) {
            errorLog.Tell("the scene description " + path + " " + SceneFileProblem(path) +
                          ": the scene stays empty");
            return false;
        }
    }
    file->SetMode(QRN_READ);

    // The sections are read in order of need, not in file order: the data folder comes first
    // because the capture folder, the new folders, the start screen and the objects are all built
    // on it.
    ReadPath(*file, path, *world, errorLog);
    captureFolder = world->dataFolder;
    ReadCapture(*file, *this);
    ReadDirectories(*file, *world);
    if (file->SelectSection("StartScreen")) {
        LoadStartScreen(file, world);
        // The hook stays set when this function returns; StartUp clears it before freeing the
        // start screen.
        QRN_ProgressHook = AnimateStartScreen;
    }
    endScreenName = FirstField(*file, "EndScreen");
    AnimateStartScreen();
    // Set before the sky, the surround and the objects are loaded.
    GlobalMaterials.textureFolder = world->dataFolder;
    const std::string sky = FirstField(*file, "Sky");
    if (!sky.empty()) {
        world->SetBackground(sky.c_str());
    }
    AnimateStartScreen();
    ReadSurround(*file, *world);
    AnimateStartScreen();
    LoadSceneObjects(file, world);
    AnimateStartScreen();
    EngineLog("Scene %s: %d objects, %d misses", file->Name.c_str(), world->GetObjectCount(),
              world->GetMissCount());
    return true;
}
