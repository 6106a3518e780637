// The message queue: posted messages, then SDL events translated into window messages.
#include "platform/window/Messages.h"

#include "platform/dde/Dde.h"
#include "platform/os/Input.h"
#include "platform/os/VirtualKeys.h"
#include "platform/window/KeyMap.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <csignal>
#include <deque>

namespace {

// Turns posted messages, termination signals and SDL events into one stream that the program reads
// through OsPeekMessage, one message per call. A pending signal comes first, then the posted queue
// in first-in, first-out order, then SDL events, and last geometry messages from the windows.
// Translating an event also updates the shared key and pointer state, so even events that give no
// message may have effects. OsWaitMessage sleeps between reads, and OsPumpEvents drains SDL when
// the caller only needs to know about closing.
std::deque<OsMessage>& Posted() {
    static std::deque<OsMessage> posted;
    return posted;
}

// The only thing the signal handler touches: a volatile sig_atomic_t may be written at any point
// of the running code, while allocating or queueing a message there may not be.
volatile std::sig_atomic_t closeRequested = 0;
// Not owned. It must stay valid while a signal can still be turned into a message for it; null
// turns the signal into WM_QUIT instead.
OsWindow* closeTarget = nullptr;

void OnCloseSignal(int) {
    closeRequested = 1;
}

// Returns 0 with vk 0 for buttons other than these three, which Translate takes as no message.
int ButtonMessage(uint8_t button, bool down, int& vk) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        vk = VK_LBUTTON;
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT:
        vk = VK_RBUTTON;
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE:
        vk = VK_MBUTTON;
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        vk = 0;
        return 0;
    }
}

// The high word of a key message's lParam: scan code, extended, Alt context, previous state
// and transition.
unsigned KeyFlags(const SDL_KeyboardEvent& key, bool down) {
    // The scan code field is one byte wide, so only the low eight bits of SDL's code are kept.
    unsigned flags = static_cast<unsigned>(key.keysym.scancode) & 0xFF;
    if (key.keysym.mod & KMOD_ALT) {
        flags |= KF_ALTDOWN;
    }
    if (down && key.repeat) {
        flags |= KF_REPEAT;
    }
    if (!down) {
        // A key being released was down before, so the previous-state bit goes with the transition
        // bit: scan code 4 released without Alt gives 0x4000 | 0x8000 | 4 = 0xC004.
        flags |= KF_REPEAT | KF_UP;
    }
    return flags;
}

void NoteKey(int vk, const SDL_Keysym& sym, bool down) {
    OsSetKeyState(vk, down);
    switch (sym.sym) { // the sided keys as well as the generic ones
    case SDLK_LSHIFT:
        OsSetKeyState(VK_LSHIFT, down);
        break;
    case SDLK_RSHIFT:
        OsSetKeyState(VK_RSHIFT, down);
        break;
    case SDLK_LCTRL:
        OsSetKeyState(VK_LCONTROL, down);
        break;
    case SDLK_RCTRL:
        OsSetKeyState(VK_RCONTROL, down);
        break;
    case SDLK_LALT:
        OsSetKeyState(VK_LMENU, down);
        break;
    case SDLK_RALT:
        OsSetKeyState(VK_RMENU, down);
        break;
    default:
        break;
    }
}

// Translates one SDL event; false when it makes no message.
bool Translate(const SDL_Event& e, OsMessage& out) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const int vk = OsVirtualKeyFromSdl(e.key.keysym);
        if (vk == 0) {
            return false;
        }
        // Noted before the window lookup, so the key state follows the keyboard even when the
        // event belongs to no known window and makes no message.
        NoteKey(vk, e.key.keysym, down);
        out.window = OsWindow::FromId(e.key.windowID);
        out.message = down ? WM_KEYDOWN : WM_KEYUP;
        out.wParam = static_cast<uintptr_t>(vk);
        // The low word is the repeat count: each SDL event, auto-repeats included, becomes a
        // message of its own with count 1.
        out.lParam = MakeLParam(1, static_cast<int>(KeyFlags(e.key, down)));
        return out.window != nullptr;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        int vk = 0;
        const int message = ButtonMessage(e.button.button, down, vk);
        if (message == 0) {
            return false;
        }
        OsSetKeyState(vk, down);
        out.window = OsWindow::FromId(e.button.windowID);
        out.message = static_cast<uint32_t>(message);
        out.lParam = MakeLParam(e.button.x, e.button.y);
        return out.window != nullptr;
    }
    case SDL_MOUSEMOTION: {
        out.window = OsWindow::FromId(e.motion.windowID);
        // Checked before anything else because the window is needed to turn client coordinates
        // into the screen position noted below.
        if (!out.window) {
            return false;
        }
        const OsPoint screen = out.window->ClientToScreen(OsPoint{e.motion.x, e.motion.y});
        OsNotePointerMoved(screen.x, screen.y);
        out.message = WM_MOUSEMOVE;
        out.lParam = MakeLParam(e.motion.x, e.motion.y);
        return true;
    }
    case SDL_WINDOWEVENT: {
        out.window = OsWindow::FromId(e.window.windowID);
        if (!out.window) {
            return false;
        }
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED:
            if (!out.window->NoteClientPosition(e.window.data1, e.window.data2)) {
                return false;
            }
            out.message = WM_MOVE;
            out.lParam = MakeLParam(e.window.data1, e.window.data2);
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!out.window->NoteClientSize(e.window.data1, e.window.data2)) {
                return false;
            }
            out.message = WM_SIZE;
            out.wParam = SIZE_RESTORED;
            out.lParam = MakeLParam(e.window.data1, e.window.data2);
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            out.message = WM_CLOSE;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            OsResetKeyState(); // releases made elsewhere never reach us
            return false;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

void ApplyPointerVisibility() {
    // Matches neither 0 nor 1, so the first call with video running always applies the wanted
    // state. Until then it stays unchanged and the call is tried again later.
    static int shown = -2;
    const int want = OsCursorDisplayCount() >= 0 ? 1 : 0;
    if (want != shown && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_ShowCursor(want ? SDL_ENABLE : SDL_DISABLE);
        shown = want;
    }
}

} // namespace

bool OsPeekMessage(OsMessage& out) {
    ApplyPointerVisibility();
    OsDdePoll(); // DDE conversations are served between messages, on this thread
    if (closeRequested) {
        // Cleared as it is taken, so signals arriving before this read make a single message.
        closeRequested = 0;
        if (closeTarget) {
            out = OsMessage{closeTarget, WM_CLOSE, 0, 0};
        } else {
            out = OsMessage{nullptr, WM_QUIT, 0, 0};
        }
        return true;
    }
    if (!Posted().empty()) {
        out = Posted().front();
        Posted().pop_front();
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return false;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Clears what a discarded event left behind and zeroes the fields Translate doesn't set,
        // such as wParam for mouse messages.
        out = OsMessage{};
        if (Translate(e, out)) {
            return true;
        }
    }
    // Reached only once SDL's queue is empty, so pending input goes out first.
    return OsWindow::NextGeometryMessage(out);
}

void OsWaitMessage(int timeoutMs) {
    if (!Posted().empty() || closeRequested) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // With a null event pointer SDL leaves the event in its queue, where the next
        // OsPeekMessage finds it.
        SDL_WaitEventTimeout(nullptr, timeoutMs);
    } else {
        SDL_Delay(static_cast<Uint32>(timeoutMs));
    }
}

bool OsWindowIsMinimized(const OsWindow* window) {
    if (window == nullptr) {
        return false;
    }
    // Asked of the window system, which also knows of a minimise or a restore by the user.
    if (window->Native() != nullptr) {
        return (SDL_GetWindowFlags(window->Native()) & SDL_WINDOW_MINIMIZED) != 0;
    }
    return window->Minimized();
}

void OsPostMessage(OsWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Posted().push_back(OsMessage{window, message, wParam, lParam});
}

void OsPostQuitMessage(int exitCode) {
    // Queued like any other message, so those posted earlier are still delivered before the quit;
    // wParam carries the exit code.
    OsPostMessage(nullptr, WM_QUIT, static_cast<uintptr_t>(exitCode), 0);
}

// Returns whether a close was asked for, by signal or by window. Other translated messages are
// dropped, but posted ones stay queued for OsPeekMessage.
bool OsPumpEvents() {
    bool closing = closeRequested != 0;
    closeRequested = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return closing;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        OsMessage ignored;
        // Translate is run on every event for its side effects too: key, button and pointer state
        // stay current although the message is thrown away.
        if (Translate(e, ignored) && ignored.message == WM_CLOSE) {
            closing = true;
        }
    }
    return closing;
}

void OsInstallCloseSignals(OsWindow* window) {
    // Set before the handlers go in, so that the first signal already finds its window. A later
    // call replaces the target.
    closeTarget = window;
    // Zeroed flags leave out SA_RESETHAND, so the handler stays installed after the first signal.
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
