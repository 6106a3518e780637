// The w depth test with AVX-512, chosen only where the processor has it: sixteen pixels a step
// (a short span in one), one divide for all sixteen, the stored values read under a mask and
// compared unsigned, and the passing pixels' indices compressed into the list. Same arithmetic
// as the plain loop, so the same lists and values.
//
// This file, with Raster_texture_avx512.cpp, is compiled for AVX-512 and defines everything it
// uses itself (the selector templates it takes are instantiated for its own kernels only), so
// that no shared inline function is ever built here for AVX-512 and then used by a processor
// without it.
#include "platform/raster/Raster_select.h"

// GCC 12 warns of the undefined vectors its own AVX-512 intrinsics start from.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstdint>

namespace {

constexpr int WIDE = 16; // pixels a step

template <RasterCompare CMP> constexpr int Predicate() {
    switch (CMP) {
    case RASTER_CMP_LESS:
        return _MM_CMPINT_LT;
    case RASTER_CMP_EQUAL:
        return _MM_CMPINT_EQ;
    case RASTER_CMP_LESSEQUAL:
        return _MM_CMPINT_LE;
    case RASTER_CMP_GREATER:
        return _MM_CMPINT_NLE;
    case RASTER_CMP_NOTEQUAL:
        return _MM_CMPINT_NE;
    default: // GREATEREQUAL
        return _MM_CMPINT_NLT;
    }
}

template <RasterCompare CMP> int DepthTestW(const RasterSpan& s, RasterWork& w) {
    static_assert(RASTER_CHUNK % WIDE == 0, "a step never passes the end of the work buffers");
    const __m512 rhw = _mm512_set1_ps(s.rhw), drhw = _mm512_set1_ps(s.drhw);
    __m512 index = _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i pixel = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const uint16_t* stored = s.depthRow;
    int live = 0;
    for (int i = 0; i < s.n; i += WIDE) {
        // As RasterEncodeW of rhw + drhw x index: the same two roundings and the same divide.
        const __m512 depth =
            _mm512_div_ps(_mm512_set1_ps(1.0f), _mm512_add_ps(rhw, _mm512_mul_ps(drhw, index)));
        const __m512i value = _mm512_sub_epi32(_mm512_srli_epi32(_mm512_castps_si512(depth), 11),
                                               _mm512_set1_epi32(127 << 12));
        const __m256i v = _mm512_cvtepi32_epi16(_mm512_min_epi32(
            _mm512_max_epi32(value, _mm512_setzero_si512()), _mm512_set1_epi32(0xFFFF)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(w.depth + i), v);
        const int left = s.n - i;
        __mmask16 pass = left >= WIDE ? 0xFFFF : static_cast<__mmask16>((1u << left) - 1);
        if (CMP != RASTER_CMP_ALWAYS) { // ALWAYS may have no depth row
            const __m256i old = _mm256_maskz_loadu_epi16(pass, stored + i);
            // A constant the compiler sees as one in every build type.
            constexpr int predicate = Predicate<CMP>();
            pass = _mm256_mask_cmp_epu16_mask(pass, v, old, predicate);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w.live + live),
                         _mm512_cvtepi32_epi8(_mm512_maskz_compress_epi32(pass, pixel)));
        live += __builtin_popcount(pass);
        index = _mm512_add_ps(index, _mm512_set1_ps(static_cast<float>(WIDE)));
        pixel = _mm512_add_epi32(pixel, _mm512_set1_epi32(WIDE));
    }
    w.count = live;
    // Zero indices after the end of the list, as RasterPadList (RASTER_LANES of them).
    static_assert(RASTER_LANES == 8, "one 8-byte store pads the list");
    _mm_storel_epi64(reinterpret_cast<__m128i*>(w.live + live), _mm_setzero_si128());
    return live;
}

struct Avx512Depth {
    template <RasterCompare CMP, RasterDepthMode>
    static int Test(const RasterSpan& s, RasterWork& w) {
        return DepthTestW<CMP>(s, w);
    }
};

} // namespace

RasterDepthFn RasterSelectDepthAvx512(RasterCompare cmp, RasterDepthMode mode) {
    return mode == RASTER_DEPTH_W ? raster_select::DepthTest<Avx512Depth, RASTER_DEPTH_W>(cmp)
                                  : nullptr;
}
