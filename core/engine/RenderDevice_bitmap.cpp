// The render device's bitmap helpers: loading and drawing bitmaps, the splash screen.
#include "core/engine/RenderDevice_local.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The driver takes names as writable text.
std::vector<char> WritableName(const char* name) {
    // A null name turns into an empty one, and the + 1 copies the terminating zero too, so data()
    // can be handed on as a C string. The vector must stay alive for the whole driver call.
    const char* text = name != nullptr ? name : "";
    return std::vector<char>(text, text + std::strlen(text) + 1);
}

// Gives 0 when the driver leaves the value unwritten.
int ScreenParam(KVXdriver* driver, int id) {
    int32_t value = 0;
    driver->KVXgetParam(id, 0, &value);
    return value;
}

// The bitmap's rectangle and where it lands centred on the screen, limited to the screen.
bool CentredRects(KVXdriver* driver, int handle, KVXrect* src, KVXrect* dst) {
    KVXsurfaceInfo info = {};
    // On false both rectangles are left unset, so callers must not draw with them.
    if (driver->KVXdescribeBitmap(handle, &info) == 0) {
        return false;
    }
    const int screenWidth = ScreenParam(driver, KVX_PARAM_WIDTH);
    const int screenHeight = ScreenParam(driver, KVX_PARAM_HEIGHT);
    // Source and target get the same size, so the bitmap is cropped to its top left part and not
    // scaled. An 800 x 600 bitmap on a 640 x 480 screen shows its first 640 columns and 480 rows
    // at 0, 0. One of 320 x 200 lands at left 160 and top 140, ending at 480, 340.
    const int bw = std::min(info.width, screenWidth);
    const int bh = std::min(info.height, screenHeight);
    const int left = static_cast<int>(static_cast<float>(screenWidth - bw) * 0.5f);
    const int top = static_cast<int>(static_cast<float>(screenHeight - bh) * 0.5f);
    *src = KVXrect{0, 0, bw, bh};
    *dst = KVXrect{left, top, left + bw, top + bh};
    return true;
}

} // namespace

int RenderDevice::LoadBitmap(const char* fileName) {
    if (driver == nullptr) {
        return -1;
    }
    std::vector<char> name = WritableName(fileName);
    return driver->KVXcreateBitmap(KVX_SOURCE_FILE, nullptr, name.data(), KVX_PIXFMT_RGB555, 0, 0);
}

void RenderDevice::FreeBitmap(int handle) {
    if (driver != nullptr) {
        driver->KVXreleaseBitmap(handle);
    }
}

void RenderDevice::DrawBitmap(int handle, int x, int y) {
    KVXsurfaceInfo info = {};
    // Unlike the centred draw, nothing here limits the rectangles to the screen; x and y go to the
    // driver as given.
    if (driver == nullptr || driver->KVXdescribeBitmap(handle, &info) == 0) {
        return;
    }
    const KVXrect src = {0, 0, info.width, info.height};
    const KVXrect dst = {x, y, x + info.width, y + info.height};
    driver->KVXdrawBitmap(handle, &src, KVX_FRONT_BUFFER, &dst, 0);
    driver->KVXflushBitmaps();
}

void RenderDevice::DrawBitmapCentred(int handle) {
    KVXrect src;
    KVXrect dst;
    if (driver == nullptr || !CentredRects(driver, handle, &src, &dst)) {
        return;
    }
    // The front buffer is the target, so the picture does not wait for a flip.
    driver->KVXdrawBitmap(handle, &src, KVX_FRONT_BUFFER, &dst, 0);
    driver->KVXflushBitmaps();
}

bool RenderDevice::ShowSplash(const char* fileName) {
    // LoadBitmap also gives -1 without a driver, so past this check the driver pointer needs no
    // test of its own.
    const int handle = LoadBitmap(fileName);
    if (handle < 0) {
        return false;
    }
    KVXrect src;
    KVXrect dst;
    const bool placed = CentredRects(driver, handle, &src, &dst);
    if (placed) {
        // Opacity and clip rectangle may still hold what earlier drawing set, so both are replaced
        // before the splash is drawn.
        driver->KVXopacity(KVX_OPACITY_NONE);
        driver->KVXclipRectNorm(0, 0, 1, 1);
        // Both buffers show it, whichever one the next flip brings forward.
        for (int i = 0; i < 2; ++i) {
            driver->KVXclear();
            driver->KVXdrawBitmap(handle, &src, KVX_BACK_BUFFER, &dst, 0);
            driver->KVXflushBitmaps();
            driver->KVXflip();
        }
    }
    // Released whether or not it was placed, since the handle belongs to this call alone.
    driver->KVXreleaseBitmap(handle);
    return placed;
}
