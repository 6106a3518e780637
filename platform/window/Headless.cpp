// Headless detection from the environment.
#include "platform/window/Headless.h"

#include <cstdlib>
#include <cstring>

bool OsIsHeadless() {
    const char* flag = std::getenv("ZORVEL_HEADLESS");
    // An empty value or exactly "0" counts as unset; other text, even "false", makes the run
    // headless whatever displays exist.
    if (flag && *flag && std::strcmp(flag, "0") != 0) {
        return true;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        return true;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A display variable that is set but empty counts as absent.
    return !(x11 && *x11) && !(wayland && *wayland);
}
