// Colour kernels: the vertex colour stepped across the span and combined with the texel, the
// alpha test, and fog.
#include "platform/raster/RasterPixel.h"
#include "platform/raster/Raster_local.h"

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

template <RasterColorOp COP, RasterAlphaOp AOP>
static void Combine(const RasterSpan& s, RasterWork& w) {
    int32_t r = s.r, g = s.g, b = s.b, a = s.a;
    for (int i = 0; i < s.n; ++i) {
        const uint32_t t = w.texel[i];
        const uint32_t ca = static_cast<uint32_t>(a) >> 16;
        const uint32_t cr =
            CombineChannel<COP>((t >> 16) & 0xFF, static_cast<uint32_t>(r) >> 16, ca);
        const uint32_t cg =
            CombineChannel<COP>((t >> 8) & 0xFF, static_cast<uint32_t>(g) >> 16, ca);
        const uint32_t cb = CombineChannel<COP>(t & 0xFF, static_cast<uint32_t>(b) >> 16, ca);
        w.color[i] = RasterArgb(CombineAlpha<AOP>(t >> 24, ca), cr, cg, cb);
        r += s.dr;
        g += s.dg;
        b += s.db;
        a += s.da;
    }
}

template <RasterColorOp COP> static RasterColorFn SelectAlphaOp(RasterAlphaOp alphaOp) {
    switch (alphaOp) {
    case RASTER_ALPHA_TEXTURE:
        return Combine<COP, RASTER_ALPHA_TEXTURE>;
    case RASTER_ALPHA_MODULATE:
        return Combine<COP, RASTER_ALPHA_MODULATE>;
    default:
        return Combine<COP, RASTER_ALPHA_DIFFUSE>;
    }
}

RasterColorFn RasterSelectColor(RasterColorOp colorOp, RasterAlphaOp alphaOp) {
    switch (colorOp) {
    case RASTER_COLOR_TEXTURE:
        return SelectAlphaOp<RASTER_COLOR_TEXTURE>(alphaOp);
    case RASTER_COLOR_MODULATE:
        return SelectAlphaOp<RASTER_COLOR_MODULATE>(alphaOp);
    case RASTER_COLOR_BLEND:
        return SelectAlphaOp<RASTER_COLOR_BLEND>(alphaOp);
    case RASTER_COLOR_ADD:
        return SelectAlphaOp<RASTER_COLOR_ADD>(alphaOp);
    case RASTER_COLOR_SUBTRACT:
        return SelectAlphaOp<RASTER_COLOR_SUBTRACT>(alphaOp);
    default:
        return SelectAlphaOp<RASTER_COLOR_DIFFUSE>(alphaOp);
    }
}

template <RasterCompare CMP> static int AlphaTest(int n, RasterWork& w, const RasterPixelSetup& p) {
    int live = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t pass = RasterPasses<CMP>(w.color[i] >> 24, p.alphaRef) ? 1 : 0;
        w.mask[i] &= pass;
        live += w.mask[i];
    }
    return live;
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
        return nullptr;
    }
}

static inline uint32_t FogPixel(uint32_t c, uint32_t fogColor, uint32_t f) {
    const uint32_t nf = 255 - f;
    const uint32_t r =
        RasterMul255((c >> 16) & 0xFF, f) + RasterMul255((fogColor >> 16) & 0xFF, nf);
    const uint32_t g = RasterMul255((c >> 8) & 0xFF, f) + RasterMul255((fogColor >> 8) & 0xFF, nf);
    const uint32_t b = RasterMul255(c & 0xFF, f) + RasterMul255(fogColor & 0xFF, nf);
    return (c & 0xFF000000u) | (r > 255 ? 255 : r) << 16 | (g > 255 ? 255 : g) << 8 |
           (b > 255 ? 255 : b);
}

static void FogVertex(const RasterSpan& s, RasterWork& w, const RasterPixelSetup& p) {
    int32_t f = s.fog;
    for (int i = 0; i < s.n; ++i) {
        w.color[i] = FogPixel(w.color[i], p.fogColor, static_cast<uint32_t>(f) >> 16);
        f += s.dfog;
    }
}

static void FogTable(const RasterSpan& s, RasterWork& w, const RasterPixelSetup& p) {
    for (int i = 0; i < s.n; ++i) {
        w.color[i] = FogPixel(w.color[i], p.fogColor, p.fogTable[w.depth[i] >> 8]);
    }
}

RasterFogFn RasterSelectFog(RasterFog fog) {
    switch (fog) {
    case RASTER_FOG_VERTEX:
        return FogVertex;
    case RASTER_FOG_TABLE:
        return FogTable;
    default:
        return nullptr;
    }
}
