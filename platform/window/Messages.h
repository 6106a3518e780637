// The neutral window-message record the shell dispatches, with the Win32 message numbers, so
// that input can be scripted in tests by posting messages.
#pragma once

#include <cstdint>

class OsWindow;

constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;

// WM_SIZE types.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;

// Key-message flag bits (the high word of the key message's lParam).
constexpr unsigned KF_EXTENDED = 0x0100;
constexpr unsigned KF_ALTDOWN = 0x2000; // context code: Alt was down
constexpr unsigned KF_REPEAT = 0x4000; // previous key state
constexpr unsigned KF_UP = 0x8000; // transition state

struct OsMessage {
    OsWindow* window = nullptr; // null for thread messages (WM_QUIT)
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

inline intptr_t MakeLParam(int low, int high) {
    return static_cast<intptr_t>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline int LowWord(intptr_t v) {
    return static_cast<int>(static_cast<uint32_t>(v) & 0xFFFF);
}
inline int HighWord(intptr_t v) {
    return static_cast<int>((static_cast<uint32_t>(v) >> 16) & 0xFFFF);
}
// Signed coordinates packed in an lParam (WM_MOVE, mouse messages).
inline int LowSigned(intptr_t v) {
    return static_cast<int16_t>(LowWord(v));
}
inline int HighSigned(intptr_t v) {
    return static_cast<int16_t>(HighWord(v));
}

// Takes the next message without waiting: posted messages first, then window-system events.
// False when none is waiting.
bool OsPeekMessage(OsMessage& out);

// Waits until a message may be waiting, at most timeoutMs.
void OsWaitMessage(int timeoutMs);

// True while the window system shows the window minimised; false for a null window.
bool OsWindowIsMinimized(const OsWindow* window);

// Appends a message to the queue (PostMessage). A null window posts to the thread.
void OsPostMessage(OsWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Posts WM_QUIT with the exit code.
void OsPostQuitMessage(int exitCode);

// Handles pending window-system events only to refresh the key, button and pointer state
// (used by waits that must keep the window responsive without dispatching). True when a window
// was asked to close meanwhile (its close button, SIGINT or SIGTERM); nothing else is queued.
bool OsPumpEvents();

// Makes SIGINT and SIGTERM ask the given window to close (WM_CLOSE), as closing it does.
void OsInstallCloseSignals(OsWindow* window);
