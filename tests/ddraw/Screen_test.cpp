// The adapter as the driver discovers it, the screen surfaces (windowed primary, flip chain),
// lost surfaces, text output, and frames shown in an SDL window.
#include "DdrawFixture.h"

#include "platform/window/Window.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Uses the DirectDraw objects the way a client does: it enumerates adapters, devices, formats and
// modes, creates surfaces, fills them through Lock, and moves them to the screen by Flip or Blt.
// DdrawAdapter holds the entry points and creates surfaces, and DdrawWindow adds an SDL window
// whose centre pixel shows what was presented. Enumeration callbacks report through a context
// pointer, in most tests to a Walk. Presenting follows a fixed order: cooperative level, display
// mode if full screen, primary surface, then the transfer. Results are read from locked memory,
// from the pixels of the scene fixture's target, or from the window.
constexpr uint16_t RED = 0xF800;
constexpr uint16_t BLUE = 0x001F;

// Fixture without a Direct3D device. The API creates a first object, and the version 4 interface
// used by the tests is obtained from that one. A failed ASSERT in SetUp keeps the test body from
// running with empty references.
class DdrawAdapter : public ::testing::Test {
  protected:
    void SetUp() override {
        api = LoadDdraw();
        ASSERT_NE(api, nullptr);
        ASSERT_EQ(api->Create(nullptr, dd1.Out()), DD_OK);
        ASSERT_EQ(dd1->GetObject4(dd.Out()), DD_OK);
    }

    // Creates a surface from the fields named in flags. DDSD_CAPS is added here, but width, height
    // and backBuffers count only if the caller passes their flags too. A function that returns a
    // value cannot use ASSERT, so a failure is recorded and the reference is returned all the
    // same.
    DdRef<DDrawSurface> Surface(uint32_t flags, uint32_t caps, int width = 0, int height = 0,
                                uint32_t backBuffers = 0) {
        DdRef<DDrawSurface> s;
        // Zeroed so that fields not set below hold no leftover stack contents.
        DDSurfaceDesc desc = {};
        desc.size = sizeof desc;
        desc.flags = DDSD_CAPS | flags;
        desc.width = width;
        desc.height = height;
        desc.backBufferCount = backBuffers;
        desc.caps.caps = caps;
        EXPECT_EQ(dd->CreateSurface(&desc, s.Out()), DD_OK);
        return s;
    }

    const DDrawApi* api = nullptr;
    DdRef<DDrawObject> dd1;
    DdRef<DDrawObject4> dd;
};

// Collects what the enumeration callbacks see. They are passed as plain function pointers and so
// cannot capture anything; they get a Walk through the untyped context argument.
struct Walk {
    int adapters = 0;
    bool nullGuid = false;
    bool monitor = false;
    std::vector<D3DDeviceType> devices;
    bool halTextures = false;
    std::vector<DDPixelFormat> formats;
    std::vector<DDSurfaceDesc> modes;
};

TEST_F(DdrawAdapter, OneHardwareAdapterThatRunsWindowedAndFullScreen) {
    Walk walk;
    ASSERT_EQ(api->EnumerateEx(
                  [](const DDGuid* guid, const char*, const char*, void* c, DDMonitor m) {
                      Walk& w = *static_cast<Walk*>(c);
                      ++w.adapters;
                      // Overwritten on each call, so the two flags describe the adapter reliably
                      // only because the count is then checked to be 1.
                      w.nullGuid = guid == nullptr;
                      w.monitor = m != nullptr;
                      // The callback type returns int32_t, and a lambda converts to it only if its
                      // own return type is the same, hence the explicit conversion.
                      return int32_t{DDENUMRET_OK};
                  },
                  &walk, DDENUM_ATTACHEDSECONDARYDEVICES),
              DD_OK);
    EXPECT_EQ(walk.adapters, 1);
    EXPECT_TRUE(walk.nullGuid);
    EXPECT_TRUE(walk.monitor);

    DDDeviceIdentifier id;
    ASSERT_EQ(dd->GetDeviceIdentifier(&id, 0), DD_OK);
    EXPECT_GT(std::strlen(id.description), 0u);
    DDGuid zero = {};
    // The identifier must not be all zero, so that it can tell this adapter from an unset one.
    EXPECT_NE(std::memcmp(&id.deviceIdentifier, &zero, sizeof zero), 0);
    DDCaps hw, emu;
    ASSERT_EQ(dd->GetCaps(&hw, &emu), DD_OK);
    EXPECT_NE(hw.caps & DDCAPS_3D, 0u);
    EXPECT_NE(hw.caps2 & DDCAPS2_CANRENDERWINDOWED, 0u);

    DdRef<D3DObject> d3d;
    ASSERT_EQ(dd->GetDirect3D(d3d.Out()), DD_OK);
    ASSERT_EQ(d3d->EnumDevices(
                  [](const DDGuid*, D3DDeviceType type, const char*, const char*,
                     const D3DDeviceDesc* hal, const D3DDeviceDesc*, void* c) {
                      Walk& w = *static_cast<Walk*>(c);
                      w.devices.push_back(type);
                      // The hardware description is read for the HAL device alone; for the other
                      // type the pointer is not touched.
                      if (type == D3DDEVTYPE_HAL) {
                          w.halTextures = hal->triTextureCaps != 0;
                      }
                      return int32_t{DDENUMRET_OK};
                  },
                  &walk),
              DD_OK);
    // Fatal on a mismatch, because the next lines index both entries. The order matters as well:
    // hardware first, then RGB.
    ASSERT_EQ(walk.devices.size(), 2u);
    EXPECT_EQ(walk.devices[0], D3DDEVTYPE_HAL);
    EXPECT_EQ(walk.devices[1], D3DDEVTYPE_RGB);
    EXPECT_TRUE(walk.halTextures);
}

TEST_F(DdrawAdapter, FormatsTheDriverChoosesFrom) {
    Walk walk;
    auto collect = [](const DDPixelFormat* f, void* c) {
        static_cast<Walk*>(c)->formats.push_back(*f);
        return int32_t{DDENUMRET_OK};
    };
    DdRef<D3DObject> d3d;
    ASSERT_EQ(dd->GetDirect3D(d3d.Out()), DD_OK);
    ASSERT_EQ(d3d->EnumZBufferFormats(D3DDEVTYPE_HAL, collect, &walk), DD_OK);
    ASSERT_FALSE(walk.formats.empty());
    // Compared for equality, so a depth format that carried further flags would fail.
    EXPECT_EQ(walk.formats[0].flags, uint32_t{DDPF_ZBUFFER});
    EXPECT_EQ(walk.formats[0].bitCount, 16u);

    // The desktop is 16 bits in 5-6-5; every mode offered is too.
    DDSurfaceDesc desktop;
    ASSERT_EQ(dd->GetDisplayMode(&desktop), DD_OK);
    EXPECT_EQ(desktop.pixelFormat.bitCount, 16u);
    EXPECT_EQ(desktop.pixelFormat.redMask, 0xF800u);
    ASSERT_EQ(dd->EnumDisplayModes(0, nullptr, &walk,
                                   [](const DDSurfaceDesc* m, void* c) {
                                       static_cast<Walk*>(c)->modes.push_back(*m);
                                       return int32_t{DDENUMRET_OK};
                                   }),
              DD_OK);
    bool has640 = false;
    for (const DDSurfaceDesc& m : walk.modes) {
        EXPECT_EQ(m.pixelFormat.bitCount, 16u);
        has640 = has640 || (m.width == 640 && m.height == 480);
    }
    EXPECT_TRUE(has640);
}

TEST_F(DdrawScene, TextureFormatsOfferBothSixteenBitLayoutsWithoutAlpha) {
    std::vector<DDPixelFormat> formats;
    ASSERT_EQ(device->EnumTextureFormats(
                  [](const DDPixelFormat* f, void* c) {
                      static_cast<std::vector<DDPixelFormat>*>(c)->push_back(*f);
                      return int32_t{DDENUMRET_OK};
                  },
                  &formats),
              DD_OK);
    int plainRed565 = 0, plainRed555 = 0;
    for (const DDPixelFormat& f : formats) {
        // A 16-bit format with one alpha bit has the same red mask, 0x7C00, as plain 5-5-5.
        // Without the alpha test it would be counted as a second match.
        const bool plain = (f.flags & DDPF_ALPHAPIXELS) == 0 && f.bitCount == 16;
        plainRed565 += plain && f.redMask == 0xF800 ? 1 : 0;
        plainRed555 += plain && f.redMask == 0x7C00 ? 1 : 0;
    }
    EXPECT_EQ(plainRed565, 1);
    EXPECT_EQ(plainRed555, 1);
    // Sides must be powers of two up to 256.
    DDSurfaceDesc desc = {};
    desc.size = sizeof desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    // 48 is not a power of two, while the height of 32 is valid, so the width alone causes the
    // refusal.
    desc.width = 48;
    desc.height = 32;
    desc.pixelFormat = Format565();
    desc.caps.caps = DDSCAPS_TEXTURE;
    DdRef<DDrawSurface> texture;
    EXPECT_EQ(dd->CreateSurface(&desc, texture.Out()), D3DERR_TEXTURE_BADSIZE);
    // 512 is a power of two but exceeds the limit of 256.
    desc.width = 512;
    EXPECT_EQ(dd->CreateSurface(&desc, texture.Out()), D3DERR_TEXTURE_BADSIZE);
}

TEST_F(DdrawAdapter, FullScreenFlipShowsTheBackBufferAndExchangesThem) {
    // Full screen is accepted without a window, so this test checks surface contents and nothing
    // shown.
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr,
                                      DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_NOWINDOWCHANGES),
              DD_OK);
    // A refresh rate of 75 is refused for the same size and depth that the next line accepts with
    // 0, which leaves the rate to the driver.
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 75, 0), DDERR_INVALIDMODE);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    // No size is given: a primary takes that of the display mode, and its back buffer follows, as
    // the 640 x 480 check below confirms.
    DdRef<DDrawSurface> front = Surface(
        DDSD_BACKBUFFERCOUNT,
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE, 0, 0, 1);
    ASSERT_NE(front.get(), nullptr);
    DDSCaps backCaps = {DDSCAPS_BACKBUFFER, 0};
    DdRef<DDrawSurface> back;
    ASSERT_EQ(front->GetAttachedSurface(&backCaps, back.Out()), DD_OK);
    DDSurfaceDesc d;
    ASSERT_EQ(back->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 480);

    // Rows are found through the pitch, which counts bytes and may be larger than the width times
    // two. ASSERT is allowed here because the lambda returns nothing, but it leaves only the
    // lambda.
    auto fill = [](DDrawSurface* s, uint16_t value) {
        DDSurfaceDesc l;
        ASSERT_EQ(s->Lock(nullptr, &l, DDLOCK_WAIT), DD_OK);
        for (int y = 0; y < l.height; ++y) {
            uint16_t* row =
                reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(l.surface) + y * l.pitch);
            std::fill(row, row + l.width, value);
        }
        ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    };
    // One pixel is enough, since fill gives the whole surface a single value.
    auto first = [](DDrawSurface* s) {
        DDSurfaceDesc l;
        EXPECT_EQ(s->Lock(nullptr, &l, DDLOCK_WAIT), DD_OK);
        const uint16_t v = *static_cast<uint16_t*>(l.surface);
        s->Unlock(nullptr);
        return v;
    };
    fill(front.get(), BLUE);
    fill(back.get(), RED);
    // The two surface objects keep their roles and exchange their contents: front, filled with
    // blue, now reads red, and back reads blue.
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(first(front.get()), RED);
    EXPECT_EQ(first(back.get()), BLUE);
    // A flip has to start from the front of the chain.
    EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
}

TEST_F(DdrawAdapter, LostDisplaySurfacesRefuseWorkUntilRestored) {
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DdRef<DDrawSurface> primary = Surface(0, DDSCAPS_PRIMARYSURFACE);
    DdRef<DDrawSurface> back =
        Surface(DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, 64, 64);
    // One call loses both surfaces, but each of them has to be restored separately.
    api->LoseSurfaces();
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    const DDRect to = {0, 0, 64, 64};
    EXPECT_EQ(primary->Blt(&to, back.get(), nullptr, DDBLT_WAIT), DDERR_SURFACELOST);
    DDSurfaceDesc d;
    EXPECT_EQ(primary->Lock(nullptr, &d, 0), DDERR_SURFACELOST);
    // Brings back the primary alone, so the next blit still fails, this time because of its
    // source.
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(primary->IsLost(), DD_OK);
    // The back buffer is display memory too.
    EXPECT_EQ(primary->Blt(&to, back.get(), nullptr, DDBLT_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(back->Restore(), DD_OK);
    EXPECT_EQ(primary->Blt(&to, back.get(), nullptr, DDBLT_WAIT), DD_OK);
}

TEST_F(DdrawScene, TextGoesOnTheSurfaceInTheContextsColours) {
    DDrawDC* dc = nullptr;
    ASSERT_EQ(target->GetDC(&dc), DD_OK);
    DDSurfaceDesc d;
    // While a device context is out, the surface cannot be locked; ReleaseDC has to come before
    // the pixels are read.
    EXPECT_EQ(target->Lock(nullptr, &d, 0), DDERR_SURFACEBUSY);
    // GDI colour references are 0x00BBGGRR: blue paper, yellow ink, as the driver asks.
    dc->SetBkColor(0xFF0000);
    // Red is the low byte here, so 0x00FFFF is full red plus full green. In 5-6-5 that is 0xF800 |
    // 0x07E0 = 0xFFE0.
    dc->SetTextColor(0x00FFFF);
    EXPECT_TRUE(dc->TextOut(2, 3, "A", 1));
    ASSERT_EQ(target->ReleaseDC(dc), DD_OK);
    const uint16_t yellow = 0xFFE0;
    // A cell of 8 x 16 at (2, 3); the glyph starts one column and one row in, each of its rows
    // twice as tall: its top row .XXX. covers rows 4 and 5, columns 3 to 7.
    EXPECT_EQ(Pixel(3, 3), BLUE); // the cell's top row
    EXPECT_EQ(Pixel(3, 4), BLUE);
    // Column 3 holds the glyph's blank first dot, so the ink of .XXX. runs from x = 4 to 6 and x =
    // 7 is paper again.
    EXPECT_EQ(Pixel(4, 4), yellow);
    EXPECT_EQ(Pixel(6, 5), yellow);
    EXPECT_EQ(Pixel(7, 5), BLUE);
    EXPECT_EQ(Pixel(3, 6), yellow); // second row X...X
    EXPECT_EQ(Pixel(9, 18), BLUE); // the cell's last pixel
    EXPECT_EQ(Pixel(10, 3), 0); // outside the cell
    EXPECT_EQ(Pixel(2, 19), 0);
    // All 128 pixels of the cell are either ink or paper, and neither colour appears anywhere else
    // on the target.
    EXPECT_EQ(CountPixels(yellow) + CountPixels(BLUE), 8 * 16);
}

TEST_F(DdrawScene, CharactersWithoutAGlyphShowABox) {
    DDrawDC* dc = nullptr;
    ASSERT_EQ(target->GetDC(&dc), DD_OK);
    dc->SetBkColor(0x000000);
    dc->SetTextColor(0xFFFFFF);
    // One byte above ASCII and one control character. Where char is signed the first is negative,
    // which makes it the awkward case for a table lookup.
    EXPECT_TRUE(dc->TextOut(0, 0, "\xE9\x01", 2));
    ASSERT_EQ(target->ReleaseDC(dc), DD_OK);
    for (int cell = 0; cell < 2; ++cell) {
        const int x = cell * 8;
        // The box takes the full glyph area, columns 1 to 5 and rows 1 to 14 of the cell, the
        // latter being 7 glyph rows drawn twice as tall.
        EXPECT_EQ(Pixel(x + 1, 1), 0xFFFF); // the box's corners
        EXPECT_EQ(Pixel(x + 5, 14), 0xFFFF);
        EXPECT_EQ(Pixel(x + 3, 6), 0); // its inside
    }
}

// A window to present in, on SDL's headless video.
class DdrawWindow : public DdrawAdapter {
  protected:
    // The DirectDraw objects come first; a test then hands the window to SetCooperativeLevel
    // itself.
    void SetUp() override {
        DdrawAdapter::SetUp();
        std::string error;
        window = OsWindow::Create("ddraw test", 0, 0, 0, 320, 240, error);
        ASSERT_NE(window, nullptr) << error;
    }
    // Members of a derived class are destroyed before those of its base, so by default the window
    // would go first. The explicit resets release the DirectDraw objects while the window still
    // exists.
    void TearDown() override {
        dd.Reset();
        dd1.Reset();
        window.reset();
    }
    // The colour in the middle of what the window shows.
    uint32_t Shown() { return ShownAtCentre(window->Native()); }

    std::unique_ptr<OsWindow> window;
};

TEST_F(DdrawWindow, WindowedBlitToThePrimaryIsShownInTheWindow) {
    ASSERT_EQ(dd->SetCooperativeLevel(window->Native(), DDSCL_NORMAL), DD_OK);
    DdRef<DDrawSurface> primary = Surface(0, DDSCAPS_PRIMARYSURFACE);
    DdRef<DDrawClipper> clipper;
    ASSERT_EQ(dd->CreateClipper(0, clipper.Out()), DD_OK);
    // The clipper links the primary, which stands for the whole desktop, to the window that is to
    // show the blit.
    ASSERT_EQ(clipper->SetHWnd(0, window->Native()), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper.get()), DD_OK);
    DdRef<DDrawSurface> back =
        Surface(DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, 320, 240);
    DDSurfaceDesc l;
    ASSERT_EQ(back->Lock(nullptr, &l, DDLOCK_WAIT), DD_OK);
    for (int y = 0; y < 240; ++y) {
        uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(l.surface) + y * l.pitch);
        std::fill(row, row + 320, RED);
    }
    ASSERT_EQ(back->Unlock(nullptr), DD_OK);
    int x = 0, y = 0;
    // Blits to the primary use desktop coordinates, so the target rectangle starts at the window's
    // position and not at 0, 0. Its right and bottom edges are exclusive: x + 320 for 320 pixels.
    SDL_GetWindowPosition(window->Native(), &x, &y);
    const DDRect at = {x, y, x + 320, y + 240};
    ASSERT_EQ(primary->Blt(&at, back.get(), nullptr, DDBLT_WAIT), DD_OK);
    // Five red bits that are all set expand to 0xFF.
    EXPECT_EQ(Shown(), 0xFF0000u);
}

TEST_F(DdrawWindow, FullScreenShowsTheLogicalSizeScaledToTheDesktopWindow) {
    ASSERT_EQ(dd->SetCooperativeLevel(window->Native(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 60, 0), DD_OK);
    // Returns the renderer that already belongs to the window and creates none, so a null here
    // means the display calls above did not set one up.
    SDL_Renderer* renderer = SDL_GetRenderer(window->Native());
    ASSERT_NE(renderer, nullptr);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    // The window was created as 320 x 240, so drawing in 640 x 480 units relies on SDL's scaling.
    EXPECT_EQ(lw, 640);
    EXPECT_EQ(lh, 480);
    DdRef<DDrawSurface> front = Surface(
        DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0, 0, 1);
    DDSCaps backCaps = {DDSCAPS_BACKBUFFER, 0};
    DdRef<DDrawSurface> back;
    ASSERT_EQ(front->GetAttachedSurface(&backCaps, back.Out()), DD_OK);
    DDSurfaceDesc l;
    ASSERT_EQ(back->Lock(nullptr, &l, DDLOCK_WAIT), DD_OK);
    for (int y = 0; y < 480; ++y) {
        uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(l.surface) + y * l.pitch);
        std::fill(row, row + 640, BLUE);
    }
    ASSERT_EQ(back->Unlock(nullptr), DD_OK);
    // The back buffer alone was filled, so the blue in the window must have arrived through this
    // flip.
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(Shown(), 0x0000FFu);
    EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    // SDL reports 0 when no logical size is set, so leaving the display mode has to remove the
    // scaling as well.
    EXPECT_EQ(lw, 0);
}

} // namespace
