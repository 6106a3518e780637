// Key and button state as the system polls it, and the system pointer: position, the
// show/hide display counter, clipping and warping. The window layer feeds the state from its
// events; tests feed it directly.
#pragma once

#include <cstdint>

// GetAsyncKeyState semantics: bit 0x8000 set while the key is down now, bit 0x0001 set when it
// was pressed since the previous query of that key (the query clears it). Out-of-range keys
// give 0.
int16_t OsGetAsyncKeyState(int vk);

// Records a press or a release of a key or mouse button (Win32 virtual-key number).
void OsSetKeyState(int vk, bool down);

// Clears every key and button (tests; also when the window loses the keyboard).
void OsResetKeyState();

struct OsPoint {
    int x = 0;
    int y = 0;
};

// Pointer position in screen coordinates.
OsPoint OsGetCursorPos();
void OsSetCursorPos(int x, int y); // warps the pointer
void OsNotePointerMoved(int x, int y); // called by the window layer

// The display counter of ShowCursor: the pointer is shown while it is 0 or more. Returns the
// new count.
int OsShowCursor(bool show);
int OsCursorDisplayCount();

// Confines the pointer to a rectangle in screen coordinates; a null rectangle frees it.
struct OsRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
void OsClipCursor(const OsRect* rect);
bool OsCursorClip(OsRect& out);
