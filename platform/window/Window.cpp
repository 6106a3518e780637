// The SDL2 window behind the main frame.
#include "platform/window/Window.h"

#include "platform/os/SystemMetrics.h"
#include "platform/window/VideoSystem.h"

#include <SDL.h>
#include <map>

namespace {
std::map<uint32_t, OsWindow*>& Windows() {
    static std::map<uint32_t, OsWindow*> windows;
    return windows;
}

// The frame around the client area for a style: what OsAdjustWindowRect adds.
OsRect FrameInsets(unsigned style) {
    OsRect r{0, 0, 0, 0};
    OsAdjustWindowRect(r, style, false);
    return OsRect{-r.left, -r.top, r.right, r.bottom};
}
} // namespace

std::unique_ptr<OsWindow> OsWindow::Create(const std::string& title, unsigned style, int x, int y,
                                           int width, int height, std::string& error) {
    if (!OsStartVideo(error)) {
        return nullptr;
    }
    std::unique_ptr<OsWindow> w(new OsWindow());
    w->style = style;
    const OsRect inset = FrameInsets(style);
    w->clientX = x + inset.left;
    w->clientY = y + inset.top;
    w->clientWidth = std::max(1, width - inset.left - inset.right);
    w->clientHeight = std::max(1, height - inset.top - inset.bottom);
    w->window = SDL_CreateWindow(title.c_str(), w->clientX, w->clientY, w->clientWidth,
                                 w->clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!w->window) {
        error = SDL_GetError();
        return nullptr;
    }
    Windows()[SDL_GetWindowID(w->window)] = w.get();
    return w;
}

OsWindow::~OsWindow() {
    if (window) {
        Windows().erase(SDL_GetWindowID(window));
        SDL_DestroyWindow(window);
    }
}

OsWindow* OsWindow::FromId(uint32_t id) {
    const auto it = Windows().find(id);
    return it == Windows().end() ? nullptr : it->second;
}

uint32_t OsWindow::Id() const {
    return SDL_GetWindowID(window);
}

void OsWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window, title.c_str());
}

std::string OsWindow::Title() const {
    return SDL_GetWindowTitle(window);
}

void OsWindow::SetOuterRect(int x, int y, int width, int height) {
    const OsRect inset = FrameInsets(style);
    clientX = x + inset.left;
    clientY = y + inset.top;
    clientWidth = std::max(1, width - inset.left - inset.right);
    clientHeight = std::max(1, height - inset.top - inset.bottom);
    SDL_SetWindowSize(window, clientWidth, clientHeight);
    SDL_SetWindowPosition(window, clientX, clientY);
}

void OsWindow::Show(int command) {
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(window);
        visible = false;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        SDL_ShowWindow(window);
        SDL_MinimizeWindow(window);
        visible = true;
        minimized = true;
        break;
    default:
        SDL_ShowWindow(window);
        SDL_RestoreWindow(window);
        visible = true;
        minimized = false;
        break;
    }
}

OsRect OsWindow::ClientRect() const {
    return OsRect{0, 0, clientWidth, clientHeight};
}

OsPoint OsWindow::ClientToScreen(OsPoint p) const {
    return OsPoint{p.x + clientX, p.y + clientY};
}

OsRect OsWindow::WindowRect() const {
    const OsRect inset = FrameInsets(style);
    return OsRect{clientX - inset.left, clientY - inset.top, clientX + clientWidth + inset.right,
                  clientY + clientHeight + inset.bottom};
}

bool OsWindow::NoteClientPosition(int x, int y) {
    if (x == clientX && y == clientY) {
        return false;
    }
    clientX = x;
    clientY = y;
    return true;
}

bool OsWindow::NoteClientSize(int width, int height) {
    if (width == clientWidth && height == clientHeight) {
        return false;
    }
    clientWidth = width;
    clientHeight = height;
    return true;
}

void OsMinimizeWindow(OsWindow* window) {
    if (window) {
        window->Show(SW_MINIMIZE);
    }
}
