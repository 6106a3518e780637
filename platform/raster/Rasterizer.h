// The software rasterizer: draws points, lines, triangles and fans of transformed vertices into a
// 16-bit colour surface and an optional 16-bit depth buffer under one RasterState.
//
// Pixels are sampled at their centres with the top-left fill rule: a triangle covers a pixel
// whose centre lies inside it, or on its left or top edge. Vertex positions are snapped to 1/16
// pixel and the edges are walked exactly, so triangles sharing an edge never overlap or leave
// gaps. Nothing is allocated per primitive.
#pragma once

#include "platform/raster/RasterState.h"
#include "platform/raster/RasterTypes.h"
#include "platform/raster/Raster_local.h"

#include <emmintrin.h>

#include <cstdint>
#include <memory>

class RasterSurface;

class Rasterizer {
  public:
    Rasterizer();
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // The surfaces drawn into, not owned. Colour must be 5-6-5 or 5-5-5; depth (may be null) a
    // DEPTH16 surface at least as large. False, and nothing drawn until a good target is set,
    // otherwise. The surfaces are looked at again at every draw call, so they may be recreated.
    bool SetTarget(RasterSurface* color, RasterSurface* depth);
    // Takes the state for the draws that follow. False when it cannot be drawn (a texture
    // operation without a texture, table fog without a table, a value out of its range): draws
    // then do nothing until a good state is set.
    bool SetState(const RasterState& state);
    const RasterState& State() const { return state; }
    // The pixel kernels used: the SSE2 ones (the default) or the plain loops they must agree
    // with, for tests that compare the two.
    void SetKernelSet(RasterKernelSet set);

    // Each draws what the vertices make and ignores a trailing incomplete primitive. Lines are
    // pairs of vertices and leave out their last pixel; triangles are threes; a fan shares its
    // first vertex. Flat shading takes the colour of each primitive's first vertex.
    void DrawPoints(const RasterVertex* vertices, int count);
    void DrawLines(const RasterVertex* vertices, int count);
    void DrawTriangles(const RasterVertex* vertices, int count);
    void DrawFan(const RasterVertex* vertices, int count);

    // Pixels that reached the pixel kernels (covered, inside the scissor) since the last reset.
    uint64_t PixelsDrawn() const { return pixelsDrawn; }
    void ResetCounters() { pixelsDrawn = 0; }

  private:
    bool BeginDraw();
    void DrawTriangle(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2);
    void DrawLine(const RasterVertex& v0, const RasterVertex& v1);
    // Runs the kernels over n pixels of row y from x, with the attributes (RASTER_ATTR_ order)
    // at the first pixel's centre and their change per pixel. Inline (Rasterizer_span.h), in the
    // row loops.
    inline void EmitSpan(int y, int x, int n, const float* start, const float* step);
    // The span's red, green, blue and alpha in 16.16 at its first pixel and their steps, limited
    // to the range at both ends.
    inline void SpanColours(const float* start, int n, __m128i& colour, __m128i& colourStep) const;
    // The kernels after the depth test, which has left its list of pixels in the work.
    void RunShading(RasterSpan& span);
    // Decides, for a primitive with these vertex attributes, which attributes must be stepped
    // across its spans (needed by the state and not the same at every vertex); the others are
    // held at the first vertex's value.
    void PlanAttributes(const float (*attrs)[RASTER_ATTR_COUNT], int vertexCount);
    // The per-pixel steps of the integer attributes for the running primitive.
    void SetFixedSteps(const float* step);
    void SelectTextureFilter(bool minify);
    void SelectTextureKernels(RasterFormat format);
    void SelectWriteKernel(RasterFormat format);
    // The one-pass kernels where the state and the kernel set allow them.
    void SelectShadeKernels();

    RasterState state;
    RasterKernelSet kernelSet = RASTER_KERNELS_FAST;
    RasterKernels kernels;
    bool stateGood = false;
    bool usesTexture = false;
    // The formats the texture and write kernels were chosen for.
    RasterFormat textureFormat = RASTER_FORMAT_RGB565;
    RasterFormat writeFormat = RASTER_FORMAT_RGB565;
    RasterSurface* colorTarget = nullptr;
    RasterSurface* depthTarget = nullptr;
    // Set by BeginDraw for the running call.
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    RasterTexSetup tex;
    RasterPixelSetup pixel;
    RasterTexFn texFn = nullptr;
    RasterTexFn shadeFn = nullptr; // the texture, combine and write stages at once, or null
    uint32_t neededAttrs = 0; // bit per RASTER_ATTR_ the kernels read
    // Set by PlanAttributes for the running primitive.
    uint32_t varyingAttrs = 0;
    int activeCount = 0;
    uint8_t active[RASTER_ATTR_COUNT] = {};
    // The integer attributes in span order (z, red, green, blue, alpha, fog): their value when
    // not stepped, and their step.
    uint32_t fixedConst[6] = {};
    int64_t fixedStep[6] = {};
    // Red, green, blue and alpha for the four-lane span setup: all ones where stepped, and
    // their steps (0 where not stepped); a bit per stepped one.
    alignas(16) uint32_t fixedColourLanes[4] = {};
    alignas(16) int32_t fixedColourSteps[4] = {};
    uint32_t fixedColourMask = 0;
    std::unique_ptr<RasterWork> work;
    uint64_t pixelsDrawn = 0;
};
