// The plain texture sampling of one listed pixel: perspective-correct coordinates (one division),
// wrap or clamp addressing, point or bilinear sampling, and the colour key on the stored texel.
// The plain kernels loop over it; the SSE2 ones use it for the few pixels left after their
// groups of eight. Only platform/raster includes this.
#pragma once

#include "platform/raster/RasterPixel.h"
#include "platform/raster/Raster_local.h"

#include <cstddef>
#include <cstring>

namespace raster_plain {

// floor() for coordinates, limited so that the conversion is always defined (NaN gives the
// lower limit).
inline int FloorToInt(float f) {
    f = f > -1.0e9f ? f : -1.0e9f;
    f = f < 1.0e9f ? f : 1.0e9f;
    const int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i) ? 1 : 0);
}

template <RasterAddress A> inline int Address(int i, int mask) {
    if (A == RASTER_ADDRESS_WRAP) {
        return i & mask;
    }
    return i < 0 ? 0 : (i > mask ? mask : i);
}

template <RasterFormat FMT> inline uint32_t FetchRaw(const RasterTexSetup& t, int x, int y) {
    const uint8_t* row = t.bits + static_cast<ptrdiff_t>(y) * t.pitch;
    if (FMT == RASTER_FORMAT_A8) {
        return row[x];
    }
    uint16_t value;
    std::memcpy(&value, row + 2 * x, sizeof value);
    return value;
}

template <RasterFormat FMT> inline uint32_t Expand(uint32_t raw) {
    switch (FMT) {
    case RASTER_FORMAT_RGB565:
        return RasterUnpack565(raw);
    case RASTER_FORMAT_RGB555:
        return RasterUnpack555(raw);
    case RASTER_FORMAT_ARGB1555:
        return RasterUnpack1555(raw);
    case RASTER_FORMAT_ARGB4444:
        return RasterUnpack4444(raw);
    default:
        return RasterUnpackA8(raw);
    }
}

// Per channel a + (b - a) x f / 256, two channels at a time.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f) >> 8) & 0x00FF00FF;
    const uint32_t ag = (((a >> 8) & 0x00FF00FF) * g + ((b >> 8) & 0x00FF00FF) * f) & 0xFF00FF00;
    return rb | ag;
}

// Samples list entry k into the texel channels; false when the colour key drops it.
template <RasterFormat FMT, RasterFilter FILTER, RasterAddress AU, RasterAddress AV, bool KEY>
inline bool SampleEntry(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t, int k) {
    const float i = static_cast<float>(w.live[k]);
    const float q = 1.0f / (s.rhw + s.drhw * i);
    const int fu = FloorToInt((s.uw + s.duw * i) * q * t.scaleU);
    const int fv = FloorToInt((s.vw + s.dvw * i) * q * t.scaleV);
    uint32_t raw, texel;
    if (FILTER == RASTER_FILTER_POINT) {
        raw = FetchRaw<FMT>(t, Address<AU>(fu, t.widthMask), Address<AV>(fv, t.heightMask));
        texel = Expand<FMT>(raw);
    } else {
        // Coordinates carry 8 bits of fraction; texel centres lie at half texels.
        const int bu = fu - 128, bv = fv - 128;
        const int x0 = Address<AU>(bu >> 8, t.widthMask);
        const int x1 = Address<AU>((bu >> 8) + 1, t.widthMask);
        const int y0 = Address<AV>(bv >> 8, t.heightMask);
        const int y1 = Address<AV>((bv >> 8) + 1, t.heightMask);
        const uint32_t ax = static_cast<uint32_t>(bu) & 255, ay = static_cast<uint32_t>(bv) & 255;
        const uint32_t r00 = FetchRaw<FMT>(t, x0, y0), r10 = FetchRaw<FMT>(t, x1, y0);
        const uint32_t r01 = FetchRaw<FMT>(t, x0, y1), r11 = FetchRaw<FMT>(t, x1, y1);
        const uint32_t top = Lerp(Expand<FMT>(r00), Expand<FMT>(r10), ax);
        const uint32_t bottom = Lerp(Expand<FMT>(r01), Expand<FMT>(r11), ax);
        texel = Lerp(top, bottom, ay);
        // The key looks at the texel nearest the sample, as point sampling would.
        raw = ay < 128 ? (ax < 128 ? r00 : r10) : (ax < 128 ? r01 : r11);
    }
    w.texel[RASTER_CH_R][k] = static_cast<uint16_t>((texel >> 16) & 0xFF);
    w.texel[RASTER_CH_G][k] = static_cast<uint16_t>((texel >> 8) & 0xFF);
    w.texel[RASTER_CH_B][k] = static_cast<uint16_t>(texel & 0xFF);
    w.texel[RASTER_CH_A][k] = static_cast<uint16_t>(texel >> 24);
    return !KEY || (raw & t.keyMask) != t.key;
}

} // namespace raster_plain
