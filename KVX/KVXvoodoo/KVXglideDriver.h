// The Glide driver object KVXglideDriver, shared by KVXvoodoo2 and KVXvoodoo1: the contract's
// shared rules through KVXcommon, and the work that goes to Glide (board, screen, lazily applied
// render states, primitives, bitmaps through the linear frame buffer, textures and the board's
// texture memory). What tells the two libraries apart is their KVXglideBoard.
#pragma once

#include "KVX/KVX.h"
#include "KVX/KVXcommon.h"
#include "KVX/KVXvoodoo/KVXglideLibrary.h"
#include "KVX/KVXvoodoo/KVXglideTexMemory.h"
#include "platform/glide/Glide.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KVXd3dImage;

constexpr int KVXGLIDE_TEXT_CHARS = 256;
constexpr int KVXGLIDE_DEPTH = 16; // every Glide screen is 16 bits
constexpr float KVXGLIDE_NO_SCALE = 1.0f;

// The identity of one library: its object tag, which hardware strings it drives and how its
// device record reads.
struct KVXglideBoard {
    int32_t tag;
    int32_t deviceKind;
    // The board kind for a hardware string, or -1 when the library does not drive it.
    int (*identify)(const char* hardware);
    const char* (*name)(int kind);
    int32_t (*caps)(int kind);
    bool keepLibraryLoaded; // the Voodoo2 library leaves glide3x loaded after its last object
};

// The vertex record in the layout given to grVertexLayout: 64 bytes, z not stored.
struct KVXglideVertex {
    float x, y;
    float unused8;
    float q;
    float unused16;
    float r, g, b, a;
    float one;
    float s0, t0;
    float s1, t1;
    uint32_t outcode;
    uint32_t unused60;
};
static_assert(sizeof(KVXglideVertex) == 64, "the vertex layout the driver hands Glide");

// A bitmap: 5-6-5 pixels in system memory, rows packed.
struct KVXglideBitmap : KVXobject {
    std::vector<uint16_t> pixels;
};

// A texture: its texels in system memory, the description Glide downloads it by, and its
// place in texture memory while resident.
struct KVXglideTexture : KVXobject {
    GrTexInfo info = {};
    int bytesPerTexel = 2;
    uint32_t memorySize = 0;
    std::vector<uint8_t> texels;
    int block = -1; // in TexMemoryManager, -1 when not resident
    int lastBoundFrame = 0;
    float sScale = KVXGLIDE_NO_SCALE;
    float tScale = KVXGLIDE_NO_SCALE;
    bool reload = false; // was resident when the screen closed
    bool changed = false; // texels changed since the last conversion
    bool keyWithNeighbours = false;
};

class KVXglideDriver : public KVXdriver {
  public:
    KVXglideDriver(KVXlogCallback log, const KVXglideBoard& board);
    ~KVXglideDriver() override;

    // The steps of KVXcreateDrv after the allocation; false after the report.
    bool Load();
    // The steps of KVXdestroyDrv after the tag check.
    void Unload();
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
    int BoardKind() const { return boardKind; }
    int FrameCounter() const { return frameCounter; }
    const TexMemoryManager& TexMemory() const { return texMemory; }
    const KVXglideTexture* Texture(int handle) const {
        return static_cast<const KVXglideTexture*>(common.textures.Get(handle));
    }

  private:
    int Report(int errorClass, int code, const char* file, int line) {
        return common.reporter.Report(errorClass, code, file, line);
    }

    // Screen.
    void InitGlide();
    int OpenScreen(int width, int height, int refresh);
    void CloseScreen();
    void SetDefaultStates();

    // Render states.
    void SetApplied(KVXstateField field, int value) {
        applied = KVXsetField(applied, field, value);
    }
    int AppliedField(KVXstateField field) const { return KVXgetField(applied, field); }
    void ApplyStates();
    void ApplyColorCombine(int combine);
    void ApplyBlendFunction(bool on);

    // Primitives.
    void Submit();
    void MakeVertex(const KVXprimVertex& from, bool textured, KVXglideVertex* to) const;
    void DrawClipped(KVXglideVertex* vertices, int count, bool flat, bool line);

    // Both create operations: the handle of an existing record (*isNew false), of the slot a
    // new one goes to (*isNew true, *image holding the image), or -1 after the report.
    int OpenSource(KVXobjectKind kind, int sourceKind, void* source, char* name, int format,
                   int width, int height, KVXd3dImage* image, std::string* recordName, bool* isNew,
                   bool* pixelsGiven);

    // Textures and texture memory.
    void ConvertTexels(KVXglideTexture& texture);
    void Download(KVXglideTexture& texture);
    void BindSelected();
    bool MakeResident(KVXglideTexture& texture);
    int TakeBlockFromOther(uint32_t size);
    void Evict(KVXglideTexture& texture);
    void EvictAll(bool markForReload);
    void ReloadMarked();
    void AgeTextures();
    void OnFreed(KVXobjectKind kind, int handle, KVXobject& record);
    int DescribeTexture(int handle, KVXsurfaceInfo* out, bool lock);

    // Bitmaps.
    void CopyQueued(bool grab, int buffer);
    int DescribeBitmap(int handle, KVXsurfaceInfo* out, bool lock);

    KVXcommon common;
    const KVXglideBoard& board;
    const GlideApi& gr;
    OsModule module = nullptr;
    bool libraryLoaded = false;
    bool glideInitialised = false;
    int boards = 0;
    int boardKind = -1;

    // Screen.
    GrContext context = 0;
    int colorBuffers = 0;
    // Work area: Glide's state kept across a reopening, and the fog table.
    std::unique_ptr<uint8_t[]> workArea;
    uint32_t stateSize = 0;
    uint32_t fogEntries = 0;
    uint8_t* stateBuffer = nullptr;
    uint8_t* fogTable = nullptr;
    bool stateKept = false; // the state-save pointer: false until the first opening
    int frameCounter = 0;
    int texelsDownloaded = 0;

    // Render state and the current vertex attributes as Glide takes them.
    KVXrenderState applied = KVX_RENDERSTATE_DEFAULT;
    float sScale = KVXGLIDE_NO_SCALE;
    float tScale = KVXGLIDE_NO_SCALE;

    // Texture binding.
    TexMemoryManager texMemory;
    int boundTexture = -1;
    bool samplersKnown = false;
    int boundClamp[2] = {0, 0};
    int boundFilter[2] = {0, 0};

    KVXglideVertex clipBuffer[KVX_CLIP_VERTICES] = {};
};

#define KVXGLIDE_REPORT(errorClass, code) Report((errorClass), (code), __FILE__, __LINE__)

// What the exports of a Glide library do, for its main module and for tests.
KVXdriver* KVXglideCreate(KVXlogCallback log, const KVXglideBoard& board);
void KVXglideDestroy(KVXdriver* driver, const KVXglideBoard& board);
int KVXglideGetInfo(KVXdriver* driver, const KVXglideBoard& board, KVXdeviceCallback callback,
                    const KVXdeviceInfo* filter, intptr_t userValue);
