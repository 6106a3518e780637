// Bilinear sampling of 5-6-5 textures, and the one-pass shading of 5-6-5 and 5-5-5 ones, with
// AVX2, chosen only where the processor has it: eight
// listed pixels a step with the coordinates eight floats wide, both texels of a row fetched as
// one word by a gather, and each horizontal and vertical weighting one multiply-add of 16-bit
// pairs. Same arithmetic as the plain loop, so the same texels.
//
// This file alone is compiled for AVX2. It defines everything it uses itself (or calls functions
// of other files; the selector templates are instantiated for its own kernels only), so that no
// shared inline function is ever built here for AVX2 and then used by a processor without it.
#include "platform/raster/Raster_select.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// floor() limited to +-1e9 (NaN gives the lower limit), as the plain kernels' FloorToInt.
inline __m256i FloorToInt(__m256 f) {
    f = _mm256_max_ps(f, _mm256_set1_ps(-1.0e9f));
    f = _mm256_min_ps(f, _mm256_set1_ps(1.0e9f));
    return _mm256_cvttps_epi32(_mm256_floor_ps(f));
}

template <RasterAddress A> inline __m256i Address(__m256i i, __m256i mask) {
    if (A == RASTER_ADDRESS_WRAP) {
        return _mm256_and_si256(i, mask);
    }
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), mask);
}

// Replicates the top bits of a bits-wide field (16-bit lanes) into the low ones.
template <int BITS> inline __m256i Expand(__m256i v) {
    return _mm256_or_si256(_mm256_slli_epi16(v, 8 - BITS), _mm256_srli_epi16(v, 2 * BITS - 8));
}

// The 8-bit red, green and blue of the 5-6-5, or 5-5-5 (the top bit left out), texels in every
// 16-bit lane.
template <RasterFormat FMT> inline void Unpack(const __m256i& raw, __m256i* c) {
    const __m256i m5 = _mm256_set1_epi16(0x1F);
    if (FMT == RASTER_FORMAT_RGB565) {
        c[0] = Expand<5>(_mm256_srli_epi16(raw, 11));
        c[1] = Expand<6>(_mm256_and_si256(_mm256_srli_epi16(raw, 5), _mm256_set1_epi16(0x3F)));
    } else {
        c[0] = Expand<5>(_mm256_and_si256(_mm256_srli_epi16(raw, 10), m5));
        c[1] = Expand<5>(_mm256_and_si256(_mm256_srli_epi16(raw, 5), m5));
    }
    c[2] = Expand<5>(_mm256_and_si256(raw, m5));
}

// Packs the eight results (32-bit lanes, each at most 255) into 16-bit lanes.
inline __m128i Narrow(__m256i v) {
    return _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// The list entries k .. k + 7 as 32-bit lanes.
inline __m256i ListIndices(const RasterWork& w, int k) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w.live + k)));
}

// The filtered red, green and blue (16-bit lanes) of list entries k .. k + 7 of a 5-6-5 or 5-5-5
// texture whose rows start on a texel.
template <RasterFormat FMT, RasterAddress AU, RasterAddress AV>
[[gnu::always_inline]] inline void Bilinear8(const RasterSpan& s, const RasterWork& w,
                                             const RasterTexSetup& t, int k, __m128i* rgb) {
    const __m256i wMask = _mm256_set1_epi32(t.widthMask), hMask = _mm256_set1_epi32(t.heightMask);
    const __m256i one = _mm256_set1_epi32(1), low = _mm256_set1_epi32(255);
    const __m256i full = _mm256_set1_epi32(256), pitch = _mm256_set1_epi32(t.pitch / 2);
    const auto* texels = reinterpret_cast<const uint16_t*>(t.bits);
    const __m256 i = _mm256_cvtepi32_ps(ListIndices(w, k));
    const __m256 rhw =
        _mm256_add_ps(_mm256_set1_ps(s.rhw), _mm256_mul_ps(_mm256_set1_ps(s.drhw), i));
    const __m256 q = _mm256_div_ps(_mm256_set1_ps(1.0f), rhw);
    const __m256 uw = _mm256_add_ps(_mm256_set1_ps(s.uw), _mm256_mul_ps(_mm256_set1_ps(s.duw), i));
    const __m256 vw = _mm256_add_ps(_mm256_set1_ps(s.vw), _mm256_mul_ps(_mm256_set1_ps(s.dvw), i));
    const __m256i bu =
        _mm256_sub_epi32(FloorToInt(_mm256_mul_ps(_mm256_mul_ps(uw, q), _mm256_set1_ps(t.scaleU))),
                         _mm256_set1_epi32(128));
    const __m256i bv =
        _mm256_sub_epi32(FloorToInt(_mm256_mul_ps(_mm256_mul_ps(vw, q), _mm256_set1_ps(t.scaleV))),
                         _mm256_set1_epi32(128));
    const __m256i xu = _mm256_srai_epi32(bu, 8), yv = _mm256_srai_epi32(bv, 8);
    const __m256i x0 = Address<AU>(xu, wMask), x1 = Address<AU>(_mm256_add_epi32(xu, one), wMask);
    const __m256i y0 = Address<AV>(yv, hMask), y1 = Address<AV>(_mm256_add_epi32(yv, one), hMask);
    const __m256i fx = _mm256_and_si256(bu, low), fy = _mm256_and_si256(bv, low);
    alignas(32) int32_t a0[8], b0[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(a0),
                       _mm256_add_epi32(x0, _mm256_mullo_epi32(y0, pitch)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(b0),
                       _mm256_add_epi32(x0, _mm256_mullo_epi32(y1, pitch)));
    // Both texels of a row as one word, the left one low.
    __m256i top, bottom;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_add_epi32(x0, one), x1)) == -1) {
        // Side by side everywhere: the word at the left texel holds both. Sixteen loads are
        // quicker than two gathers on the processors measured.
        const auto word = [texels](int32_t at) {
            int32_t v;
            std::memcpy(&v, texels + at, sizeof v);
            return v;
        };
        top = _mm256_setr_epi32(word(a0[0]), word(a0[1]), word(a0[2]), word(a0[3]), word(a0[4]),
                                word(a0[5]), word(a0[6]), word(a0[7]));
        bottom = _mm256_setr_epi32(word(b0[0]), word(b0[1]), word(b0[2]), word(b0[3]), word(b0[4]),
                                   word(b0[5]), word(b0[6]), word(b0[7]));
    } else {
        alignas(32) int32_t dx[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(dx), _mm256_sub_epi32(x1, x0));
        alignas(32) uint32_t ta[8], tb[8];
        for (int j = 0; j < 8; ++j) {
            ta[j] = uint32_t(texels[a0[j]]) | uint32_t(texels[a0[j] + dx[j]]) << 16;
            tb[j] = uint32_t(texels[b0[j]]) | uint32_t(texels[b0[j] + dx[j]]) << 16;
        }
        top = _mm256_load_si256(reinterpret_cast<const __m256i*>(ta));
        bottom = _mm256_load_si256(reinterpret_cast<const __m256i*>(tb));
    }
    // Weights as 16-bit pairs matching the texel pairs: (256 - f) low, f high.
    const __m256i wx = _mm256_or_si256(_mm256_sub_epi32(full, fx), _mm256_slli_epi32(fx, 16));
    const __m256i wy = _mm256_or_si256(_mm256_sub_epi32(full, fy), _mm256_slli_epi32(fy, 16));
    __m256i ct[3], cb[3];
    Unpack<FMT>(top, ct);
    Unpack<FMT>(bottom, cb);
    for (int c = 0; c < 3; ++c) {
        const __m256i upper = _mm256_srli_epi32(_mm256_madd_epi16(ct[c], wx), 8);
        const __m256i lower = _mm256_srli_epi32(_mm256_madd_epi16(cb[c], wx), 8);
        const __m256i pair = _mm256_or_si256(upper, _mm256_slli_epi32(lower, 16));
        rgb[c] = Narrow(_mm256_srli_epi32(_mm256_madd_epi16(pair, wy), 8));
    }
}

template <RasterAddress AU, RasterAddress AV>
void SampleBilinear565(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
    if (t.pitch % 2 != 0) {
        // Rows that do not start on a texel: the SSE2 kernel fetches texel by texel.
        RasterSelectTextureSse2(RASTER_FORMAT_RGB565, RASTER_FILTER_BILINEAR, AU, AV, false)(s, w,
                                                                                             t);
        return;
    }
    // Whole groups of eight, the last one padded (the padding entries sample pixel 0 of the span
    // into texel slots past the list, which nothing reads).
    for (int k = 0; k < w.count; k += RASTER_LANES) {
        __m128i rgb[3];
        Bilinear8<RASTER_FORMAT_RGB565, AU, AV>(s, w, t, k, rgb);
        for (int c = 0; c < 3; ++c) {
            _mm_store_si128(reinterpret_cast<__m128i*>(w.texel[c] + k), rgb[c]);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(w.texel[RASTER_CH_A] + k), _mm_set1_epi16(255));
    }
}

// (start + step x index) >> 16 for the eight indices, as 16-bit lanes.
inline __m128i FixedAt(int32_t start, int32_t step, __m256i index) {
    return Narrow(
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_set1_epi32(start),
                                           _mm256_mullo_epi32(_mm256_set1_epi32(step), index)),
                          16));
}

// round(a x b / 255) per 16-bit lane for a, b in 0..255, as RasterMul255.
inline __m128i Mul255(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The first pixel when the list is one unbroken run of pixels, else -1 (as RasterRunStart).
inline int RunStart(const RasterWork& w) {
    const int first = w.live[0];
    return w.live[w.count - 1] - first == w.count - 1 ? first : -1;
}

// Bilinear 5-6-5 or 5-5-5 texels modulated by the vertex colour and stored into a 5-6-5 target, in
// one pass over the list (no blend, alpha test or fog: the alpha is not needed). The same pixels as
// the sampling, combine and write kernels one after another.
template <RasterFormat FMT, RasterAddress AU, RasterAddress AV>
void ShadeBilinear(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
    uint16_t* row = s.colorRow;
    const int run = RunStart(w);
    for (int k = 0; k < w.count; k += RASTER_LANES) {
        __m128i rgb[3];
        Bilinear8<FMT, AU, AV>(s, w, t, k, rgb);
        const __m256i index = ListIndices(w, k);
        const __m128i r = Mul255(rgb[0], FixedAt(s.r, s.dr, index));
        const __m128i g = Mul255(rgb[1], FixedAt(s.g, s.dg, index));
        const __m128i b = Mul255(rgb[2], FixedAt(s.b, s.db, index));
        const __m128i packed =
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8),
                                      _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3)),
                         _mm_srli_epi16(b, 3));
        const int n = w.count - k < RASTER_LANES ? w.count - k : RASTER_LANES;
        if (run >= 0 && n == RASTER_LANES) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + run + k), packed);
            continue;
        }
        alignas(16) uint16_t out[RASTER_LANES];
        _mm_store_si128(reinterpret_cast<__m128i*>(out), packed);
        for (int j = 0; j < n; ++j) {
            row[w.live[k + j]] = out[j];
        }
    }
}

// The one-pass kernels as a family for the selector.
struct Shade {
    template <RasterFormat FMT, RasterFilter, RasterAddress AU, RasterAddress AV, bool>
    static void Sample(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
        ShadeBilinear<FMT, AU, AV>(s, w, t);
    }
};

} // namespace

RasterTexFn RasterSelectTextureAvx2(RasterFormat format, RasterFilter filter, RasterAddress u,
                                    RasterAddress v, bool key) {
    if (format != RASTER_FORMAT_RGB565 || filter != RASTER_FILTER_BILINEAR || key) {
        return nullptr;
    }
    if (u == RASTER_ADDRESS_WRAP) {
        return v == RASTER_ADDRESS_WRAP
                   ? SampleBilinear565<RASTER_ADDRESS_WRAP, RASTER_ADDRESS_WRAP>
                   : SampleBilinear565<RASTER_ADDRESS_WRAP, RASTER_ADDRESS_CLAMP>;
    }
    return v == RASTER_ADDRESS_WRAP ? SampleBilinear565<RASTER_ADDRESS_CLAMP, RASTER_ADDRESS_WRAP>
                                    : SampleBilinear565<RASTER_ADDRESS_CLAMP, RASTER_ADDRESS_CLAMP>;
}

RasterTexFn RasterSelectShadeAvx2(RasterFormat format, RasterFilter filter, RasterAddress u,
                                  RasterAddress v) {
    return raster_select::Shade<Shade>(format, filter, u, v);
}
