// The plain texture kernels, one listed pixel at a time (Raster_texture_plain.h); the SSE2 ones
// (Raster_texture_sse2.cpp) must give the same texels.
#include "platform/raster/Raster_select.h"
#include "platform/raster/Raster_texture_plain.h"

// Kernel family for the selector: each instantiation of Sample fixes format, filter, addressing
// and key, and is the fallback when no wider kernel is chosen.
struct PlainTextures {
    template <RasterFormat FMT, RasterFilter FILTER, RasterAddress AU, RasterAddress AV, bool KEY>
    static void Sample(const RasterSpan& s, RasterWork& w, const RasterTexSetup& t) {
        uint8_t keep[RASTER_CHUNK];
        bool dropped = false;
        for (int k = 0; k < w.count; ++k) {
            keep[k] = raster_plain::SampleEntry<FMT, FILTER, AU, AV, KEY>(s, w, t, k) ? 1 : 0;
            dropped = dropped || !keep[k];
        }
        // Compaction waits until the loop ends because SampleEntry reads list entry k and writes
        // texel slot k; without KEY nothing is ever dropped.
        if (dropped) {
            RasterCompact(w, keep, false);
        }
    }
};

bool RasterHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool RasterHasAvx512() {
    // The AVX-512 shading needs all three: its masked byte load and 16-bit store on 128- and
    // 256-bit vectors take BW and VL besides F.
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl");
    return has;
}

RasterTexFn RasterSelectTexture(RasterFormat format, RasterFilter filter, RasterAddress u,
                                RasterAddress v, bool key, RasterKernelSet set) {
    // A null result, as for anything but unkeyed bilinear 5-6-5, falls through to SSE2, as does a
    // processor without AVX2.
    if ((set == RASTER_KERNELS_FAST || set == RASTER_KERNELS_AVX2) && RasterHasAvx2()) {
        if (RasterTexFn wide = RasterSelectTextureAvx2(format, filter, u, v, key)) {
            return wide;
        }
    }
    if (set != RASTER_KERNELS_PLAIN) {
        if (RasterTexFn fast = RasterSelectTextureSse2(format, filter, u, v, key)) {
            return fast;
        }
    }
    return raster_select::Texture<PlainTextures>(format, filter, u, v, key);
}
