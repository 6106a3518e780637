// System metrics (GetSystemMetrics) and the frame rectangle adjustment (AdjustWindowRect).
#pragma once

#include "platform/os/Input.h"

#include <functional>

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYMENU = 15;

// Window styles the shell uses.
constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr unsigned WS_CAPTION = 0x00C00000;
constexpr unsigned WS_THICKFRAME = 0x00040000;

// The screen size comes from the display (640 x 480 when there is none); the frame metrics are
// fixed values of a classic frame: caption 19, sizing frame 4, menu bar 19.
int OsGetSystemMetrics(int index);

// Replaces the metrics (tests); an empty function restores the real ones. The function returns
// the value for an index.
void OsSetSystemMetrics(std::function<int(int)> metrics);

// Grows a client rectangle to the window rectangle of the given style, counting a menu bar when
// menu is set.
void OsAdjustWindowRect(OsRect& rect, unsigned style, bool menu);
