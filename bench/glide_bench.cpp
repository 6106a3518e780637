// The benchmark frame (BenchFrame.h) drawn through glide3x.so as the Voodoo drivers draw it: a
// 640 x 480 screen with its w-buffer, cleared, then one grDrawTriangle per triangle of 64-byte
// vertex records, depth-tested and textured (texture x vertex colour), then swapped. Pixels
// counted are the area the triangles cover inside the frame.
#include "BenchFrame.h"
#include "platform/glide/Glide.h"
#include "platform/os/Modules.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The drivers' vertex record: x, y at 0, q at 12, colour at 20..32, s and t of unit 0 at 40.
struct Record {
    // Sixteen 4-byte floats: the two unused fields at 8 and 16 put q at 12 and r at 20. Moving a
    // field means changing the offsets given to grVertexLayout in OpenScreen.
    float x, y, unused0, q, unused1;
    float r, g, b, a;
    float one;
    float s0, t0, s1, t1;
    float outcode, pad;
};
static_assert(sizeof(Record) == 64, "the drivers' vertex record");

// Loads the library, opens the screen and sets all state except the texture filter, which
// DrawFrame chooses. Returns null on failure; on success the caller ends the session with
// grGlideShutdown.
const GlideApi* OpenScreen() {
    std::string error;
    OsModule module = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/glide3x.so", &error);
    auto entry =
        module != nullptr
            ? reinterpret_cast<GlideGetApiFunc>(OsGetProcAddress(module, GLIDE_ENTRY_POINT))
            : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "glide3x.so: %s\n", error.c_str());
        return nullptr;
    }
    const GlideApi* gl = entry();
    gl->UseBoard("Voodoo2");
    gl->grGlideInit();
    gl->grSstSelect(0);
    // The last two arguments ask for two colour buffers, needed for the swap, and one auxiliary
    // buffer, which holds the depth.
    if (gl->grSstWinOpen(nullptr, GR_RESOLUTION_640x480, GR_REFRESH_ANY, GR_COLORFORMAT_ARGB,
                         GR_ORIGIN_UPPER_LEFT, 2, 1) == 0) {
        return nullptr;
    }
    std::vector<uint16_t> texels(FRAME_TEXTURE_SIDE * FRAME_TEXTURE_SIDE);
    for (int y = 0; y < FRAME_TEXTURE_SIDE; ++y) {
        for (int x = 0; x < FRAME_TEXTURE_SIDE; ++x) {
            texels[y * FRAME_TEXTURE_SIDE + x] = FrameTexel(x, y);
        }
    }
    // Both levels are 8 because 2^8 = 256, the texture's side: a single level, with aspect 0 for a
    // square. The download copies the texels to texture memory, so the vector may go when this
    // function returns.
    const GrTexInfo info = {8, 8, 0, GR_TEXFMT_RGB_565, texels.data()};
    gl->grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
    gl->grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
    gl->grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
    gl->grDepthBufferFunction(GR_CMP_LEQUAL);
    gl->grDepthMask(1);
    gl->grColorMask(1, 0);
    // The reset clears any earlier layout, so only the parameters enabled below are read from a
    // record.
    gl->grReset(GR_VERTEX_PARAMETER);
    gl->grVertexLayout(GR_PARAM_XY, 0, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_Q, 12, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_RGB, 20, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_A, 32, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_ST0, 40, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_ST1, 48, GR_PARAM_ENABLE);
    // Scaling "other" by "local" multiplies the texture colour by the interpolated vertex colour,
    // the counterpart of a modulate stage.
    gl->grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                       GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
    gl->grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                       GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
    return gl;
}

void DrawFrame(benchmark::State& st, int32_t filter) {
    const GlideApi* gl = OpenScreen();
    if (gl == nullptr) {
        st.SkipWithError("glide3x.so could not open a screen");
        return;
    }
    gl->grTexFilterMode(GR_TMU0, filter, filter);
    std::vector<Record> records;
    for (const RasterVertex& v : FrameTriangles()) {
        // Zeroing the record also gives s1 and t1 a defined value, since the layout enables them
        // although only unit 0 has a texture.
        Record r = {};
        r.x = v.x;
        r.y = v.y;
        r.q = v.rhw;
        // Glide takes colours as floats from 0 to 255, so the packed bytes are split without
        // scaling: 0xFF808080 becomes 128, 128, 128 with alpha 255.
        r.r = static_cast<float>((v.diffuse >> 16) & 0xFF);
        r.g = static_cast<float>((v.diffuse >> 8) & 0xFF);
        r.b = static_cast<float>(v.diffuse & 0xFF);
        r.a = static_cast<float>(v.diffuse >> 24);
        r.one = 1.0f;
        // 1.0 of the frame's coordinates is the texture's side: 256 in s and t, times q.
        r.s0 = v.u * 256.0f * v.rhw;
        r.t0 = v.v * 256.0f * v.rhw;
        records.push_back(r);
    }
    const size_t count = records.size();
    for (auto _ : st) {
        // 0xFFFF is the farthest depth, so the first triangle at a pixel passes the LEQUAL test.
        gl->grBufferClear(0xFF203040, 0, 0xFFFF);
        for (size_t i = 0; i + 2 < count; i += 3) {
            gl->grDrawTriangle(&records[i], &records[i + 1], &records[i + 2]);
        }
        // The swap is inside the timed loop and so is part of each frame's cost.
        gl->grBufferSwap(1);
    }
    // Closes the screen before the next benchmark opens its own through OpenScreen; gl is not used
    // after this.
    gl->grGlideShutdown();
    // The fixed seed makes this list equal to the one drawn, and it is built outside the timed
    // loop.
    const double pixels = FrameCoveredPixels(FrameTriangles());
    st.counters["triangles"] = static_cast<double>(count / 3);
    st.counters["pixels/frame"] = pixels;
    st.counters["Mpixels/s"] = benchmark::Counter(
        pixels * static_cast<double>(st.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_GlideFramePointSampled(benchmark::State& st) {
    DrawFrame(st, GR_TEXTUREFILTER_POINT_SAMPLED);
}
void BM_GlideFrameBilinear(benchmark::State& st) {
    DrawFrame(st, GR_TEXTUREFILTER_BILINEAR);
}

} // namespace

BENCHMARK(BM_GlideFramePointSampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlideFrameBilinear)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
