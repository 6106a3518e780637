// Write kernels in SSE2: eight listed pixels packed (and blended with the target's pixels,
// fetched into 16-bit lanes) a step, then stored one by one at their places in the row.
#include "platform/raster/Raster_select.h"
#include "platform/raster/Raster_sse2.h"

using namespace raster_sse2;

namespace {

template <RasterFormat FMT> inline __m128i Pack(__m128i r, __m128i g, __m128i b) {
    const __m128i top5 = _mm_set1_epi16(0xF8);
    if (FMT == RASTER_FORMAT_RGB565) {
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, top5), 8),
                                         _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3)),
                            _mm_srli_epi16(b, 3));
    }
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, top5), 7),
                                     _mm_slli_epi16(_mm_and_si128(g, top5), 2)),
                        _mm_srli_epi16(b, 3));
}

// Stores the packed pixels of list entries k .. k + 7 (fewer at the end of the list). When the
// list is one unbroken run from pixel run, a whole group is one store.
inline void Scatter(uint16_t* row, const RasterWork& w, int k, __m128i packed, int run) {
    const int n = w.count - k < RASTER_LANES ? w.count - k : RASTER_LANES;
    if (run >= 0 && n == RASTER_LANES) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + run + k), packed);
        return;
    }
    alignas(16) uint16_t out[RASTER_LANES];
    Store(out, packed);
    for (int j = 0; j < n; ++j) {
        row[w.live[k + j]] = out[j];
    }
}

struct Sse2Writes {
    template <RasterFormat FMT> static void Replace(const RasterSpan& s, RasterWork& w) {
        const int run = RasterRunStart(w);
        for (int k = 0; k < w.count; k += RASTER_LANES) {
            Scatter(s.colorRow, w, k,
                    Pack<FMT>(Load(w.color[RASTER_CH_R] + k), Load(w.color[RASTER_CH_G] + k),
                              Load(w.color[RASTER_CH_B] + k)),
                    run);
        }
    }

    // x weighted by factor F, given the source channel sc with its alpha sa and the destination
    // channel dc.
    template <RasterBlend F>
    static inline __m128i Weigh(__m128i x, __m128i sc, __m128i sa, __m128i dc) {
        const __m128i full = _mm_set1_epi16(255);
        switch (F) {
        case RASTER_BLEND_ZERO:
            return _mm_setzero_si128();
        case RASTER_BLEND_ONE:
            return x;
        case RASTER_BLEND_SRCALPHA:
            return Mul255(x, sa);
        case RASTER_BLEND_INVSRCALPHA:
            return Mul255(x, _mm_sub_epi16(full, sa));
        case RASTER_BLEND_SRCCOLOR:
            return Mul255(x, sc);
        case RASTER_BLEND_INVSRCCOLOR:
            return Mul255(x, _mm_sub_epi16(full, sc));
        case RASTER_BLEND_DSTCOLOR:
            return Mul255(x, dc);
        default:
            return Mul255(x, _mm_sub_epi16(full, dc));
        }
    }

    template <RasterBlend SRC, RasterBlend DST>
    static inline __m128i BlendChannel(__m128i s, __m128i d, __m128i sa) {
        return Min255(_mm_add_epi16(Weigh<SRC>(s, s, sa, d), Weigh<DST>(d, s, sa, d)));
    }

    template <RasterFormat FMT, RasterBlend SRC, RasterBlend DST>
    static void Blend(const RasterSpan& s, RasterWork& w) {
        const uint16_t* row = s.colorRow;
        const int run = RasterRunStart(w);
        for (int k = 0; k < w.count; k += RASTER_LANES) {
            // Padding entries read pixel 0 of the span, which always exists.
            const __m128i raw = Lanes16([&](int j) { return row[w.live[k + j]]; });
            __m128i dr, dg, db, da;
            Unpack<FMT>(raw, dr, dg, db, da);
            const __m128i sa = Load(w.color[RASTER_CH_A] + k);
            const __m128i r = BlendChannel<SRC, DST>(Load(w.color[RASTER_CH_R] + k), dr, sa);
            const __m128i g = BlendChannel<SRC, DST>(Load(w.color[RASTER_CH_G] + k), dg, sa);
            const __m128i b = BlendChannel<SRC, DST>(Load(w.color[RASTER_CH_B] + k), db, sa);
            Scatter(s.colorRow, w, k, Pack<FMT>(r, g, b), run);
        }
    }
};

} // namespace

RasterWriteFn RasterSelectWriteSse2(RasterFormat target, bool blend, RasterBlend src,
                                    RasterBlend dst) {
    return raster_select::Write<Sse2Writes>(target, blend, src, dst);
}
