// Placeholder 3D view: starts the render device, keeps the window geometry and presents empty
// frames.
#include "core/engine/RenderView.h"

#include "core/engine/RenderDevice.h"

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
        ActiveRenderDevice->Init(window, settings, askDevice ? ASK_DEVICE_ALWAYS : ASK_DEVICE_NEVER,
                                 fullScreen, scenePath.c_str());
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

void RenderView::Flip() {
    if (ActiveRenderDevice != nullptr) {
        ActiveRenderDevice->Flip();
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

int EngineLoadBitmap(const std::string& fileName) {
    return ActiveRenderDevice != nullptr ? ActiveRenderDevice->LoadBitmap(fileName.c_str()) : -1;
}

void EngineFreeBitmap(int handle) {
    if (ActiveRenderDevice != nullptr) {
        ActiveRenderDevice->FreeBitmap(handle);
    }
}

void EngineDrawBitmap(int handle, int x, int y) {
    if (ActiveRenderDevice != nullptr) {
        ActiveRenderDevice->DrawBitmap(handle, x, y);
    }
}

void EngineDrawBitmapCentred(int handle) {
    if (ActiveRenderDevice != nullptr) {
        ActiveRenderDevice->DrawBitmapCentred(handle);
    }
}
