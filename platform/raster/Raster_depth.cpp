// Depth kernels: per-pixel depth values of a span, the depth test, and the depth write of the
// pixels that survived every test.
#include "platform/raster/RasterPixel.h"
#include "platform/raster/Raster_local.h"

template <RasterDepthMode MODE> static void DepthValues(const RasterSpan& s, RasterWork& w) {
    if (MODE == RASTER_DEPTH_Z) {
        uint32_t z = s.z;
        for (int i = 0; i < s.n; ++i) {
            w.depth[i] = static_cast<uint16_t>(z >> 16);
            z += s.dz;
        }
    } else {
        float rhw = s.rhw;
        for (int i = 0; i < s.n; ++i) {
            w.depth[i] = RasterEncodeW(rhw);
            rhw += s.drhw;
        }
    }
}

static int PassAll(const RasterSpan& s, RasterWork& w) {
    for (int i = 0; i < s.n; ++i) {
        w.mask[i] = 1;
    }
    return s.n;
}

template <RasterDepthMode MODE> static int PassAllWithValues(const RasterSpan& s, RasterWork& w) {
    DepthValues<MODE>(s, w);
    return PassAll(s, w);
}

template <RasterCompare CMP, RasterDepthMode MODE>
static int DepthTest(const RasterSpan& s, RasterWork& w) {
    const uint16_t* stored = s.depthRow;
    int live = 0;
    uint32_t z = s.z;
    float rhw = s.rhw;
    for (int i = 0; i < s.n; ++i) {
        uint16_t value;
        if (MODE == RASTER_DEPTH_Z) {
            value = static_cast<uint16_t>(z >> 16);
            z += s.dz;
        } else {
            value = RasterEncodeW(rhw);
            rhw += s.drhw;
        }
        w.depth[i] = value;
        const uint8_t pass = RasterPasses<CMP>(value, stored[i]) ? 1 : 0;
        w.mask[i] = pass;
        live += pass;
    }
    return live;
}

static int PassNone(const RasterSpan&, RasterWork&) {
    return 0;
}

template <RasterDepthMode MODE> static RasterDepthFn SelectForMode(RasterCompare cmp) {
    switch (cmp) {
    case RASTER_CMP_LESS:
        return DepthTest<RASTER_CMP_LESS, MODE>;
    case RASTER_CMP_EQUAL:
        return DepthTest<RASTER_CMP_EQUAL, MODE>;
    case RASTER_CMP_LESSEQUAL:
        return DepthTest<RASTER_CMP_LESSEQUAL, MODE>;
    case RASTER_CMP_GREATER:
        return DepthTest<RASTER_CMP_GREATER, MODE>;
    case RASTER_CMP_NOTEQUAL:
        return DepthTest<RASTER_CMP_NOTEQUAL, MODE>;
    case RASTER_CMP_GREATEREQUAL:
        return DepthTest<RASTER_CMP_GREATEREQUAL, MODE>;
    default:
        return PassAllWithValues<MODE>;
    }
}

RasterDepthFn RasterSelectDepth(RasterCompare cmp, RasterDepthMode mode, bool needValues) {
    if (cmp == RASTER_CMP_NEVER) {
        return PassNone;
    }
    if (cmp >= RASTER_CMP_ALWAYS && !needValues) {
        return PassAll;
    }
    return mode == RASTER_DEPTH_W ? SelectForMode<RASTER_DEPTH_W>(cmp)
                                  : SelectForMode<RASTER_DEPTH_Z>(cmp);
}

void RasterWriteDepth(const RasterSpan& s, const RasterWork& w) {
    uint16_t* row = s.depthRow;
    for (int i = 0; i < s.n; ++i) {
        if (w.mask[i]) {
            row[i] = w.depth[i];
        }
    }
}
