// A recording stand-in for ddraw.so: adapters, modes and formats a test describes, surfaces in
// memory, and a record of every call the driver makes, so that the driver's logic can be
// checked without a rasterizer.
#pragma once

#include "platform/ddraw/DDraw.h"

#include <map>
#include <string>
#include <vector>

struct FakeAdapter {
    uint8_t identifier[16] = {};
    std::string description = "Fake Adapter";
    uint32_t caps = DDCAPS_3D;
    uint32_t caps2 = DDCAPS2_CANRENDERWINDOWED;
    bool hardwareDevice = true;
    uint32_t hardwareTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE;
    DDMonitor monitor = nullptr;
    DDRect monitorRect = {0, 0, 1024, 768};
};

struct FakeDraw {
    D3DPrimitiveType type;
    std::vector<D3DTLVertex2> vertices;
    std::string texture; // label of the texture bound to stage 0, empty for none
    std::map<int, uint32_t> states; // the render states in force
    uint32_t colorOp;
};

struct FakeBlt {
    std::string target;
    DDRect targetRect;
    std::string source;
    DDRect sourceRect;
    uint32_t flags;
};

class FakeSurface;

// Process-wide, as the library it stands for is.
struct FakeDDraw {
    // What the next driver finds. Reset() restores one hardware adapter on a 16-bit 5-6-5
    // desktop with modes 640 x 480 and 800 x 600 in 16 and 32 bits.
    std::vector<FakeAdapter> adapters;
    DDPixelFormat desktopFormat = {};
    int desktopWidth = 1024;
    int desktopHeight = 768;
    std::vector<DDSurfaceDesc> modes;
    std::vector<DDPixelFormat> depthFormats;
    std::vector<DDPixelFormat> textureFormats;
    std::vector<int> refusedRefreshRates; // SetDisplayMode refuses these
    bool enumerateEx = true;
    bool monitorInfo = true;
    uint32_t deviceLeftOver = 0; // references the device keeps after the driver's Release
    // Results the named operation gives instead of DD_OK, as many times as listed.
    std::map<std::string, std::vector<DDResult>> failures;

    // What the driver did.
    std::vector<std::string> calls;
    std::vector<FakeDraw> draws;
    std::vector<FakeBlt> blts;
    std::vector<std::string> texts;
    std::map<int, uint32_t> renderStates; // of the live device
    std::map<int, uint32_t> stageStates[2];
    int liveObjects = 0;
    int devicesMade = 0;
    FakeSurface* lastTexture = nullptr;

    static FakeDDraw& Get();
    const DDrawApi* Api();
    void Reset();
    // The result an operation gives now (consuming a listed failure), and a call line.
    DDResult Call(const std::string& operation, const std::string& arguments = std::string());
    bool Called(const std::string& prefix) const;
    int CountCalls(const std::string& prefix) const;
};

// Pixel formats for tests.
DDPixelFormat FakeRgbFormat(int bits, uint32_t red, uint32_t green, uint32_t blue,
                            uint32_t alpha = 0);
DDPixelFormat FakeDepthFormat(int bits, uint32_t flags = DDPF_ZBUFFER);

// What tests read of a surface the driver made.
class FakeSurface : public DDrawSurface {
  public:
    std::string label;
    DDSurfaceDesc desc = {};
    std::vector<uint8_t> memory; // empty for a surface over client memory
    bool hasSourceKey = false;
    bool hasDestKey = false;
    DDColorKey sourceKey = {};
    DDColorKey destKey = {};
    bool lost = false;
    bool locked = false;
    FakeSurface* attachedBack = nullptr;
    FakeSurface* attachedDepth = nullptr;
    uint32_t refs = 1;

    uint8_t* Pixels();

    uint32_t AddRef() override;
    uint32_t Release() override;
    DDResult GetAttachedSurface(const DDSCaps* caps, DDrawSurface** out) override;
    DDResult AddAttachedSurface(DDrawSurface* attached) override;
    DDResult SetClipper(DDrawClipper* clipper) override;
    DDResult GetPixelFormat(DDPixelFormat* out) override;
    DDResult GetSurfaceDesc(DDSurfaceDesc* out) override;
    DDResult Flip(DDrawSurface* target, uint32_t flags) override;
    DDResult Blt(const DDRect* destRect, DDrawSurface* source, const DDRect* sourceRect,
                 uint32_t flags) override;
    DDResult IsLost() override;
    DDResult Restore() override;
    DDResult GetDC(DDrawDC** out) override;
    DDResult ReleaseDC(DDrawDC* dc) override;
    DDResult SetColorKey(uint32_t flags, const DDColorKey* key) override;
    DDResult Lock(const DDRect* rect, DDSurfaceDesc* out, uint32_t flags) override;
    DDResult Unlock(const DDRect* rect) override;
    DDResult GetTexture(D3DTexture** out) override;

    FakeSurface();
    ~FakeSurface() override;
};
