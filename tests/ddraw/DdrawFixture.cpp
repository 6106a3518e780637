// Loading the stand-in and the windowless scene the pixel tests draw in.
#include "DdrawFixture.h"

#include "platform/os/Modules.h"

#include <cstdlib>
#include <string>

// Loads ddraw.so once, then builds a fresh chain for each test: the DirectDraw objects, a render
// target with its depth buffer, the Direct3D object, a device and a viewport. SetUp leaves a scene
// open, so a test can draw at once; TearDown closes it, and the DdRef members then release their
// interfaces. Drawing goes through the device, clearing through the viewport, and results are read
// by locking the target or the depth buffer. An assertion that fails inside a void helper ends
// that helper only, not the test calling it.
const DDrawApi* LoadDdraw() {
    // A failed load is kept as null and not tried again, so each later test stops at the check in
    // SetUp.
    static const DDrawApi* api = [] {
        std::string error;
        OsModule module = OsLoadLibrary(std::string(ZORVEL_BIN_DIR) + "/ddraw.so", &error);
        if (module == nullptr) {
            ADD_FAILURE() << "ddraw.so: " << error;
            // The cast gives both returns of the lambda the same type, which the deduced return
            // type requires.
            return static_cast<const DDrawApi*>(nullptr);
        }
        auto entry = reinterpret_cast<DDrawGetApiFunc>(OsGetProcAddress(module, DDRAW_ENTRY_POINT));
        return entry != nullptr ? entry() : nullptr;
    }();
    return api;
}

D3DTLVertex2 Tl(float x, float y, uint32_t diffuse, float z, float u, float v, uint32_t specular,
                float rhw) {
    // The vertex fields come in another order than the parameters: z and rhw precede the colours.
    // The last two fields are left at 0.
    return D3DTLVertex2{x, y, z, rhw, diffuse, specular, u, v, 0, 0};
}

DDPixelFormat Format565() {
    return DDPixelFormat{sizeof(DDPixelFormat), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
}

DDPixelFormat Format555() {
    // Five bits per channel fill only 15 of the 16 bits; the top bit belongs to no mask.
    return DDPixelFormat{sizeof(DDPixelFormat), DDPF_RGB, 0, 16, 0x7C00, 0x03E0, 0x001F, 0};
}

void DdrawScene::SetUp() {
    const DDrawApi* api = LoadDdraw();
    ASSERT_NE(api, nullptr);
    ASSERT_EQ(api->Create(nullptr, dd1.Out()), DD_OK);
    ASSERT_EQ(dd1->GetObject4(dd.Out()), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);

    DDSurfaceDesc desc = {};
    desc.size = sizeof desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = W;
    desc.height = H;
    desc.caps.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    ASSERT_EQ(dd->CreateSurface(&desc, target.Out()), DD_OK);
    // The description is reused, so the depth buffer takes over the target's width and height.
    // Only now does the pixel format count, as the target was created without this flag.
    desc.flags |= DDSD_PIXELFORMAT;
    desc.caps.caps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
    desc.pixelFormat = DDPixelFormat{sizeof(DDPixelFormat), DDPF_ZBUFFER, 0, 16, 0xFFFF, 0, 0, 0};
    ASSERT_EQ(dd->CreateSurface(&desc, zbuffer.Out()), DD_OK);
    // Attached before the device is created on the target, so that the device finds its depth
    // buffer there.
    ASSERT_EQ(target->AddAttachedSurface(zbuffer.get()), DD_OK);

    ASSERT_EQ(dd->GetDirect3D(d3d.Out()), DD_OK);
    ASSERT_EQ(d3d->CreateDevice(D3DDEVTYPE_HAL, target.get(), device.Out()), DD_OK);
    ASSERT_EQ(d3d->CreateViewport(viewport.Out()), DD_OK);
    ASSERT_EQ(device->AddViewport(viewport.get()), DD_OK);
    D3DViewportDesc vp = {sizeof vp, 0, 0, W, H, -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f};
    ASSERT_EQ(viewport->SetViewport2(&vp), DD_OK);
    ASSERT_EQ(device->SetCurrentViewport(viewport.get()), DD_OK);

    // The driver's defaults: no culling, depth test always, no writes until asked.
    Rs(D3DRS_CULLMODE, D3DCULL_NONE);
    Rs(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    Rs(D3DRS_ZWRITEENABLE, 0);
    Rs(D3DRS_LASTPIXEL, 0);
    // SELECTARG1 ignores the second arguments; they matter once a test selects an operation that
    // takes two.
    Tss(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Tss(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Tss(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Each test starts from opaque black and the farthest depth, 1.0.
    Clear(0xFF000000);
    ASSERT_EQ(device->BeginScene(), DD_OK);
}

void DdrawScene::TearDown() {
    // The device is null when SetUp stopped early. Otherwise the texture is unbound here, before
    // boundTexture is released with the other members.
    if (device.get() != nullptr) {
        device->SetTexture(0, nullptr);
        device->EndScene();
    }
}

DdRef<DDrawSurface> DdrawScene::MakeTexture(int width, int height, const DDPixelFormat& format,
                                            const std::vector<uint16_t>& texels) {
    DdRef<DDrawSurface> texture;
    DDSurfaceDesc desc = {};
    desc.size = sizeof desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.width = width;
    desc.height = height;
    desc.pixelFormat = format;
    desc.caps.caps = DDSCAPS_TEXTURE;
    desc.caps.caps2 = DDSCAPS2_TEXTUREMANAGE;
    EXPECT_EQ(dd->CreateSurface(&desc, texture.Out()), DD_OK);
    // The method returns a value, so it cannot use ASSERT; a failed creation is recorded above and
    // an empty reference goes back to the caller.
    if (texture.get() == nullptr) {
        return texture;
    }
    DDSurfaceDesc locked = {};
    EXPECT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT), DD_OK);
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may exceed width * 2, so each row's start is found with byte
        // arithmetic. texels must hold at least width * height values.
        uint16_t* row =
            reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.surface) + y * locked.pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = texels[y * width + x];
        }
    }
    EXPECT_EQ(texture->Unlock(nullptr), DD_OK);
    return texture;
}

void DdrawScene::Bind(DDrawSurface* texture) {
    if (texture == nullptr) {
        boundTexture.Reset();
        ASSERT_EQ(device->SetTexture(0, nullptr), DD_OK);
        return;
    }
    // boundTexture keeps the texture interface referenced after this method returns, while the
    // device uses it.
    ASSERT_EQ(texture->GetTexture(boundTexture.Out()), DD_OK);
    ASSERT_EQ(device->SetTexture(0, boundTexture.get()), DD_OK);
}

void DdrawScene::Clear(uint32_t argb, float z) {
    const DDRect all = {0, 0, W, H};
    ASSERT_EQ(viewport->Clear2(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, argb, z, 0), DD_OK);
}

void DdrawScene::Quad(float x0, float y0, float x1, float y1, uint32_t diffuse, float z,
                      uint32_t specular) {
    // The corners run around the rectangle from the top left, so the fan makes the triangles 0-1-2
    // and 0-2-3.
    const D3DTLVertex2 v[4] = {
        Tl(x0, y0, diffuse, z, 0, 0, specular), Tl(x1, y0, diffuse, z, 1, 0, specular),
        Tl(x1, y1, diffuse, z, 1, 1, specular), Tl(x0, y1, diffuse, z, 0, 1, specular)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX2, v, 4,
                                    D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT),
              DD_OK);
}

void DdrawScene::Rs(D3DRenderStateType state, uint32_t value) {
    ASSERT_EQ(device->SetRenderState(state, value), DD_OK);
}

void DdrawScene::Tss(D3DTextureStageStateType state, uint32_t value) {
    ASSERT_EQ(device->SetTextureStageState(0, state, value), DD_OK);
}

namespace {

uint16_t ReadPixel(DDrawSurface* surface, int x, int y) {
    DDSurfaceDesc d = {};
    // Locking a single pixel makes d.surface point at that pixel, so no pitch is needed: (5, 7)
    // locks {5, 7, 6, 8}.
    const DDRect one = {x, y, x + 1, y + 1};
    if (surface->Lock(&one, &d, DDLOCK_WAIT) != DD_OK) {
        ADD_FAILURE() << "lock failed";
        return 0;
    }
    const uint16_t value = *static_cast<const uint16_t*>(d.surface);
    // Without this the next Lock or Blt on the surface would be refused as busy.
    surface->Unlock(nullptr);
    return value;
}

} // namespace

uint16_t DdrawScene::Pixel(int x, int y) {
    return ReadPixel(target.get(), x, y);
}

uint16_t DdrawScene::Depth(int x, int y) {
    return ReadPixel(zbuffer.get(), x, y);
}

int DdrawScene::CountPixels(uint16_t value) {
    int n = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Each pixel takes its own lock, 1024 in all. A failed lock reads as 0 and would be
            // counted when value is 0, but it has already failed the test.
            n += Pixel(x, y) == value ? 1 : 0;
        }
    }
    return n;
}
