// System metrics from SDL's display, replaceable in tests.
#include "platform/os/SystemMetrics.h"

#include <SDL.h>

namespace {
// A local static is built on first use, so it exists even for a call made during static
// initialisation. An empty function means no replacement.
std::function<int(int)>& MetricsOverride() {
    static std::function<int(int)> metrics;
    return metrics;
}

constexpr int CLASSIC_CAPTION = 19;
constexpr int CLASSIC_FRAME = 4;
constexpr int CLASSIC_MENU = 19;
constexpr int FALLBACK_SCREEN_W = 640;
constexpr int FALLBACK_SCREEN_H = 480;

int ScreenSize(bool width) {
    SDL_DisplayMode mode;
    // The display can be asked only once SDL's video is initialised; display 0 is the one used.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        return width ? mode.w : mode.h;
    }
    return width ? FALLBACK_SCREEN_W : FALLBACK_SCREEN_H;
}
} // namespace

void OsSetSystemMetrics(std::function<int(int)> metrics) {
    MetricsOverride() = std::move(metrics);
}

int OsGetSystemMetrics(int index) {
    if (MetricsOverride()) {
        return MetricsOverride()(index);
    }
    switch (index) {
    case SM_CXSCREEN:
        return ScreenSize(true);
    case SM_CYSCREEN:
        return ScreenSize(false);
    case SM_CYCAPTION:
        return CLASSIC_CAPTION;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return CLASSIC_FRAME;
    case SM_CYMENU:
        return CLASSIC_MENU;
    default:
        return 0;
    }
}

// Uses OsGetSystemMetrics, so replaced metrics count here too. With the built-in ones, a 100 x 100
// client at (0, 0) with WS_OVERLAPPEDWINDOW and a menu becomes left -4, top -42 (4 + 19 + 19),
// right 104, bottom 104.
void OsAdjustWindowRect(OsRect& rect, unsigned style, bool menu) {
    if (style & WS_THICKFRAME) {
        rect.left -= OsGetSystemMetrics(SM_CXFRAME);
        rect.right += OsGetSystemMetrics(SM_CXFRAME);
        rect.top -= OsGetSystemMetrics(SM_CYFRAME);
        rect.bottom += OsGetSystemMetrics(SM_CYFRAME);
    }
    // WS_CAPTION is two bits and both must be set; a plain & would also accept a style with just
    // one.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        rect.top -= OsGetSystemMetrics(SM_CYCAPTION);
    }
    if (menu) {
        rect.top -= OsGetSystemMetrics(SM_CYMENU);
    }
}
