// The recording driver's object: the contract's rules through KVXcommon, a 5-6-5 screen of two
// buffers in memory, bitmaps and textures in memory, and a log line for every call.
#pragma once

#include "KVX/KVX.h"
#include "KVX/KVXcommon.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// Declares an in-memory driver whose methods record what they were asked to do. Rules shared with
// other drivers sit in the common member, and the methods here add storage, pixel copies and log
// lines. Callers start with KVXinit, then KVXopenScreen; bitmaps are queued and reach the buffers
// when a scene ends or KVXflushBitmaps runs. The log is not part of the object but is shared by
// the whole process, so it outlives a driver.
constexpr int KVX_RECORDER_MAX_SIDE = 4096; // widest screen, bitmap or texture it makes
// Each bitmap and texture is stored in this format, whatever the format of its source.
constexpr int KVX_RECORDER_FORMAT = KVX_PIXFMT_RGB565;

// A bitmap or texture: 5-6-5 pixels, width x height, no padding.
struct KVXrecorderObject : KVXobject {
    // Row y starts at y * width. Locking and describing hand out a pointer into this storage, so
    // it must not be resized after creation.
    std::vector<uint16_t> pixels;
};

// Appends one line to the process-wide log.
void KVXrecorderLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The device KVXinit binds: the one whose identifier matches, else the first. False when the
// recorder has no device at all.
bool KVXrecorderBindDevice(const uint8_t* identifier, KVXdeviceInfo* bound);

// Packs 0xRRGGBB into 5-6-5, ignoring the top byte. Background colour and colour keys both go
// through it, so equal colours compare equal as pixels.
uint16_t KVXrecorderPixel(uint32_t rgb);

// KVXcreateDrv makes the object and KVXdestroyDrv deletes it.
class KVXrecorderDriver : public KVXdriver {
  public:
    KVXrecorderDriver(KVXlogCallback log);
    ~KVXrecorderDriver() override;

    int KVXinit(const void* identifier, KVXwindow window) override;
    int KVXshutdown() override;
    int KVXenumVideoModes(const KVXvideoMode* filter, KVXvideoModeCallback callback) override;
    int KVXopenScreen(int width, int height, int depth, int refresh, int mode) override;
    int KVXwindowOrigin(int x, int y) override;
    int KVXisScreenOpen() override;
    int KVXgetScreenMode() override;
    int KVXgetMonitorOrigin(int* x, int* y) override;
    int KVXflip() override;
    int KVXclear() override;
    int KVXcopyRect(int dstBuffer, const KVXrect* srcRect, int srcBuffer,
                    const KVXrect* dstRect) override;
    int KVXclearBufferColorKey(int buffer) override;
    int KVXbufferColorKey(int buffer, uint32_t rgb) override;
    int KVXbackColor(float a, float r, float g, float b) override;
    int KVXclipRectNorm(float left, float top, float right, float bottom) override;
    int KVXclipRect(const KVXrect* r) override;
    int KVXcreateTexture(int kind, void* source, char* name, int format, int width,
                         int height) override;
    int KVXreleaseTexture(int handle) override;
    int KVXlockTexture(int handle, KVXsurfaceInfo* out) override;
    int KVXunlockTexture(int handle) override;
    int KVXreserved21(int) override;
    int KVXtexColorKey(int handle, uint32_t argb) override;
    int KVXdescribeTexture(int handle, KVXsurfaceInfo* out) override;
    int KVXcreateBitmap(int kind, void* source, char* name, int format, int width,
                        int height) override;
    int KVXreleaseBitmap(int handle) override;
    int KVXlockBitmap(int handle, KVXsurfaceInfo* out) override;
    int KVXunlockBitmap(int handle) override;
    int KVXclearBitmapColorKey(int handle) override;
    int KVXbitmapColorKey(int handle, uint32_t rgb) override;
    int KVXdrawBitmap(int handle, const KVXrect* src, int buffer, const KVXrect* dst,
                      int priority) override;
    int KVXgrabBitmap(int buffer, const KVXrect* bufferRect, int handle, const KVXrect* bitmapRect,
                      int priority) override;
    int KVXflushBitmaps() override;
    int KVXdescribeBitmap(int handle, KVXsurfaceInfo* out) override;
    int KVXpushState() override;
    int KVXpopState() override;
    int KVXselectTexture(int unit, int handle) override;
    int KVXbuffer(int mask) override;
    int KVXfill(int value) override;
    int KVXcolor(int value) override;
    int KVXdepth(int value) override;
    int KVXfog(int value) override;
    int KVXfogRange(float nearDepth, float farDepth) override;
    int KVXreserved43(int) override;
    int KVXreserved44(int) override;
    int KVXfogColor(float a, float r, float g, float b) override;
    int KVXblend(int value) override;
    int KVXblendSrc(int value) override;
    int KVXblendDst(int value) override;
    int KVXcolorCombine(int value) override;
    int KVXtexCombine(int value) override;
    int KVXopacity(int value) override;
    int KVXcull(int value) override;
    int KVXtexClamp(int handle, int u, int v) override;
    int KVXtexFilter(int handle, int min, int mag) override;
    int KVXreserved55() override;
    int KVXbeginScene() override;
    int KVXendScene() override;
    int KVXbeginObject(int) override;
    int KVXendObject() override;
    int KVXbeginPrimitive(int type) override;
    int KVXvertex(float x, float y, float z, float w) override;
    int KVXreserved62(int) override;
    int KVXtexCoord(int unit, float u, float v) override;
    int KVXvertexColor(float a, float r, float g, float b) override;
    int KVXvertexFog(int fog) override;
    int KVXendPrimitive() override;
    int KVXreserved67(int) override;
    int KVXreserved68(int, int, int) override;
    int KVXtextOut(int x, int y, const char* format, ...) override
        __attribute__((format(printf, 4, 5)));
    int KVXsetLogCallback(KVXlogCallback callback) override;
    int KVXclearError() override;
    int KVXgetParam(int id, int flag, void* out) override;
    int KVXgetString(int, int, int, char* out) override;

    // Not part of the driver interface: the export KVXrecorderBuffer calls it on the live driver.
    const uint16_t* Buffer(int buffer) const;

  private:
    int SetField(const char* name, KVXstateField field, int value);
    // Returns a handle, or -1 on failure. It leaves the log line to its two callers, which know
    // the name of the call.
    int CreateObject(KVXobjectKind kind, int sourceKind, void* source, char* name, int format,
                     int width, int height);
    // Serves both locking and describing; the lock argument decides whether the object is marked
    // as locked.
    int Describe(KVXobjectKind kind, int handle, KVXsurfaceInfo* out, bool lock);
    int Unlock(KVXobjectKind kind, int handle);
    // Also runs at the start of KVXinit and KVXopenScreen, so it must work with no screen open.
    void CloseScreen();
    void DrawPrimitive();
    int Flush();
    // Needs an open screen, which Flush checks before it walks the queue.
    void PerformEntry(const KVXdrawEntry& entry);

    // Declared before the other members, so it is constructed first and destroyed last of them. It
    // is built with this driver, so the two must live and die together.
    KVXcommon common;
    // A copy taken by KVXinit; a later KVXrecorderSetDevices does not change the abilities of a
    // driver already bound.
    KVXdeviceInfo device = {};
    // Empty while the screen is closed; otherwise each holds common.width x common.height pixels.
    std::vector<uint16_t> buffers[KVX_DRAW_BUFFERS];
    // False from KVXinit until the first successful opening, which alone sets the default render
    // state.
    bool openedBefore = false;
    // Relative to the monitor's corner, not to the desktop.
    int originX = 0;
    int originY = 0;
    // Both are zero until KVXfogRange accepts a pair; from then on near is below far.
    float fogNear = 0.0f;
    float fogFar = 0.0f;
    float fogColor[4] = {};
};
