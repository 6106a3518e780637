// The render device's screen: opening the rendering buffer, the full-screen mode, the frame
// calls and the settings it leaves for the next run.
#include "core/engine/RenderDevice_local.h"

#include "app/DeviceSettings.h"
#include "core/MessageBoxes.h"

// Each mode within the refresh limit replaces the one kept before, so the last one wins. The
// answer is 1 even for a null or rejected mode.
int RenderDevice::OnVideoMode(const KVXvideoMode* mode) {
    if (mode != nullptr) {
        TheVideoModeChoice().Offer(*mode);
    }
    return 1;
}

bool RenderDevice::OpenScreen(const KVXrect& rect) {
    if (driver == nullptr) {
        return false;
    }
    // Only the size reaches the driver: 100, 50, 740, 530 asks for 640 x 480. Depth and refresh
    // come from the members, so they must be set before this call.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (windowed) {
        // When a window's screen is opened again, both of its old buffers are blanked first.
        if (initialised) {
            driver->KVXclear();
            driver->KVXflip();
            driver->KVXclear();
            driver->KVXflip();
        }
        if (driver->KVXopenScreen(width, height, depth, refresh, KVX_SCREEN_WINDOWED) == 0) {
            // A failed opening does not come back as false. The text is logged and the driver torn
            // down before the message, because the message ends the program.
            EngineLog("Windowed : Error Allocating Rendering Buffer\n");
            TearDown();
            ShowFatalMessage(1, "Windowed : Error Allocating Rendering Buffer");
        }
    } else if (driver->KVXopenScreen(width, height, depth, refresh, KVX_SCREEN_FULL) == 0) {
        EngineLog("FullScreen : Error Allocating Rendering Buffer\n");
        TearDown();
        ShowFatalMessage(1, "FullScreen : Error Allocating Rendering Buffer");
    }
    // One clear and flip blanks a single buffer; the second pair blanks the other, so no old
    // contents show on the first flips.
    driver->KVXclear();
    driver->KVXflip();
    driver->KVXclear();
    driver->KVXflip();
    // Stored only after a successful opening, position included, because GetScreenRect and
    // SaveSettings hand it on.
    screenRect = rect;
    return true;
}

void RenderDevice::SaveSettings(DeviceSettings* settings) const {
    if (settings == nullptr) {
        return;
    }
    settings->deviceName = deviceName;
    settings->caps = caps;
    // A windowed run leaves the stored rectangle as it was.
    if (!windowed) {
        settings->x = screenRect.left;
        settings->y = screenRect.top;
        settings->cx = screenRect.right;
        settings->cy = screenRect.bottom;
    }
}

void RenderDevice::BeginFrame() {
    if (driver != nullptr) {
        driver->KVXclear();
        driver->KVXbeginScene();
    }
}

void RenderDevice::EndFrame(bool flip) {
    if (driver != nullptr) {
        driver->KVXendScene();
        // Without the flip the finished picture stays in the back buffer, where SaveScreenshot can
        // read it before Flip is called.
        if (flip) {
            driver->KVXflip();
        }
    }
}

void RenderDevice::Flip() {
    if (driver != nullptr) {
        driver->KVXflip();
    }
}
