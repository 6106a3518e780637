// SDL2 presentation of the stand-in's frames.
#include "platform/ddraw/DdPresenter.h"

#include "platform/raster/RasterSurface.h"

#include <SDL.h>

DdPresenter::~DdPresenter() {
    // At process exit SDL may have been shut down already, taking the renderer with it.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        return;
    }
    Detach();
}

bool DdPresenter::Attach(void* windowHandle) {
    SDL_Window* wanted = static_cast<SDL_Window*>(windowHandle);
    if (wanted == window && (window == nullptr || renderer != nullptr)) {
        return true;
    }
    Detach();
    if (wanted == nullptr) {
        return true;
    }
    // NOTE: the handle must be the SDL window itself; anything else is refused here rather
    // than drawn into.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetWindowID(wanted) == 0) {
        return false;
    }
    // NOTE: a window has at most one renderer; a second driver opening reuses the one it left.
    SDL_Renderer* existing = SDL_GetRenderer(wanted);
    renderer = existing != nullptr ? existing : SDL_CreateRenderer(wanted, -1, 0);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(wanted, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        return false;
    }
    window = wanted;
    windowId = SDL_GetWindowID(wanted);
    return true;
}

void DdPresenter::Detach() {
    // NOTE: the host may destroy its window before the objects presenting in it are released
    // (closing the main frame does); SDL then took the renderer and its texture with it.
    if (window != nullptr && SDL_GetWindowFromID(windowId) != window) {
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        fullScreen = false;
    }
    if (fullScreen) {
        LeaveFullScreen();
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    textureWidth = textureHeight = 0;
    window = nullptr;
}

void DdPresenter::EnterFullScreen(int logicalWidth, int logicalHeight) {
    fullScreen = true;
    if (window == nullptr) {
        return;
    }
    SDL_GetWindowPosition(window, &windowedX, &windowedY);
    SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    // NOTE: without a window manager nobody acts on the full-screen request, so the window
    // itself is first made to cover the desktop.
    SDL_Rect desktop = {0, 0, 0, 0};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &desktop) == 0) {
        SDL_SetWindowPosition(window, desktop.x, desktop.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RenderSetLogicalSize(renderer, logicalWidth, logicalHeight);
}

void DdPresenter::LeaveFullScreen() {
    fullScreen = false;
    if (window == nullptr) {
        return;
    }
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_SetWindowFullscreen(window, 0);
    if (windowedWidth > 0 && windowedHeight > 0) {
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, windowedX, windowedY);
    }
}

RasterRect DdPresenter::WindowRect() const {
    if (window == nullptr) {
        return RasterRect{0, 0, 0, 0};
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    return RasterRect{x, y, x + w, y + h};
}

bool DdPresenter::EnsureTexture(int width, int height) {
    if (texture != nullptr && width == textureWidth && height == textureHeight) {
        return true;
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    textureWidth = texture != nullptr ? width : 0;
    textureHeight = texture != nullptr ? height : 0;
    return texture != nullptr;
}

bool DdPresenter::Present(const RasterSurface& surface, const RasterRect& rect) {
    return Show(surface, rect, nullptr);
}

bool DdPresenter::PresentAt(const RasterSurface& surface, const RasterRect& rect, int x, int y) {
    const SDL_Rect target = {x, y, rect.right - rect.left, rect.bottom - rect.top};
    return Show(surface, rect, &target);
}

void DdPresenter::PresentBlack() {
    if (window == nullptr || SDL_GetWindowFromID(windowId) != window) {
        return;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

bool DdPresenter::Show(const RasterSurface& surface, const RasterRect& rect,
                       const SDL_Rect* target) {
    // NOTE: a window the host has destroyed took the renderer with it (the end screen of a
    // full-screen run is shown after the main frame closed); nothing is left to show in.
    if (window == nullptr || SDL_GetWindowFromID(windowId) != window) {
        return true;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (surface.IsEmpty() || surface.Format() != RASTER_FORMAT_RGB565 || width <= 0 ||
        height <= 0 || rect.left < 0 || rect.top < 0 || rect.right > surface.Width() ||
        rect.bottom > surface.Height()) {
        return false;
    }
    if (!EnsureTexture(width, height)) {
        return false;
    }
    const uint8_t* first = surface.Row(rect.top) + rect.left * 2;
    if (SDL_UpdateTexture(texture, nullptr, first, surface.Pitch()) != 0) {
        return false;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, target);
    SDL_RenderPresent(renderer);
    return true;
}
