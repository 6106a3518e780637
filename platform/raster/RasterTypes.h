// Shared vocabulary of the software rasterizer: pixel formats, comparisons, blend factors and the
// transformed vertex every draw call takes. Neutral names of our own; the stand-ins map onto them.
#pragma once

#include <cstdint>

// Largest surface side the rasterizer accepts; span work buffers and edge arithmetic rely on it.
constexpr int RASTER_MAX_SIDE = 4096;
// Vertices farther than this from the origin (in pixels) are refused: the callers clip to the
// screen first, so anything beyond is bad data, and the edge arithmetic stays within 64 bits.
constexpr float RASTER_GUARD_BAND = 16384.0f;
// Entries of a fog table, indexed by the top 8 bits of the 16-bit depth value of a pixel.
constexpr int RASTER_FOG_TABLE_SIZE = 256;

enum RasterFormat : uint8_t {
    RASTER_FORMAT_RGB565 = 0, // render targets, bitmaps, textures
    RASTER_FORMAT_RGB555 = 1, // render targets, bitmaps, textures (bit 15 ignored)
    RASTER_FORMAT_ARGB1555 = 2, // textures: bit 15 is the alpha
    RASTER_FORMAT_ARGB4444 = 3, // textures
    RASTER_FORMAT_A8 = 4, // textures: one byte that is alpha and grey level at once
    RASTER_FORMAT_DEPTH16 = 5, // depth buffers
    RASTER_FORMAT_COUNT = 6
};

// Comparisons for the depth test and the alpha test: the pixel passes when "new OP stored".
enum RasterCompare : uint8_t {
    RASTER_CMP_NEVER = 0,
    RASTER_CMP_LESS = 1,
    RASTER_CMP_EQUAL = 2,
    RASTER_CMP_LESSEQUAL = 3,
    RASTER_CMP_GREATER = 4,
    RASTER_CMP_NOTEQUAL = 5,
    RASTER_CMP_GREATEREQUAL = 6,
    RASTER_CMP_ALWAYS = 7,
    RASTER_CMP_COUNT = 8
};

// What the 16-bit depth buffer holds: z (0..1 scaled to 0..65535), or the eye depth 1 / rhw in
// a 4.12 floating form (exponent and mantissa), which keeps precision near the eye.
enum RasterDepthMode : uint8_t { RASTER_DEPTH_Z = 0, RASTER_DEPTH_W = 1 };

// Blend factors; the result is source x srcFactor + destination x dstFactor, limited to 255.
enum RasterBlend : uint8_t {
    RASTER_BLEND_ZERO = 0,
    RASTER_BLEND_ONE = 1,
    RASTER_BLEND_SRCALPHA = 2,
    RASTER_BLEND_INVSRCALPHA = 3,
    RASTER_BLEND_SRCCOLOR = 4,
    RASTER_BLEND_INVSRCCOLOR = 5,
    RASTER_BLEND_DSTCOLOR = 6,
    RASTER_BLEND_INVDSTCOLOR = 7,
    RASTER_BLEND_COUNT = 8
};

// How the texel (t) and the interpolated vertex colour (c) make the pixel's colour.
enum RasterColorOp : uint8_t {
    RASTER_COLOR_DIFFUSE = 0, // c (no texture is read)
    RASTER_COLOR_TEXTURE = 1, // t
    RASTER_COLOR_MODULATE = 2, // t x c
    RASTER_COLOR_BLEND = 3, // t x c.alpha + c x (1 - c.alpha)
    RASTER_COLOR_ADD = 4, // t + c, limited to 255
    RASTER_COLOR_SUBTRACT = 5, // t - c, limited to 0
    RASTER_COLOR_OP_COUNT = 6
};

// Where the pixel's alpha comes from.
enum RasterAlphaOp : uint8_t {
    RASTER_ALPHA_DIFFUSE = 0, // c.alpha
    RASTER_ALPHA_TEXTURE = 1, // t.alpha
    RASTER_ALPHA_MODULATE = 2, // t.alpha x c.alpha
    RASTER_ALPHA_OP_COUNT = 3
};

enum RasterFilter : uint8_t { RASTER_FILTER_POINT = 0, RASTER_FILTER_BILINEAR = 1 };
enum RasterAddress : uint8_t { RASTER_ADDRESS_WRAP = 0, RASTER_ADDRESS_CLAMP = 1 };
enum RasterShade : uint8_t { RASTER_SHADE_FLAT = 0, RASTER_SHADE_GOURAUD = 1 };

// Fog factor f (255 = the pixel's own colour, 0 = the fog colour): none, the alpha byte of the
// vertices' specular colour interpolated across the primitive, or a table looked up per pixel.
enum RasterFog : uint8_t { RASTER_FOG_NONE = 0, RASTER_FOG_VERTEX = 1, RASTER_FOG_TABLE = 2 };

// Colour keys of a stretching blit: none; source pixels equal to the key are skipped; or only
// destination pixels equal to the key are replaced.
enum RasterBlitKey : uint8_t {
    RASTER_BLIT_NOKEY = 0,
    RASTER_BLIT_KEYSRC = 1,
    RASTER_BLIT_KEYDEST = 2
};

// A transformed vertex: screen position in pixels (the top-left pixel covers 0..1), depth z in
// 0..1, rhw = 1 / eye depth, colours as 0xAARRGGBB, texture coordinates with 1.0 = the texture's
// side. The specular colour only carries the fog factor, in its alpha byte.
struct RasterVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
};

// A rectangle of pixels, right and bottom exclusive.
struct RasterRect {
    int left, top, right, bottom;
};
