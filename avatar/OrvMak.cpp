// The avatar builder's life, its messages and the entry points other controllers call.
#include "avatar/OrvMak.h"

#include "anim/KeyFramer.h"
#include "app/EditorApp.h"
#include "avatar/FileMan.h"
#include "avatar/OrvMak_local.h"
#include "avatar/TulkaManager.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/EngineObject.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"

#include <strings.h>

namespace {

// Creates and destroys the single avatar builder and routes the messages sent to it. Create makes
// it from the scene's section, and the constructor and destructor keep builderCount, which blocks
// a second one. OnMessage handles saving, loading, display mode and the intro itself, passing the
// rest to the file manager. Teardown allows for the scene root having deleted sibling controllers
// first, so it checks the root's table before touching them.
int builderCount = 0; // at most one builder
int32_t modeBeforeIntro = ORVMAK_WHOLE_BODY; // the display mode kept across the intro screen

// True when root still holds child; compares addresses only, so child may be already deleted.
bool RootHolds(const SceneRoot* root, const SceneController* child) {
    if (!root || !child) {
        return false;
    }
    for (int slot = 0; slot < MAX_SCENE_CONTROLLERS; ++slot) {
        if (root->Child(slot) == child) {
            return true;
        }
    }
    return false;
}

const char* MessageText(MsgParam p) {
    return reinterpret_cast<const char*>(p);
}

} // namespace

AvatarBusyBracket::AvatarBusyBracket() {
    if (auto* app = dynamic_cast<CEditorApp*>(AfxGetApp())) {
        app->core.BeginBusy(true);
        // Remembered so that the destructor ends only a busy state that this object began.
        begun = true;
    }
}

AvatarBusyBracket::~AvatarBusyBracket() {
    if (begun) {
        if (auto* app = dynamic_cast<CEditorApp*>(AfxGetApp())) {
            app->core.EndBusy();
        }
    }
}

// Hides the mesh from the world while the body is added, then restores it whether or not a slot
// was found.
bool AddBodyKeepingMesh(World* world, BodyInstance* body) {
    EngineObject* mesh = body->mesh;
    body->mesh = nullptr;
    const int slot = world->AddInstance(body);
    body->mesh = mesh;
    return slot >= 0;
}

// Detaches before deleting, so the world keeps no pointer to a dead body.
void DeleteBodyKeepingMesh(World* world, BodyInstance* body) {
    if (world) {
        world->DetachObject(body);
    }
    delete body;
}

int OrvMak::BuilderCount() {
    return builderCount;
}

// Returns 0 without the section and the current count when a builder exists, which is then left as
// it is.
int OrvMak::Create(SceneRoot* root, World* world, QRN_File* scene) {
    if (!scene || !scene->SelectSection(ORVMAK_SECTION)) {
        return 0;
    }
    if (builderCount > 0) {
        return builderCount;
    }
    auto* builder = new OrvMak(root);
    if (!builder->ReadSettings(world, scene)) {
        if (root) {
            // Taken out of the root before the delete, so that no dangling child remains. The
            // destructor then lowers the count, and the return below gives 0.
            root->RemoveChild(builder);
        }
        delete builder;
        return builderCount;
    }
    // NOTE: a builder left inactive would never be updated or stepped, so the avatar would
    // neither face the camera nor turn: it starts active.
    builder->Activate();
    return builderCount;
}

// Create reports only a count, so the builder is looked up by name; a repeated call with the same
// root finds the existing one.
SceneController* MakeAvatarBuilder(SceneRoot* root, World* world, QRN_File* scene) {
    if (!root || OrvMak::Create(root, world, scene) == 0) {
        return nullptr;
    }
    return root->FindChild(ORVMAK_NAME);
}

OrvMak::OrvMak(SceneRoot* root) : SceneController(root) {
    name = ORVMAK_NAME;
    ++builderCount;
}

OrvMak::~OrvMak() {
    --builderCount;
    // The root may have deleted the preset manager already when it empties its table.
    if (!presetRoot || RootHolds(presetRoot, presetManager)) {
        delete presetManager;
    }
    presetManager = nullptr;
    fileManager.reset();
    // The same holds for the keyframer, which must not be reset once it is gone.
    if (!RootHolds(owner, keyframer)) {
        keyframer = nullptr;
    }
    // Must follow the keyframer check above, because it calls the keyframer if the pointer is
    // still set.
    RemoveAvatarBody();
}

// Releases in order of use: the keyframer lets go of the body, the body leaves the world, and only
// then is the mesh it draws freed.
void OrvMak::RemoveAvatarBody() {
    if (!avatarBody) {
        return;
    }
    if (keyframer) {
        keyframer->Reset(avatarBody);
    }
    DeleteBodyKeepingMesh(world, avatarBody);
    avatarBody = nullptr;
    FreeEngineObject(workingMesh);
    workingMesh = nullptr;
}

std::string OrvMak::DataFolder() const {
    return world ? world->dataFolder : std::string();
}

int OrvMak::OnMessage(uint32_t id, MsgParam p1, MsgParam p2) {
    switch (id) {
    case ORVMAK_MSG_SAVE_OK: {
        const char* fileName = MessageText(p1);
        if (!fileName || !*fileName || !fileManager) {
            return 0;
        }
        bool saved = false;
        {
            // The inner scope ends the busy state before a failure notice is shown.
            AvatarBusyBracket busy;
            saved = fileManager->ExportTo(fileName);
            saveName = fileName;
        }
        if (!saved) {
            ShowImpossible(saveTitle);
        }
        return 0;
    }
    case ORVMAK_MSG_LOAD_OK: {
        const char* fileName = MessageText(p1);
        if (!fileName || !*fileName || !fileManager) {
            return 0;
        }
        bool read = false;
        {
            AvatarBusyBracket busy;
            read = fileManager->ReadSaveFile(fileName);
            saveName = fileName;
        }
        if (!read) {
            ShowImpossible(loadTitle);
        }
        [[fallthrough]];
    }
    // A load that was attempted also arrives here, read or not, so "Explo" hears that loading
    // ended in each case. An empty file name returns earlier and sends nothing.
    case ORVMAK_MSG_LOAD_CANCEL:
        if (owner) {
            if (SceneController* gui = owner->FindChild("Explo")) {
                owner->Send(gui, ORVMAK_MSG_LOAD_ENDED, 0, 0, false);
            }
        }
        return 0;
    case ORVMAK_MSG_MENU_OPENED: {
        // The message parameter carries a pointer to integers, the first being the window id.
        const auto* window = reinterpret_cast<const int32_t*>(p1);
        if (!window) {
            return 0;
        }
        SetDisplayMode(window[0] == ORVMAK_FACE_EDITOR_WINDOW ? ORVMAK_HEAD_ONLY
                                                              : ORVMAK_WHOLE_BODY);
        if (fileManager) {
            fileManager->OnMessage(id, p1, p2);
        }
        return 0;
    }
    case ORVMAK_MSG_INTRO_SHOWN:
        // Stored before the switch to the whole body, so that dismissing the intro can restore
        // head-only mode.
        modeBeforeIntro = displayMode;
        SetDisplayMode(ORVMAK_WHOLE_BODY);
        if (presetManager) {
            presetManager->ResetWeights();
        }
        return 0;
    case ORVMAK_MSG_INTRO_DISMISSED:
        SetDisplayMode(modeBeforeIntro);
        return 0;
    default:
        return fileManager ? fileManager->OnMessage(id, p1, p2) : 0;
    }
}

// Swaps the base mesh between the two paths; asking for the current mode returns before any
// reload. The name mode and modelMode are both set before the file manager rebuilds.
void OrvMak::SetModelMode(bool model) {
    if ((modelMode != 0) == model) {
        return;
    }
    AvatarBusyBracket busy;
    LoadObject(model ? modelPath.c_str() : avatarPath.c_str());
    if (fileManager) {
        fileManager->SetElementNameMode(model ? 0 : 1);
    }
    modelMode = model ? 1 : 0;
    if (fileManager) {
        fileManager->Rebuild();
    }
    assembler.RebuildAll();
}

void OrvMak::OpenByExtension(const std::string& path) {
    if (!fileManager) {
        return;
    }
    // Case is ignored, so "look.sav" is read as a save file and "look.SAP" as a layer; other
    // extensions do nothing.
    const std::string extension = GetPathExtension(path);
    if (::strcasecmp(extension.c_str(), "SAP") == 0) {
        fileManager->LoadLayer(path, false);
    } else if (::strcasecmp(extension.c_str(), "SAV") == 0 ||
               ::strcasecmp(extension.c_str(), "WRL") == 0 ||
               ::strcasecmp(extension.c_str(), "WRZ") == 0) {
        fileManager->ReadSaveFile(path);
    }
}

void OrvMak::ShiftHeight(const Vector3* shift) {
    if (shift && podium) {
        // Shifts add up and only y counts: shifts of 2 and then 3 raise the offset by 5.
        heightOffset += shift->y;
    }
}
