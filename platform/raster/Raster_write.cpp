// Write kernels: blending with the target's pixels and storing into 5-6-5 or 5-5-5 targets, only
// at the listed pixels. These are the plain loops the SSE2 ones (Raster_write_sse2.cpp) are
// checked against.
#include "platform/raster/RasterPixel.h"
#include "platform/raster/Raster_local.h"
#include "platform/raster/Raster_select.h"

// Keeps the top bits of each channel without rounding, and the masks discard anything above bit
// 23. 0xFF8040 packs to 0xFC08 in 5-6-5: red 31, green 32, blue 8.
template <RasterFormat FMT> static inline uint32_t PackRgb(uint32_t c) {
    if (FMT == RASTER_FORMAT_RGB565) {
        return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
    }
    return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F);
}

template <RasterFormat FMT> static inline uint32_t UnpackRgb(uint32_t p) {
    return FMT == RASTER_FORMAT_RGB565 ? RasterUnpack565(p) : RasterUnpack555(p);
}

// x weighted by factor F, given the source colour channel sc with its alpha sa and the
// destination channel dc.
template <RasterBlend F>
static inline uint32_t Weigh(uint32_t x, uint32_t sc, uint32_t sa, uint32_t dc) {
    switch (F) {
    case RASTER_BLEND_ZERO:
        return 0;
    case RASTER_BLEND_ONE:
        return x;
    case RASTER_BLEND_SRCALPHA:
        return RasterMul255(x, sa);
    case RASTER_BLEND_INVSRCALPHA:
        return RasterMul255(x, 255 - sa);
    case RASTER_BLEND_SRCCOLOR:
        return RasterMul255(x, sc);
    case RASTER_BLEND_INVSRCCOLOR:
        return RasterMul255(x, 255 - sc);
    case RASTER_BLEND_DSTCOLOR:
        return RasterMul255(x, dc);
    // Whatever factor is not listed above weighs by the inverse of the destination channel.
    default:
        return RasterMul255(x, 255 - dc);
    }
}

template <RasterBlend SRC, RasterBlend DST>
static inline uint32_t BlendChannel(uint32_t s, uint32_t d, uint32_t sa) {
    // Each side is weighed by its own factor, though both factors may look at either colour. The
    // sum can pass 255 and is then limited: ONE with ONE on 200 and 100 gives 300, stored as 255.
    const uint32_t v = Weigh<SRC>(s, s, sa, d) + Weigh<DST>(d, s, sa, d);
    return v > 255 ? 255 : v;
}

// The colour arrays are indexed by list position k, not by pixel; w.live[k] gives the pixel's
// place in the row.
static inline uint32_t ListedColor(const RasterWork& w, int k) {
    return RasterArgb(w.color[RASTER_CH_A][k], w.color[RASTER_CH_R][k], w.color[RASTER_CH_G][k],
                      w.color[RASTER_CH_B][k]);
}

struct PlainWrites {
    template <RasterFormat FMT> static void Replace(const RasterSpan& s, RasterWork& w) {
        uint16_t* row = s.colorRow;
        for (int k = 0; k < w.count; ++k) {
            row[w.live[k]] = static_cast<uint16_t>(PackRgb<FMT>(ListedColor(w, k)));
        }
    }

    template <RasterFormat FMT, RasterBlend SRC, RasterBlend DST>
    static void Blend(const RasterSpan& s, RasterWork& w) {
        uint16_t* row = s.colorRow;
        for (int k = 0; k < w.count; ++k) {
            const int i = w.live[k];
            const uint32_t c = ListedColor(w, k);
            // The target is widened to 8 bits a channel before blending and cut back afterwards.
            // It holds no alpha, so the source alpha is the only one the factors can use.
            const uint32_t d = UnpackRgb<FMT>(row[i]);
            const uint32_t sa = c >> 24;
            const uint32_t r = BlendChannel<SRC, DST>((c >> 16) & 0xFF, (d >> 16) & 0xFF, sa);
            const uint32_t g = BlendChannel<SRC, DST>((c >> 8) & 0xFF, (d >> 8) & 0xFF, sa);
            const uint32_t b = BlendChannel<SRC, DST>(c & 0xFF, d & 0xFF, sa);
            row[i] = static_cast<uint16_t>(PackRgb<FMT>((r << 16) | (g << 8) | b));
        }
    }
};

RasterWriteFn RasterSelectWrite(RasterFormat target, bool blend, RasterBlend src, RasterBlend dst,
                                RasterKernelSet set) {
    if (set != RASTER_KERNELS_PLAIN) {
        // Any set but the plain one tries SSE2 first; a null result falls through to the plain
        // loops.
        if (RasterWriteFn fast = RasterSelectWriteSse2(target, blend, src, dst)) {
            return fast;
        }
    }
    return raster_select::Write<PlainWrites>(target, blend, src, dst);
}
