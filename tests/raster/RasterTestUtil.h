// A small render target with depth for the rasterizer tests, and vertex helpers.
#pragma once

#include "platform/raster/RasterBlit.h"
#include "platform/raster/RasterPixel.h"
#include "platform/raster/RasterSurface.h"
#include "platform/raster/Rasterizer.h"

#include <gtest/gtest.h>

#include <cstdint>

inline RasterVertex Vtx(float x, float y, uint32_t diffuse = 0xFFFFFFFF, float z = 0.5f,
                        float u = 0, float v = 0, float rhw = 1.0f,
                        uint32_t specular = 0xFF000000) {
    return RasterVertex{x, y, z, rhw, diffuse, specular, u, v};
}

class RasterTarget : public ::testing::Test {
  protected:
    static constexpr int W = 32;
    static constexpr int H = 32;

    void SetUp() override {
        ASSERT_TRUE(color.Create(W, H, RASTER_FORMAT_RGB565));
        ASSERT_TRUE(depth.Create(W, H, RASTER_FORMAT_DEPTH16));
        ASSERT_TRUE(RasterFill(&depth, 0xFFFF, nullptr, 0));
        ASSERT_TRUE(raster.SetTarget(&color, &depth));
    }

    uint16_t Pixel(int x, int y) const {
        return reinterpret_cast<const uint16_t*>(color.Row(y))[x];
    }
    uint32_t Rgb(int x, int y) const { return RasterUnpack565(Pixel(x, y)) & 0xFFFFFF; }
    uint16_t Depth(int x, int y) const {
        return reinterpret_cast<const uint16_t*>(depth.Row(y))[x];
    }
    // Two triangles covering the axis-aligned rectangle, texture coordinates 0..su, 0..sv.
    void Quad(float x0, float y0, float x1, float y1, uint32_t diffuse, float z = 0.5f,
              float su = 1.0f, float sv = 1.0f) {
        const RasterVertex v[4] = {Vtx(x0, y0, diffuse, z, 0, 0), Vtx(x1, y0, diffuse, z, su, 0),
                                   Vtx(x1, y1, diffuse, z, su, sv), Vtx(x0, y1, diffuse, z, 0, sv)};
        raster.DrawFan(v, 4);
    }
    int CountNonBlack() const {
        int n = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                n += Pixel(x, y) != 0 ? 1 : 0;
            }
        }
        return n;
    }

    RasterSurface color;
    RasterSurface depth;
    Rasterizer raster;
};

// Expects each channel of two 0xRRGGBB colours to differ by at most tolerance.
inline void ExpectRgbNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_LE(std::abs(a - e), tolerance)
            << std::hex << "actual 0x" << actual << " expected 0x" << expected;
    }
}

// What a 5-6-5 target stores of an 8-bit colour, read back: top bits kept, replicated down.
inline uint32_t Q565(uint32_t rgb) {
    const uint32_t r = (rgb >> 19) & 0x1F, g = (rgb >> 10) & 0x3F, b = (rgb >> 3) & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
