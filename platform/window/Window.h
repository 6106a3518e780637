// The top-level window of the editor on SDL2.
#pragma once

#include "platform/os/Input.h"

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
    // in error. Starts SDL's video on first use.
    static std::unique_ptr<OsWindow> Create(const std::string& title, unsigned style, int x, int y,
                                            int width, int height, std::string& error);
    ~OsWindow();

    OsWindow(const OsWindow&) = delete;
    OsWindow& operator=(const OsWindow&) = delete;

    void SetTitle(const std::string& title);
    std::string Title() const;
    // Moves and sizes by the outer rectangle (frame included), as SetWindowPos does.
    void SetOuterRect(int x, int y, int width, int height);
    void Show(int command);
    bool Visible() const { return visible; }
    bool Minimized() const { return minimized; }

    OsRect ClientRect() const; // (0, 0, width, height)
    OsPoint ClientToScreen(OsPoint p) const;
    OsRect WindowRect() const; // the outer rectangle in screen coordinates, frame included
    unsigned Style() const { return style; }

    uint32_t Id() const;
    SDL_Window* Native() const { return window; }

    // Called by the event pump: records the client geometry that the window system reports.
    // Returns true when it changed.
    bool NoteClientPosition(int x, int y);
    bool NoteClientSize(int width, int height);

    static OsWindow* FromId(uint32_t id);

  private:
    OsWindow() = default;

    SDL_Window* window = nullptr;
    unsigned style = 0;
    int clientX = 0;
    int clientY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool minimized = false;
};

// Shows the window minimised (the main window is given by the caller).
void OsMinimizeWindow(OsWindow* window);
