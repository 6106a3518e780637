// The engine's one connection to a render driver: chooses a device, loads and initialises its
// driver on the main window, opens the screen, and offers the per-frame calls and the bitmap
// helpers. Writes the engine log "KVXLog.txt" in the working folder.
#pragma once

#include "KVX/KVX.h"
#include "core/engine/ActiveDriver.h"

#include <string>
#include <vector>

class DeviceSettings;
class PlanarImage;
struct DeviceRecord;

constexpr int RENDER_DEVICE_MAX_DEVICES = 32; // devices Init collects; further ones are not kept
constexpr int VIDEO_MODE_MAX_REFRESH = 75; // full screen uses no faster 640 x 480 x 16 mode
constexpr int FULL_SCREEN_WIDTH = 640;
constexpr int FULL_SCREEN_HEIGHT = 480;
constexpr int FULL_SCREEN_DEPTH = 16;

// Ask modes of Init: ASK_DEVICE_ALWAYS opens the chooser even when the saved device is found;
// any other non-zero mode skips the automatic choice.
constexpr int ASK_DEVICE_NEVER = 0;
constexpr int ASK_DEVICE_ALWAYS = 1;

class RenderDevice {
  public:
    RenderDevice();
    virtual ~RenderDevice();

    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Chooses the device (saved, automatic or the user's), creates and initialises its driver
    // on the window, opens the screen and sets the default states. Returns the driver, or null
    // when the chosen driver could not be created or initialised. With null settings it only
    // returns the current driver. A failed enumeration, chooser, video-mode search or screen
    // opening, and a machine without any device, end the program.
    KVXdriver* Init(KVXwindow window, DeviceSettings* settings, int ask, bool fullScreenRequest,
                    const char* scenePath);

    // (Re)opens the rendering buffer with the rectangle's size; false without a driver.
    bool OpenScreen(const KVXrect& rect);
    void SaveSettings(DeviceSettings* settings) const;
    void GetScreenRect(KVXrect* out) const { *out = screenRect; }

    void BeginFrame();
    void EndFrame(bool flip);
    void Flip();

    // Bitmap handles of the driver, -1 when the bitmap cannot be made.
    int LoadBitmap(const char* fileName);
    void FreeBitmap(int handle);
    void DrawBitmap(int handle, int x, int y);
    void DrawBitmapCentred(int handle);
    // Shows the image centred in both buffers; false without a driver or when the image
    // cannot be loaded.
    bool ShowSplash(const char* fileName);
    // Writes the back buffer as a TGA file; false when it could not be read or written.
    bool SaveScreenshot(const char* fileName);

    // The log callback of the chosen driver. A critical report ends the program; returns 0.
    static int OnDriverError(int errorClass, const char* text, int critical);

    // The index of the device to take without asking, or -1.
    static int AutoSelectDevice(const KVXdeviceInfo* devices, int count);

    KVXdriver* Driver() const { return driver; }
    bool IsInitialised() const { return initialised; }
    bool IsWindowed() const { return windowed; }
    bool IsHardware() const { return hardware; }
    bool IsWindowedCapable() const { return windowedCapable; }
    const std::string& DeviceName() const { return deviceName; }
    int DeviceCaps() const { return caps; }
    int Depth() const { return depth; }
    int Refresh() const { return refresh; }

  private:
    static int OnDeviceFound(const DeviceRecord* record);
    static int OnVideoMode(const KVXvideoMode* mode);
    static void LogDeviceInfo(const KVXdeviceInfo& record);
    int ChooseDevice(int ask);
    bool InitChosenDriver(KVXwindow window, DeviceSettings* settings, bool fullScreenRequest,
                          const KVXdeviceInfo& chosen);
    void SetDefaultStates();
    void TearDown();

    KVXdriver* driver = nullptr;
    bool initialised = false;
    bool windowed = false;
    bool hardware = false;
    KVXrect screenRect = {};
    bool windowedCapable = false;
    std::string deviceName;
    int caps = 0;
    int depth = 0;
    int refresh = 0;
};

// The engine log "KVXLog.txt" in the working folder.
// Starts the file afresh with its revision line.
void EngineLogBegin();
// Appends one text (a printf format) and a line break; the text waits in memory while the file
// cannot be opened.
void EngineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Holds the engine log's texts back while a lookup tries a name under a form that may not
// exist: the driver's report of a miss that a later form makes good is no error. What is held
// is logged when the hold ends, unless it was dropped. Holds nest; the innermost one holds.
class EngineLogHold {
  public:
    EngineLogHold();
    ~EngineLogHold();
    EngineLogHold(const EngineLogHold&) = delete;
    EngineLogHold& operator=(const EngineLogHold&) = delete;

    void Drop() { held.clear(); }

  private:
    friend void EngineLog(const char* format, ...);
    std::vector<std::string> held;
    EngineLogHold* outer;
};

// The screenshot's pixel decoding: the image pixel (red, green, blue) of 16-bit pixel p in a
// 5-5-5 or 5-6-5 surface format; false for any other format.
bool DecodeScreenPixel(int format, uint16_t p, uint8_t* red, uint8_t* green, uint8_t* blue);
// An image of the locked surface's size, opaque, its colours decoded row by row with the
// surface's pitch; black for a format DecodeScreenPixel does not know or a pitch too short for
// the width. False when the image cannot be made.
bool DecodeScreenSurface(const KVXsurfaceInfo& surface, PlanarImage* image);
