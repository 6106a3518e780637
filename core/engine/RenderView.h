// The 3D view. Placeholder until the render device and the 3D view are built: it is ready (so
// the application core ticks the scene) but never initialised, so nothing is drawn.
#pragma once

#include <string>

class World;
class Camera;
class DeviceSettings;
class OsWindow;

class RenderView {
  public:
    RenderView() = default;
    virtual ~RenderView() = default;

    RenderView(const RenderView&) = delete;
    RenderView& operator=(const RenderView&) = delete;

    bool Init(OsWindow* window, DeviceSettings* settings, bool askDevice, bool fullScreen,
              const std::string& scenePath);
    void SetWorld(World* w) { world = w; }
    void SetCamera(Camera* c) { camera = c; }
    void Move(int x, int y);
    void Resize(int left, int top, int right, int bottom);
    void SaveSettings(DeviceSettings*) {}

    void BeginFrame() {}
    void SetupProjection() {}
    void RenderScene() {}
    void ClearCurrent() {}
    void EndFrame(const char* screenshotName);

    bool ready = false;
    bool initialised = false;
    bool skipDrawing = false;
    bool windowed = true;
    bool hardwareAccelerated = false;
    int originX = 0;
    int originY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;

  private:
    World* world = nullptr;
    Camera* camera = nullptr;
};

// Shows a full-screen image (the end screen); false when it cannot.
bool EngineShowSplash(const std::string& imagePath);
// Writes the frame as a TGA file; false when it cannot.
bool EngineSaveScreenshot(const std::string& fileName);
