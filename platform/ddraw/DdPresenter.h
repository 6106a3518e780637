// Shows frames of the stand-in in the host's SDL2 window: the pixels of a 5-6-5 surface go to a
// streaming RGB565 renderer texture that is drawn into the window.
#pragma once

#include "platform/raster/RasterTypes.h"

#include <cstdint>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
class RasterSurface;

class DdPresenter {
  public:
    DdPresenter() = default;
    ~DdPresenter();
    DdPresenter(const DdPresenter&) = delete;
    DdPresenter& operator=(const DdPresenter&) = delete;

    // The window handle is an SDL_Window; null presents nothing, which is how frames are drawn
    // without any window at all. False when the window cannot have a renderer.
    bool Attach(void* windowHandle);
    void Detach();
    bool Attached() const { return window != nullptr; }

    // Full screen is the desktop-sized window drawing a fixed logical size, letterboxed; no
    // display mode is changed. Leaving it gives the window back its earlier size.
    void EnterFullScreen(int logicalWidth, int logicalHeight);
    void LeaveFullScreen();
    bool FullScreen() const { return fullScreen; }

    // Where the window's client area lies on the desktop, for the windowed primary surface.
    RasterRect WindowRect() const;

    // Shows rect of the surface in the window, scaled to the whole window (or to the logical
    // size in full screen). The surface must be 5-6-5; false when it is not or the renderer
    // fails.
    bool Present(const RasterSurface& surface, const RasterRect& rect);
    // Shows rect of the surface one to one with its top-left corner at (x, y) of the client
    // area; the rest of the window is black.
    bool PresentAt(const RasterSurface& surface, const RasterRect& rect, int x, int y);
    // Shows a black window (nothing of the surface lies in it).
    void PresentBlack();

  private:
    bool EnsureTexture(int width, int height);
    // Copies rect of the surface into the window at target (null: the whole window).
    bool Show(const RasterSurface& surface, const RasterRect& rect, const SDL_Rect* target);

    SDL_Window* window = nullptr;
    uint32_t windowId = 0; // tells whether the window still exists
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    bool fullScreen = false;
    // The window's place and size before full screen, given back when it ends.
    int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
};
