// Start-up from the scene description: the scene is loaded behind the animated start screen,
// then the standing controllers are created in their fixed order and started.
#include "app/AppCore.h"

#include "app/StandingControllers.h"
#include "app/StartScreen.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"
#include "core/engine/RenderView.h"
#include "core/scene/World.h"
#include "platform/os/Input.h"

#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* AVATAR_DOCUMENT_EXTENSION = "orv";

// The "Default" section: every avatar document it names is loaded.
void LoadDefaultDocuments(AppCore& core, QRN_File& file, const World& world,
                          AvatarDocumentLoader loadAvatar) {
    if (!file.SelectSection("Default")) {
        return;
    }
    while (!file.EndOfSection && !file.NoSection) {
        std::string name;
        file.ReadString(name);
        // Names with another extension are skipped. The loader's result is not looked at, so one
        // document that fails does not stop the rest.
        if (loadAvatar &&
            ::strcasecmp(GetPathExtension(name).c_str(), AVATAR_DOCUMENT_EXTENSION) == 0) {
            loadAvatar(core, world.dataFolder + name);
        }
        file.NextLine();
    }
}

} // namespace

// Returns true even when the scene did not load; the controllers are then skipped, but the
// clean-up and the cursor step below still run.
bool AppCore::StartUp(const char* scenePath) {
    QRN_File file(&errorLog);
    if (LoadScene(scenePath, world.get(), &file)) {
        sceneRootPtr = &sceneRoot;
        const StandingSetup& setup = GetStandingSetup();
        // Runs parallel to setup.controllers; a null slot marks a controller with no maker or one
        // that could not be made, and both later steps pass it over.
        std::vector<SceneController*> made(setup.controllers.size(), nullptr);
        for (size_t i = 0; i < setup.controllers.size(); ++i) {
            const StandingController& entry = setup.controllers[i];
            if (entry.create) {
                made[i] = entry.create(&sceneRoot, world.get(), &file);
            }
            AnimateStartScreen();
            if (made[i] && entry.ready) {
                entry.ready(made[i]);
            }
        }
        const bool avatarBuilder = sceneRoot.FindChild("OrvMak") != nullptr;
        AnimateStartScreen();
        if (avatarBuilder) {
            LoadDefaultDocuments(*this, file, *world, setup.loadAvatar);
        }
        // A second pass, because a start step may rely on controllers that come later in the list.
        for (size_t i = 0; i < setup.controllers.size(); ++i) {
            if (made[i] && setup.controllers[i].start) {
                AnimateStartScreen();
                setup.controllers[i].start(made[i], world.get());
            }
        }
        AnimateStartScreen();
    }
    // Cleared on the failure path too, so that no later progress call reaches the start screen
    // once it is freed.
    QRN_ProgressHook = nullptr;
    FreeStartScreen();
    if (world) {
        if (!view || (!view->windowed && view->hardwareAccelerated)) {
            world->ShowCursor();
        } else {
            // The system keeps a display count and shows the cursor only at zero or above, so one
            // call may not be enough: from -2 it takes two, returning -1 and then 0.
            while (OsShowCursor(true) < 0) {
            }
        }
    }
    return true;
}
