// One 640 x 480 frame of a few thousand textured, depth-tested triangles (BenchFrame.h) drawn
// straight into the rasterizer.
#include "BenchFrame.h"
#include "platform/raster/RasterBlit.h"
#include "platform/raster/RasterSurface.h"
#include "platform/raster/Rasterizer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times the rasterizer alone, with no driver in between. Scene owns the three surfaces and the
// vertex list, and DrawFrame points a Rasterizer at them, sets one state and repeats clear and
// draw. The registered benchmarks choose the filter and whether blending is on.
struct Scene {
    RasterSurface color, depth, texture;
    std::vector<RasterVertex> triangles = FrameTriangles();

    Scene() {
        color.Create(FRAME_W, FRAME_H, RASTER_FORMAT_RGB565);
        depth.Create(FRAME_W, FRAME_H, RASTER_FORMAT_DEPTH16);
        texture.Create(FRAME_TEXTURE_SIDE, FRAME_TEXTURE_SIDE, RASTER_FORMAT_RGB565);
        for (int y = 0; y < FRAME_TEXTURE_SIDE; ++y) {
            // Each row is located through the surface, so the fill assumes nothing about the
            // distance between rows.
            uint16_t* row = reinterpret_cast<uint16_t*>(texture.Row(y));
            for (int x = 0; x < FRAME_TEXTURE_SIDE; ++x) {
                row[x] = FrameTexel(x, y);
            }
        }
    }
};

void DrawFrame(benchmark::State& st, RasterFilter filter, bool blend) {
    Scene scene;
    Rasterizer raster;
    raster.SetTarget(&scene.color, &scene.depth);
    RasterState s;
    s.depthFunc = RASTER_CMP_LESSEQUAL;
    s.depthWrite = true;
    s.texture = &scene.texture;
    s.colorOp = RASTER_COLOR_MODULATE;
    s.minFilter = s.magFilter = filter;
    if (blend) {
        s.blend = true;
        s.blendSrc = RASTER_BLEND_SRCALPHA;
        s.blendDst = RASTER_BLEND_INVSRCALPHA;
    }
    raster.SetState(s);
    const int count = static_cast<int>(scene.triangles.size());
    uint64_t pixels = 0;
    for (auto _ : st) {
        RasterClearColor(&scene.color, 0xFF203040, nullptr, 0);
        // 0xFFFF is the largest 16-bit depth, so under the less-or-equal test the first triangle
        // to reach a pixel passes; without this refill, later frames would be tested against the
        // previous frame's depths.
        RasterFill(&scene.depth, 0xFFFF, nullptr, 0);
        // Resetting per frame lets the sum below add each frame's pixels once.
        raster.ResetCounters();
        raster.DrawTriangles(scene.triangles.data(), count);
        pixels += raster.PixelsDrawn();
        benchmark::DoNotOptimize(scene.color.Bits());
    }
    st.counters["triangles"] = count / 3;
    st.counters["pixels/frame"] =
        static_cast<double>(pixels) / static_cast<double>(st.iterations());
    // The sum already spans all iterations, so it is not multiplied by their number.
    st.counters["Mpixels/s"] =
        benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
}

void BM_FramePointSampled(benchmark::State& st) {
    DrawFrame(st, RASTER_FILTER_POINT, false);
}
void BM_FrameBilinear(benchmark::State& st) {
    DrawFrame(st, RASTER_FILTER_BILINEAR, false);
}
void BM_FrameBilinearBlended(benchmark::State& st) {
    DrawFrame(st, RASTER_FILTER_BILINEAR, true);
}

} // namespace

BENCHMARK(BM_FramePointSampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBilinearBlended)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
