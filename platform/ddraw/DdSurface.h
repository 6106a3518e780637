// A DirectDraw surface of the stand-in: a raster surface (owned, or over the caller's memory)
// with its caps, colour keys, clipper, attachments and lost state.
#pragma once

#include "platform/ddraw/DdCommon.h"
#include "platform/raster/RasterSurface.h"

#include <memory>

class DdClipper;

enum DdSurfaceKind {
    DD_SURFACE_PRIMARY, // windowed: the desktop, presented through its clipper's window
    DD_SURFACE_FRONT, // full screen: the front of the flip chain
    DD_SURFACE_BACK, // full screen: the flip chain's back buffer
    DD_SURFACE_RENDER, // an off-screen render target
    DD_SURFACE_DEPTH,
    DD_SURFACE_CLIENT, // system memory the caller owns
    DD_SURFACE_TEXTURE, // managed texture
};

class DdSurface final : public DdCounted<DDrawSurface> {
  public:
    // Null when the memory cannot be had; pixels (client surfaces only) is the caller's.
    static DdSurface* Create(DdSurfaceKind kind, int width, int height, RasterFormat format,
                             uint32_t caps, void* pixels, int pitch);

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

    // For the device and the other objects of the stand-in.
    DdSurfaceKind Kind() const { return kind; }
    RasterSurface& Pixels() { return *pixels; }
    DdSurface* AttachedDepth() const { return depth; }
    bool Lost() const { return lost; }
    bool Busy() const { return locked || dcOut; }
    bool HasSourceKey() const { return hasSourceKey; }
    uint32_t SourceKey() const { return sourceKey.low; }
    void MarkLost() { lost = true; }
    // Makes this surface the front of a flip chain whose back buffer is back (taking its
    // reference).
    void ChainBack(DdSurface* back) { flipBack = back; }
    // Shows what the display surface holds in the window (nothing for other surfaces).
    void Present();

  private:
    DdSurface() = default;
    ~DdSurface() override;
    DDResult Usable() const;
    // The rectangle of a blit side in this surface's pixels: null is the whole surface; the
    // windowed primary counts in desktop pixels.
    DDRect SideRect(const DDRect* rect) const;

    DdSurfaceKind kind = DD_SURFACE_RENDER;
    uint32_t caps = 0;
    std::unique_ptr<RasterSurface> pixels;
    DdSurface* flipBack = nullptr; // held
    DdSurface* depth = nullptr; // held
    DdClipper* clipper = nullptr; // held
    bool hasSourceKey = false;
    bool hasDestKey = false;
    DDColorKey sourceKey = {0, 0};
    DDColorKey destKey = {0, 0};
    bool lost = false;
    bool locked = false;
    bool dcOut = false;
};
