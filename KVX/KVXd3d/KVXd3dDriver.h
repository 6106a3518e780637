// The Direct3D driver object: the contract's shared rules through KVXcommon, and the work that
// goes to the DirectDraw/Direct3D stand-in (adapters, screen, device states, primitives,
// bitmaps and textures).
#pragma once

#include "KVX/KVX.h"
#include "KVX/KVXcommon.h"
#include "KVX/KVXd3d/KVXd3dClipping.h"
#include "KVX/KVXd3d/KVXd3dFormats.h"
#include "KVX/KVXd3d/KVXd3dLibrary.h"
#include "KVX/KVXd3d/KVXd3dStates.h"
#include "platform/ddraw/DDraw.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int KVXD3D_ROUTINES = 8192; // one drawing routine for each value of the 13 path bits
constexpr int KVXD3D_TEXT_CHARS = 256; // KVXtextOut formats at most 255 characters
constexpr int KVXD3D_STAGES = 2; // the texture stages the driver binds and keeps

// A bitmap: pixels in the screen's format that the driver owns, and the system-memory surface
// that DirectDraw reads them through (none while no screen is open).
struct KVXd3dBitmap : KVXobject {
    ~KVXd3dBitmap() override;
    void ReleaseSurface();

    std::vector<uint8_t> pixels;
    int pitch = 0;
    DDrawSurface* surface = nullptr;
};

// A texture: a managed 16-bit surface and its texture interface.
struct KVXd3dTexture : KVXobject {
    ~KVXd3dTexture() override;

    DDrawSurface* surface = nullptr;
    D3DTexture* texture = nullptr;
    uint32_t pixelMask = 0; // the bits a texel of the format has
    bool keyOnSurface = false;
};

// What a texture stage was last told about addressing and filtering.
struct KVXd3dStageSamplers {
    bool known = false;
    int clampU = 0;
    int clampV = 0;
    int minFilter = 0;
    int magFilter = 0;
};

class KVXd3dDriver;
class KVXd3dImage;
using KVXd3dRoutine = void (KVXd3dDriver::*)(D3DTLVertex2* vertices, int count,
                                             D3DPrimitiveType type);

class KVXd3dDriver : public KVXdriver {
  public:
    explicit KVXd3dDriver(KVXlogCallback log);
    ~KVXd3dDriver() override;

    // The steps of KVXcreateDrv after the allocation: the stand-in, its version, the work
    // area. False after the report.
    bool Load();
    // KVXgetInfo: 1 after walking every adapter, 0 without callback or filter.
    int GetInfo(KVXdeviceCallback callback, const KVXdeviceInfo* filter, intptr_t userValue);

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
    int KVXtexColorKey(int handle, uint32_t argb) override;
    int KVXdescribeTexture(int handle, KVXsurfaceInfo* out) override;
    int KVXcreateBitmap(int kind, void* source, char* name, int format, int width,
                        int height) override;
    int KVXreleaseBitmap(int handle) override;
    int KVXlockBitmap(int handle, KVXsurfaceInfo* out) override;
    int KVXunlockBitmap(int handle) override;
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
    int KVXblend(int value) override;
    int KVXblendSrc(int value) override;
    int KVXblendDst(int value) override;
    int KVXcolorCombine(int value) override;
    int KVXtexCombine(int value) override;
    int KVXopacity(int value) override;
    int KVXcull(int value) override;
    int KVXtexClamp(int handle, int u, int v) override;
    int KVXtexFilter(int handle, int min, int mag) override;
    int KVXbeginScene() override;
    int KVXendScene() override;
    int KVXbeginObject(int) override;
    int KVXendObject() override;
    int KVXbeginPrimitive(int type) override;
    int KVXvertex(float x, float y, float z, float w) override;
    int KVXtexCoord(int unit, float u, float v) override;
    int KVXvertexColor(float a, float r, float g, float b) override;
    int KVXvertexFog(int fog) override;
    int KVXendPrimitive() override;
    int KVXtextOut(int x, int y, const char* format, ...) override
        __attribute__((format(printf, 4, 5)));
    int KVXsetLogCallback(KVXlogCallback callback) override;
    int KVXclearError() override;
    int KVXgetParam(int id, int flag, void* out) override;
    int KVXgetString(int, int, int, char* out) override;

    // For tests: what the driver holds.
    const KVXcommon& Common() const { return common; }
    KVXrenderState Applied() const { return applied; }
    const KVXd3dScreenFormat& ScreenFormat() const { return screenFormat; }
    const uint8_t* FogTable() const { return fogTable; }
    // The routine the table holds for the 13 path bits of a state word.
    KVXd3dRoutine RoutineFor(KVXrenderState word) const {
        return routines[word & KVX_RENDERSTATE_PATH_MASK];
    }
    void DrawNothing(D3DTLVertex2* vertices, int count, D3DPrimitiveType type);
    void DrawPlain(D3DTLVertex2* vertices, int count, D3DPrimitiveType type);
    void DrawTexture(D3DTLVertex2* vertices, int count, D3DPrimitiveType type);
    void DrawModulate(D3DTLVertex2* vertices, int count, D3DPrimitiveType type);
    void DrawBlendPasses(D3DTLVertex2* vertices, int count, D3DPrimitiveType type);
    void DrawAddPasses(D3DTLVertex2* vertices, int count, D3DPrimitiveType type);

  private:
    // Reports with the name of a stand-in result; the operation's result is the report's.
    int Report(int errorClass, int code, DDResult apiResult, const char* file, int line);

    // Adapters (main module).
    bool BindAdapter();
    void ReleaseAdapter();
    // The top-left of a monitor on the desktop; 0, 0 without one.
    void MonitorOrigin(DDMonitor of, int32_t* x, int32_t* y) const;
    friend struct KVXd3dAdapterWalk;

    // Screen.
    int OpenScreen(int width, int height, int depth, int refresh, int mode);
    bool OpenWindowed(int width, int height);
    bool OpenFullScreen(int width, int height, int depth, int refresh);
    bool OpenDepthAndDevice(int width, int height);
    int CloseScreen();
    DDrawSurface* BufferSurface(int buffer) const;
    void ReadScreenFormat();

    // Device states (Misc).
    void SetDefaultStates();
    void SaveDeviceStates();
    void RestoreDeviceStates();
    void SetState(D3DRenderStateType state, uint32_t value);
    void SetStageState(int stage, D3DTextureStageStateType state, uint32_t value);
    void SetApplied(KVXstateField field, int value) {
        applied = KVXsetField(applied, field, value);
    }
    int AppliedField(KVXstateField field) const { return KVXgetField(applied, field); }
    void ApplyBlendFactors(int source, int destination);

    // Primitives.
    void BuildRoutines();
    void Submit();
    void Draw(D3DTLVertex2* vertices, int count, D3DPrimitiveType type);
    void BeginRoutine();
    void SelectStageOperation(int modulate);
    void DrawTwoPasses(D3DTLVertex2* vertices, int count, D3DPrimitiveType type, int source,
                       int destination);

    // Both create operations: the handle of an existing record (*isNew false), of the slot a
    // new one goes to (*isNew true, *image to make it from), or -1 after the report.
    int OpenSource(KVXobjectKind kind, int sourceKind, void* source, char* name, int format,
                   int width, int height, KVXd3dImage* image, std::string* recordName, bool* isNew,
                   bool* pixelsGiven);

    // Textures.
    int CreateTexture(int kind, void* source, char* name, int format, int width, int height);
    void Bind(int stage, int handle);
    void BindSelected();
    void Unbind(int stage);
    void ApplySamplers(int stage, const KVXd3dTexture& texture);
    void FreeTextures();
    void OnTextureFreed(int handle);

    // Bitmaps.
    int CreateBitmap(int kind, void* source, char* name, int format, int width, int height);
    bool MakeBitmapSurface(KVXd3dBitmap& bitmap);
    void SetBitmapKeyOnSurface(KVXd3dBitmap& bitmap);
    void ReleaseBitmapSurfaces();
    void RebuildBitmapSurfaces();
    bool ConvertBitmap(KVXd3dBitmap& bitmap, int newFormat);
    bool AdmitBitmap(KVXobject& record, int* result);
    int Flush();
    int DescribeObject(KVXobjectKind kind, int handle, KVXsurfaceInfo* out, bool lock);

    KVXcommon common;
    KVXd3dLibrary library;

    // The bound adapter.
    DDrawObject* ddraw = nullptr;
    DDrawObject4* ddraw4 = nullptr;
    DDMonitor monitor = nullptr;
    int adapterCaps = 0; // KVXcaps bits
    bool anyAdapter = false;

    // The open screen.
    D3DObject* d3d = nullptr;
    DDrawSurface* primary = nullptr;
    DDrawSurface* back = nullptr;
    DDrawSurface* zbuffer = nullptr;
    DDrawClipper* clipper = nullptr;
    D3DDevice* device = nullptr;
    D3DViewport* viewport = nullptr;
    bool exclusive = false; // the full-screen level was taken
    bool displayModeSet = false;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int originX = 0; // the rendering origin in the window, windowed
    int originY = 0;
    KVXd3dScreenFormat screenFormat;
    bool bufferHasKey[KVX_DRAW_BUFFERS] = {false, false};
    uint32_t backColorPixel = 0;

    // Render states.
    KVXrenderState applied = 0;
    int boundTexture[KVXD3D_STAGES] = {-1, -1};
    KVXd3dStageSamplers stageSamplers[KVXD3D_STAGES];
    std::vector<KVXd3dRoutine> routines;
    uint8_t fogTable[KVXD3D_FOG_ENTRIES] = {};
    float fogNear = 0.0f;
    float fogFar = 0.0f;
    int fogState = 0;
    // The work area: the device states kept from one screen opening to the next.
    std::unique_ptr<KVXd3dSavedStates> savedStates;
    bool statesSaved = false;

    // The primitive being drawn, in the device's vertex format.
    D3DTLVertex2 vertexBuffer[KVX_CLIP_VERTICES] = {};
};

#define KVXD3D_REPORT(errorClass, code, apiResult)                                                 \
    Report((errorClass), (code), (apiResult), __FILE__, __LINE__)
