// The SDL2 window behind the main frame.
#include "platform/window/Window.h"

#include "platform/window/Headless.h"
#include "platform/window/VideoSystem.h"

#include <SDL.h>
#include <algorithm>
#include <map>

namespace {
// Finds windows by SDL id for FromId and NextGeometryMessage. The pointers do not own: Create adds
// an entry once the SDL window exists, and the destructor removes it.
std::map<uint32_t, OsWindow*>& Windows() {
    static std::map<uint32_t, OsWindow*> windows;
    return windows;
}
} // namespace

std::unique_ptr<OsWindow> OsWindow::Create(const std::string& title, unsigned style, int x, int y,
                                           int width, int height, std::string& error) {
    if (!OsStartVideo(error)) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<OsWindow> w(new OsWindow());
    w->style = style;
    // Width and height are raised to at least 1, so a zero or negative request still asks for a
    // valid size.
    w->window = SDL_CreateWindow(title.c_str(), x, y, std::max(1, width), std::max(1, height),
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    // On this path the object is destroyed with a null SDL window and was never registered, which
    // is why the destructor tests for null.
    if (!w->window) {
        error = SDL_GetError();
        return nullptr;
    }
    // Records the starting geometry as already told, so that NextGeometryMessage reports only
    // later changes.
    w->NoteLiveGeometry();
    // The raw pointer stays valid when the caller moves the unique_ptr, because the object itself
    // does not move.
    Windows()[SDL_GetWindowID(w->window)] = w.get();
    return w;
}

OsWindow::~OsWindow() {
    if (window) {
        // The id must be read while the SDL window still exists, so the entry goes before the
        // window is destroyed.
        Windows().erase(SDL_GetWindowID(window));
        SDL_DestroyWindow(window);
    }
}

// Null for an id that is not registered, such as that of a window already destroyed.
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

// SDL sizes and places the client area, so the frame is taken off first. With insets of 4 left, 24
// top, 4 right and 4 bottom, an outer 640 by 480 at (0, 0) becomes a client area of 632 by 452 at
// (4, 24).
void OsWindow::SetOuterRect(int x, int y, int width, int height) {
    const OsRect inset = FrameInsets();
    SDL_SetWindowSize(window, std::max(1, width - inset.left - inset.right),
                      std::max(1, height - inset.top - inset.bottom));
    SDL_SetWindowPosition(window, x + inset.left, y + inset.top);
    // The caller hands the result to the shell itself (SetWindowPos does).
    NoteLiveGeometry();
}

// The two flags follow the commands given here, not what the window manager does later. A
// minimised window still counts as visible, and hiding leaves the minimised flag as it was.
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
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return OsRect{0, 0, w, h};
}

OsPoint OsWindow::ClientToScreen(OsPoint p) const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return OsPoint{p.x + x, p.y + y};
}

OsRect OsWindow::FrameInsets() const {
    int top = 0, left = 0, bottom = 0, right = 0;
    // When SDL cannot tell the border sizes the frame counts as 0, and the outer and client
    // rectangles then coincide.
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        return OsRect{0, 0, 0, 0};
    }
    return OsRect{left, top, right, bottom};
}

OsRect OsWindow::WaitForFrame(int timeoutMs) const {
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        // NOTE: SDL_PumpEvents reads the frame extents the window manager sets without taking
        // any event from the queue, so no move or size is lost for the shell.
        SDL_PumpEvents();
        // The frame is read before the time is checked, so a timeout of 0 still gets one look. The
        // unsigned tick difference stays right when the counter wraps.
        const OsRect inset = FrameInsets();
        if (inset.left != 0 || inset.top != 0 || inset.right != 0 || inset.bottom != 0 ||
            OsIsHeadless() || SDL_GetTicks() - start >= static_cast<uint32_t>(timeoutMs)) {
            return inset;
        }
        SDL_Delay(10);
    }
}

// The reverse of SetOuterRect: the client rectangle in screen coordinates, grown by the frame on
// each side.
OsRect OsWindow::WindowRect() const {
    const OsRect inset = FrameInsets();
    const OsRect client = ClientRect();
    const OsPoint at = ClientToScreen(OsPoint{0, 0});
    return OsRect{at.x - inset.left, at.y - inset.top, at.x + client.right + inset.right,
                  at.y + client.bottom + inset.bottom};
}

// The results of both calls are ignored on purpose: the geometry is marked as told without making
// a message.
void OsWindow::NoteLiveGeometry() {
    const OsPoint at = ClientToScreen(OsPoint{0, 0});
    const OsRect client = ClientRect();
    NoteClientPosition(at.x, at.y);
    NoteClientSize(client.right, client.bottom);
}

// Gives at most one message per call, so the caller repeats until it returns false. If a window
// has both moved and resized, WM_MOVE comes first and WM_SIZE on the next call. Noting the new
// values as the message is made keeps it from being sent again.
bool OsWindow::NextGeometryMessage(OsMessage& out) {
    for (const auto& entry : Windows()) {
        OsWindow* w = entry.second;
        const OsPoint at = w->ClientToScreen(OsPoint{0, 0});
        if (w->NoteClientPosition(at.x, at.y)) {
            // Each coordinate keeps its low 16 bits: -8 is packed as 0xFFF8, and LowSigned turns
            // it back into -8.
            out = OsMessage{w, WM_MOVE, 0, MakeLParam(at.x, at.y)};
            return true;
        }
        const OsRect client = w->ClientRect();
        if (w->NoteClientSize(client.right, client.bottom)) {
            out = OsMessage{w, WM_SIZE, SIZE_RESTORED, MakeLParam(client.right, client.bottom)};
            return true;
        }
    }
    return false;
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
