// Placeholder 3D view: starts the render device, keeps the window geometry and presents empty
// frames.
#include "core/engine/RenderView.h"

#include "KVX/KVX.h"
#include "core/engine/RenderDevice.h"
#include "platform/window/Window.h"

RenderDevice* ActiveRenderDevice = nullptr;

namespace {
int liveViews = 0;
} // namespace

RenderView::RenderView() {
    ++liveViews;
}

RenderView::~RenderView() {
    if (--liveViews == 0) {
        delete ActiveRenderDevice;
        ActiveRenderDevice = nullptr;
    }
}

bool RenderView::Init(OsWindow* window, DeviceSettings* settings, bool askDevice, bool fullScreen,
                      const std::string& scenePath) {
    if (ActiveRenderDevice == nullptr) {
        ActiveRenderDevice = new RenderDevice();
        // The drivers are handed the window system's own window, as a native handle would be.
        ActiveRenderDevice->Init(window != nullptr ? window->Native() : nullptr, settings,
                                 askDevice ? ASK_DEVICE_ALWAYS : ASK_DEVICE_NEVER, fullScreen,
                                 scenePath.c_str());
    }
    if (!ActiveRenderDevice->IsInitialised() || ActiveRenderDevice->Driver() == nullptr) {
        return false;
    }
    windowedCapable = ActiveRenderDevice->IsWindowedCapable();
    hardwareAccelerated = ActiveRenderDevice->IsHardware();
    windowed = ActiveRenderDevice->IsWindowed();
    driver = ActiveRenderDevice->Driver();
    KVXrect screen;
    ActiveRenderDevice->GetScreenRect(&screen);
    viewportWidth = screen.right - screen.left;
    viewportHeight = screen.bottom - screen.top;
    initialised = true;
    ready = true;
    return true;
}

void RenderView::Move(int x, int y) {
    // A windowed driver presents at this place of the desktop.
    if (driver != nullptr) {
        driver->KVXwindowOrigin(x, y);
    }
    originX = x;
    originY = y;
}

void RenderView::Resize(int left, int top, int right, int bottom) {
    viewportWidth = right - left;
    viewportHeight = bottom - top;
}

void RenderView::SaveSettings(DeviceSettings* settings) {
    // NOTE: a device that never started has no name; writing it would lose the saved choice.
    if (ActiveRenderDevice != nullptr && ActiveRenderDevice->IsInitialised()) {
        ActiveRenderDevice->SaveSettings(settings);
    }
}

void RenderView::BeginFrame() {
    if (ActiveRenderDevice == nullptr || ActiveRenderDevice->Driver() == nullptr) {
        ready = false;
        return;
    }
    ActiveRenderDevice->BeginFrame();
}

void RenderView::EndFrame(const char* screenshotName) {
    if (ActiveRenderDevice != nullptr && ActiveRenderDevice->Driver() != nullptr) {
        if (screenshotName != nullptr) {
            ActiveRenderDevice->SaveScreenshot(screenshotName);
        }
        ActiveRenderDevice->EndFrame(!skipDrawing);
    }
    skipDrawing = false;
}

bool EngineShowSplash(const std::string& imagePath) {
    return ActiveRenderDevice != nullptr && ActiveRenderDevice->ShowSplash(imagePath.c_str());
}

bool EngineSaveScreenshot(const std::string& fileName) {
    return ActiveRenderDevice != nullptr && ActiveRenderDevice->SaveScreenshot(fileName.c_str());
}
