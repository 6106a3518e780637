// The depth test in SSE2 for z depth: eight 16-bit values a step, compared as signed after
// flipping the top bit, and the passing pixels appended to the list from a table.
#include "platform/raster/Raster_sse2.h"

using namespace raster_sse2;

namespace {

template <RasterCompare CMP> inline __m128i Passes(__m128i v, __m128i stored) {
    const __m128i all = _mm_set1_epi16(-1);
    switch (CMP) {
    case RASTER_CMP_LESS:
        return _mm_cmplt_epi16(v, stored);
    case RASTER_CMP_EQUAL:
        return _mm_cmpeq_epi16(v, stored);
    case RASTER_CMP_LESSEQUAL:
        return _mm_xor_si128(_mm_cmpgt_epi16(v, stored), all);
    case RASTER_CMP_GREATER:
        return _mm_cmpgt_epi16(v, stored);
    case RASTER_CMP_NOTEQUAL:
        return _mm_xor_si128(_mm_cmpeq_epi16(v, stored), all);
    default: // GREATEREQUAL
        return _mm_xor_si128(_mm_cmplt_epi16(v, stored), all);
    }
}

template <RasterCompare CMP> int DepthTestZ(const RasterSpan& s, RasterWork& w) {
    const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i half = _mm_set1_epi32(32768);
    const uint32_t dz = s.dz;
    __m128i z0 =
        _mm_setr_epi32(static_cast<int32_t>(s.z), static_cast<int32_t>(s.z + dz),
                       static_cast<int32_t>(s.z + 2 * dz), static_cast<int32_t>(s.z + 3 * dz));
    __m128i z1 = _mm_add_epi32(z0, _mm_set1_epi32(static_cast<int32_t>(4 * dz)));
    const __m128i step = _mm_set1_epi32(static_cast<int32_t>(8 * dz));
    const uint16_t* stored = s.depthRow;
    int live = 0;
    for (int i = 0; i < s.n; i += RASTER_LANES) {
        // Values minus 32768 fit the signed saturating pack.
        const __m128i v = _mm_packs_epi32(_mm_sub_epi32(_mm_srli_epi32(z0, 16), half),
                                          _mm_sub_epi32(_mm_srli_epi32(z1, 16), half));
        Store(w.depth + i, _mm_xor_si128(v, flip));
        const int left = s.n - i;
        __m128i old;
        // A whole group may be read past the span's end while it stays within the row.
        if (left >= RASTER_LANES || s.rowLeft - i >= RASTER_LANES) {
            old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + i));
        } else {
            alignas(16) uint16_t tail[RASTER_LANES] = {};
            std::memcpy(tail, stored + i, sizeof(uint16_t) * static_cast<size_t>(left));
            old = Load(tail);
        }
        unsigned mask = LaneMask(Passes<CMP>(v, _mm_xor_si128(old, flip)));
        if (left < RASTER_LANES) {
            mask &= (1u << left) - 1;
        }
        live += AppendLanes(w.live + live, i, mask);
        z0 = _mm_add_epi32(z0, step);
        z1 = _mm_add_epi32(z1, step);
    }
    w.count = live;
    RasterPadList(w);
    return live;
}

} // namespace

RasterDepthFn RasterSelectDepthSse2(RasterCompare cmp, RasterDepthMode mode) {
    if (mode != RASTER_DEPTH_Z) {
        return nullptr;
    }
    switch (cmp) {
    case RASTER_CMP_LESS:
        return DepthTestZ<RASTER_CMP_LESS>;
    case RASTER_CMP_EQUAL:
        return DepthTestZ<RASTER_CMP_EQUAL>;
    case RASTER_CMP_LESSEQUAL:
        return DepthTestZ<RASTER_CMP_LESSEQUAL>;
    case RASTER_CMP_GREATER:
        return DepthTestZ<RASTER_CMP_GREATER>;
    case RASTER_CMP_NOTEQUAL:
        return DepthTestZ<RASTER_CMP_NOTEQUAL>;
    case RASTER_CMP_GREATEREQUAL:
        return DepthTestZ<RASTER_CMP_GREATEREQUAL>;
    default:
        return nullptr;
    }
}
