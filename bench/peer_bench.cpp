// The benchmark frame (BenchFrame.h) drawn by our rasterizer and, in the same run, by Mesa's
// llvmpipe through OSMesa on one thread (LP_NUM_THREADS=0), both into a 640 x 480 5-6-5 picture
// with a 16-bit depth buffer: clear, the textured, modulated, depth-tested triangles with
// perspective-correct coordinates, and the finish. Built only when OSMesa is installed
// (libosmesa6-dev); the bench command installs it.
#include "BenchFrame.h"
#include "platform/raster/RasterBlit.h"
#include "platform/raster/RasterSurface.h"
#include "platform/raster/Rasterizer.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint16_t> FrameTexture() {
    std::vector<uint16_t> texels(FRAME_TEXTURE_SIDE * FRAME_TEXTURE_SIDE);
    for (int y = 0; y < FRAME_TEXTURE_SIDE; ++y) {
        for (int x = 0; x < FRAME_TEXTURE_SIDE; ++x) {
            texels[y * FRAME_TEXTURE_SIDE + x] = FrameTexel(x, y);
        }
    }
    return texels;
}

void Report(benchmark::State& st, double pixels) {
    st.counters["pixels/frame"] = pixels;
    st.counters["Mpixels/s"] = benchmark::Counter(
        pixels * static_cast<double>(st.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& st, RasterFilter filter,
          RasterKernelSet kernels = RASTER_KERNELS_FAST) {
    RasterSurface color, depth, texture;
    color.Create(FRAME_W, FRAME_H, RASTER_FORMAT_RGB565);
    depth.Create(FRAME_W, FRAME_H, RASTER_FORMAT_DEPTH16);
    texture.Create(FRAME_TEXTURE_SIDE, FRAME_TEXTURE_SIDE, RASTER_FORMAT_RGB565);
    const std::vector<uint16_t> texels = FrameTexture();
    for (int y = 0; y < FRAME_TEXTURE_SIDE; ++y) {
        std::copy_n(texels.data() + y * FRAME_TEXTURE_SIDE, FRAME_TEXTURE_SIDE,
                    reinterpret_cast<uint16_t*>(texture.Row(y)));
    }
    const std::vector<RasterVertex> triangles = FrameTriangles();
    Rasterizer raster;
    raster.SetKernelSet(kernels);
    raster.SetTarget(&color, &depth);
    RasterState s;
    s.depthFunc = RASTER_CMP_LESSEQUAL;
    s.depthWrite = true;
    s.texture = &texture;
    s.colorOp = RASTER_COLOR_MODULATE;
    s.minFilter = s.magFilter = filter;
    raster.SetState(s);
    for (auto _ : st) {
        RasterClearColor(&color, 0xFF203040, nullptr, 0);
        RasterFill(&depth, 0xFFFF, nullptr, 0);
        raster.DrawTriangles(triangles.data(), static_cast<int>(triangles.size()));
        benchmark::DoNotOptimize(color.Bits());
    }
    Report(st, FrameCoveredPixels(triangles));
}

// The frame's vertices in clip coordinates (x, y, z scaled by the eye depth w = 1 / rhw, so
// that the division by w gives back the screen position), with colours and coordinates.
struct GlVertex {
    float x, y, z, w;
    float u, v;
    uint8_t rgba[4];
};

std::vector<GlVertex> GlTriangles() {
    std::vector<GlVertex> out;
    for (const RasterVertex& v : FrameTriangles()) {
        const float w = 1.0f / v.rhw;
        const float nx = v.x / FRAME_W * 2.0f - 1.0f;
        const float ny = 1.0f - v.y / FRAME_H * 2.0f;
        const float nz = v.z * 2.0f - 1.0f;
        out.push_back(
            GlVertex{nx * w,
                     ny * w,
                     nz * w,
                     w,
                     v.u,
                     v.v,
                     {static_cast<uint8_t>(v.diffuse >> 16), static_cast<uint8_t>(v.diffuse >> 8),
                      static_cast<uint8_t>(v.diffuse), 0xFF}});
    }
    return out;
}

void Llvmpipe(benchmark::State& st, GLint filter) {
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
    std::vector<uint16_t> picture(FRAME_W * FRAME_H);
    if (context == nullptr ||
        !OSMesaMakeCurrent(context, picture.data(), GL_UNSIGNED_SHORT_5_6_5, FRAME_W, FRAME_H)) {
        st.SkipWithError("OSMesa could not make a 5-6-5 context");
        return;
    }
    const std::vector<uint16_t> texels = FrameTexture();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, FRAME_TEXTURE_SIDE, FRAME_TEXTURE_SIDE, 0, GL_RGB,
                 GL_UNSIGNED_SHORT_5_6_5, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glViewport(0, 0, FRAME_W, FRAME_H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f);
    glClearDepth(1.0);
    const std::vector<GlVertex> triangles = GlTriangles();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(GlVertex), &triangles[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &triangles[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), triangles[0].rgba);
    for (auto _ : st) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
        glFinish();
        benchmark::DoNotOptimize(picture.data());
    }
    glDeleteTextures(1, &texture);
    OSMesaDestroyContext(context);
    Report(st, FrameCoveredPixels(FrameTriangles()));
}

void BM_OursPointSampled(benchmark::State& st) {
    Ours(st, RASTER_FILTER_POINT);
}
void BM_LlvmpipePointSampled(benchmark::State& st) {
    Llvmpipe(st, GL_NEAREST);
}
void BM_OursBilinear(benchmark::State& st) {
    Ours(st, RASTER_FILTER_BILINEAR);
}
// Our bilinear frame without the AVX2 kernels, for what the wider ones give.
void BM_OursBilinearSse2Only(benchmark::State& st) {
    Ours(st, RASTER_FILTER_BILINEAR, RASTER_KERNELS_SSE2);
}
void BM_LlvmpipeBilinear(benchmark::State& st) {
    Llvmpipe(st, GL_LINEAR);
}

} // namespace

// Several repetitions each; the bench command interleaves them at random, so that a machine
// whose load changes slows ours and llvmpipe alike.
BENCHMARK(BM_OursPointSampled)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LlvmpipePointSampled)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_OursBilinear)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_OursBilinearSse2Only)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LlvmpipeBilinear)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    // llvmpipe on the calling thread only, before the first context.
    ::setenv("LP_NUM_THREADS", "0", 1);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
