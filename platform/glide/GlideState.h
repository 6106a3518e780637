// Every rendering state of the board that grGlideGetState copies out and grGlideSetState puts
// back: plain values only, so that the caller's buffer can outlive a close and reopening.
#pragma once

#include "platform/glide/Glide.h"

#include <cstdint>

// Bytes of a fog table (GR_FOG_TABLE_ENTRIES).
constexpr int GLIDE_FOG_ENTRIES = 64;
// Vertex parameters are numbered 1..GLIDE_PARAM_LAST (GrVertexParam).
constexpr int GLIDE_PARAM_LAST = GR_PARAM_ST1;

struct GlideCombine {
    int32_t function, factor, local, other;
    GrBool invert;
};

struct GlideTexSource {
    bool valid; // false until grTexSource names a texture that fits in memory
    uint32_t address;
    int32_t smallLod, largeLod, aspect, format;
};

struct GlideState {
    int32_t renderBuffer;
    uint32_t clipMinX, clipMinY, clipMaxX, clipMaxY;

    int32_t ditherMode;
    int32_t depthMode;
    int32_t depthFunction;
    GrBool depthMask;
    GrBool colorMask, alphaMask;
    int32_t cullMode;

    GlideCombine colorCombine;
    GlideCombine alphaCombine;
    int32_t texRgbFunction, texRgbFactor, texAlphaFunction, texAlphaFactor;
    GrBool texRgbInvert, texAlphaInvert;
    GrColor constantColor;

    int32_t alphaTestFunction;
    uint8_t alphaTestReference;
    int32_t blendRgbSrc, blendRgbDst, blendAlphaSrc, blendAlphaDst;

    int32_t fogMode;
    GrColor fogColor;
    uint8_t fogTable[GLIDE_FOG_ENTRIES];

    // Byte offset of each parameter in a vertex record, -1 when it is not carried.
    int32_t paramOffset[GLIDE_PARAM_LAST + 1];

    GlideTexSource texSource;
    int32_t clampS, clampT;
    int32_t minFilter, magFilter;
    int32_t mipMapMode;
    GrBool lodBlend;
};

// The state of a newly opened screen of width x height, as Glide.h lists the start values.
GlideState GlideStartState(int width, int height);
