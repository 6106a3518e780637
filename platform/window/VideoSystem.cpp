// SDL video start-up: one place decides the driver and the hints.
#include "platform/window/VideoSystem.h"

#include "platform/window/Headless.h"

#include <SDL.h>
#include <cstdlib>

bool OsStartVideo(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        return true;
    }
    // Our own handlers close the frame on SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (OsIsHeadless()) {
        if (!std::getenv("SDL_VIDEODRIVER")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        // Headless runs draw without a GPU: window renderers and framebuffers stay in software,
        // so that nothing loads the system's GL libraries.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool OsVideoStarted() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
