// The builder's start: its scene settings, the objects it needs in the world, and the base
// bodies it loads, from the scene or from the open-file dialog.
#include "avatar/OrvMak.h"

#include "anim/KeyFramer.h"
#include "avatar/FileMan.h"
#include "avatar/TulkaManager.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/engine/RenderView.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/GesturePlayer.h"
#include "core/scene/Import3ds.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/window/MessageBox.h"

#include <strings.h>

namespace {

AccessoryImporter accessoryImporter = &Import3dsAccessory;
int8_t loadCounter = 0; // numbers the loaded meshes; wraps from 127 to -128

bool KeyIs(const std::string& key, const char* name) {
    return ::strcasecmp(key.c_str(), name) == 0;
}

} // namespace

void SetAccessoryImporter(AccessoryImporter importer) {
    accessoryImporter = importer ? importer : &Import3dsAccessory;
}

int8_t OrvMak::LoadCounter() {
    return loadCounter;
}

bool OrvMak::ReadOrviSection(QRN_File* scene, std::string& model, std::string& avatar) {
    bool hasScale = false;
    if (!scene->SelectSection(ORVMAK_SECTION)) {
        return false;
    }
    for (; !scene->EndOfSection && !scene->NoSection; scene->NextLine()) {
        std::string key;
        scene->ReadString(key);
        if (KeyIs(key, "SaveTitle")) {
            scene->ReadString(saveTitle);
        } else if (KeyIs(key, "LoadTitle")) {
            scene->ReadString(loadTitle);
        } else if (KeyIs(key, "avatar")) {
            scene->ReadString(avatar);
        } else if (KeyIs(key, "model")) {
            scene->ReadString(model);
        } else if (KeyIs(key, "scale")) {
            avatarScale = scene->ReadFloat();
            hasScale = true;
        } else if (KeyIs(key, "podium")) {
            std::string objectName;
            scene->ReadString(objectName);
            BodyInstance* stand = world->FindObject(objectName.c_str());
            if (!stand) {
                stand = world->LoadObject(objectName.c_str(), true);
            }
            AcceptPodium(stand);
        } else if (KeyIs(key, "Marche")) {
            scene->ReadString(walkAnimation);
        }
    }
    return hasScale;
}

bool OrvMak::ReadSettings(World* newWorld, QRN_File* scene) {
    presetManager = new TulkaManager(owner);
    presetRoot = owner;
    presetManager->Activate();
    world = newWorld;
    if (!world || !scene) {
        return false;
    }
    std::string model;
    std::string avatar;
    const bool hasScale = ReadOrviSection(scene, model, avatar);
    if (!Setup(world)) {
        return false;
    }
    if (!keyframer) {
        keyframer = KeyFramer::Create(owner, world, scene);
    }
    if (!model.empty()) {
        modelPath = DataFolder() + model + ".3ds";
        modelMesh = LoadObject(modelPath.c_str());
        modelMode = 1;
    } else {
        ChooseObjectFile();
    }
    if (!avatar.empty()) {
        avatarPath = DataFolder() + avatar + ".3ds";
    }
    if (!avatarBody) {
        return false;
    }
    if (hasScale) {
        avatarBody->SetModelScale(avatarScale);
    }
    MeasurePodium();
    PlaceOnPodium();
    if (!walkAnimation.empty()) {
        if (GesturePlayer* walk = world->LoadAnimationInFolder(avatarBody, walkAnimation.c_str())) {
            walk->SetLoop(true);
        }
    }
    SceneController* menu = owner ? owner->FindChildByTitle("Menu Custom") : nullptr;
    fileManager = std::make_unique<FileMan>(menu, this, &assembler, presetManager);
    fileManager->ReadSettings(scene);
    if (keyframer) {
        keyframer->SetPresetManager(presetManager);
    }
    return true;
}

void OrvMak::AcceptPodium(BodyInstance* stand) {
    podium = nullptr;
    if (!stand || !stand->RootNode()) {
        return;
    }
    BoundingBox box;
    stand->UpdateBounds(box);
    // NOTE: the turn factor divides by the podium's radius; a podium without one would turn
    // the avatar by an infinite angle on the first drag, so it is refused.
    if (!(box.maxX > 0.0f)) {
        ShowWarningMessage(2,
                           "The podium has no radius (its largest x is not above 0):", stand->name);
        return;
    }
    podium = stand;
    podiumRadius = box.maxX;
}

void OrvMak::MeasurePodium() {
    if (!podium) {
        return;
    }
    podiumTurnFactor = ORVMAK_STEPS_PER_RADIAN / podiumRadius;
    const Camera* camera = CurrentCamera();
    heightOffset = podium->RootNode()->position.y - (camera ? camera->target.y : 0.0f);
}

Camera* OrvMak::CurrentCamera() const {
    if (!world) {
        return nullptr;
    }
    // Before a view draws the world, its first camera is the one the view will be given.
    const RenderView* view = world->GetView();
    Camera* camera = view ? view->GetCamera() : nullptr;
    return camera ? camera : world->GetCamera(0);
}

bool OrvMak::Setup(World* newWorld) {
    if (!newWorld) {
        return false;
    }
    world = newWorld;
    world->ResetMissCount();
    gizmo = world->FindObject(ORVMAK_GIZMO);
    if (world->GetMissCount() > 0) {
        return false;
    }
    world->Hide(gizmo);
    world->HideCursor();
    cursorController = owner ? owner->FindChild("Kestrova") : nullptr;
    // The file manager, which sets the save folder, comes later: the folder is empty here.
    saveName = DataFolder() + "\\orvi.SAV";
    return true;
}

bool OrvMak::ChooseObjectFile() {
    const std::string initial =
        DataFolder() + (avatarBody ? std::string(avatarBody->name) : std::string()) + ".3ds";
    CFileDialog dialog(true, nullptr, initial.c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       ORVMAK_MODEL_FILTER);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    chosenModelFile = dialog.GetPathName().str();
    LoadObject(chosenModelFile.c_str());
    PlaceOnPodium();
    return true;
}

EngineObject* OrvMak::LoadObject(const char* path) {
    if (!path) {
        return nullptr;
    }
    EngineObject* mesh = accessoryImporter(path);
    if (!mesh) {
        return nullptr;
    }
    // NOTE: a long title is cut so that the number still fits the 15 characters of a name.
    const std::string number = std::to_string(loadCounter);
    const std::string title = GetPathTitle(path).substr(0, ENGINE_NAME_SIZE - 1 - number.size());
    CopyEngineName(mesh->name, (title + number).c_str());
    loadCounter = loadCounter == 127 ? static_cast<int8_t>(-128) : loadCounter + 1;
    if (!InstallAvatarMesh(mesh)) {
        // Once taken as the base the mesh is the assembler's, even when the body failed.
        if (assembler.BaseMesh() != mesh) {
            FreeEngineObject(mesh);
        }
        return nullptr;
    }
    // NOTE: the assembler frees a base it no longer shows; the model mesh may have been one.
    if (modelMesh != mesh) {
        modelMesh = nullptr;
    }
    return mesh;
}
