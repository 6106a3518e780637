// Start-up from the scene description. Placeholder until the scene loader is built: the scene
// counts as loaded, so that ticks, keys and mouse buttons reach the controllers.
#include "app/AppCore.h"

bool AppCore::StartUp(const char*) {
    sceneRootPtr = &sceneRoot;
    return true;
}

bool StartScreenAnimating() {
    return false;
}
