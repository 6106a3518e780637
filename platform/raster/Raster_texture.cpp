// The plain texture kernels, one listed pixel at a time (Raster_texture_plain.h); the SSE2 ones
// (Raster_texture_sse2.cpp) must give the same texels.
#include "platform/raster/Raster_texture_plain.h"

template <RasterFormat FMT, RasterFilter FILTER, RasterAddress AU, RasterAddress AV, bool KEY>
static void Sample(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
    uint8_t keep[RASTER_CHUNK];
    bool dropped = false;
    for (int k = 0; k < w.count; ++k) {
        keep[k] = raster_plain::SampleEntry<FMT, FILTER, AU, AV, KEY>(s, w, t, k) ? 1 : 0;
        dropped = dropped || !keep[k];
    }
    if (dropped) {
        RasterCompact(w, keep, false);
    }
}

template <RasterFormat FMT, RasterFilter FILTER, RasterAddress AU, RasterAddress AV>
static RasterTexFn SelectKey(bool key) {
    return key ? Sample<FMT, FILTER, AU, AV, true> : Sample<FMT, FILTER, AU, AV, false>;
}

template <RasterFormat FMT, RasterFilter FILTER>
static RasterTexFn SelectAddress(RasterAddress u, RasterAddress v, bool key) {
    if (u == RASTER_ADDRESS_WRAP) {
        return v == RASTER_ADDRESS_WRAP
                   ? SelectKey<FMT, FILTER, RASTER_ADDRESS_WRAP, RASTER_ADDRESS_WRAP>(key)
                   : SelectKey<FMT, FILTER, RASTER_ADDRESS_WRAP, RASTER_ADDRESS_CLAMP>(key);
    }
    return v == RASTER_ADDRESS_WRAP
               ? SelectKey<FMT, FILTER, RASTER_ADDRESS_CLAMP, RASTER_ADDRESS_WRAP>(key)
               : SelectKey<FMT, FILTER, RASTER_ADDRESS_CLAMP, RASTER_ADDRESS_CLAMP>(key);
}

template <RasterFormat FMT>
static RasterTexFn SelectFilter(RasterFilter filter, RasterAddress u, RasterAddress v, bool key) {
    return filter == RASTER_FILTER_BILINEAR ? SelectAddress<FMT, RASTER_FILTER_BILINEAR>(u, v, key)
                                            : SelectAddress<FMT, RASTER_FILTER_POINT>(u, v, key);
}

RasterTexFn RasterSelectTexture(RasterFormat format, RasterFilter filter, RasterAddress u,
                                RasterAddress v, bool key, RasterKernelSet set) {
    if (set == RASTER_KERNELS_FAST) {
        if (RasterTexFn fast = RasterSelectTextureSse2(format, filter, u, v, key)) {
            return fast;
        }
    }
    switch (format) {
    case RASTER_FORMAT_RGB565:
        return SelectFilter<RASTER_FORMAT_RGB565>(filter, u, v, key);
    case RASTER_FORMAT_RGB555:
        return SelectFilter<RASTER_FORMAT_RGB555>(filter, u, v, key);
    case RASTER_FORMAT_ARGB1555:
        return SelectFilter<RASTER_FORMAT_ARGB1555>(filter, u, v, key);
    case RASTER_FORMAT_ARGB4444:
        return SelectFilter<RASTER_FORMAT_ARGB4444>(filter, u, v, key);
    case RASTER_FORMAT_A8:
        return SelectFilter<RASTER_FORMAT_A8>(filter, u, v, key);
    default:
        return nullptr;
    }
}
