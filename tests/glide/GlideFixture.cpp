// Loading the stand-in and the open screen the pixel tests draw on.
#include "GlideFixture.h"

#include "platform/os/Modules.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Loads the Glide library once per process, opens a 512 x 384 screen for each test and gives the
// tests their drawing and reading helpers. SetUp leaves the board in a known state, and the fill
// methods then choose where the colour comes from. Texture puts texels into texture memory and
// Quad draws through the current state. Pixel and CountPixels read the result back through a
// frame-buffer lock, so they see what the board stored.
const GlideApi* LoadGlide() {
    // The lambda runs on the first call only, and a null result is kept too. A failed load is
    // therefore reported once, and later callers stop at their own null check.
    static const GlideApi* api = [] {
        std::string error;
        OsModule module = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/glide3x.so", &error);
        if (module == nullptr) {
            ADD_FAILURE() << "glide3x.so: " << error;
            return static_cast<const GlideApi*>(nullptr);
        }
        auto entry = reinterpret_cast<GlideGetApiFunc>(OsGetProcAddress(module, GLIDE_ENTRY_POINT));
        return entry != nullptr ? entry() : nullptr;
    }();
    return api;
}

GlideTestVertex Gv(float x, float y, uint32_t argb, float s, float t, float q) {
    GlideTestVertex v = {};
    v.x = x;
    v.y = y;
    v.q = q;
    // Channels stay in 0..255 and are not scaled to 0..1: 0xFF00FF00 gives a = 255, r = 0, g =
    // 255, b = 0.
    v.a = static_cast<float>(argb >> 24);
    v.r = static_cast<float>((argb >> 16) & 0xFF);
    v.g = static_cast<float>((argb >> 8) & 0xFF);
    v.b = static_cast<float>(argb & 0xFF);
    v.one = 1.0f;
    // The board divides by q for each pixel, so the record holds the product: s = 256 with q = 0.5
    // is stored as 128.
    v.s0 = s * q;
    v.t0 = t * q;
    return v;
}

void GlideScreen::SetUp() {
    gl = LoadGlide();
    // A fatal failure here skips the test body but still runs TearDown, which is why TearDown
    // checks gl.
    ASSERT_NE(gl, nullptr);
    gl->UseBoard("Voodoo2");
    gl->grGlideInit();
    gl->grSstSelect(0);
    context = gl->grSstWinOpen(nullptr, GR_RESOLUTION_512x384, GR_REFRESH_ANY, GR_COLORFORMAT_ARGB,
                               GR_ORIGIN_UPPER_LEFT, 2, 1);
    ASSERT_NE(context, 0u);
    gl->grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
    // Every pixel passes the depth test, so a later quad covers an earlier one at the same place.
    gl->grDepthBufferFunction(GR_CMP_ALWAYS);
    gl->grColorMask(1, 0);
    gl->grDepthMask(1);
    gl->grReset(GR_VERTEX_PARAMETER);
    // The numbers are byte offsets into GlideTestVertex: q is the fourth float (12), r the sixth
    // (20), a the ninth (32), s0 the eleventh (40). Moving a field means changing its offset here.
    gl->grVertexLayout(GR_PARAM_XY, 0, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_Q, 12, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_RGB, 20, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_A, 32, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_ST0, 40, GR_PARAM_ENABLE);
    gl->grVertexLayout(GR_PARAM_ST1, 48, GR_PARAM_ENABLE);
    gl->grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                       GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
    PlainFill();
    // A black background lets CountPixels find just what a test drew.
    gl->grBufferClear(0, 0, 0xFFFF);
}

void GlideScreen::TearDown() {
    if (gl != nullptr) {
        gl->grGlideShutdown();
        gl->UseBoard(nullptr);
    }
}

// The output is the vertex colour alone; a texture that is set has no effect on it.
void GlideScreen::PlainFill() {
    gl->grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, GR_COMBINE_LOCAL_ITERATED,
                       GR_COMBINE_OTHER_CONSTANT, 0);
}

// The texture is the other input and the vertex colour the local one. SCALE_OTHER with factor ONE
// shows bare texels, with factor LOCAL texels times vertex colour.
void GlideScreen::TexturedFill(int32_t colorFunction, int32_t colorFactor) {
    gl->grColorCombine(colorFunction, colorFactor, GR_COMBINE_LOCAL_ITERATED,
                       GR_COMBINE_OTHER_TEXTURE, 0);
}

// Describes a single level, so both lod fields are equal. 256 x 64 gives lod 8 and aspect 2, 64 x
// 256 gives lod 8 and aspect -2. The result only points at data, which the caller must keep alive.
GrTexInfo GlideScreen::InfoOf(int width, int height, int32_t format, void* data) {
    int lod = 0, aspect = 0;
    while ((1 << lod) < std::max(width, height)) {
        ++lod;
    }
    for (int w = width; w > height; w /= 2) {
        ++aspect;
    }
    for (int h = height; h > width; h /= 2) {
        --aspect;
    }
    return GrTexInfo{lod, lod, aspect, format, data};
}

void GlideScreen::Texture(int width, int height, int32_t format,
                          const std::vector<uint16_t>& texels, uint32_t address) {
    const bool eight = format == GR_TEXFMT_ALPHA_8;
    // ALPHA_8 keeps the low byte of each value, so 16 values become 16 bytes instead of 32. Being
    // a member, the buffer outlives this call until the next Texture replaces it.
    texelBytes.assign(texels.size() * (eight ? 1 : 2), 0);
    for (size_t i = 0; i < texels.size(); ++i) {
        if (eight) {
            texelBytes[i] = static_cast<uint8_t>(texels[i]);
        } else {
            std::memcpy(&texelBytes[i * 2], &texels[i], 2);
        }
    }
    const GrTexInfo info = InfoOf(width, height, format, texelBytes.data());
    gl->grTexDownloadMipMap(GR_TMU0, address, GR_MIPMAPLEVELMASK_BOTH, &info);
    gl->grTexSource(GR_TMU0, address, GR_MIPMAPLEVELMASK_BOTH, &info);
}

void GlideScreen::Quad(float x0, float y0, float x1, float y1, uint32_t argb, float sMax,
                       float tMax, float q) {
    // Corners run clockwise from the top left, so the fan splits into 0-1-2 and 0-2-3.
    const GlideTestVertex v[4] = {Gv(x0, y0, argb, 0, 0, q), Gv(x1, y0, argb, sMax, 0, q),
                                  Gv(x1, y1, argb, sMax, tMax, q), Gv(x0, y1, argb, 0, tMax, q)};
    gl->grDrawVertexArrayContiguous(GR_TRIANGLE_FAN, 4, v, sizeof(GlideTestVertex));
}

namespace {

// Runs read(pixels, stride) over the buffer under a read lock.
template <typename Read> void ReadBuffer(const GlideApi* gl, int32_t buffer, Read read) {
    GrLfbInfo info = {};
    info.size = sizeof info;
    if (!gl->grLfbLock(GR_LFB_READ_ONLY, buffer, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, 0,
                       &info)) {
        // The failure is not fatal and read is skipped, so Pixel and CountPixels then return 0 in
        // a test already marked as failed.
        ADD_FAILURE() << "lock failed";
        return;
    }
    read(static_cast<const uint8_t*>(info.lfbPtr), info.strideInBytes);
    gl->grLfbUnlock(GR_LFB_READ_ONLY, buffer);
}

uint16_t At(const uint8_t* pixels, uint32_t stride, int x, int y) {
    uint16_t value;
    std::memcpy(&value, pixels + y * stride + x * 2, 2);
    return value;
}

} // namespace

uint16_t GlideScreen::Pixel(int x, int y, int32_t buffer) {
    uint16_t value = 0;
    ReadBuffer(gl, buffer,
               [&](const uint8_t* pixels, uint32_t stride) { value = At(pixels, stride, x, y); });
    return value;
}

int GlideScreen::CountPixels(uint16_t value, int32_t buffer) {
    int n = 0;
    // One lock covers the whole scan; calling Pixel would lock and unlock once for each of the
    // 196608 pixels.
    ReadBuffer(gl, buffer, [&](const uint8_t* pixels, uint32_t stride) {
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                n += At(pixels, stride, x, y) == value ? 1 : 0;
            }
        }
    });
    return n;
}
