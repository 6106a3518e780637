// The benchmark frame (BenchFrame.h) drawn through ddraw.so as the Direct3D driver draws it: a
// 640 x 480 back buffer with a depth buffer, cleared, then one DrawPrimitive of three
// transformed vertices per triangle, depth-tested and textured. Pixels counted are the area
// the triangles cover inside the frame.
#include "BenchFrame.h"
#include "platform/ddraw/DDraw.h"
#include "platform/os/Modules.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Takes the pointer by reference so that the caller's copy is cleared too. Null is accepted, which
// lets the destructor run over members that were never created.
template <typename T> void Drop(T*& p) {
    if (p != nullptr) {
        p->Release();
    }
    p = nullptr;
}

// Owns the whole chain of interfaces for one benchmark run. Open stops at the first failure and
// leaves the later members null; the destructor then releases whatever was obtained, so callers
// need only test ready.
struct Device {
    DDrawObject* dd1 = nullptr;
    DDrawObject4* dd = nullptr;
    D3DObject* d3d = nullptr;
    DDrawSurface* back = nullptr;
    DDrawSurface* zbuffer = nullptr;
    DDrawSurface* texture = nullptr;
    D3DTexture* textureInterface = nullptr;
    D3DDevice* device = nullptr;
    D3DViewport* viewport = nullptr;
    bool ready = false;

    Device() { ready = Open(); }
    ~Device() {
        // The texture is unbound first so that the device no longer refers to it when its
        // interface and surface are released below. The device and viewport go before the surfaces
        // they draw to, and the root objects go last.
        if (device != nullptr) {
            device->SetTexture(0, nullptr);
        }
        Drop(viewport);
        Drop(device);
        Drop(textureInterface);
        Drop(texture);
        Drop(zbuffer);
        Drop(back);
        Drop(d3d);
        Drop(dd);
        Drop(dd1);
    }

    bool Open() {
        std::string error;
        OsModule module = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/ddraw.so", &error);
        auto entry =
            module != nullptr
                ? reinterpret_cast<DDrawGetApiFunc>(OsGetProcAddress(module, DDRAW_ENTRY_POINT))
                : nullptr;
        if (entry == nullptr) {
            std::fprintf(stderr, "ddraw.so: %s\n", error.c_str());
            return false;
        }
        // Each object is obtained from the one before: dd1 gives dd, and dd gives d3d. The ||
        // chain stops at the first failure, so no call is made through a pointer that was not
        // filled in.
        const DDrawApi* api = entry();
        if (api->Create(nullptr, &dd1) != DD_OK || dd1->GetObject4(&dd) != DD_OK ||
            dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK ||
            dd->GetDirect3D(&d3d) != DD_OK) {
            return false;
        }
        DDSurfaceDesc desc = {};
        desc.size = sizeof desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.width = FRAME_W;
        desc.height = FRAME_H;
        desc.caps.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        if (dd->CreateSurface(&desc, &back) != DD_OK) {
            return false;
        }
        // The descriptor is reused: width and height are still 640 x 480, so the depth buffer
        // matches the back buffer it is attached to. It is attached before CreateDevice, because
        // the device takes its depth buffer from the render target.
        desc.flags |= DDSD_PIXELFORMAT;
        desc.caps.caps = DDSCAPS_ZBUFFER;
        desc.pixelFormat =
            DDPixelFormat{sizeof(DDPixelFormat), DDPF_ZBUFFER, 0, 16, 0xFFFF, 0, 0, 0};
        if (dd->CreateSurface(&desc, &zbuffer) != DD_OK ||
            back->AddAttachedSurface(zbuffer) != DD_OK) {
            return false;
        }
        // DDSD_PIXELFORMAT is still set from the depth buffer, so this format is read too. The
        // masks describe 5-6-5 texels, the layout FrameTexel packs.
        desc.width = desc.height = FRAME_TEXTURE_SIDE;
        desc.caps = DDSCaps{DDSCAPS_TEXTURE, DDSCAPS2_TEXTUREMANAGE};
        desc.pixelFormat =
            DDPixelFormat{sizeof(DDPixelFormat), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        if (dd->CreateSurface(&desc, &texture) != DD_OK || !FillTexture() ||
            texture->GetTexture(&textureInterface) != DD_OK) {
            return false;
        }
        if (d3d->CreateDevice(D3DDEVTYPE_HAL, back, &device) != DD_OK ||
            d3d->CreateViewport(&viewport) != DD_OK || device->AddViewport(viewport) != DD_OK) {
            return false;
        }
        // After the size come the 640 x 480 rectangle, the clip volume (from -1, 1, two units wide
        // and high) and the depth range 0 to 1. The viewport has to belong to the device before it
        // can be made current.
        D3DViewportDesc vp = {sizeof vp, 0,    0,    FRAME_W, FRAME_H, -1.0f,
                              1.0f,      2.0f, 2.0f, 0.0f,    1.0f};
        return viewport->SetViewport2(&vp) == DD_OK &&
               device->SetCurrentViewport(viewport) == DD_OK &&
               device->SetTexture(0, textureInterface) == DD_OK;
    }

    bool FillTexture() {
        DDSurfaceDesc locked = {};
        if (texture->Lock(nullptr, &locked, DDLOCK_WAIT) != DD_OK) {
            return false;
        }
        for (int y = 0; y < FRAME_TEXTURE_SIDE; ++y) {
            // The pitch is in bytes and may exceed the 512 bytes that 256 texels take, so the row
            // is found by byte arithmetic before the cast to 16-bit texels.
            uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.surface) +
                                                        y * locked.pitch);
            for (int x = 0; x < FRAME_TEXTURE_SIDE; ++x) {
                row[x] = FrameTexel(x, y);
            }
        }
        return texture->Unlock(nullptr) == DD_OK;
    }
};

void DrawFrame(benchmark::State& st, uint32_t filter) {
    Device d;
    if (!d.ready) {
        st.SkipWithError("ddraw.so could not open a device");
        return;
    }
    std::vector<D3DTLVertex2> vertices;
    for (const RasterVertex& r : FrameTriangles()) {
        vertices.push_back(
            D3DTLVertex2{r.x, r.y, r.z, r.rhw, r.diffuse, r.specular, r.u, r.v, 0, 0});
    }
    D3DDevice* dev = d.device;
    // With culling off the winding of a triangle does not matter, so none that FrameCoveredPixels
    // counts is dropped for facing away.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    dev->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    const DDRect all = {0, 0, FRAME_W, FRAME_H};
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    for (auto _ : st) {
        // Depth is cleared to 1.0, the farthest value. The frame's z is eye / 400 with eye between
        // about 26 and 254, so z runs from about 0.065 to 0.635 and the first triangle at a pixel
        // passes LESSEQUAL.
        d.viewport->Clear2(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        dev->BeginScene();
        for (uint32_t i = 0; i + 2 < count; i += 3) {
            // One call per triangle makes 3 x 1152 = 3456 calls a frame, so the time includes the
            // cost of each call as well as the filling of pixels.
            dev->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX2, &vertices[i], 3,
                               D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT);
        }
        dev->EndScene();
    }
    // FrameTriangles starts from a fixed seed, so this second call yields the same triangles that
    // were drawn. Overlapping layers are each counted in full, including pixels the depth test
    // rejects.
    const double pixels = FrameCoveredPixels(FrameTriangles());
    st.counters["triangles"] = count / 3;
    st.counters["pixels/frame"] = pixels;
    // kIsRate divides the total by the elapsed time, so the total must cover all iterations:
    // pixels per frame times frames, in millions.
    st.counters["Mpixels/s"] = benchmark::Counter(
        pixels * static_cast<double>(st.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_DdrawFramePointSampled(benchmark::State& st) {
    DrawFrame(st, D3DTFG_POINT);
}
void BM_DdrawFrameBilinear(benchmark::State& st) {
    DrawFrame(st, D3DTFG_LINEAR);
}

} // namespace

BENCHMARK(BM_DdrawFramePointSampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DdrawFrameBilinear)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
