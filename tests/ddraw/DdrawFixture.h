// The stand-in loaded from the build folder, and a small windowless scene: a 5-6-5 render
// target with a depth buffer, a device and a viewport over all of it, in the states the
// Direct3D driver sets by default.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/raster/RasterPixel.h"
#include "tests/support/Pixels565.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The entry points of ddraw.so; the library stays loaded for the rest of the test run.
const DDrawApi* LoadDdraw();

// Releases an interface pointer when it goes out of scope.
template <typename T> struct DdRef {
    T* p = nullptr;
    DdRef() = default;
    DdRef(const DdRef&) = delete;
    DdRef& operator=(const DdRef&) = delete;
    DdRef(DdRef&& other) noexcept : p(other.p) { other.p = nullptr; }
    ~DdRef() { Reset(); }
    void Reset() {
        if (p != nullptr) {
            p->Release();
        }
        p = nullptr;
    }
    T** Out() {
        Reset();
        return &p;
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
};

D3DTLVertex2 Tl(float x, float y, uint32_t diffuse, float z = 0.5f, float u = 0, float v = 0,
                uint32_t specular = 0xFF000000, float rhw = 1.0f);

class DdrawScene : public ::testing::Test {
  protected:
    static constexpr int W = 32;
    static constexpr int H = 32;

    void SetUp() override;
    void TearDown() override;

    // A managed texture in the format (565 or 555 masks), rows of texels given packed.
    DdRef<DDrawSurface> MakeTexture(int width, int height, const DDPixelFormat& format,
                                    const std::vector<uint16_t>& texels);
    void Bind(DDrawSurface* texture);
    void Clear(uint32_t argb, float z = 1.0f);
    // Two triangles covering x0..x1, y0..y1 with texture coordinates 0..1.
    void Quad(float x0, float y0, float x1, float y1, uint32_t diffuse, float z = 0.5f,
              uint32_t specular = 0xFF000000);
    void Rs(D3DRenderStateType state, uint32_t value);
    void Tss(D3DTextureStageStateType state, uint32_t value);

    uint16_t Pixel(int x, int y);
    uint16_t Depth(int x, int y);
    int CountPixels(uint16_t value);

    DdRef<DDrawObject> dd1;
    DdRef<DDrawObject4> dd;
    DdRef<D3DObject> d3d;
    DdRef<DDrawSurface> target;
    DdRef<DDrawSurface> zbuffer;
    DdRef<D3DDevice> device;
    DdRef<D3DViewport> viewport;
    DdRef<D3DTexture> boundTexture;
};

DDPixelFormat Format565();
DDPixelFormat Format555();
