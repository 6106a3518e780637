// The benchmark frame (BenchFrame.h) drawn by the Direct3D driver on ddraw.so as the engine
// draws it: clear, a scene of one textured, depth-tested triangle primitive after another (given
// vertex by vertex, clipped to the screen by the driver), end of scene and flip. Windowless:
// the flip lands on the stand-in's desktop and nothing is presented. Pixels counted are the
// area the triangles cover inside the frame.
#include "BenchFrame.h"
#include "KVX/KVX.h"
#include "platform/os/Modules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Loads the driver library at run time, opens a screen through it and times whole frames sent call
// by call. A Driver object owns the session: its constructor loads, creates, initialises, opens
// and uploads the texture in that order, and its destructor destroys the driver. DrawFrame sets
// the render state once, then repeats only the frame itself inside the timed loop. The two
// registered benchmarks differ just in the texture filter they pass.
struct Driver {
    KVXdestroyDrvFunc destroy = nullptr;
    KVXdriver* driver = nullptr;
    int texture = -1;

    // A failure at any step leaves driver null, which is the one thing DrawFrame tests before use.
    Driver() {
        std::string error;
        OsModule module = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/KVXd3d.so", &error);
        if (module == nullptr) {
            std::fprintf(stderr, "KVXd3d.so: %s\n", error.c_str());
            return;
        }
        auto create = reinterpret_cast<KVXcreateDrvFunc>(OsGetProcAddress(module, "KVXcreateDrv"));
        destroy = reinterpret_cast<KVXdestroyDrvFunc>(OsGetProcAddress(module, "KVXdestroyDrv"));
        driver = create != nullptr ? create(nullptr) : nullptr;
        // The tests short-circuit, so initialisation needs a created driver and the screen is
        // opened only after initialisation returned 1.
        if (driver == nullptr || driver->KVXinit(nullptr, nullptr) != 1 ||
            driver->KVXopenScreen(FRAME_W, FRAME_H, 16, 0, KVX_SCREEN_WINDOWED) != 1) {
            Close();
            return;
        }
        std::vector<uint16_t> texels(FRAME_TEXTURE_SIDE * FRAME_TEXTURE_SIDE);
        for (int y = 0; y < FRAME_TEXTURE_SIDE; ++y) {
            for (int x = 0; x < FRAME_TEXTURE_SIDE; ++x) {
                texels[y * FRAME_TEXTURE_SIDE + x] = FrameTexel(x, y);
            }
        }
        texture =
            driver->KVXcreateTexture(KVX_SOURCE_MEMORY, texels.data(), const_cast<char*>("frame"),
                                     KVX_PIXFMT_RGB565, FRAME_TEXTURE_SIDE, FRAME_TEXTURE_SIDE);
        if (texture < 0) {
            Close();
        }
    }
    ~Driver() { Close(); }
    // Runs twice when construction fails late, once there and once from the destructor; the
    // cleared pointer keeps the second run from destroying the driver again.
    void Close() {
        if (driver != nullptr && destroy != nullptr) {
            destroy(driver);
        }
        driver = nullptr;
    }
};

void DrawFrame(benchmark::State& st, int filter) {
    Driver d;
    if (d.driver == nullptr) {
        st.SkipWithError("KVXd3d.so could not open a screen on ddraw.so");
        return;
    }
    KVXdriver* k = d.driver;
    const std::vector<RasterVertex> triangles = FrameTriangles();
    k->KVXtexFilter(d.texture, filter, filter);
    k->KVXbuffer(KVX_BUFFER_BOTH);
    k->KVXdepth(KVX_DEPTH_LESSEREQUAL);
    k->KVXfill(KVX_FILL_TEXTURED);
    k->KVXcolor(KVX_COLOR_ITERATED);
    k->KVXcolorCombine(KVX_COLORCOMBINE_MODULATE);
    k->KVXselectTexture(0, d.texture);
    // In 256ths these are 32, 48 and 64, or 0x20, 0x30 and 0x40.
    k->KVXbackColor(1, 0.125f, 0.1875f, 0.25f);
    for (auto _ : st) {
        k->KVXclear();
        k->KVXbeginScene();
        k->KVXbeginObject(0);
        // Testing i + 2 keeps an incomplete last triple out: with 7 vertices i takes 0 and 3, then
        // stops at 6. An empty list draws nothing.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            k->KVXbeginPrimitive(KVX_PRIM_TRIANGLE);
            for (size_t j = i; j < i + 3; ++j) {
                const RasterVertex& v = triangles[j];
                k->KVXtexCoord(0, v.u, v.v);
                // Unpacks red, green and blue from bits 16, 8 and 0, so 0xFF8040 gives 1.0, about
                // 0.502 and about 0.251. The top byte of diffuse is not read.
                k->KVXvertexColor(1.0f, ((v.diffuse >> 16) & 0xFF) / 255.0f,
                                  ((v.diffuse >> 8) & 0xFF) / 255.0f, (v.diffuse & 0xFF) / 255.0f);
                k->KVXvertex(v.x, v.y, v.z, v.rhw);
            }
            k->KVXendPrimitive();
        }
        k->KVXendObject();
        k->KVXendScene();
        k->KVXflip();
    }
    const double pixels = FrameCoveredPixels(triangles);
    st.counters["triangles"] = static_cast<double>(triangles.size() / 3);
    st.counters["pixels/frame"] = pixels;
    // Every iteration draws the same triangles, so the total is the frame's area times the
    // iterations; kIsRate then divides by the measured time.
    st.counters["Mpixels/s"] = benchmark::Counter(
        pixels * static_cast<double>(st.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_KvxFramePointSampled(benchmark::State& st) {
    DrawFrame(st, KVX_TEXFILTER_NEAREST);
}
void BM_KvxFrameBilinear(benchmark::State& st) {
    DrawFrame(st, KVX_TEXFILTER_LINEAR);
}

} // namespace

BENCHMARK(BM_KvxFramePointSampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KvxFrameBilinear)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
