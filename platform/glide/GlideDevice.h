// The board while the library is loaded: initialisation, the open screen with its colour and
// depth buffers, the rendering state, texture memory and frame-buffer locks. One per process,
// as there is one board.
#pragma once

#include "platform/ddraw/DdPresenter.h"
#include "platform/glide/GlideState.h"
#include "platform/glide/GlideTexMemory.h"
#include "platform/raster/RasterState.h"
#include "platform/raster/RasterSurface.h"
#include "platform/raster/Rasterizer.h"

#include <cstdint>

class GlideDevice {
  public:
    GlideDevice() = default;
    GlideDevice(const GlideDevice&) = delete;
    GlideDevice& operator=(const GlideDevice&) = delete;

    void Init();
    void Shutdown();
    bool Initialised() const { return initialised; }

    GrContext Open(GrWindow window, int32_t resolution, int32_t refresh, int32_t colorFormat,
                   int32_t origin, int32_t colorBuffers, int32_t auxBuffers);
    bool Close(GrContext context);
    bool IsOpen() const { return open; }

    void Swap();
    void Clear(GrColor color, uint32_t depth);
    bool LockFrameBuffer(int32_t type, int32_t buffer, int32_t writeMode, int32_t origin,
                         GrBool pixelPipeline, GrLfbInfo* info);
    bool UnlockFrameBuffer(int32_t type, int32_t buffer);

    // The rendering state; a caller that changes it calls StateChanged.
    GlideState& State() { return state; }
    void StateChanged() { rasterStale = true; }
    void SetFogTable(const uint8_t* table);

    GlideTexMemory& TexMemory() { return texMemory; }

    // Vertex records in the current layout, drawn under the current state.
    void DrawPoint(const uint8_t* v);
    void DrawLine(const uint8_t* a, const uint8_t* b);
    void DrawTriangle(const uint8_t* a, const uint8_t* b, const uint8_t* c);
    void DrawFan(const uint8_t* first, uint32_t count, uint32_t stride);

    // Test access to the buffers: the one shown, the one drawn into next and the depth buffer.
    const RasterSurface& Front() const { return buffers[front]; }

  private:
    RasterSurface& Target();
    // Brings the rasterizer up to the state; false when the state cannot be drawn.
    bool PrepareDraw();
    bool BuildRasterState(RasterState* out);
    RasterVertex Fetch(const uint8_t* record) const;
    // Whether vertices of the triangle are drawn under the cull mode.
    bool Culled(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) const;
    void Present();

    bool initialised = false;
    bool open = false;
    int width = 0, height = 0;
    int colorBuffers = 0;
    bool hasDepth = false;
    // Colour buffers; front is the index of the one shown, the next one is drawn into.
    RasterSurface buffers[3];
    int front = 0;
    RasterSurface depth;
    int lockCount = 0;
    bool frontWritten = false;
    DdPresenter presenter;

    GlideState state = {};
    GlideTexMemory texMemory;
    Rasterizer rasterizer;
    bool rasterStale = true;
    bool rasterGood = false;
    // What the state costs in vertex work, set by PrepareDraw.
    bool constantRgb = false, constantAlpha = false;
    uint32_t substituteRgb = 0, substituteAlpha = 0;
    bool textured = false;
    float texScaleS = 0, texScaleT = 0;
    RasterSurface textureView;
    RasterSurface whiteTexture;
    uint16_t whiteTexel = 0xFFFF;
    uint8_t rasterFog[RASTER_FOG_TABLE_SIZE] = {};
};

// The one board.
GlideDevice& TheGlideDevice();
// The raster fog table (255 keeps the pixel, 0 is all fog colour) for a Glide fog table.
void GlideRasterFogTable(const uint8_t glide[GLIDE_FOG_ENTRIES],
                         uint8_t raster[RASTER_FOG_TABLE_SIZE]);
