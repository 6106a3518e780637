// The one-pass bilinear shading of 5-6-5 and 5-5-5 textures (sample, modulate by the vertex
// colour, store into a 5-6-5 target) with AVX-512, chosen only where the processor has it: sixteen
// listed pixels a step, the last step masked. Same arithmetic as the plain loops, so the same
// pixels.
//
// This file alone is compiled for AVX-512 (with Raster_depth_avx512.cpp). It defines everything it
// uses itself (or calls functions of other files; the selector templates are instantiated for its
// own kernels only), so that no shared inline function is ever built here for AVX-512 and then
// used by a processor without it.
#include "platform/raster/Raster_select.h"

// GCC 12 warns of the undefined vectors its own AVX-512 intrinsics start from.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int WIDE = 16; // lanes a step

// floor() limited to +-1e9 (NaN gives the lower limit), as the plain kernels' FloorToInt.
inline __m512i FloorToInt(__m512 f) {
    f = _mm512_max_ps(f, _mm512_set1_ps(-1.0e9f));
    f = _mm512_min_ps(f, _mm512_set1_ps(1.0e9f));
    return _mm512_cvttps_epi32(_mm512_roundscale_ps(f, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

template <RasterAddress A> inline __m512i Address(__m512i i, __m512i mask) {
    if (A == RASTER_ADDRESS_WRAP) {
        return _mm512_and_si512(i, mask);
    }
    return _mm512_min_epi32(_mm512_max_epi32(i, _mm512_setzero_si512()), mask);
}

// Replicates the top bits of a bits-wide field (16-bit lanes) into the low ones.
template <int BITS> inline __m512i Expand(__m512i v) {
    return _mm512_or_si512(_mm512_slli_epi16(v, 8 - BITS), _mm512_srli_epi16(v, 2 * BITS - 8));
}

// The 8-bit red, green and blue of the 5-6-5, or 5-5-5 (the top bit left out), texels in every
// 16-bit lane.
template <RasterFormat FMT> inline void Unpack(const __m512i& raw, __m512i* c) {
    const __m512i m5 = _mm512_set1_epi16(0x1F);
    if (FMT == RASTER_FORMAT_RGB565) {
        c[0] = Expand<5>(_mm512_srli_epi16(raw, 11));
        c[1] = Expand<6>(_mm512_and_si512(_mm512_srli_epi16(raw, 5), _mm512_set1_epi16(0x3F)));
    } else {
        c[0] = Expand<5>(_mm512_and_si512(_mm512_srli_epi16(raw, 10), m5));
        c[1] = Expand<5>(_mm512_and_si512(_mm512_srli_epi16(raw, 5), m5));
    }
    c[2] = Expand<5>(_mm512_and_si512(raw, m5));
}

// The words at the given 16-bit texel offsets.
inline __m512i Words(const uint16_t* texels, const int32_t* at) {
    int32_t v[WIDE];
    for (int j = 0; j < WIDE; ++j) {
        std::memcpy(&v[j], texels + at[j], sizeof v[j]);
    }
    const __m256i lo = _mm256_setr_epi32(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    const __m256i hi = _mm256_setr_epi32(v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]);
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}

// (start + step x index) >> 16 for the sixteen indices, as 16-bit lanes.
inline __m256i FixedAt(int32_t start, int32_t step, __m512i index) {
    return _mm512_cvtepi32_epi16(
        _mm512_srli_epi32(_mm512_add_epi32(_mm512_set1_epi32(start),
                                           _mm512_mullo_epi32(_mm512_set1_epi32(step), index)),
                          16));
}

// round(a x b / 255) per 16-bit lane for a, b in 0..255, as RasterMul255.
inline __m256i Mul255(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

template <RasterFormat FMT, RasterAddress AU, RasterAddress AV>
void ShadeBilinear(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
    const __m512i wMask = _mm512_set1_epi32(t.widthMask), hMask = _mm512_set1_epi32(t.heightMask);
    const __m512i one = _mm512_set1_epi32(1), low = _mm512_set1_epi32(255);
    const __m512i full = _mm512_set1_epi32(256), pitch = _mm512_set1_epi32(t.pitch / 2);
    const auto* texels = reinterpret_cast<const uint16_t*>(t.bits);
    uint16_t* row = s.colorRow;
    // The first pixel when the list is one unbroken run of pixels, else -1.
    const int first = w.live[0];
    const int run = w.live[w.count - 1] - first == w.count - 1 ? first : -1;
    for (int k = 0; k < w.count; k += WIDE) {
        const int n = w.count - k < WIDE ? w.count - k : WIDE;
        const __mmask16 valid = static_cast<__mmask16>((1u << n) - 1);
        // Entries past the list read as pixel 0.
        const __m512i index = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(valid, w.live + k));
        const __m512 i = _mm512_cvtepi32_ps(index);
        const __m512 rhw =
            _mm512_add_ps(_mm512_set1_ps(s.rhw), _mm512_mul_ps(_mm512_set1_ps(s.drhw), i));
        const __m512 q = _mm512_div_ps(_mm512_set1_ps(1.0f), rhw);
        const __m512 uw =
            _mm512_add_ps(_mm512_set1_ps(s.uw), _mm512_mul_ps(_mm512_set1_ps(s.duw), i));
        const __m512 vw =
            _mm512_add_ps(_mm512_set1_ps(s.vw), _mm512_mul_ps(_mm512_set1_ps(s.dvw), i));
        const __m512i bu = _mm512_sub_epi32(
            FloorToInt(_mm512_mul_ps(_mm512_mul_ps(uw, q), _mm512_set1_ps(t.scaleU))),
            _mm512_set1_epi32(128));
        const __m512i bv = _mm512_sub_epi32(
            FloorToInt(_mm512_mul_ps(_mm512_mul_ps(vw, q), _mm512_set1_ps(t.scaleV))),
            _mm512_set1_epi32(128));
        const __m512i xu = _mm512_srai_epi32(bu, 8), yv = _mm512_srai_epi32(bv, 8);
        const __m512i x0 = Address<AU>(xu, wMask),
                      x1 = Address<AU>(_mm512_add_epi32(xu, one), wMask);
        const __m512i y0 = Address<AV>(yv, hMask),
                      y1 = Address<AV>(_mm512_add_epi32(yv, one), hMask);
        const __m512i fx = _mm512_and_si512(bu, low), fy = _mm512_and_si512(bv, low);
        alignas(64) int32_t a0[WIDE], b0[WIDE];
        _mm512_store_si512(a0, _mm512_add_epi32(x0, _mm512_mullo_epi32(y0, pitch)));
        _mm512_store_si512(b0, _mm512_add_epi32(x0, _mm512_mullo_epi32(y1, pitch)));
        // Both texels of a row as one word, the left one low.
        __m512i top, bottom;
        if (_mm512_cmpeq_epi32_mask(_mm512_add_epi32(x0, one), x1) == 0xFFFF) {
            // Side by side everywhere: the word at the left texel holds both.
            top = Words(texels, a0);
            bottom = Words(texels, b0);
        } else {
            alignas(64) int32_t dx[WIDE];
            _mm512_store_si512(dx, _mm512_sub_epi32(x1, x0));
            alignas(64) uint32_t ta[WIDE], tb[WIDE];
            for (int j = 0; j < WIDE; ++j) {
                ta[j] = uint32_t(texels[a0[j]]) | uint32_t(texels[a0[j] + dx[j]]) << 16;
                tb[j] = uint32_t(texels[b0[j]]) | uint32_t(texels[b0[j] + dx[j]]) << 16;
            }
            top = _mm512_load_si512(ta);
            bottom = _mm512_load_si512(tb);
        }
        // Weights as 16-bit pairs matching the texel pairs: (256 - f) low, f high.
        const __m512i wx = _mm512_or_si512(_mm512_sub_epi32(full, fx), _mm512_slli_epi32(fx, 16));
        const __m512i wy = _mm512_or_si512(_mm512_sub_epi32(full, fy), _mm512_slli_epi32(fy, 16));
        __m512i ct[3], cb[3];
        Unpack<FMT>(top, ct);
        Unpack<FMT>(bottom, cb);
        __m256i rgb[3];
        for (int c = 0; c < 3; ++c) {
            const __m512i upper = _mm512_srli_epi32(_mm512_madd_epi16(ct[c], wx), 8);
            const __m512i lower = _mm512_srli_epi32(_mm512_madd_epi16(cb[c], wx), 8);
            const __m512i pair = _mm512_or_si512(upper, _mm512_slli_epi32(lower, 16));
            rgb[c] = _mm512_cvtepi32_epi16(_mm512_srli_epi32(_mm512_madd_epi16(pair, wy), 8));
        }
        const __m256i r = Mul255(rgb[0], FixedAt(s.r, s.dr, index));
        const __m256i g = Mul255(rgb[1], FixedAt(s.g, s.dg, index));
        const __m256i b = Mul255(rgb[2], FixedAt(s.b, s.db, index));
        const __m256i packed = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(r, _mm256_set1_epi16(0xF8)), 8),
                            _mm256_slli_epi16(_mm256_and_si256(g, _mm256_set1_epi16(0xFC)), 3)),
            _mm256_srli_epi16(b, 3));
        if (run >= 0) {
            _mm256_mask_storeu_epi16(row + run + k, valid, packed);
            continue;
        }
        alignas(32) uint16_t out[WIDE];
        _mm256_store_si256(reinterpret_cast<__m256i*>(out), packed);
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

RasterTexFn RasterSelectShadeAvx512(RasterFormat format, RasterFilter filter, RasterAddress u,
                                    RasterAddress v) {
    return raster_select::Shade<Shade>(format, filter, u, v);
}
