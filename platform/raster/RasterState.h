// Everything that decides how a primitive's pixels are made: depth test, texture, colour and
// alpha operations, alpha test, fog, blending and write masks.
#pragma once

#include "platform/raster/RasterTypes.h"

#include <cstdint>

class RasterSurface;

struct RasterState {
    // Depth test against the target's depth buffer; without a depth buffer every pixel passes
    // and nothing is written there.
    RasterCompare depthFunc = RASTER_CMP_ALWAYS;
    bool depthWrite = false;
    RasterDepthMode depthMode = RASTER_DEPTH_Z;
    bool colorWrite = true;

    bool blend = false;
    RasterBlend blendSrc = RASTER_BLEND_ONE;
    RasterBlend blendDst = RASTER_BLEND_ZERO;

    // Pixels whose alpha fails "alpha OP alphaRef" are dropped (neither colour nor depth).
    RasterCompare alphaFunc = RASTER_CMP_ALWAYS;
    uint8_t alphaRef = 0;

    RasterColorOp colorOp = RASTER_COLOR_DIFFUSE;
    RasterAlphaOp alphaOp = RASTER_ALPHA_DIFFUSE;
    // Read only while a draw call runs; sides must be powers of two. Not owned.
    const RasterSurface* texture = nullptr;
    // Minification applies when a triangle maps more than one texel onto a pixel.
    RasterFilter minFilter = RASTER_FILTER_POINT;
    RasterFilter magFilter = RASTER_FILTER_POINT;
    RasterAddress addressU = RASTER_ADDRESS_WRAP;
    RasterAddress addressV = RASTER_ADDRESS_WRAP;
    // Texels whose key bits (RasterKeyMask) equal colorKeyValue are transparent.
    bool colorKey = false;
    uint16_t colorKeyValue = 0;

    // Flat shading takes every pixel's colour and fog from the first vertex of the primitive.
    RasterShade shade = RASTER_SHADE_GOURAUD;

    RasterFog fog = RASTER_FOG_NONE;
    uint32_t fogColor = 0; // 0xRRGGBB
    // RASTER_FOG_TABLE_SIZE factors, indexed by depth value >> 8; read while drawing. Not owned.
    const uint8_t* fogTable = nullptr;

    // Pixels drawn are limited to this rectangle, intersected with the target.
    RasterRect scissor = {0, 0, RASTER_MAX_SIDE, RASTER_MAX_SIDE};
};
