// One 640 x 480 frame of a few thousand textured, depth-tested triangles: a scene of
// overlapping tilted grids at different depths, drawn in no particular depth order.
#include "platform/raster/RasterBlit.h"
#include "platform/raster/RasterSurface.h"
#include "platform/raster/Rasterizer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int FRAME_W = 640;
constexpr int FRAME_H = 480;
constexpr int GRID = 24; // quads per grid side: 2 x 24 x 24 = 1152 triangles a grid
constexpr int LAYERS = 3; // grids per frame

struct Scene {
    RasterSurface color, depth, texture;
    std::vector<RasterVertex> triangles;

    Scene() {
        color.Create(FRAME_W, FRAME_H, RASTER_FORMAT_RGB565);
        depth.Create(FRAME_W, FRAME_H, RASTER_FORMAT_DEPTH16);
        texture.Create(256, 256, RASTER_FORMAT_RGB565);
        for (int y = 0; y < 256; ++y) {
            uint16_t* row = reinterpret_cast<uint16_t*>(texture.Row(y));
            for (int x = 0; x < 256; ++x) {
                row[x] = static_cast<uint16_t>(((x ^ y) & 0x20) ? 0xFFFF : (x << 8 | y >> 3));
            }
        }
        uint32_t seed = 12345;
        auto jitter = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        };
        for (int layer = 0; layer < LAYERS; ++layer) {
            const float offset = 40.0f * layer;
            auto vertex = [&](int i, int j) {
                const float x = -20.0f + offset + (FRAME_W + 40.0f - 2 * offset) * i / GRID;
                const float y = -10.0f + offset + (FRAME_H + 20.0f - 2 * offset) * j / GRID;
                // Depth rises across the grid and differs per layer, so the layers interleave.
                const float eye = 100.0f + 40.0f * layer + 3.0f * (i - j) + 4.0f * jitter();
                const float rhw = 1.0f / eye;
                const uint32_t shade =
                    0xFF000000u | (0x808080u + 0x010101u * ((i * 5 + j * 3) & 0x7F));
                return RasterVertex{x + jitter(), y + jitter(), eye / 400.0f, rhw,
                                    shade,        0xFF000000u,  i / 6.0f,     j / 6.0f};
            };
            for (int j = 0; j < GRID; ++j) {
                for (int i = 0; i < GRID; ++i) {
                    const RasterVertex a = vertex(i, j), b = vertex(i + 1, j);
                    const RasterVertex c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
                    triangles.insert(triangles.end(), {a, b, c, a, c, d});
                }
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
        RasterFill(&scene.depth, 0xFFFF, nullptr, 0);
        raster.ResetCounters();
        raster.DrawTriangles(scene.triangles.data(), count);
        pixels += raster.PixelsDrawn();
        benchmark::DoNotOptimize(scene.color.Bits());
    }
    st.counters["triangles"] = count / 3;
    st.counters["pixels/frame"] =
        static_cast<double>(pixels) / static_cast<double>(st.iterations());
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
