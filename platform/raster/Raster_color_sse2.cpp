// The combine of texel and vertex colour in SSE2, eight listed pixels a step, channel by
// channel in 16-bit lanes with the plain loop's exact rounding.
#include "platform/raster/Raster_select.h"
#include "platform/raster/Raster_sse2.h"

using namespace raster_sse2;

namespace {

// OP is a template argument, so the switch is settled when the kernel is built and costs nothing
// per group. Each lane holds 0..255; ca is the vertex alpha, read by BLEND alone.
// RASTER_COLOR_SUBTRACT is the case that lands on the default.
template <RasterColorOp OP> inline __m128i CombineChannel(__m128i t, __m128i c, __m128i ca) {
    switch (OP) {
    case RASTER_COLOR_DIFFUSE:
        return c;
    case RASTER_COLOR_TEXTURE:
        return t;
    case RASTER_COLOR_MODULATE:
        return Mul255(t, c);
    case RASTER_COLOR_BLEND:
        // The weights ca and 255 - ca add up to 255. Each product is rounded by itself before the
        // addition, so merging them into one multiplication could change the result.
        return Min255(
            _mm_add_epi16(Mul255(t, ca), Mul255(c, _mm_sub_epi16(_mm_set1_epi16(255), ca))));
    case RASTER_COLOR_ADD:
        // The sum is at most 510, so it cannot wrap a 16-bit lane before the limit: 200 + 100 is
        // 300 and becomes 255.
        return Min255(_mm_add_epi16(t, c));
    default:
        // The saturating subtraction stops at zero: 50 - 80 gives 0 where a plain one would wrap
        // to 65506.
        return _mm_subs_epu16(t, c);
    }
}

template <RasterAlphaOp OP> inline __m128i CombineAlpha(__m128i t, __m128i c) {
    switch (OP) {
    case RASTER_ALPHA_DIFFUSE:
        return c;
    case RASTER_ALPHA_TEXTURE:
        return t;
    default:
        return Mul255(t, c);
    }
}

// A 16.16 attribute stepped along an unbroken run of pixels eight at a time: its values at pixels
// i .. i + 7 in two vectors of four, each step adding eight steps (exact, as integers).
struct Stepped {
    __m128i lo, hi, step8;
    Stepped(int32_t start, int32_t step) {
        // Unsigned arithmetic lets a falling attribute wrap modulo 2^32 without signed overflow.
        const uint32_t s = static_cast<uint32_t>(start), d = static_cast<uint32_t>(step);
        lo = _mm_setr_epi32(static_cast<int32_t>(s), static_cast<int32_t>(s + d),
                            static_cast<int32_t>(s + 2 * d), static_cast<int32_t>(s + 3 * d));
        hi = _mm_add_epi32(lo, _mm_set1_epi32(static_cast<int32_t>(4 * d)));
        step8 = _mm_set1_epi32(static_cast<int32_t>(8 * d));
    }
    // Returns the current eight values and then advances, so the first call gives the pixels from
    // start on. Call it exactly once per group.
    __m128i Next() {
        // The whole parts must stay within 0..32767 for the signed pack; colours do. 0x00FF8000
        // gives 255.
        const __m128i v = _mm_packs_epi32(_mm_srli_epi32(lo, 16), _mm_srli_epi32(hi, 16));
        lo = _mm_add_epi32(lo, step8);
        hi = _mm_add_epi32(hi, step8);
        return v;
    }
};

struct Sse2Colors {
    template <RasterColorOp COP, RasterAlphaOp AOP>
    static void Combine(const RasterSpan& s, RasterWork& w) {
        // The OR is zero only if all four steps are zero, and then the list's shape does not
        // matter.
        const bool flat = (s.dr | s.dg | s.db | s.da) == 0;
        // An unbroken run of pixels listed: the colours can be stepped along it.
        const int run = RasterRunStart(w);
        // Moves an attribute to the first listed pixel: with run 5 and step 0x8000 it adds
        // 0x28000. For run -1 the result is meaningless, but the steppers are then not read.
        const auto at = [run](int32_t start, int32_t step) {
            return static_cast<int32_t>(static_cast<uint32_t>(start) +
                                        static_cast<uint32_t>(step) * static_cast<uint32_t>(run));
        };
        Stepped sr(at(s.r, s.dr), s.dr), sg(at(s.g, s.dg), s.dg), sb(at(s.b, s.db), s.db),
            sa(at(s.a, s.da), s.da);
        const __m128i r0 = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint32_t>(s.r) >> 16));
        const __m128i g0 = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint32_t>(s.g) >> 16));
        const __m128i b0 = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint32_t>(s.b) >> 16));
        const __m128i a0 = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint32_t>(s.a) >> 16));
        // The last group may pass count: with 10 pixels the second step also fills entries 10..15.
        // That stays inside the arrays because RASTER_CHUNK is a multiple of the lanes.
        for (int k = 0; k < w.count; k += RASTER_LANES) {
            __m128i r = r0, g = g0, b = b0, a = a0;
            if (flat) {
            } else if (run >= 0) {
                r = sr.Next();
                g = sg.Next();
                b = sb.Next();
                a = sa.Next();
            } else {
                // The list has gaps, so each colour is worked out from its pixel's own index.
                // Entries after the end are zero padding and give values that nobody uses.
                const __m128i index = ListIndices16(w, k);
                r = FixedAt(s.r, s.dr, index);
                g = FixedAt(s.g, s.dg, index);
                b = FixedAt(s.b, s.db, index);
                a = FixedAt(s.a, s.da, index);
            }
            // Texels and colours are in list order, hence k and not the pixel index. The alpha
            // passed here is the vertex's, not the combined one stored below.
            Store(w.color[RASTER_CH_R] + k,
                  CombineChannel<COP>(Load(w.texel[RASTER_CH_R] + k), r, a));
            Store(w.color[RASTER_CH_G] + k,
                  CombineChannel<COP>(Load(w.texel[RASTER_CH_G] + k), g, a));
            Store(w.color[RASTER_CH_B] + k,
                  CombineChannel<COP>(Load(w.texel[RASTER_CH_B] + k), b, a));
            Store(w.color[RASTER_CH_A] + k, CombineAlpha<AOP>(Load(w.texel[RASTER_CH_A] + k), a));
        }
    }
};

} // namespace

RasterColorFn RasterSelectColorSse2(RasterColorOp colorOp, RasterAlphaOp alphaOp) {
    return raster_select::Color<Sse2Colors>(colorOp, alphaOp);
}
