// Conversions between 0xAARRGGBB and the stored pixel formats. Packing keeps the top bits of each
// component; unpacking replicates the top bits into the low ones, so 0x1F becomes 0xFF and
// packing an unpacked pixel gives it back.
#pragma once

#include "platform/raster/RasterTypes.h"

#include <cstdint>

inline uint32_t RasterArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The stored form of an ARGB colour. A8 keeps the alpha byte; depth keeps the low 16 bits.
inline uint16_t RasterPack(RasterFormat format, uint32_t argb) {
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format) {
    case RASTER_FORMAT_RGB565:
        return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    case RASTER_FORMAT_RGB555:
        return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    case RASTER_FORMAT_ARGB1555:
        return static_cast<uint16_t>(((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) |
                                     (b >> 3));
    case RASTER_FORMAT_ARGB4444:
        return static_cast<uint16_t>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) |
                                     (b >> 4));
    case RASTER_FORMAT_A8:
        return static_cast<uint16_t>(a);
    default:
        return static_cast<uint16_t>(argb);
    }
}

inline uint32_t RasterExpand5(uint32_t v) {
    return (v << 3) | (v >> 2);
}
inline uint32_t RasterExpand6(uint32_t v) {
    return (v << 2) | (v >> 4);
}
inline uint32_t RasterExpand4(uint32_t v) {
    return v * 0x11;
}

inline uint32_t RasterUnpack565(uint32_t p) {
    return RasterArgb(0xFF, RasterExpand5(p >> 11), RasterExpand6((p >> 5) & 0x3F),
                      RasterExpand5(p & 0x1F));
}
inline uint32_t RasterUnpack555(uint32_t p) {
    return RasterArgb(0xFF, RasterExpand5((p >> 10) & 0x1F), RasterExpand5((p >> 5) & 0x1F),
                      RasterExpand5(p & 0x1F));
}
inline uint32_t RasterUnpack1555(uint32_t p) {
    return RasterUnpack555(p) & ((p & 0x8000) ? 0xFFFFFFFFu : 0x00FFFFFFu);
}
inline uint32_t RasterUnpack4444(uint32_t p) {
    return RasterArgb(RasterExpand4(p >> 12), RasterExpand4((p >> 8) & 0xF),
                      RasterExpand4((p >> 4) & 0xF), RasterExpand4(p & 0xF));
}
inline uint32_t RasterUnpackA8(uint32_t p) {
    return p * 0x01010101u;
}

// The ARGB colour a stored pixel stands for (formats without alpha give alpha 255).
inline uint32_t RasterUnpack(RasterFormat format, uint32_t pixel) {
    switch (format) {
    case RASTER_FORMAT_RGB565:
        return RasterUnpack565(pixel);
    case RASTER_FORMAT_RGB555:
        return RasterUnpack555(pixel);
    case RASTER_FORMAT_ARGB1555:
        return RasterUnpack1555(pixel);
    case RASTER_FORMAT_ARGB4444:
        return RasterUnpack4444(pixel);
    case RASTER_FORMAT_A8:
        return RasterUnpackA8(pixel & 0xFF);
    default:
        return pixel;
    }
}

// The bits of a stored texel that a colour key compares (565 all, 555 and 1555 the colour).
inline uint32_t RasterKeyMask(RasterFormat format) {
    switch (format) {
    case RASTER_FORMAT_RGB555:
    case RASTER_FORMAT_ARGB1555:
        return 0x7FFF;
    case RASTER_FORMAT_ARGB4444:
        return 0x0FFF;
    case RASTER_FORMAT_A8:
        return 0xFF;
    default:
        return 0xFFFF;
    }
}

// round(a x b / 255) for a, b in 0..255, exactly.
inline uint32_t RasterMul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// The 16-bit depth-buffer value of z (0..1) in z mode: z x 65535, truncated, limited to 0..65535.
inline uint16_t RasterEncodeZ(float z) {
    const float scaled = z * 65535.0f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 65535.0f ? 0xFFFF : static_cast<uint16_t>(scaled);
}

// The 16-bit depth-buffer value in w mode: the eye depth 1 / rhw as 4 bits of exponent and 12 of
// mantissa, so that nearer is smaller. Depths below 1 give 0; depths from 65536 on, infinities,
// NaNs and negative rhw give 0xFFFF.
inline uint16_t RasterEncodeW(float rhw) {
    const float depth = 1.0f / rhw;
    uint32_t bits;
    static_assert(sizeof bits == sizeof depth, "float is 32 bits");
    __builtin_memcpy(&bits, &depth, sizeof bits);
    const int32_t value = static_cast<int32_t>(bits >> 11) - (127 << 12);
    return static_cast<uint16_t>(value < 0 ? 0 : (value > 0xFFFF ? 0xFFFF : value));
}
