// Helpers of the SSE2 kernels (SSE2 is always there on x86-64): lane lists from compare masks,
// the 32-bit products SSE2 lacks, exact 8-bit arithmetic in 16-bit lanes, and the planar unpacking
// of stored pixels. Only the platform/raster kernels include this.
#pragma once

#include "platform/raster/Raster_local.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace raster_sse2 {

// For each 8-bit mask: the lanes set, in order, and how many.
struct LaneLists {
    uint8_t lanes[256][8];
    uint8_t count[256];
};

constexpr LaneLists MakeLaneLists() {
    LaneLists t{};
    for (int m = 0; m < 256; ++m) {
        int c = 0;
        for (int lane = 0; lane < 8; ++lane) {
            if (m & (1 << lane)) {
                t.lanes[m][c++] = static_cast<uint8_t>(lane);
            }
        }
        t.count[m] = static_cast<uint8_t>(c);
    }
    return t;
}

inline constexpr LaneLists LANE_LISTS = MakeLaneLists();

// Appends base + each lane set in mask (8 bits) at out, which has room for 8 entries; base is at
// most RASTER_CHUNK - 8. Returns how many were appended.
inline int AppendLanes(uint8_t* out, int base, unsigned mask) {
    uint64_t lanes;
    std::memcpy(&lanes, LANE_LISTS.lanes[mask], sizeof lanes);
    lanes += 0x0101010101010101ull * static_cast<uint64_t>(base);
    std::memcpy(out, &lanes, sizeof lanes);
    return LANE_LISTS.count[mask];
}

// One bit per 16-bit lane of a compare result.
inline unsigned LaneMask(__m128i compare16) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(compare16, _mm_setzero_si128())));
}

// The low 32 bits of a x b per lane.
inline __m128i MulLo32(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The list entries k .. k + 7 as 16-bit lanes.
inline __m128i ListIndices16(const RasterWork& w, int k) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w.live + k)),
                             _mm_setzero_si128());
}

// (start + step x index) >> 16 for the 8 indices, as 16-bit lanes (the values of a 16.16
// attribute that stays within 0..255).
inline __m128i FixedAt(int32_t start, int32_t step, __m128i index16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_set1_epi32(start), d = _mm_set1_epi32(step);
    const __m128i lo = _mm_add_epi32(s, MulLo32(d, _mm_unpacklo_epi16(index16, zero)));
    const __m128i hi = _mm_add_epi32(s, MulLo32(d, _mm_unpackhi_epi16(index16, zero)));
    return _mm_packs_epi32(_mm_srli_epi32(lo, 16), _mm_srli_epi32(hi, 16));
}

// round(a x b / 255) per lane for a, b in 0..255, exactly as RasterMul255.
inline __m128i Mul255(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i Min255(__m128i v) {
    return _mm_min_epi16(v, _mm_set1_epi16(255));
}

// Replicates the top bits of a bits-wide field into the low ones, as RasterExpand5/6/4 do.
template <int BITS> inline __m128i Expand(__m128i v) {
    if (BITS == 4) {
        return _mm_or_si128(_mm_slli_epi16(v, 4), v);
    }
    return _mm_or_si128(_mm_slli_epi16(v, 8 - BITS), _mm_srli_epi16(v, 2 * BITS - 8));
}

// The channels of 8 stored pixels of a format, as RasterUnpack gives them.
template <RasterFormat FMT>
inline void Unpack(__m128i raw, __m128i& r, __m128i& g, __m128i& b, __m128i& a) {
    const __m128i m5 = _mm_set1_epi16(0x1F), m4 = _mm_set1_epi16(0xF);
    switch (FMT) {
    case RASTER_FORMAT_RGB565:
        r = Expand<5>(_mm_srli_epi16(raw, 11));
        g = Expand<6>(_mm_and_si128(_mm_srli_epi16(raw, 5), _mm_set1_epi16(0x3F)));
        b = Expand<5>(_mm_and_si128(raw, m5));
        a = _mm_set1_epi16(255);
        break;
    case RASTER_FORMAT_RGB555:
    case RASTER_FORMAT_ARGB1555:
        r = Expand<5>(_mm_and_si128(_mm_srli_epi16(raw, 10), m5));
        g = Expand<5>(_mm_and_si128(_mm_srli_epi16(raw, 5), m5));
        b = Expand<5>(_mm_and_si128(raw, m5));
        a = FMT == RASTER_FORMAT_RGB555 ? _mm_set1_epi16(255)
                                        : _mm_srli_epi16(_mm_srai_epi16(raw, 15), 8);
        break;
    case RASTER_FORMAT_ARGB4444:
        a = Expand<4>(_mm_srli_epi16(raw, 12));
        r = Expand<4>(_mm_and_si128(_mm_srli_epi16(raw, 8), m4));
        g = Expand<4>(_mm_and_si128(_mm_srli_epi16(raw, 4), m4));
        b = Expand<4>(_mm_and_si128(raw, m4));
        break;
    default: // A8: grey level and alpha at once
        r = g = b = a = _mm_and_si128(raw, _mm_set1_epi16(0xFF));
        break;
    }
}

// Eight 16-bit lanes, lane j holding fetch(j): one insert each, unrolled.
template <class Fetch, int... J>
inline __m128i InsertLanes(const Fetch& fetch, std::integer_sequence<int, J...>) {
    __m128i v = _mm_setzero_si128();
    ((v = _mm_insert_epi16(v, fetch(J), J)), ...);
    return v;
}
template <class Fetch> inline __m128i Lanes16(const Fetch& fetch) {
    return InsertLanes(fetch, std::make_integer_sequence<int, 8>());
}

inline __m128i Load(const uint16_t* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint16_t* p, __m128i v) {
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
}

} // namespace raster_sse2
