// Placeholder 3D view: keeps the window geometry, draws nothing.
#include "core/engine/RenderView.h"

bool RenderView::Init(OsWindow*, DeviceSettings*, bool, bool, const std::string&) {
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

void RenderView::EndFrame(const char*) { skipDrawing = false; }

bool EngineShowSplash(const std::string&) { return false; }

bool EngineSaveScreenshot(const std::string&) { return false; }
