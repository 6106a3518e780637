// Internals of the rasterizer: the span record handed from edge walking to the pixel kernels,
// the per-span work buffers, and the kernel tables. Only platform/raster includes this.
#pragma once

#include "platform/raster/RasterState.h"
#include "platform/raster/RasterTypes.h"

#include <cstdint>

// Pixels processed per kernel pass; longer spans are cut into chunks so the work buffers stay
// in the first-level cache.
constexpr int RASTER_CHUNK = 128;

// One horizontal run of pixels with its attributes at the first pixel and their step to the
// next. Integer attributes are 16.16 fixed point, already limited to their range at both ends.
// Pixel i of the span has the float attributes start + step x i (one rounding each, so a pixel
// can be reached directly from its index) and the integer ones start + step x i modulo 2^32.
struct RasterSpan {
    int n;
    int rowLeft; // pixels from the first to the end of its row, in both buffers (at least n)
    uint16_t* colorRow; // pixel at the span's first x
    uint16_t* depthRow; // null without a depth buffer
    uint32_t z, dz; // z x 65535 in 16.16; dz wraps modulo 2^32 to step down
    float rhw, drhw;
    float uw, duw, vw, dvw;
    int32_t r, dr, g, dg, b, db, a, da;
    int32_t fog, dfog;
};

// Channels of the planar colour records, each 0..255 in 16 bits.
enum RasterChannel { RASTER_CH_R = 0, RASTER_CH_G, RASTER_CH_B, RASTER_CH_A, RASTER_CH_COUNT };

// Lanes the SIMD kernels process at once; the lists below are padded so that a whole group can
// always be read.
constexpr int RASTER_LANES = 8;

// The work of one chunk. The depth stage gives every pixel's depth value and the list of the
// pixels that passed; every later stage works on that list only (texels and colours are kept in
// list order), and the stages that drop pixels shorten it.
struct alignas(16) RasterWork {
    uint16_t depth[RASTER_CHUNK]; // by pixel
    int count; // pixels in the list
    uint8_t live[RASTER_CHUNK + RASTER_LANES]; // their indices in the span, ascending
    alignas(16) uint16_t texel[RASTER_CH_COUNT][RASTER_CHUNK];
    alignas(16) uint16_t color[RASTER_CH_COUNT][RASTER_CHUNK];
};

// Texture reading prepared once per draw call.
struct RasterTexSetup {
    const uint8_t* bits = nullptr;
    int pitch = 0;
    int widthMask = 0, heightMask = 0;
    float scaleU = 0, scaleV = 0; // texels per unit of u and v (x 256 for bilinear)
    uint32_t keyMask = 0, key = 0;
};

struct RasterPixelSetup {
    uint8_t alphaRef = 0;
    uint32_t fogColor = 0;
    const uint8_t* fogTable = nullptr;
};

// Each returns the number of pixels still alive where it can drop pixels.
using RasterDepthFn = int (*)(const RasterSpan&, RasterWork&);
using RasterTexFn = void (*)(const RasterSpan&, RasterWork&, const RasterTexSetup&);
using RasterColorFn = void (*)(const RasterSpan&, RasterWork&);
using RasterAlphaFn = int (*)(RasterWork&, const RasterPixelSetup&);
using RasterFogFn = void (*)(const RasterSpan&, RasterWork&, const RasterPixelSetup&);
using RasterWriteFn = void (*)(const RasterSpan&, RasterWork&);

// The kernels of one state combination; a null entry is a stage that does nothing.
struct RasterKernels {
    RasterDepthFn depth = nullptr;
    RasterTexFn texMin = nullptr;
    RasterTexFn texMag = nullptr;
    RasterColorFn color = nullptr;
    RasterAlphaFn alpha = nullptr;
    RasterFogFn fog = nullptr;
    RasterWriteFn write = nullptr;
    bool depthWrite = false;
    // Where one kernel does the texture, combine and write stages at once (for the texture's
    // minifying and magnifying filters); null where the stages run one by one.
    RasterTexFn shadeMin = nullptr;
    RasterTexFn shadeMag = nullptr;
};

// Which kernels the selectors give: the fastest the processor runs (AVX-512 or AVX2 where it has
// them, else SSE2), the SSE2 ones alone, the AVX2 ones without AVX-512 (SSE2 where the processor
// lacks AVX2), or the plain loops all are checked against.
enum RasterKernelSet : uint8_t {
    RASTER_KERNELS_FAST = 0,
    RASTER_KERNELS_PLAIN = 1,
    RASTER_KERNELS_SSE2 = 2,
    RASTER_KERNELS_AVX2 = 3
};

// needValues: the depth of each pixel is wanted (test, write or fog table) even if cmp passes
// everything. A null depth row is allowed only with RASTER_CMP_ALWAYS.
RasterDepthFn RasterSelectDepth(RasterCompare cmp, RasterDepthMode mode, bool needValues,
                                RasterKernelSet set);
RasterTexFn RasterSelectTexture(RasterFormat format, RasterFilter filter, RasterAddress u,
                                RasterAddress v, bool key, RasterKernelSet set);
RasterColorFn RasterSelectColor(RasterColorOp colorOp, RasterAlphaOp alphaOp, RasterKernelSet set);
RasterAlphaFn RasterSelectAlphaTest(RasterCompare cmp);
RasterFogFn RasterSelectFog(RasterFog fog);
// blend false: the colour replaces the target's.
RasterWriteFn RasterSelectWrite(RasterFormat target, bool blend, RasterBlend src, RasterBlend dst,
                                RasterKernelSet set);
void RasterWriteDepth(const RasterSpan& span, const RasterWork& work);

// The SSE2 kernels behind the selectors (null for a combination they do not cover).
RasterDepthFn RasterSelectDepthSse2(RasterCompare cmp, RasterDepthMode mode);
RasterTexFn RasterSelectTextureSse2(RasterFormat format, RasterFilter filter, RasterAddress u,
                                    RasterAddress v, bool key);
// The AVX2 texture kernels (Raster_texture_avx2.cpp); null for what they do not cover. Only to be
// used where RasterHasAvx2().
RasterTexFn RasterSelectTextureAvx2(RasterFormat format, RasterFilter filter, RasterAddress u,
                                    RasterAddress v, bool key);
bool RasterHasAvx2();
// The AVX2 kernels that sample a texture, modulate by the vertex colour and store into a 5-6-5
// target without blending in one pass; null for what they do not cover. Only where
// RasterHasAvx2(), and only for textures whose rows start on a texel (an even pitch).
RasterTexFn RasterSelectShadeAvx2(RasterFormat format, RasterFilter filter, RasterAddress u,
                                  RasterAddress v);
// The same sixteen pixels a step (Raster_texture_avx512.cpp), only where RasterHasAvx512().
RasterTexFn RasterSelectShadeAvx512(RasterFormat format, RasterFilter filter, RasterAddress u,
                                    RasterAddress v);
bool RasterHasAvx512(); // AVX-512 with its byte, word and 128/256-bit forms
// The w depth tests sixteen pixels a step (Raster_depth_avx512.cpp), only where RasterHasAvx512();
// null for z depth and NEVER.
RasterDepthFn RasterSelectDepthAvx512(RasterCompare cmp, RasterDepthMode mode);
RasterColorFn RasterSelectColorSse2(RasterColorOp colorOp, RasterAlphaOp alphaOp);
RasterWriteFn RasterSelectWriteSse2(RasterFormat target, bool blend, RasterBlend src,
                                    RasterBlend dst);

// Keeps the listed pixels whose keep flag (by list position) is set, with their texels (and
// colours when withColor), and pads the list again. Returns the new count.
int RasterCompact(RasterWork& work, const uint8_t* keep, bool withColor);
// The first pixel when the list is one unbroken run of pixels (entry k is that pixel + k), else -1.
inline int RasterRunStart(const RasterWork& work) {
    if (work.count == 0) {
        return -1;
    }
    const int first = work.live[0];
    return work.live[work.count - 1] - first == work.count - 1 ? first : -1;
}

// Zero indices after the end of the list, so that a whole group of lanes can be read.
inline void RasterPadList(RasterWork& work) {
    for (int k = 0; k < RASTER_LANES; ++k) {
        work.live[work.count + k] = 0;
    }
}

template <RasterCompare CMP> inline bool RasterPasses(uint32_t incoming, uint32_t stored) {
    switch (CMP) {
    case RASTER_CMP_NEVER:
        return false;
    case RASTER_CMP_LESS:
        return incoming < stored;
    case RASTER_CMP_EQUAL:
        return incoming == stored;
    case RASTER_CMP_LESSEQUAL:
        return incoming <= stored;
    case RASTER_CMP_GREATER:
        return incoming > stored;
    case RASTER_CMP_NOTEQUAL:
        return incoming != stored;
    case RASTER_CMP_GREATEREQUAL:
        return incoming >= stored;
    default:
        return true;
    }
}

// Attributes interpolated across a primitive, in the order of EmitSpan's arrays. Colours and fog
// are 0..255, z 0..1; u and v are multiplied by rhw so that they vary linearly on the screen.
enum RasterAttr {
    RASTER_ATTR_Z = 0,
    RASTER_ATTR_RHW,
    RASTER_ATTR_UW,
    RASTER_ATTR_VW,
    RASTER_ATTR_R,
    RASTER_ATTR_G,
    RASTER_ATTR_B,
    RASTER_ATTR_A,
    RASTER_ATTR_FOG,
    RASTER_ATTR_COUNT
};

// The attributes of a vertex; with flat shading colour and fog come from flatSource.
void RasterVertexAttrs(const RasterVertex& v, const RasterVertex& flatSource,
                       float out[RASTER_ATTR_COUNT]);
