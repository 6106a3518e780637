// The 3D view's life, viewport, camera angles and frame bracket, and the bitmap helpers that
// reach the render device through it.
#include "core/engine/RenderView.h"

#include "KVX/KVXdriver.h"
#include "core/MathTables.h"
#include "core/engine/RenderDevice.h"
#include "core/engine/RenderView_local.h"
#include "core/scene/Camera.h"
#include "core/scene/Material.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cmath>

// Shared by all views: the first Init that finds it null creates the device, and the destructor of
// the last living view deletes it.
RenderDevice* ActiveRenderDevice = nullptr;

namespace {
// Counts constructed views, including those whose Init failed or was never called.
int liveViews = 0;
RenderView* currentView = nullptr;

// Both tests are needed, because a device whose Init failed still exists but may have no driver.
bool HasDriver() {
    return ActiveRenderDevice != nullptr && ActiveRenderDevice->Driver() != nullptr;
}
} // namespace

RenderView* CurrentRenderView() {
    return currentView;
}

void SetCurrentRenderView(RenderView* view) {
    currentView = view;
}

int LiveRenderViewCount() {
    return liveViews;
}

RenderView::RenderView() {
    ++liveViews;
}

RenderView::~RenderView() {
    // Keeps CurrentRenderView from returning a deleted view.
    if (currentView == this) {
        currentView = nullptr;
    }
    if (--liveViews == 0) {
        delete ActiveRenderDevice;
        ActiveRenderDevice = nullptr;
    }
}

bool RenderView::Init(OsWindow* window, DeviceSettings* settings, bool askDevice, bool fullScreen,
                      const std::string& scenePath) {
    // Only the view that creates the device has its window, settings and modes used; later views
    // join the device as it is. A device that failed to start is kept too, so another Init returns
    // false without a new attempt while any view lives.
    if (ActiveRenderDevice == nullptr) {
        ActiveRenderDevice = new RenderDevice();
        // NOTE: drivers draw into the window system's own window, not our wrapper of it.
        const KVXwindow native = window != nullptr ? window->Native() : nullptr;
        ActiveRenderDevice->Init(native, settings, askDevice ? ASK_DEVICE_ALWAYS : ASK_DEVICE_NEVER,
                                 fullScreen, scenePath.c_str());
    }
    // The device's Init result is not looked at; its state is asked instead, which also covers a
    // device made by an earlier view.
    if (!ActiveRenderDevice->IsInitialised() || !HasDriver()) {
        return false;
    }
    windowedCapable = ActiveRenderDevice->IsWindowedCapable();
    hardwareAccelerated = ActiveRenderDevice->IsHardware();
    windowed = ActiveRenderDevice->IsWindowed();
    driver = ActiveRenderDevice->Driver();
    nearZ = VIEW_NEAR;
    farZ = VIEW_FAR;
    depthScale = VIEW_DEPTH_SCALE;
    wScale = 1.0f;
    KVXrect screen;
    ActiveRenderDevice->GetScreenRect(&screen);
    // The device must have opened its screen by now, since SetViewport limits the rectangle to it.
    SetViewport(screen);
    initialised = true;
    ready = true;
    return true;
}

// The focal length is halfWidth times the cotangent of the half angle. At 45 degrees sine and
// cosine are equal, so it is halfWidth itself. It depends on both values and is computed again
// when either changes.
void RenderView::ComputeFocalLength() {
    const float sine = TableSin(halfFov);
    // NOTE: a view that never had a camera has no angle yet; its focal length waits for one.
    if (sine != 0.0f) {
        focalLength = halfWidth * TableCos(halfFov) / sine;
    }
}

void RenderView::TakeCameraAngles() {
    if (camera == nullptr || camera->halfFov < 2) {
        return; // a camera of half field of view 1 or less keeps the view's angles
    }
    halfFov = camera->halfFov;
    ComputeFocalLength();
    // Uses the focal length just computed, so it must come last. The factor turns radians into
    // units of 2048 to the half turn: with halfHeight equal to focalLength the angle is 45
    // degrees, or 512.
    verticalHalfAngle = std::atan2(halfHeight, focalLength) * 2048.0f / CAMERA_PI;
}

// The view keeps the pointer without owning it, so the camera must outlive its use here. Null is
// allowed: the angles stay, and SetupProjection then does nothing.
void RenderView::SetCamera(Camera* c) {
    camera = c;
    TakeCameraAngles();
}

// The stored right and bottom edges are inclusive. On a 640 x 480 screen the full rectangle 0, 0,
// 640, 480 becomes 0, 0, 639, 479, with halfWidth 319.5. Without a device the screen is all zero,
// the right edge falls to -1 or below and the call fails.
bool RenderView::SetViewport(const KVXrect& rect) {
    KVXrect screen = {};
    if (ActiveRenderDevice != nullptr) {
        ActiveRenderDevice->GetScreenRect(&screen);
    }
    KVXrect r = rect;
    r.left = std::max(r.left, screen.left);
    r.top = std::max(r.top, screen.top);
    r.right = std::min(r.right, screen.right - 1);
    r.bottom = std::min(r.bottom, screen.bottom - 1);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // Checked before any member is written, so a rejected rectangle leaves the old viewport in
    // force.
    if (width < 1 || height < 1) {
        return false;
    }
    halfWidth = static_cast<float>(width) / 2.0f;
    halfHeight = static_cast<float>(height) / 2.0f;
    ComputeFocalLength();
    viewport = r;
    return true;
}

bool RenderView::Resize(int left, int top, int right, int bottom) {
    if (ActiveRenderDevice == nullptr) {
        return false;
    }
    // The screen comes first because SetViewport clips against the rectangle that OpenScreen
    // stores. Any smaller viewport set earlier is replaced by the whole new screen.
    if (!ActiveRenderDevice->OpenScreen(KVXrect{left, top, right, bottom})) {
        return false;
    }
    KVXrect screen;
    ActiveRenderDevice->GetScreenRect(&screen);
    return SetViewport(screen);
}

// The origin is remembered even when there is no driver to tell.
void RenderView::Move(int x, int y) {
    if (driver != nullptr) {
        driver->KVXwindowOrigin(x, y);
    }
    originX = x;
    originY = y;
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
    if (!HasDriver()) {
        // SetupProjection does nothing while this is false; a successful Init sets it again.
        ready = false;
        return;
    }
    ActiveRenderDevice->BeginFrame();
}

void RenderView::SetupProjection() {
    if (!ready || camera == nullptr) {
        return;
    }
    // The camera's angle may have changed since SetCamera, so it is compared on each call.
    if (camera->halfFov != halfFov) {
        TakeCameraAngles();
    }
    // The + 1 counts the inclusive edge: 0 to 639 is 640 pixels.
    const float w = static_cast<float>(viewport.right - viewport.left + 1);
    const float h = static_cast<float>(viewport.bottom - viewport.top + 1);
    // Scales from focal length to half the viewport. For 640 x 480 at a 45 degree half angle the
    // focal length is 319.5, giving sx of about 0.998 and sy of about -1.331. The minus sign turns
    // the vertical axis over, as screen rows count from the top.
    const float sx = 2.0f * focalLength / w;
    const float sy = -2.0f * focalLength / h;
    Projection.nearZ = static_cast<float>(nearZ);
    Projection.farZ = static_cast<float>(farZ);
    // Taken from the inclusive size, so this is 320 where the view's own halfWidth is 319.5; the
    // two are not interchangeable.
    Projection.halfWidth = w / 2.0f;
    Projection.halfHeight = h / 2.0f;
    Projection.left = static_cast<float>(viewport.left);
    Projection.top = static_cast<float>(viewport.top);
    Projection.centreX = w / 2.0f + Projection.left;
    Projection.centreY = h / 2.0f + Projection.top;
    camera->BuildViewMatrix(Projection.view, sx, sy, 1.0f);
    currentView = this;
    if (driver != nullptr) {
        driver->KVXclipRect(&viewport);
    }
    // The material state is shared by all views, so what was remembered from earlier drawing is
    // discarded before this view draws.
    GlobalMaterials.currentTextureHandle = TEXTURE_NO_HANDLE;
    GlobalMaterials.currentFlags = 0;
    GlobalMaterials.ResetRenderState();
}

void RenderView::ClearCurrent() {
    // Another view may have become current since; it is then left alone.
    if (currentView == this) {
        currentView = nullptr;
    }
}

void RenderView::EndFrame(const char* screenshotName) {
    if (!HasDriver()) {
        // skipDrawing holds for one frame only, so it is cleared on this early way out as well.
        skipDrawing = false;
        return;
    }
    if (screenshotName != nullptr) {
        // NOTE: drivers refuse to make bitmaps inside a scene, so the back buffer is grabbed
        // once the scene has ended and before it is flipped away.
        ActiveRenderDevice->EndFrame(false);
        ActiveRenderDevice->SaveScreenshot(screenshotName);
        // A skipped frame is still written to the file but never flipped to the front.
        if (!skipDrawing) {
            ActiveRenderDevice->Flip();
        }
    } else {
        ActiveRenderDevice->EndFrame(!skipDrawing);
    }
    skipDrawing = false;
}

bool EngineShowSplash(const std::string& imagePath) {
    // These helpers may be called before any view has made a device; they then fail or do nothing.
    return ActiveRenderDevice != nullptr && ActiveRenderDevice->ShowSplash(imagePath.c_str());
}

bool EngineSaveScreenshot(const std::string& fileName) {
    return ActiveRenderDevice != nullptr && ActiveRenderDevice->SaveScreenshot(fileName.c_str());
}

int EngineLoadBitmap(const std::string& fileName) {
    // The same -1 that the device gives for a failed load, so callers need one test only.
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
