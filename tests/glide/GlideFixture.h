// The stand-in loaded from the build folder, and a board with an open 512 x 384 screen in the
// states the Voodoo drivers set: w-buffer, the drivers' vertex layout, texture x vertex alpha.
#pragma once

#include "platform/glide/Glide.h"
#include "platform/raster/RasterPixel.h"
#include "tests/support/Pixels565.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The entry points of glide3x.so; the library stays loaded for the rest of the test run.
const GlideApi* LoadGlide();

// A vertex record in the drivers' layout (64 bytes): x, y, q, colour 0..255, s and t x q.
struct GlideTestVertex {
    float x, y, unused0, q, unused1;
    float r, g, b, a;
    float one;
    float s0, t0, s1, t1;
    float outcode, pad;
};
static_assert(sizeof(GlideTestVertex) == 64, "the drivers' vertex record");

// A vertex at (x, y) with q, colour ARGB and texture coordinates s, t (s / q = 256 spans the
// longer side); s and t are multiplied by q here.
GlideTestVertex Gv(float x, float y, uint32_t argb, float s = 0, float t = 0, float q = 1.0f);

class GlideScreen : public ::testing::Test {
  protected:
    static constexpr int W = 512;
    static constexpr int H = 384;

    void SetUp() override;
    void TearDown() override;

    // The drivers' defaults for plain and textured drawing.
    void PlainFill();
    void TexturedFill(int32_t colorFunction, int32_t colorFactor);
    // A texture of width x height texels (16-bit formats, or ALPHA_8 with one texel a value)
    // downloaded at address and made the source; lod and aspect follow from the sides.
    void Texture(int width, int height, int32_t format, const std::vector<uint16_t>& texels,
                 uint32_t address = 0);
    static GrTexInfo InfoOf(int width, int height, int32_t format, void* data);
    // Two triangles over x0..x1, y0..y1 with s / q from 0 to sMax and t / q from 0 to tMax.
    void Quad(float x0, float y0, float x1, float y1, uint32_t argb, float sMax = 256,
              float tMax = 256, float q = 1.0f);

    // Pixels of the buffer drawn into (back) or shown (front), read through a frame-buffer lock.
    uint16_t Pixel(int x, int y, int32_t buffer = GR_BUFFER_BACKBUFFER);
    int CountPixels(uint16_t value, int32_t buffer = GR_BUFFER_BACKBUFFER);

    const GlideApi* gl = nullptr;
    GrContext context = 0;
    std::vector<uint8_t> texelBytes;
};
