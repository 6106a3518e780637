// The depth test in SSE2: eight 16-bit depth values a step, made minus 32768 so that they compare
// as signed (z from its 16.16 steps, w from one divide per four pixels, both limited to the range
// by the saturating pack), and the passing pixels appended to the list from a table.
#include "platform/raster/Raster_select.h"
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
    case RASTER_CMP_GREATEREQUAL:
        return _mm_xor_si128(_mm_cmplt_epi16(v, stored), all);
    default: // ALWAYS
        return all;
    }
}

// The depth values of pixels i .. i + 7 as stored, minus 32768; Next moves on by eight pixels.
template <RasterDepthMode MODE> class DepthSteps;

template <> class DepthSteps<RASTER_DEPTH_Z> {
  public:
    explicit DepthSteps(const RasterSpan& s) {
        const uint32_t dz = s.dz;
        z0 = _mm_setr_epi32(static_cast<int32_t>(s.z), static_cast<int32_t>(s.z + dz),
                            static_cast<int32_t>(s.z + 2 * dz), static_cast<int32_t>(s.z + 3 * dz));
        z1 = _mm_add_epi32(z0, _mm_set1_epi32(static_cast<int32_t>(4 * dz)));
        step = _mm_set1_epi32(static_cast<int32_t>(8 * dz));
    }
    __m128i Values() const {
        // Values minus 32768 fit the signed saturating pack.
        const __m128i half = _mm_set1_epi32(32768);
        return _mm_packs_epi32(_mm_sub_epi32(_mm_srli_epi32(z0, 16), half),
                               _mm_sub_epi32(_mm_srli_epi32(z1, 16), half));
    }
    void Next() {
        z0 = _mm_add_epi32(z0, step);
        z1 = _mm_add_epi32(z1, step);
    }

  private:
    __m128i z0, z1, step;
};

template <> class DepthSteps<RASTER_DEPTH_W> {
  public:
    explicit DepthSteps(const RasterSpan& s)
        : rhw(_mm_set1_ps(s.rhw)), drhw(_mm_set1_ps(s.drhw)),
          index0(_mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f)), index1(_mm_setr_ps(4.0f, 5.0f, 6.0f, 7.0f)) {
    }
    __m128i Values() const { return _mm_packs_epi32(Encode(index0), Encode(index1)); }
    void Next() {
        const __m128 eight = _mm_set1_ps(8.0f);
        index0 = _mm_add_ps(index0, eight);
        index1 = _mm_add_ps(index1, eight);
    }

  private:
    // As RasterEncodeW of rhw + drhw x index (the same two roundings and the same divide), minus
    // 32768: the packs limit the value to 0..65535.
    __m128i Encode(__m128 index) const {
        const __m128 depth =
            _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(rhw, _mm_mul_ps(drhw, index)));
        return _mm_sub_epi32(_mm_srli_epi32(_mm_castps_si128(depth), 11),
                             _mm_set1_epi32((127 << 12) + 32768));
    }
    __m128 rhw, drhw, index0, index1;
};

template <RasterCompare CMP, RasterDepthMode MODE>
int DepthTest(const RasterSpan& s, RasterWork& w) {
    const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    DepthSteps<MODE> steps(s);
    const uint16_t* stored = s.depthRow;
    int live = 0;
    for (int i = 0; i < s.n; i += RASTER_LANES, steps.Next()) {
        const __m128i v = steps.Values();
        Store(w.depth + i, _mm_xor_si128(v, flip));
        const int left = s.n - i;
        unsigned mask = 0xFF;
        if (CMP != RASTER_CMP_ALWAYS) { // ALWAYS may have no depth row
            __m128i old;
            // A whole group may be read past the span's end while it stays within the row.
            if (left >= RASTER_LANES || s.rowLeft - i >= RASTER_LANES) {
                old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + i));
            } else {
                alignas(16) uint16_t tail[RASTER_LANES] = {};
                std::memcpy(tail, stored + i, sizeof(uint16_t) * static_cast<size_t>(left));
                old = Load(tail);
            }
            mask = LaneMask(Passes<CMP>(v, _mm_xor_si128(old, flip)));
        }
        if (left < RASTER_LANES) {
            mask &= (1u << left) - 1;
        }
        live += AppendLanes(w.live + live, i, mask);
    }
    w.count = live;
    RasterPadList(w);
    return live;
}

struct Sse2Depth {
    template <RasterCompare CMP, RasterDepthMode MODE>
    static int Test(const RasterSpan& s, RasterWork& w) {
        return DepthTest<CMP, MODE>(s, w);
    }
};

} // namespace

RasterDepthFn RasterSelectDepthSse2(RasterCompare cmp, RasterDepthMode mode) {
    return raster_select::Depth<Sse2Depth>(cmp, mode);
}
