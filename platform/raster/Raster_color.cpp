// Colour kernels: the vertex colour at each listed pixel combined with its texel, the alpha test,
// and fog. The combine here is the plain loop the SSE2 one (Raster_color_sse2.cpp) is checked
// against; the alpha test and fog, which the editor's frames do not use, have only these.
#include "platform/raster/RasterPixel.h"
#include "platform/raster/Raster_local.h"
#include "platform/raster/Raster_select.h"

// Computes the colours of one chunk of pixels, with kernels chosen once from the drawing state
// through the selectors. Combine fills w.color from the texels and the span's interpolated colour;
// the alpha test and fog read that result, so it must run first. Colours and texels are indexed by
// list position k, while w.live[k] gives the pixel's place in the span, which the interpolated
// values and the depths are indexed by.
template <RasterColorOp OP>
static inline uint32_t CombineChannel(uint32_t t, uint32_t c, uint32_t ca) {
    switch (OP) {
    case RASTER_COLOR_DIFFUSE:
        return c;
    case RASTER_COLOR_TEXTURE:
        return t;
    case RASTER_COLOR_MODULATE:
        return RasterMul255(t, c);
    case RASTER_COLOR_BLEND: {
        // With t 200, c 100 and ca 64 this is 50 + 75 = 125.
        const uint32_t v = RasterMul255(t, ca) + RasterMul255(c, 255 - ca);
        return v > 255 ? 255 : v;
    }
    case RASTER_COLOR_ADD: {
        const uint32_t v = t + c;
        return v > 255 ? 255 : v;
    }
    default:
        return t > c ? t - c : 0;
    }
}

template <RasterAlphaOp OP> static inline uint32_t CombineAlpha(uint32_t t, uint32_t c) {
    switch (OP) {
    case RASTER_ALPHA_DIFFUSE:
        return c;
    case RASTER_ALPHA_TEXTURE:
        return t;
    default:
        return RasterMul255(t, c);
    }
}

// The 8-bit value of a 16.16 attribute at pixel i.
static inline uint32_t FixedAt(int32_t start, int32_t step, int i) {
    // Unsigned arithmetic lets a negative step wrap instead of overflowing: from 128.0 with a step
    // of -0.5, pixel 3 gives 126.5 and so 126. The result is not masked, so the span must keep the
    // value within 0..255 at each live pixel.
    return (static_cast<uint32_t>(start) +
            static_cast<uint32_t>(step) * static_cast<uint32_t>(i)) >>
           16;
}

// The kernels sit in a struct so that the selector can take the whole family as one type argument.
struct PlainColors {
    template <RasterColorOp COP, RasterAlphaOp AOP>
    static void Combine(const RasterSpan& s, RasterWork& w) {
        for (int k = 0; k < w.count; ++k) {
            const int i = w.live[k];
            // The vertex alpha is worked out first because the blend operation weights each colour
            // channel with it.
            const uint32_t ca = FixedAt(s.a, s.da, i);
            w.color[RASTER_CH_R][k] = static_cast<uint16_t>(
                CombineChannel<COP>(w.texel[RASTER_CH_R][k], FixedAt(s.r, s.dr, i), ca));
            w.color[RASTER_CH_G][k] = static_cast<uint16_t>(
                CombineChannel<COP>(w.texel[RASTER_CH_G][k], FixedAt(s.g, s.dg, i), ca));
            w.color[RASTER_CH_B][k] = static_cast<uint16_t>(
                CombineChannel<COP>(w.texel[RASTER_CH_B][k], FixedAt(s.b, s.db, i), ca));
            w.color[RASTER_CH_A][k] =
                static_cast<uint16_t>(CombineAlpha<AOP>(w.texel[RASTER_CH_A][k], ca));
        }
    }
};

RasterColorFn RasterSelectColor(RasterColorOp colorOp, RasterAlphaOp alphaOp, RasterKernelSet set) {
    if (set != RASTER_KERNELS_PLAIN) {
        // A null from the SSE2 selector falls through to the plain loop.
        if (RasterColorFn fast = RasterSelectColorSse2(colorOp, alphaOp)) {
            return fast;
        }
    }
    return raster_select::Color<PlainColors>(colorOp, alphaOp);
}

template <RasterCompare CMP> static int AlphaTest(RasterWork& w, const RasterPixelSetup& p) {
    uint8_t keep[RASTER_CHUNK];
    bool dropped = false;
    for (int k = 0; k < w.count; ++k) {
        keep[k] = RasterPasses<CMP>(w.color[RASTER_CH_A][k], p.alphaRef) ? 1 : 0;
        dropped = dropped || !keep[k];
    }
    // The lists are compacted only when a pixel failed; otherwise they stay as they are and the
    // count is unchanged.
    return dropped ? RasterCompact(w, keep, true) : w.count;
}

RasterAlphaFn RasterSelectAlphaTest(RasterCompare cmp) {
    switch (cmp) {
    case RASTER_CMP_NEVER:
        return AlphaTest<RASTER_CMP_NEVER>;
    case RASTER_CMP_LESS:
        return AlphaTest<RASTER_CMP_LESS>;
    case RASTER_CMP_EQUAL:
        return AlphaTest<RASTER_CMP_EQUAL>;
    case RASTER_CMP_LESSEQUAL:
        return AlphaTest<RASTER_CMP_LESSEQUAL>;
    case RASTER_CMP_GREATER:
        return AlphaTest<RASTER_CMP_GREATER>;
    case RASTER_CMP_NOTEQUAL:
        return AlphaTest<RASTER_CMP_NOTEQUAL>;
    case RASTER_CMP_GREATEREQUAL:
        return AlphaTest<RASTER_CMP_GREATEREQUAL>;
    default:
        // ALWAYS needs no kernel, so callers must check for null before calling.
        return nullptr;
    }
}

static inline void FogPixel(RasterWork& w, int k, uint32_t fogColor, uint32_t f) {
    const uint32_t nf = 255 - f;
    for (int c = RASTER_CH_R; c <= RASTER_CH_B; ++c) {
        // The shifts 16, 8 and 0 pick red, green and blue, which relies on those channels being
        // numbered 0, 1 and 2. Alpha is left alone, and f = 255 keeps the colour exactly.
        const uint32_t fog = (fogColor >> (16 - 8 * c)) & 0xFF;
        const uint32_t v = RasterMul255(w.color[c][k], f) + RasterMul255(fog, nf);
        w.color[c][k] = static_cast<uint16_t>(v > 255 ? 255 : v);
    }
}

static void FogVertex(const RasterSpan& s, RasterWork& w, const RasterPixelSetup& p) {
    for (int k = 0; k < w.count; ++k) {
        FogPixel(w, k, p.fogColor, FixedAt(s.fog, s.dfog, w.live[k]));
    }
}

static void FogTable(const RasterSpan&, RasterWork& w, const RasterPixelSetup& p) {
    for (int k = 0; k < w.count; ++k) {
        // The high byte of the 16-bit depth picks the factor, so 0x8123 reads entry 129 and no
        // depth can pass the table's 256 entries.
        FogPixel(w, k, p.fogColor, p.fogTable[w.depth[w.live[k]] >> 8]);
    }
}

RasterFogFn RasterSelectFog(RasterFog fog) {
    switch (fog) {
    case RASTER_FOG_VERTEX:
        return FogVertex;
    case RASTER_FOG_TABLE:
        return FogTable;
    default:
        // Null means no fog step.
        return nullptr;
    }
}
