// Texture kernels in SSE2, eight listed pixels a step: the perspective division and the
// addressing four lanes at a time, the texels fetched one by one into 16-bit lanes, then unpacked,
// filtered and keyed channel by channel. Same arithmetic as the plain loops, so the same texels.
#include "platform/raster/Raster_select.h"
#include "platform/raster/Raster_sse2.h"
#include "platform/raster/Raster_texture_plain.h"

#include <cstddef>

using namespace raster_sse2;

namespace {

// Fewer listed pixels than this are sampled one by one: a group of eight costs about as much as
// four single pixels.
constexpr int RASTER_MIN_GROUP = 4;

// floor() limited to +-1e9 (NaN gives the lower limit), as the plain kernels' FloorToInt.
inline __m128i FloorToInt(__m128 f) {
    // The constant is the second operand because the SSE maximum returns that one when either is
    // NaN, which is how NaN becomes the lower limit. Both limits lie inside the int32 range, so
    // the conversion below cannot overflow.
    f = _mm_max_ps(f, _mm_set1_ps(-1.0e9f));
    f = _mm_min_ps(f, _mm_set1_ps(1.0e9f));
    const __m128i i = _mm_cvttps_epi32(f);
    // Truncation moves negative fractions up towards zero; there the comparison yields -1 and the
    // addition steps down by one. So -1.25 truncates to -1 and ends as -2.
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(f, _mm_cvtepi32_ps(i))));
}

// Wrapping relies on mask being a power of two less one: with mask 63, -1 becomes 63 and 64
// becomes 0. Clamping first zeroes negative lanes by their sign, then puts mask wherever the value
// exceeds it.
template <RasterAddress A> inline __m128i Address(__m128i i, __m128i mask) {
    if (A == RASTER_ADDRESS_WRAP) {
        return _mm_and_si128(i, mask);
    }
    const __m128i positive = _mm_andnot_si128(_mm_srai_epi32(i, 31), i);
    const __m128i over = _mm_cmpgt_epi32(positive, mask);
    return _mm_or_si128(_mm_and_si128(over, mask), _mm_andnot_si128(over, positive));
}

template <RasterFormat FMT> inline int Fetch(const uint8_t* row, int x) {
    if (FMT == RASTER_FORMAT_A8) {
        return row[x];
    }
    uint16_t value;
    // Copied bytewise because an odd pitch can place a 16-bit texel at an odd address.
    std::memcpy(&value, row + 2 * static_cast<ptrdiff_t>(x), sizeof value);
    return value;
}

// Per channel (a x (256 - f) + b x f) >> 8, as the plain kernels' Lerp.
inline __m128i Lerp(__m128i a, __m128i b, __m128i f, __m128i g) {
    // g is 256 - f. With channels up to 255 the sum peaks at 255 x 256 = 65280, which fits 16 bits
    // unsigned but not signed, so the shift must be the logical one. For a = 100, b = 200, f = 64:
    // (19200 + 12800) >> 8 = 125.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), 8);
}

constexpr bool OpaqueFormat(RasterFormat f) {
    return f == RASTER_FORMAT_RGB565 || f == RASTER_FORMAT_RGB555;
}

// The texel coordinates of four listed pixels, in texels (x 256 for bilinear).
struct Coords {
    __m128i u, v;
};

// Evaluates rhw, uw and vw from the span's start for each index instead of accumulating steps, so
// gaps in the list do not matter. With rhw 0.5, uw 0.25 and scaleU 64, u is 0.5 and the texel is
// 32. If rhw comes out zero, FloorToInt limits the infinity or NaN that follows.
inline Coords CoordsAt(const RasterSpan& s, const RasterTexSetup& t, __m128i index32) {
    const __m128 i = _mm_cvtepi32_ps(index32);
    const __m128 rhw = _mm_add_ps(_mm_set1_ps(s.rhw), _mm_mul_ps(_mm_set1_ps(s.drhw), i));
    const __m128 q = _mm_div_ps(_mm_set1_ps(1.0f), rhw);
    const __m128 uw = _mm_add_ps(_mm_set1_ps(s.uw), _mm_mul_ps(_mm_set1_ps(s.duw), i));
    const __m128 vw = _mm_add_ps(_mm_set1_ps(s.vw), _mm_mul_ps(_mm_set1_ps(s.dvw), i));
    return Coords{FloorToInt(_mm_mul_ps(_mm_mul_ps(uw, q), _mm_set1_ps(t.scaleU))),
                  FloorToInt(_mm_mul_ps(_mm_mul_ps(vw, q), _mm_set1_ps(t.scaleV)))};
}

// Eight entries are written even when fewer remain in the list, so the texel arrays need room past
// the count.
inline void StoreTexels(RasterWork& w, int k, __m128i r, __m128i g, __m128i b, __m128i a) {
    Store(w.texel[RASTER_CH_R] + k, r);
    Store(w.texel[RASTER_CH_G] + k, g);
    Store(w.texel[RASTER_CH_B] + k, b);
    Store(w.texel[RASTER_CH_A] + k, a);
}

// Notes which valid lanes of the group are keyed out; true when any is.
inline bool KeyLanes(__m128i raw, const RasterTexSetup& t, int k, int count, uint8_t* keep) {
    const __m128i keyed =
        _mm_cmpeq_epi16(_mm_and_si128(raw, _mm_set1_epi16(static_cast<int16_t>(t.keyMask))),
                        _mm_set1_epi16(static_cast<int16_t>(t.key)));
    unsigned mask = LaneMask(keyed);
    const int left = count - k;
    if (left < RASTER_LANES) {
        // Lanes past the end of the list must not report a drop: with 5 entries left, only the low
        // 5 bits are kept.
        mask &= (1u << left) - 1;
    }
    for (int j = 0; j < RASTER_LANES; ++j) {
        // Writes all eight flags, which is why the callers' keep arrays are RASTER_LANES longer
        // than a chunk.
        keep[k + j] = (mask >> j) & 1 ? 0 : 1;
    }
    return mask != 0;
}

// The low and the high halves of the pair words of eight lanes, as 16-bit lanes.
inline void SplitPairs(__m128i lo4, __m128i hi4, __m128i& left, __m128i& right) {
    // The pack saturates as signed, so each half is sign-extended first to pass through with its
    // bits unchanged. From 0x1234F800 the low half becomes -2048 and packs to 0xF800; left as
    // 63488 it would saturate to 0x7FFF.
    left = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo4, 16), 16),
                           _mm_srai_epi32(_mm_slli_epi32(hi4, 16), 16));
    right = _mm_packs_epi32(_mm_srai_epi32(lo4, 16), _mm_srai_epi32(hi4, 16));
}

// The four texels around the sample point of each lane.
template <RasterFormat FMT>
inline void Gather(const RasterTexSetup& t, const int32_t* x0, const int32_t* x1, const int32_t* y0,
                   const int32_t* y1, __m128i& r00, __m128i& r10, __m128i& r01, __m128i& r11) {
    const auto row0 = [&](int j) { return t.bits + static_cast<ptrdiff_t>(y0[j]) * t.pitch; };
    const auto row1 = [&](int j) { return t.bits + static_cast<ptrdiff_t>(y1[j]) * t.pitch; };
    r00 = Lanes16([&](int j) { return Fetch<FMT>(row0(j), x0[j]); });
    r10 = Lanes16([&](int j) { return Fetch<FMT>(row0(j), x1[j]); });
    r01 = Lanes16([&](int j) { return Fetch<FMT>(row1(j), x0[j]); });
    r11 = Lanes16([&](int j) { return Fetch<FMT>(row1(j), x1[j]); });
}

// The general path: spills the coordinates to arrays and fetches texel by texel, so it takes any
// pitch and any pair of columns. It depends on the format alone, so the samplers for all address
// modes and key settings can share it.
template <RasterFormat FMT>
[[gnu::noinline]] void GatherEach(const RasterTexSetup& t, const __m128i* x0, const __m128i* x1,
                                  const __m128i* y0, const __m128i* y1, __m128i& r00, __m128i& r10,
                                  __m128i& r01, __m128i& r11) {
    alignas(16) int32_t xa[8], xb[8], ya[8], yb[8];
    for (int h = 0; h < 2; ++h) {
        _mm_store_si128(reinterpret_cast<__m128i*>(xa + 4 * h), x0[h]);
        _mm_store_si128(reinterpret_cast<__m128i*>(xb + 4 * h), x1[h]);
        _mm_store_si128(reinterpret_cast<__m128i*>(ya + 4 * h), y0[h]);
        _mm_store_si128(reinterpret_cast<__m128i*>(yb + 4 * h), y1[h]);
    }
    Gather<FMT>(t, xa, xb, ya, yb, r00, r10, r01, r11);
}

// For 16-bit texels whose rows are at most 32767 texels apart: the texel offsets of four lanes
// in one multiply-add each, and, where the two columns lie side by side (everywhere but at a
// wrap or clamp edge), both texels of a row in one load.
inline __m128i TexelOffsets(__m128i x, __m128i y, __m128i pitch) {
    // x fills the low half of each lane and y the high half, against 1 and the pitch in texels.
    // For x = 5, y = 3 and 256 texels a row this gives 5 x 1 + 3 x 256 = 773. The halves multiply
    // as signed 16-bit numbers, hence the limit on the pitch.
    return _mm_madd_epi16(_mm_or_si128(x, _mm_slli_epi32(y, 16)), pitch);
}

template <RasterFormat FMT>
[[gnu::always_inline]] inline void
GatherPairs(const RasterTexSetup& t, const __m128i* x0, const __m128i* x1, const __m128i* y0,
            const __m128i* y1, __m128i& r00, __m128i& r10, __m128i& r01, __m128i& r11) {
    const __m128i pitch = _mm_set1_epi32(1 | (t.pitch / 2) << 16);
    alignas(16) int32_t top[8], bottom[8];
    const __m128i one = _mm_set1_epi32(1);
    // Stays 0xFFFF only if x1 is x0 + 1 in all eight lanes. Wrapping from 63 to 0, or clamping
    // both columns to 0, clears bits and sends the whole group to GatherEach.
    unsigned adjacent = 0xFFFF;
    for (int h = 0; h < 2; ++h) {
        _mm_store_si128(reinterpret_cast<__m128i*>(top + 4 * h), TexelOffsets(x0[h], y0[h], pitch));
        _mm_store_si128(reinterpret_cast<__m128i*>(bottom + 4 * h),
                        TexelOffsets(x0[h], y1[h], pitch));
        adjacent &= static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_add_epi32(x0[h], one), x1[h])));
    }
    if (adjacent != 0xFFFF) {
        // Some lane wraps or clamps: fetch the four texels one by one.
        GatherEach<FMT>(t, x0, x1, y0, y1, r00, r10, r01, r11);
        return;
    }
    const uint16_t* texels = reinterpret_cast<const uint16_t*>(t.bits);
    uint32_t a[8], b[8];
    for (int j = 0; j < 8; ++j) {
        // Four bytes cover the texel at x0 and its right neighbour. The neighbour is inside the
        // row, because x1 has been through Address and was just found to equal x0 + 1. On
        // little-endian x86 the left texel lands in the low half, as SplitPairs expects.
        std::memcpy(&a[j], texels + top[j], sizeof a[j]);
        std::memcpy(&b[j], texels + bottom[j], sizeof b[j]);
    }
    const auto words = [](const uint32_t* p) {
        return _mm_setr_epi32(static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]),
                              static_cast<int32_t>(p[2]), static_cast<int32_t>(p[3]));
    };
    SplitPairs(words(a), words(a + 4), r00, r10);
    SplitPairs(words(b), words(b + 4), r01, r11);
}

template <RasterFormat FMT, RasterAddress AU, RasterAddress AV, bool KEY>
void SampleBilinear(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wMask = _mm_set1_epi32(t.widthMask), hMask = _mm_set1_epi32(t.heightMask);
    const __m128i half = _mm_set1_epi32(128), one = _mm_set1_epi32(1), low = _mm_set1_epi32(255);
    uint8_t keep[RASTER_CHUNK + RASTER_LANES];
    bool dropped = false;
    // GatherPairs counts offsets in whole 16-bit texels and multiplies by a signed 16-bit pitch,
    // so A8, odd pitches and very long rows go through GatherEach.
    const bool pairs = FMT != RASTER_FORMAT_A8 && t.pitch % 2 == 0 && t.pitch / 2 < 32768;
    int k = 0;
    // The last group may be partly filled, and k may then pass the count. With 13 entries the
    // second group takes the remaining 5; with 11, the remaining 3 go to the single loop below.
    for (; w.count - k >= RASTER_MIN_GROUP; k += RASTER_LANES) {
        const __m128i index16 = ListIndices16(w, k);
        __m128i x0[2], x1[2], y0[2], y1[2];
        __m128i ax[2], ay[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i index32 =
                h == 0 ? _mm_unpacklo_epi16(index16, zero) : _mm_unpackhi_epi16(index16, zero);
            const Coords c = CoordsAt(s, t, index32);
            // Texel centres lie at half coordinates, so half a texel comes off before splitting
            // into texel and fraction. At 2.25 texels, 576 - 128 = 448 gives texel 1 and fraction
            // 192. The arithmetic shift and the mask also agree below zero: -64 gives texel -1 and
            // fraction 192.
            const __m128i bu = _mm_sub_epi32(c.u, half), bv = _mm_sub_epi32(c.v, half);
            const __m128i xu = _mm_srai_epi32(bu, 8), yv = _mm_srai_epi32(bv, 8);
            x0[h] = Address<AU>(xu, wMask);
            // The neighbour is addressed after the addition, so that it wraps or clamps on its own
            // at the texture's edge.
            x1[h] = Address<AU>(_mm_add_epi32(xu, one), wMask);
            y0[h] = Address<AV>(yv, hMask);
            y1[h] = Address<AV>(_mm_add_epi32(yv, one), hMask);
            ax[h] = _mm_and_si128(bu, low);
            ay[h] = _mm_and_si128(bv, low);
        }
        const __m128i fx = _mm_packs_epi32(ax[0], ax[1]), fy = _mm_packs_epi32(ay[0], ay[1]);
        __m128i r00, r10, r01, r11;
        if (pairs) {
            GatherPairs<FMT>(t, x0, x1, y0, y1, r00, r10, r01, r11);
        } else {
            GatherEach<FMT>(t, x0, x1, y0, y1, r00, r10, r01, r11);
        }
        __m128i c00[4], c10[4], c01[4], c11[4];
        Unpack<FMT>(r00, c00[0], c00[1], c00[2], c00[3]);
        Unpack<FMT>(r10, c10[0], c10[1], c10[2], c10[3]);
        Unpack<FMT>(r01, c01[0], c01[1], c01[2], c01[3]);
        Unpack<FMT>(r11, c11[0], c11[1], c11[2], c11[3]);
        const __m128i full = _mm_set1_epi16(256);
        const __m128i gx = _mm_sub_epi16(full, fx), gy = _mm_sub_epi16(full, fy);
        __m128i out[4];
        const int channels = OpaqueFormat(FMT) ? 3 : 4;
        for (int c = 0; c < channels; ++c) {
            // Rows first, then the column between them. Every Lerp drops its low bits, so another
            // order could give different texels.
            const __m128i top = Lerp(c00[c], c10[c], fx, gx);
            const __m128i bottom = Lerp(c01[c], c11[c], fx, gx);
            out[c] = Lerp(top, bottom, fy, gy);
        }
        if (OpaqueFormat(FMT)) {
            out[3] = _mm_set1_epi16(255);
        }
        StoreTexels(w, k, out[0], out[1], out[2], out[3]);
        if (KEY) {
            // The key looks at the texel nearest the sample, as point sampling would.
            const __m128i edge = _mm_set1_epi16(128);
            // A fraction below 128 means the left or upper texel is nearer. At 2.25 texels the
            // fraction is 192, so texel 2 is chosen, the same as floor(2.25).
            const __m128i left = _mm_cmplt_epi16(fx, edge), up = _mm_cmplt_epi16(fy, edge);
            const __m128i top = _mm_or_si128(_mm_and_si128(left, r00), _mm_andnot_si128(left, r10));
            const __m128i bottom =
                _mm_or_si128(_mm_and_si128(left, r01), _mm_andnot_si128(left, r11));
            const __m128i raw = _mm_or_si128(_mm_and_si128(up, top), _mm_andnot_si128(up, bottom));
            // KeyLanes stands first in the expression because it also fills keep; after an earlier
            // drop, short-circuiting would leave this group's flags unset.
            dropped = KeyLanes(raw, t, k, w.count, keep) || dropped;
        }
    }
    for (; k < w.count; ++k) {
        keep[k] = raster_plain::SampleEntry<FMT, RASTER_FILTER_BILINEAR, AU, AV, KEY>(s, w, t, k);
        dropped = dropped || !keep[k];
    }
    // Compaction waits until all entries are sampled, since the loops above address the list by
    // its original positions. Without KEY the groups leave keep unwritten, so it must not be read
    // unless something was dropped.
    if (dropped) {
        RasterCompact(w, keep, false);
    }
}

// Same grouping and keying as SampleBilinear, but the coordinates are whole texels, so there is no
// half-texel shift and one fetch serves each lane.
template <RasterFormat FMT, RasterAddress AU, RasterAddress AV, bool KEY>
void SamplePoint(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wMask = _mm_set1_epi32(t.widthMask), hMask = _mm_set1_epi32(t.heightMask);
    uint8_t keep[RASTER_CHUNK + RASTER_LANES];
    bool dropped = false;
    int k = 0;
    for (; w.count - k >= RASTER_MIN_GROUP; k += RASTER_LANES) {
        const __m128i index16 = ListIndices16(w, k);
        alignas(16) int32_t x[8], y[8];
        for (int h = 0; h < 2; ++h) {
            const __m128i index32 =
                h == 0 ? _mm_unpacklo_epi16(index16, zero) : _mm_unpackhi_epi16(index16, zero);
            const Coords c = CoordsAt(s, t, index32);
            _mm_store_si128(reinterpret_cast<__m128i*>(x + 4 * h), Address<AU>(c.u, wMask));
            _mm_store_si128(reinterpret_cast<__m128i*>(y + 4 * h), Address<AV>(c.v, hMask));
        }
        const __m128i raw = Lanes16([&](int j) {
            // Padding lanes fetch as well; Address has brought their coordinates inside the
            // texture whatever their index was.
            return Fetch<FMT>(t.bits + static_cast<ptrdiff_t>(y[j]) * t.pitch, x[j]);
        });
        __m128i r, g, b, a;
        Unpack<FMT>(raw, r, g, b, a);
        StoreTexels(w, k, r, g, b, a);
        if (KEY) {
            // As in SampleBilinear, the call comes first so that keep is filled for every group.
            dropped = KeyLanes(raw, t, k, w.count, keep) || dropped;
        }
    }
    for (; k < w.count; ++k) {
        keep[k] = raster_plain::SampleEntry<FMT, RASTER_FILTER_POINT, AU, AV, KEY>(s, w, t, k);
        dropped = dropped || !keep[k];
    }
    if (dropped) {
        RasterCompact(w, keep, false);
    }
}

struct Sse2Textures {
    template <RasterFormat FMT, RasterFilter FILTER, RasterAddress AU, RasterAddress AV, bool KEY>
    static void Sample(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
        // FILTER is a template constant, so each instantiation comes down to one of the two
        // samplers.
        if (FILTER == RASTER_FILTER_BILINEAR) {
            SampleBilinear<FMT, AU, AV, KEY>(s, w, t);
        } else {
            SamplePoint<FMT, AU, AV, KEY>(s, w, t);
        }
    }
};

} // namespace

RasterTexFn RasterSelectTextureSse2(RasterFormat format, RasterFilter filter, RasterAddress u,
                                    RasterAddress v, bool key) {
    return raster_select::Texture<Sse2Textures>(format, filter, u, v, key);
}
