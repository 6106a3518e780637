// The span runner every primitive kind shares: the integer attributes of a span set up from its
// float ones, and the kernels run over it chunk by chunk. A header so that each primitive's row
// loop has it inline. Only the rasterizer's own files include this.
#pragma once

#include "platform/raster/RasterSurface.h"
#include "platform/raster/Rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace raster_span {

// Integer attributes in the order of the span's fields: z, red, green, blue, alpha, fog; their
// upper limits in 16.16 and the scale from the float attribute.
constexpr int FIXED_ATTRS[6] = {RASTER_ATTR_Z, RASTER_ATTR_R, RASTER_ATTR_G,
                                RASTER_ATTR_B, RASTER_ATTR_A, RASTER_ATTR_FOG};
constexpr int64_t FIXED_LIMIT_Z = int64_t{65535} << 16;
constexpr int64_t FIXED_LIMIT_COLOR = int64_t{255} << 16;
constexpr float FIXED_SCALE_Z = 65535.0f * 65536.0f;
constexpr float FIXED_SCALE_COLOR = 65536.0f;

inline int64_t FixedValue(float v, float scale, int64_t limit) {
    v *= scale;
    // Also takes NaN to 0.
    const int64_t f =
        v > 0.0f ? (v < static_cast<float>(limit) ? static_cast<int64_t>(v) : limit) : 0;
    return f < limit ? f : limit;
}

// The value of fixed attribute k at the first pixel of an n-pixel span, limited to the range, and
// its step; when the last pixel would leave the range (rounding at the edges), the step is
// shortened so that no pixel does.
inline void FixedSpanValue(float v, int k, int64_t step, int n, uint32_t& value, uint32_t& delta) {
    const bool isZ = k == 0;
    const int64_t limit = isZ ? FIXED_LIMIT_Z : FIXED_LIMIT_COLOR;
    const int64_t first = FixedValue(v, isZ ? FIXED_SCALE_Z : FIXED_SCALE_COLOR, limit);
    const int64_t last = first + step * (n - 1);
    if (last < 0 || last > limit) {
        step = ((last < 0 ? 0 : limit) - first) / (n - 1);
    }
    value = static_cast<uint32_t>(first);
    delta = static_cast<uint32_t>(step);
}

} // namespace raster_span

inline void Rasterizer::SpanColours(const float* start, int n, __m128i& colour,
                                    __m128i& colourStep) const {
    using namespace raster_span;
    // Red, green, blue and alpha four lanes at a time.
    colour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fixedConst + 1));
    colourStep = _mm_setzero_si128();
    if (fixedColourMask != 0) {
        // As FixedSpanValue gives them: the limited first value (max and min also take NaN to
        // 0), and the last one, exact in doubles, checked against the range.
        const __m128 v =
            _mm_mul_ps(_mm_loadu_ps(start + RASTER_ATTR_R), _mm_set1_ps(FIXED_SCALE_COLOR));
        const __m128 limited = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()),
                                          _mm_set1_ps(static_cast<float>(FIXED_LIMIT_COLOR)));
        const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(fixedColourLanes));
        colour = _mm_or_si128(_mm_and_si128(lanes, _mm_cvttps_epi32(limited)),
                              _mm_andnot_si128(lanes, colour));
        colourStep = _mm_load_si128(reinterpret_cast<const __m128i*>(fixedColourSteps));
        const __m128d times = _mm_set1_pd(static_cast<double>(n - 1));
        const __m128d limit = _mm_set1_pd(static_cast<double>(FIXED_LIMIT_COLOR));
        const auto outside = [times, limit](__m128i f, __m128i d) {
            const __m128d last =
                _mm_add_pd(_mm_cvtepi32_pd(f), _mm_mul_pd(_mm_cvtepi32_pd(d), times));
            return _mm_movemask_pd(
                _mm_or_pd(_mm_cmplt_pd(last, _mm_setzero_pd()), _mm_cmpgt_pd(last, limit)));
        };
        const int out = outside(colour, colourStep) |
                        outside(_mm_srli_si128(colour, 8), _mm_srli_si128(colourStep, 8)) << 2;
        if (out != 0) {
            alignas(16) uint32_t c[4], dc[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(c), colour);
            _mm_store_si128(reinterpret_cast<__m128i*>(dc), colourStep);
            for (int lane = 0; lane < 4; ++lane) {
                if (out & (1 << lane)) {
                    FixedSpanValue(start[RASTER_ATTR_R + lane], 1 + lane, fixedStep[1 + lane], n,
                                   c[lane], dc[lane]);
                }
            }
            colour = _mm_load_si128(reinterpret_cast<const __m128i*>(c));
            colourStep = _mm_load_si128(reinterpret_cast<const __m128i*>(dc));
        }
    }
}

[[gnu::always_inline]] inline void Rasterizer::EmitSpan(int y, int x, int n, const float* start,
                                                        const float* step) {
    using namespace raster_span;
    RasterSpan span;
    span.colorRow = reinterpret_cast<uint16_t*>(colorTarget->Row(y)) + x;
    span.rowLeft = colorTarget->Width() - x;
    span.depthRow =
        depthTarget != nullptr ? reinterpret_cast<uint16_t*>(depthTarget->Row(y)) + x : nullptr;
    uint32_t z = fixedConst[0], dz = 0, fog = fixedConst[5], dfog = 0;
    if (varyingAttrs & (1u << RASTER_ATTR_Z)) {
        FixedSpanValue(start[RASTER_ATTR_Z], 0, fixedStep[0], n, z, dz);
    }
    if (varyingAttrs & (1u << RASTER_ATTR_FOG)) {
        FixedSpanValue(start[RASTER_ATTR_FOG], 5, fixedStep[5], n, fog, dfog);
    }
    span.dz = dz;
    span.dfog = static_cast<int32_t>(dfog);
    span.drhw = step[RASTER_ATTR_RHW];
    span.duw = step[RASTER_ATTR_UW];
    span.dvw = step[RASTER_ATTR_VW];
    static_assert(offsetof(RasterSpan, dr) == offsetof(RasterSpan, r) + 4 &&
                      offsetof(RasterSpan, b) == offsetof(RasterSpan, r) + 16 &&
                      offsetof(RasterSpan, da) == offsetof(RasterSpan, r) + 28,
                  "the colours and their steps lie in pairs");
    auto* pairs = reinterpret_cast<__m128i*>(&span.r);
    static_assert(RASTER_CHUNK == 1 << 7, "a chunk's steps are one shift");
    // The colours are set up only once a chunk has pixels that passed the depth test: the value
    // at the first pixel of the chunk, and the step.
    bool coloured = false;
    __m128i colour = _mm_setzero_si128(), colourStep = _mm_setzero_si128();
    for (int done = 0; done < n; done += RASTER_CHUNK) {
        // Pixel done of the span: the integer values stepped modulo 2^32, the float ones in one
        // multiply-add from the first pixel.
        const float o = static_cast<float>(done);
        const uint32_t u = static_cast<uint32_t>(done);
        span.n = std::min(RASTER_CHUNK, n - done);
        span.z = z + dz * u;
        span.fog = static_cast<int32_t>(fog + dfog * u);
        span.rhw = start[RASTER_ATTR_RHW] + span.drhw * o;
        span.uw = start[RASTER_ATTR_UW] + span.duw * o;
        span.vw = start[RASTER_ATTR_VW] + span.dvw * o;
        if (kernels.depth(span, *work) != 0) {
            if (!coloured) {
                SpanColours(start, n, colour, colourStep);
                const __m128i chunk = _mm_slli_epi32(colourStep, 7);
                for (int c = 0; c < done; c += RASTER_CHUNK) {
                    colour = _mm_add_epi32(colour, chunk);
                }
                coloured = true;
            }
            _mm_storeu_si128(pairs, _mm_unpacklo_epi32(colour, colourStep));
            _mm_storeu_si128(pairs + 1, _mm_unpackhi_epi32(colour, colourStep));
            RunShading(span);
        }
        if (coloured) {
            colour = _mm_add_epi32(colour, _mm_slli_epi32(colourStep, 7));
        }
        span.colorRow += RASTER_CHUNK;
        span.rowLeft -= RASTER_CHUNK;
        if (span.depthRow != nullptr) {
            span.depthRow += RASTER_CHUNK;
        }
    }
    pixelsDrawn += static_cast<uint64_t>(n);
}
