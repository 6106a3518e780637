// The standing controllers that AppCore::StartUp creates once the scene description has loaded,
// in the order it creates them, and the loader of the avatar documents its "Default" section
// names. Each controller fills in its own entry (app/StandingControllers.cpp); an entry
// without a maker is skipped, so start-up runs with whatever has been built.
#pragma once

#include <string>
#include <vector>

class AppCore;
class QRN_File;
class SceneController;
class SceneRoot;
class World;

struct StandingController {
    const char* name; // the controller's object name
    // Creates and registers the controller from the scene description; null when it cannot be
    // made (its section is missing, say). A null maker: the controller is not built yet.
    SceneController* (*create)(SceneRoot* root, World* world, QRN_File* scene);
    // Right after it was made (the 3D cursor is activated and reset here); may be null.
    void (*ready)(SceneController* controller);
    // Once every standing controller exists and the default documents are loaded, in table
    // order (the GUI opens the browser, the intro shows itself); may be null.
    void (*start)(SceneController* controller, World* world);
};

// Loads one avatar document named by the "Default" section (full path); null while the avatar
// document commands are not built.
using AvatarDocumentLoader = bool (*)(AppCore& core, const std::string& path);

struct StandingSetup {
    std::vector<StandingController> controllers; // in creation order
    AvatarDocumentLoader loadAvatar = nullptr;
};

const StandingSetup& GetStandingSetup();
// Replaces the set-up (tests); null restores the built-in one.
void SetStandingSetupForTests(const StandingSetup* setup);
