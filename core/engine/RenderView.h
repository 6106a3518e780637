// The 3D view. Placeholder until the 3D view is built: it starts the render device and presents
// empty frames on it, but draws no scene.
#pragma once

#include <string>

class World;
class Camera;
class DeviceSettings;
class KVXdriver;
class OsWindow;
class RenderDevice;

// The one render device, made by the first view's Init and deleted with the last view.
extern RenderDevice* ActiveRenderDevice;

class RenderView {
  public:
    RenderView();
    virtual ~RenderView();

    RenderView(const RenderView&) = delete;
    RenderView& operator=(const RenderView&) = delete;

    // Starts the render device on the first call; false when it has no working driver (the
    // view then stays not ready and nothing is drawn).
    bool Init(OsWindow* window, DeviceSettings* settings, bool askDevice, bool fullScreen,
              const std::string& scenePath);
    void SetWorld(World* w) { world = w; }
    void SetCamera(Camera* c) { camera = c; }
    void Move(int x, int y);
    void Resize(int left, int top, int right, int bottom);
    // Leaves the device used in the settings, when a device was started.
    void SaveSettings(DeviceSettings* settings);
    // The device flips when there is one.
    void Flip();

    void BeginFrame();
    void SetupProjection() {}
    void RenderScene() {}
    void ClearCurrent() {}
    void EndFrame(const char* screenshotName);

    bool ready = false;
    bool initialised = false;
    bool skipDrawing = false;
    bool windowed = true;
    bool windowedCapable = false;
    bool hardwareAccelerated = false;
    KVXdriver* driver = nullptr;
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
// Bitmaps of the device's driver (start screen, screenshot grabber): -1 without a device or
// when the image cannot be loaded; the others do nothing without a device.
int EngineLoadBitmap(const std::string& fileName);
void EngineFreeBitmap(int handle);
void EngineDrawBitmap(int handle, int x, int y);
void EngineDrawBitmapCentred(int handle);
