// Depth kernels: per-pixel depth values of a span, the depth test that makes the list of the
// pixels every later stage works on, and the depth write of the pixels that survived every test.
// These are the plain loops; the SSE2 ones (Raster_depth_sse2.cpp) and the AVX-512 w depth tests
// (Raster_depth_avx512.cpp) must give the same lists.
#include "platform/raster/RasterPixel.h"
#include "platform/raster/Raster_select.h"

#include <cstddef>
#include <cstring>

// Works from the pixel's index and not from a running sum, so float rounding does not build up and
// SIMD lanes can reach the same value. For z 0x00018000 and dz 0xFFFF8000 (minus a half), pixel 1
// gives 1 and pixel 2 gives 0.
template <RasterDepthMode MODE> static inline uint16_t DepthAt(const RasterSpan& s, int i) {
    if (MODE == RASTER_DEPTH_Z) {
        return static_cast<uint16_t>((s.z + s.dz * static_cast<uint32_t>(i)) >> 16);
    }
    return RasterEncodeW(s.rhw + s.drhw * static_cast<float>(i));
}

template <RasterDepthMode MODE> static void DepthValues(const RasterSpan& s, RasterWork& w) {
    for (int i = 0; i < s.n; ++i) {
        w.depth[i] = DepthAt<MODE>(s, i);
    }
}

// Lists the whole span without touching the depth values, so it suits only states that do not need
// them. Indices fit 8 bits because a chunk has 128 pixels.
static int PassAll(const RasterSpan& s, RasterWork& w) {
    for (int i = 0; i < s.n; ++i) {
        w.live[i] = static_cast<uint8_t>(i);
    }
    // The count must be set before the padding, which starts at that position.
    w.count = s.n;
    RasterPadList(w);
    return s.n;
}

template <RasterDepthMode MODE> static int PassAllWithValues(const RasterSpan& s, RasterWork& w) {
    DepthValues<MODE>(s, w);
    return PassAll(s, w);
}

template <RasterCompare CMP, RasterDepthMode MODE>
static int DepthTest(const RasterSpan& s, RasterWork& w) {
    // Leaves before the depth row is used, as it may be null for ALWAYS.
    if (CMP == RASTER_CMP_ALWAYS) {
        return PassAllWithValues<MODE>(s, w);
    }
    const uint16_t* stored = s.depthRow;
    int live = 0;
    for (int i = 0; i < s.n; ++i) {
        const uint16_t value = DepthAt<MODE>(s, i);
        // Stored by pixel, for failed pixels too; later stages find it through the list.
        w.depth[i] = value;
        // Values 5, 9, 3 against a stored 7 under LESS list pixels 0 and 2, in ascending order as
        // RasterRunStart needs.
        if (RasterPasses<CMP>(value, stored[i])) {
            w.live[live++] = static_cast<uint8_t>(i);
        }
    }
    w.count = live;
    RasterPadList(w);
    return live;
}

static int PassNone(const RasterSpan&, RasterWork& w) {
    w.count = 0;
    return 0;
}

struct PlainDepth {
    template <RasterCompare CMP, RasterDepthMode MODE>
    static int Test(const RasterSpan& s, RasterWork& w) {
        return DepthTest<CMP, MODE>(s, w);
    }
};

RasterDepthFn RasterSelectDepth(RasterCompare cmp, RasterDepthMode mode, bool needValues,
                                RasterKernelSet set) {
    // Handled first because the family selectors give null for NEVER.
    if (cmp == RASTER_CMP_NEVER) {
        return PassNone;
    }
    if (cmp >= RASTER_CMP_ALWAYS) {
        if (!needValues) {
            return PassAll;
        }
        // Values above ALWAYS become ALWAYS, so that the selectors' switches find a case for them.
        cmp = RASTER_CMP_ALWAYS;
    }
    // Null here means z depth, which goes on to the SSE2 kernels. The AVX2 set takes those as
    // well.
    if (set == RASTER_KERNELS_FAST && RasterHasAvx512()) {
        if (RasterDepthFn wide = RasterSelectDepthAvx512(cmp, mode)) {
            return wide;
        }
    }
    if (set != RASTER_KERNELS_PLAIN) {
        if (RasterDepthFn fast = RasterSelectDepthSse2(cmp, mode)) {
            return fast;
        }
    }
    return raster_select::Depth<PlainDepth>(cmp, mode);
}

void RasterWriteDepth(const RasterSpan& s, const RasterWork& w) {
    uint16_t* row = s.depthRow;
    // A list 3, 4, 5 gives run 3 and one copy of three values; 3, 5 gives -1 and the loop. An
    // empty list also gives -1, and the loop does nothing.
    const int run = RasterRunStart(w);
    if (run >= 0) { // one unbroken run of pixels
        std::memcpy(row + run, w.depth + run, sizeof(uint16_t) * static_cast<size_t>(w.count));
        return;
    }
    for (int k = 0; k < w.count; ++k) {
        const int i = w.live[k];
        row[i] = w.depth[i];
    }
}

// Works in place: m never passes k, so no entry is overwritten before it is read. A list 4, 7, 9
// with flags 1, 0, 1 becomes 4, 9. Depth values stay put, being stored by pixel.
int RasterCompact(RasterWork& w, const uint8_t* keep, bool withColor) {
    int m = 0;
    for (int k = 0; k < w.count; ++k) {
        if (!keep[k]) {
            continue;
        }
        w.live[m] = w.live[k];
        for (int c = 0; c < RASTER_CH_COUNT; ++c) {
            w.texel[c][m] = w.texel[c][k];
            // Without withColor the colours no longer match the shortened list, so pass false only
            // while they are not in use.
            if (withColor) {
                w.color[c][m] = w.color[c][k];
            }
        }
        ++m;
    }
    w.count = m;
    RasterPadList(w);
    return m;
}
