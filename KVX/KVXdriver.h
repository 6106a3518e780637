// The driver interface: 74 operations in their fixed order, called by the host as virtual
// functions on the object that KVXcreateDrv returns, and the head every driver object shares.
#pragma once

#include "KVX/KVXtypes.h"

#include <cstdint>

// The tag in the head of a driver object; KVXdestroyDrv refuses an object of another library.
enum KVXdriverTag : int32_t {
    KVX_TAG_VOODOO2 = 1,
    KVX_TAG_VOODOO1 = 2,
    KVX_TAG_D3D = 8,
};

constexpr int KVX_DEVICE_IDENTIFIER_BYTES = 32; // the identifier given to KVXinit

// NOTE: the declaration order of the operations is part of the contract; new operations
// never go in between, and the reserved ones keep their places.
class KVXdriver {
  public:
    KVXdriver() = default;
    KVXdriver(const KVXdriver&) = delete;
    KVXdriver& operator=(const KVXdriver&) = delete;

    virtual ~KVXdriver();
    virtual int KVXinit(const void* identifier, KVXwindow window);
    virtual int KVXshutdown();
    virtual int KVXenumVideoModes(const KVXvideoMode* filter, KVXvideoModeCallback callback);
    virtual int KVXopenScreen(int width, int height, int depth, int refresh, int mode);
    virtual int KVXwindowOrigin(int x, int y);
    virtual int KVXisScreenOpen();
    virtual int KVXgetScreenMode();
    virtual int KVXgetMonitorOrigin(int* x, int* y);
    virtual int KVXflip();
    virtual int KVXclear();
    virtual int KVXcopyRect(int dstBuffer, const KVXrect* srcRect, int srcBuffer,
                            const KVXrect* dstRect);
    virtual int KVXclearBufferColorKey(int buffer);
    virtual int KVXbufferColorKey(int buffer, uint32_t rgb);
    virtual int KVXbackColor(float a, float r, float g, float b);
    virtual int KVXclipRectNorm(float left, float top, float right, float bottom);
    virtual int KVXclipRect(const KVXrect* r);
    // source: raw memory, or a PXMimage* for KVX_SOURCE_IMAGE. Results: handle, or -1.
    virtual int KVXcreateTexture(int kind, void* source, char* name, int format, int width,
                                 int height);
    virtual int KVXreleaseTexture(int handle);
    virtual int KVXlockTexture(int handle, KVXsurfaceInfo* out);
    virtual int KVXunlockTexture(int handle);
    virtual int KVXreserved21(int);
    virtual int KVXtexColorKey(int handle, uint32_t argb);
    virtual int KVXdescribeTexture(int handle, KVXsurfaceInfo* out);
    virtual int KVXcreateBitmap(int kind, void* source, char* name, int format, int width,
                                int height);
    virtual int KVXreleaseBitmap(int handle);
    virtual int KVXlockBitmap(int handle, KVXsurfaceInfo* out);
    virtual int KVXunlockBitmap(int handle);
    virtual int KVXclearBitmapColorKey(int handle);
    virtual int KVXbitmapColorKey(int handle, uint32_t rgb);
    virtual int KVXdrawBitmap(int handle, const KVXrect* src, int buffer, const KVXrect* dst,
                              int priority);
    virtual int KVXgrabBitmap(int buffer, const KVXrect* bufferRect, int handle,
                              const KVXrect* bitmapRect, int priority);
    virtual int KVXflushBitmaps();
    virtual int KVXdescribeBitmap(int handle, KVXsurfaceInfo* out);
    virtual int KVXpushState();
    virtual int KVXpopState();
    virtual int KVXselectTexture(int unit, int handle);
    virtual int KVXbuffer(int mask);
    virtual int KVXfill(int value);
    virtual int KVXcolor(int value);
    virtual int KVXdepth(int value);
    virtual int KVXfog(int value);
    virtual int KVXfogRange(float nearDepth, float farDepth);
    virtual int KVXreserved43(int);
    virtual int KVXreserved44(int);
    virtual int KVXfogColor(float a, float r, float g, float b);
    virtual int KVXblend(int value);
    virtual int KVXblendSrc(int value);
    virtual int KVXblendDst(int value);
    virtual int KVXcolorCombine(int value);
    virtual int KVXtexCombine(int value);
    virtual int KVXopacity(int value);
    virtual int KVXcull(int value);
    virtual int KVXtexClamp(int handle, int u, int v);
    virtual int KVXtexFilter(int handle, int min, int mag);
    virtual int KVXreserved55();
    virtual int KVXbeginScene();
    virtual int KVXendScene();
    virtual int KVXbeginObject(int);
    virtual int KVXendObject();
    virtual int KVXbeginPrimitive(int type);
    virtual int KVXvertex(float x, float y, float z, float w);
    virtual int KVXreserved62(int);
    virtual int KVXtexCoord(int unit, float u, float v);
    virtual int KVXvertexColor(float a, float r, float g, float b);
    virtual int KVXvertexFog(int fog);
    virtual int KVXendPrimitive();
    virtual int KVXreserved67(int);
    virtual int KVXreserved68(int, int, int);
    virtual int KVXtextOut(int x, int y, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    virtual int KVXsetLogCallback(KVXlogCallback callback);
    virtual int KVXclearError();
    virtual int KVXgetParam(int id, int flag, void* out);
    virtual int KVXgetString(int, int, int, char* out);

    // The head, read and written by the host. Pointer-sized where it holds pointers.
    int32_t initialised = 0;
    int32_t screenMode = KVX_SCREEN_CLOSE;
    int32_t screenOpen = 0;
    void* hostWord = nullptr; // the host's own; the drivers never touch it
    int32_t lastErrorClass = 0;
    int32_t monitorX = 0;
    int32_t monitorY = 0;
    int32_t tag = 0;
    int32_t deviceIndex = 0; // written by the host, never read by the drivers
    uint8_t deviceIdentifier[KVX_DEVICE_IDENTIFIER_BYTES] = {};
    KVXlogCallback logCallback = nullptr;
};
