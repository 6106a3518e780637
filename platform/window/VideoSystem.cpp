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
    if (OsIsHeadless() && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // The frames are drawn in software already; presenting them needs no GPU. Window renderers
    // and framebuffers stay in software, so that no GL library is loaded and no driver thread
    // is started. SDL's own settings (the environment variables SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION) still choose another renderer when a user asks for one.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool OsVideoStarted() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
