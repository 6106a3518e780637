// The small objects of the stand-in: clipper, texture interface, text context, viewport, and the
// DirectDraw and Direct3D objects of the one adapter.
#pragma once

#include "platform/ddraw/DdCommon.h"

class DdDevice;
class DdSurface;

class DdClipper final : public DdCounted<DDrawClipper> {
  public:
    DDResult SetHWnd(uint32_t flags, DDWindow window) override;
    bool HasWindow() const { return bound; }

  private:
    bool bound = false;
};

// The texture interface of a texture surface; holds the surface.
class DdTexture final : public DdCounted<D3DTexture> {
  public:
    explicit DdTexture(DdSurface* surface);
    DdSurface* Surface() const { return surface; }

  private:
    ~DdTexture() override;
    DdSurface* surface;
};

// Text on a surface; made by GetDC, ended by ReleaseDC.
class DdDC final : public DDrawDC {
  public:
    explicit DdDC(DdSurface* surface) : surface(surface) {}
    ~DdDC() override = default;
    uint32_t SetBkColor(uint32_t bgr) override;
    uint32_t SetTextColor(uint32_t bgr) override;
    bool TextOut(int x, int y, const char* text, int length) override;
    DdSurface* Surface() const { return surface; }

  private:
    DdSurface* surface;
    // GDI's defaults: black text on white.
    uint32_t backBgr = 0xFFFFFF;
    uint32_t textBgr = 0x000000;
};

class DdViewport final : public DdCounted<D3DViewport> {
  public:
    DDResult SetViewport2(const D3DViewportDesc* desc) override;
    DDResult Clear2(uint32_t count, const DDRect* rects, uint32_t flags, uint32_t color, float z,
                    uint32_t stencil) override;

    // Set by the device that adds the viewport, cleared when that device goes.
    void SetDevice(DdDevice* owner) { device = owner; }
    DdDevice* Device() const { return device; }
    // The pixel rectangle, right and bottom exclusive.
    RasterRect Rect() const { return rect; }

  private:
    DdDevice* device = nullptr;
    bool hasRect = false;
    RasterRect rect = {0, 0, 0, 0};
};

class DdDirectDraw4;

class DdDirectDraw final : public DdCounted<DDrawObject> {
  public:
    DDResult GetObject4(DDrawObject4** out) override;
};

class DdDirectDraw4 final : public DdCounted<DDrawObject4> {
  public:
    DdDirectDraw4();
    DDResult GetDeviceIdentifier(DDDeviceIdentifier* out, uint32_t flags) override;
    DDResult GetCaps(DDCaps* hardware, DDCaps* emulation) override;
    DDResult EnumDisplayModes(uint32_t flags, const DDSurfaceDesc* filter, void* context,
                              DDEnumModesCallback callback) override;
    DDResult GetDisplayMode(DDSurfaceDesc* out) override;
    DDResult SetCooperativeLevel(DDWindow window, uint32_t flags) override;
    DDResult SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refresh,
                            uint32_t flags) override;
    DDResult RestoreDisplayMode() override;
    DDResult CreateSurface(const DDSurfaceDesc* desc, DDrawSurface** out) override;
    DDResult CreateClipper(uint32_t flags, DDrawClipper** out) override;
    DDResult GetDirect3D(D3DObject** out) override;

  private:
    ~DdDirectDraw4() override;
    DDResult CreatePrimary(const DDSurfaceDesc& desc, DDrawSurface** out);
    bool levelSet = false;
    bool exclusive = false;
};

class DdD3D final : public DdCounted<D3DObject> {
  public:
    DDResult EnumDevices(D3DEnumDevicesCallback callback, void* context) override;
    DDResult EnumZBufferFormats(D3DDeviceType type, DDEnumPixelFormatCallback callback,
                                void* context) override;
    DDResult CreateDevice(D3DDeviceType type, DDrawSurface* target, D3DDevice** out) override;
    DDResult CreateViewport(D3DViewport** out) override;
    DDResult EvictManagedTextures() override;
};

// The adapter's fixed identity.
extern const DDGuid DD_ADAPTER_IDENTIFIER;
extern const DDGuid DD_DEVICE_HAL;
extern const DDGuid DD_DEVICE_RGB;
extern const char* const DD_ADAPTER_DESCRIPTION;
