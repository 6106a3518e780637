// The top-level window of the editor on SDL2.
#pragma once

#include "platform/os/Input.h"
#include "platform/window/Messages.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;

class OsWindow {
  public:
    // Creates a hidden window with the given outer rectangle; null on failure, with the reason
    // in error. Starts SDL's video on first use. The frame is not known before the window is
    // shown, so the client area first takes the whole rectangle.
    static std::unique_ptr<OsWindow> Create(const std::string& title, unsigned style, int x, int y,
                                            int width, int height, std::string& error);
    ~OsWindow();

    OsWindow(const OsWindow&) = delete;
    OsWindow& operator=(const OsWindow&) = delete;

    void SetTitle(const std::string& title);
    std::string Title() const;
    // Moves and sizes by the outer rectangle (frame included), as SetWindowPos does; the frame
    // is the one the window system draws now.
    void SetOuterRect(int x, int y, int width, int height);
    void Show(int command);
    bool Visible() const { return visible; }
    bool Minimized() const { return minimized; }

    // The geometry is what the window system reports now, not what was last asked for: a
    // window manager may place or size the window as it likes.
    OsRect ClientRect() const; // (0, 0, width, height)
    OsPoint ClientToScreen(OsPoint p) const;
    OsRect WindowRect() const; // the outer rectangle in screen coordinates, frame included
    // The thickness of the frame the window system draws on each side (left, top, right,
    // bottom); all 0 without a window manager or before it has framed the window.
    OsRect FrameInsets() const;
    // The frame once the window manager has put one around the shown window, waiting at most
    // timeoutMs for it (not at all in headless runs); all 0 when none came.
    OsRect WaitForFrame(int timeoutMs) const;
    unsigned Style() const { return style; }

    uint32_t Id() const;
    SDL_Window* Native() const { return window; }

    // Called by the event pump: records the client geometry that was handed to the shell as
    // WM_MOVE and WM_SIZE. Returns true when it differs from what was handed before.
    bool NoteClientPosition(int x, int y);
    bool NoteClientSize(int width, int height);

    static OsWindow* FromId(uint32_t id);
    // A WM_MOVE or WM_SIZE for a window whose real geometry differs from what the shell was
    // last told, noted as told; false when every window is up to date. The window system does
    // not always say when it placed a window (a window manager's placement, a window SDL made
    // again), so the pump asks.
    static bool NextGeometryMessage(OsMessage& out);

  private:
    OsWindow() = default;

    void NoteLiveGeometry();

    SDL_Window* window = nullptr;
    unsigned style = 0;
    // What the shell was last told.
    int clientX = 0;
    int clientY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool minimized = false;
};

// Shows the window minimised (the main window is given by the caller).
void OsMinimizeWindow(OsWindow* window);
