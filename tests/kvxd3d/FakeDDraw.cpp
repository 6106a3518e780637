// The recording stand-in's objects.
#include "FakeDDraw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Non-owning list: the FakeSurface constructor adds each surface and the destructor removes it.
// ApiLoseSurfaces walks it to find surfaces that the driver still holds.
std::vector<FakeSurface*> liveSurfaces;

// Reference counting shared by the fake interfaces other than surfaces and device contexts. The
// count starts at 1, so whoever creates an object owns one reference. Construction and destruction
// move FakeDDraw's liveObjects, which the fixture expects to be back at 0 after each test.
template <typename Interface> class Counted : public Interface {
  public:
    Counted() { ++FakeDDraw::Get().liveObjects; }
    ~Counted() override { --FakeDDraw::Get().liveObjects; }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override {
        // The new count is copied to a local first, because refs is gone once the object has
        // deleted itself.
        const uint32_t left = --refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  protected:
    uint32_t refs = 1;
};

// Null, which stands for the full surface, becomes "whole"; otherwise the edges are written as in
// "0,0,640,480". Four ints of at most 11 characters and three commas make 47, which fits the
// buffer.
std::string RectText(const DDRect* r) {
    if (r == nullptr) {
        return "whole";
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%d,%d,%d,%d", r->left, r->top, r->right, r->bottom);
    return text;
}

int BytesOf(const DDPixelFormat& f) {
    // Rounds up to whole bytes: 15 bits give (15 + 7) / 8 = 2, and 24 bits give 3.
    return static_cast<int>((f.bitCount + 7) / 8);
}

class FakeTexture : public Counted<D3DTexture> {
  public:
    // Holding a reference keeps the surface alive while its texture interface exists, so the label
    // that SetTexture and DrawPrimitive read through it stays valid.
    explicit FakeTexture(FakeSurface* s) : surface(s) { surface->AddRef(); }
    ~FakeTexture() override { surface->Release(); }
    FakeSurface* surface;
};

class FakeClipper : public Counted<DDrawClipper> {
  public:
    DDResult SetHWnd(uint32_t, DDWindow window) override {
        // The handle's value is left out of the log, since it says nothing a test could compare;
        // just null or not null is kept.
        return FakeDDraw::Get().Call("SetHWnd", window != nullptr ? "window" : "null");
    }
};

class FakeViewport : public Counted<D3DViewport> {
  public:
    DDResult SetViewport2(const D3DViewportDesc* d) override {
        char text[160];
        // %g drops trailing zeros, so a depth range of 0.0 to 1.0 is logged as "z 0..1". Expected
        // strings in tests have to be written that way.
        std::snprintf(text, sizeof(text), "%d,%d,%d,%d clip %g,%g,%g,%g z %g..%g", d->x, d->y,
                      d->width, d->height, d->clipX, d->clipY, d->clipWidth, d->clipHeight, d->minZ,
                      d->maxZ);
        return FakeDDraw::Get().Call("SetViewport2", text);
    }
    DDResult Clear2(uint32_t count, const DDRect* rects, uint32_t flags, uint32_t color, float z,
                    uint32_t) override {
        char text[128];
        // The log shows the first rectangle alone, next to the count; with count 2 the second one
        // isn't visible. The colour has at least six hex digits, and a value with bits above the
        // low 24 prints more.
        std::snprintf(text, sizeof(text), "%u %s flags %u colour %06X z %g", count,
                      RectText(rects).c_str(), flags, color, z);
        return FakeDDraw::Get().Call("Clear2", text);
    }
};

// Not reference counted and not part of liveObjects: FakeSurface::GetDC allocates it and
// FakeSurface::ReleaseDC deletes it.
class FakeDC : public DDrawDC {
  public:
    uint32_t SetBkColor(uint32_t bgr) override {
        // Swapping with the parameter stores the new colour and leaves the previous one to return,
        // as the GDI function of this name does. SetTextColor works the same way.
        std::swap(bk, bgr);
        return bgr;
    }
    uint32_t SetTextColor(uint32_t bgr) override {
        std::swap(fg, bgr);
        return bgr;
    }
    bool TextOut(int x, int y, const char* text, int length) override {
        char line[400];
        // The precision argument limits the copy to length characters, so the text needs no
        // terminator. Lines longer than the buffer are cut. The result goes to texts, not to the
        // call log.
        std::snprintf(line, sizeof(line), "%d,%d %06X on %06X: %.*s", x, y, fg, bk, length, text);
        FakeDDraw::Get().texts.push_back(line);
        return true;
    }
    // White background and black text, the defaults of a fresh GDI device context.
    uint32_t bk = 0xFFFFFF;
    uint32_t fg = 0;
};

// Keeps its render and stage states in the shared FakeDDraw rather than in itself, so tests can
// read them directly. Just the bound textures and the render target belong to the device, and it
// holds a reference on each.
class FakeDevice : public Counted<D3DDevice> {
  public:
    explicit FakeDevice(FakeSurface* t) : target(t) {
        target->AddRef();
        FakeDDraw& fake = FakeDDraw::Get();
        // A new device starts with no recorded states, so values set on an earlier device can't be
        // mistaken for ones set on this one.
        fake.renderStates.clear();
        fake.stageStates[0].clear();
        fake.stageStates[1].clear();
        ++fake.devicesMade;
    }
    ~FakeDevice() override {
        // Textures still bound at destruction give back the reference SetTexture took; without
        // this their surfaces would stay in the live count.
        for (FakeTexture*& t : bound) {
            if (t != nullptr) {
                t->Release();
            }
        }
        target->Release();
    }
    uint32_t Release() override {
        // Lets a test pretend that references remain: the object really is deleted at 0, but the
        // caller sees deviceLeftOver. With a value of 2, the final Release returns 2 instead of 0.
        const uint32_t leftOver = FakeDDraw::Get().deviceLeftOver;
        const uint32_t left = Counted<D3DDevice>::Release();
        return left == 0 ? leftOver : left;
    }
    DDResult BeginScene() override { return FakeDDraw::Get().Call("BeginScene"); }
    DDResult EndScene() override { return FakeDDraw::Get().Call("EndScene"); }
    DDResult AddViewport(D3DViewport*) override { return FakeDDraw::Get().Call("AddViewport"); }
    DDResult SetCurrentViewport(D3DViewport*) override {
        return FakeDDraw::Get().Call("SetCurrentViewport");
    }
    DDResult SetRenderState(D3DRenderStateType state, uint32_t value) override {
        // Stored before the call is logged, so the value is recorded even when Call hands back a
        // queued failure.
        FakeDDraw::Get().renderStates[state] = value;
        return FakeDDraw::Get().Call("SetRenderState",
                                     std::to_string(state) + "," + std::to_string(value));
    }
    DDResult GetRenderState(D3DRenderStateType state, uint32_t* value) override {
        *value = FakeDDraw::Get().renderStates[state];
        return DD_OK;
    }
    DDResult SetTextureStageState(uint32_t stage, D3DTextureStageStateType state,
                                  uint32_t value) override {
        // Two stages are kept, and the mask folds higher numbers onto them: stage 2 lands in slot
        // 0 and stage 3 in slot 1. The log line keeps the number as passed.
        FakeDDraw::Get().stageStates[stage & 1][state] = value;
        return FakeDDraw::Get().Call("SetTextureStageState", std::to_string(stage) + "," +
                                                                 std::to_string(state) + "," +
                                                                 std::to_string(value));
    }
    DDResult GetTextureStageState(uint32_t stage, D3DTextureStageStateType state,
                                  uint32_t* value) override {
        *value = FakeDDraw::Get().stageStates[stage & 1][state];
        return DD_OK;
    }
    DDResult SetTexture(uint32_t stage, D3DTexture* texture) override {
        auto* t = static_cast<FakeTexture*>(texture);
        // The new texture gains its reference before the old one loses its own. In the other
        // order, binding the texture that is already bound could delete it in between.
        if (t != nullptr) {
            t->AddRef();
        }
        if (bound[stage & 1] != nullptr) {
            bound[stage & 1]->Release();
        }
        bound[stage & 1] = t;
        return FakeDDraw::Get().Call("SetTexture", std::to_string(stage) + "," +
                                                       (t != nullptr ? t->surface->label : "null"));
    }
    DDResult EnumTextureFormats(DDEnumPixelFormatCallback callback, void* context) override {
        // A queued failure ends the call before the callback has run once. A callback that cancels
        // merely stops the loop, and the result is still DD_OK.
        const DDResult r = FakeDDraw::Get().Call("EnumTextureFormats");
        if (r != DD_OK) {
            return r;
        }
        for (const DDPixelFormat& f : FakeDDraw::Get().textureFormats) {
            if (callback(&f, context) == DDENUMRET_CANCEL) {
                break;
            }
        }
        return DD_OK;
    }
    DDResult DrawPrimitive(D3DPrimitiveType type, uint32_t format, const void* vertices,
                           uint32_t count, uint32_t flags) override {
        FakeDDraw& fake = FakeDDraw::Get();
        FakeDraw draw;
        draw.type = type;
        // The format argument is logged but not checked, so the data must really be D3DTLVertex2
        // records. They are copied, because the caller's array need not outlive the call.
        const auto* v = static_cast<const D3DTLVertex2*>(vertices);
        draw.vertices.assign(v, v + count);
        // Stage 0 alone decides the recorded texture; an empty string means nothing was bound
        // there.
        draw.texture = bound[0] != nullptr ? bound[0]->surface->label : std::string();
        // A copy of all states at the moment of the draw, so later SetRenderState calls don't
        // alter what a test sees for this primitive. The draw is recorded even if Call then
        // returns a failure.
        draw.states = fake.renderStates;
        draw.colorOp = fake.stageStates[0][D3DTSS_COLOROP];
        fake.draws.push_back(draw);
        return fake.Call("DrawPrimitive", std::to_string(type) + "," + std::to_string(format) +
                                              "," + std::to_string(count) + "," +
                                              std::to_string(flags));
    }

  private:
    FakeSurface* target;
    FakeTexture* bound[2] = {nullptr, nullptr};
};

class FakeD3D : public Counted<D3DObject> {
  public:
    explicit FakeD3D(int a) : adapter(a) {}
    DDResult EnumDevices(D3DEnumDevicesCallback callback, void* context) override {
        const FakeAdapter& a = FakeDDraw::Get().adapters[adapter];
        D3DDeviceDesc hardware = {
            sizeof(D3DDeviceDesc), 0, a.hardwareTextureCaps, 0, 0x400, 0, 1, 1, 256, 256};
        D3DDeviceDesc none = {};
        DDGuid guid = {};
        // The HAL device is offered first, and only if the adapter has one. The RGB device follows
        // unless the callback cancelled, so an adapter without hardware still yields one device.
        if (a.hardwareDevice) {
            guid.bytes[0] = D3DDEVTYPE_HAL;
            if (callback(&guid, D3DDEVTYPE_HAL, "Fake HAL", "HAL", &hardware, &none, context) ==
                DDENUMRET_CANCEL) {
                return DD_OK;
            }
        }
        guid.bytes[0] = D3DDEVTYPE_RGB;
        // Same contents as the hardware description but passed in the second description slot,
        // with the empty one in the first. The HAL call above has them the other way round.
        D3DDeviceDesc software = hardware;
        callback(&guid, D3DDEVTYPE_RGB, "Fake RGB", "RGB", &none, &software, context);
        return DD_OK;
    }
    DDResult EnumZBufferFormats(D3DDeviceType type, DDEnumPixelFormatCallback callback,
                                void* context) override {
        const DDResult r = FakeDDraw::Get().Call("EnumZBufferFormats", std::to_string(type));
        if (r != DD_OK) {
            return r;
        }
        for (const DDPixelFormat& f : FakeDDraw::Get().depthFormats) {
            if (callback(&f, context) == DDENUMRET_CANCEL) {
                break;
            }
        }
        return DD_OK;
    }
    DDResult CreateDevice(D3DDeviceType type, DDrawSurface* target, D3DDevice** out) override {
        const DDResult r = FakeDDraw::Get().Call(
            "CreateDevice", std::to_string(type) + "," + static_cast<FakeSurface*>(target)->label);
        // The out pointer is written on success alone, as in the other create methods here; after
        // a failure the caller's variable keeps its old value.
        if (r == DD_OK) {
            *out = new FakeDevice(static_cast<FakeSurface*>(target));
        }
        return r;
    }
    DDResult CreateViewport(D3DViewport** out) override {
        const DDResult r = FakeDDraw::Get().Call("CreateViewport");
        if (r == DD_OK) {
            *out = new FakeViewport();
        }
        return r;
    }
    DDResult EvictManagedTextures() override {
        return FakeDDraw::Get().Call("EvictManagedTextures");
    }

  private:
    int adapter;
};

class FakeObject4 : public Counted<DDrawObject4> {
  public:
    explicit FakeObject4(int a) : adapter(a) {}
    // Looks the adapter up by index each time instead of keeping a copy, so a test may change its
    // caps or description after the object has been made.
    const FakeAdapter& Adapter() const { return FakeDDraw::Get().adapters[adapter]; }

    DDResult GetDeviceIdentifier(DDDeviceIdentifier* out, uint32_t) override {
        const DDResult r = FakeDDraw::Get().Call("GetDeviceIdentifier");
        if (r == DD_OK) {
            *out = {};
            std::snprintf(out->driver, sizeof(out->driver), "fake");
            std::snprintf(out->description, sizeof(out->description), "%s",
                          Adapter().description.c_str());
            std::memcpy(out->deviceIdentifier.bytes, Adapter().identifier, 16);
        }
        return r;
    }
    DDResult GetCaps(DDCaps* hardware, DDCaps* emulation) override {
        const DDResult r = FakeDDraw::Get().Call("GetCaps");
        if (r == DD_OK) {
            // Either pointer may be null. The emulation side reports no capabilities at all,
            // whatever the adapter is set to.
            if (hardware != nullptr) {
                *hardware = {sizeof(DDCaps), Adapter().caps, Adapter().caps2, 0, 0};
            }
            if (emulation != nullptr) {
                *emulation = {sizeof(DDCaps), 0, 0, 0, 0};
            }
        }
        return r;
    }
    DDResult EnumDisplayModes(uint32_t, const DDSurfaceDesc*, void* context,
                              DDEnumModesCallback callback) override {
        const DDResult r = FakeDDraw::Get().Call("EnumDisplayModes");
        if (r != DD_OK) {
            return r;
        }
        // The mode filter and flags are ignored: the callback gets the whole modes list, in order,
        // until it cancels.
        for (const DDSurfaceDesc& m : FakeDDraw::Get().modes) {
            if (callback(&m, context) == DDENUMRET_CANCEL) {
                break;
            }
        }
        return DD_OK;
    }
    DDResult GetDisplayMode(DDSurfaceDesc* out) override {
        const DDResult r = FakeDDraw::Get().Call("GetDisplayMode");
        if (r == DD_OK) {
            FakeDDraw& fake = FakeDDraw::Get();
            *out = {};
            out->size = sizeof(*out);
            out->flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
            // Reports the configured desktop, not the mode last passed to SetDisplayMode.
            out->width = fake.desktopWidth;
            out->height = fake.desktopHeight;
            out->pixelFormat = fake.desktopFormat;
        }
        return r;
    }
    DDResult SetCooperativeLevel(DDWindow, uint32_t flags) override {
        return FakeDDraw::Get().Call("SetCooperativeLevel", std::to_string(flags));
    }
    DDResult SetDisplayMode(int32_t width, int32_t height, int32_t bits, int32_t refresh,
                            uint32_t) override {
        FakeDDraw& fake = FakeDDraw::Get();
        DDResult r =
            fake.Call("SetDisplayMode", std::to_string(width) + "x" + std::to_string(height) + "x" +
                                            std::to_string(bits) + "@" + std::to_string(refresh));
        // Refusing a rate models a monitor that lacks it. If 75 is listed, a request for
        // 640x480x16@75 is logged and then fails with DDERR_INVALIDMODE, while the same mode at
        // another rate succeeds. A failure queued for the call takes precedence.
        const auto& refused = fake.refusedRefreshRates;
        if (r == DD_OK && std::find(refused.begin(), refused.end(), refresh) != refused.end()) {
            r = DDERR_INVALIDMODE;
        }
        if (r == DD_OK) {
            // Remembered for ScreenFormat, which picks the format of flip chains and back buffers
            // made later. A failed call leaves the earlier depth in force.
            modeBits = bits;
        }
        return r;
    }
    DDResult RestoreDisplayMode() override {
        modeBits = 0;
        return FakeDDraw::Get().Call("RestoreDisplayMode");
    }
    DDResult CreateSurface(const DDSurfaceDesc* desc, DDrawSurface** out) override;
    DDResult CreateClipper(uint32_t, DDrawClipper** out) override {
        const DDResult r = FakeDDraw::Get().Call("CreateClipper");
        if (r == DD_OK) {
            *out = new FakeClipper();
        }
        return r;
    }
    DDResult GetDirect3D(D3DObject** out) override {
        const DDResult r = FakeDDraw::Get().Call("GetDirect3D");
        if (r == DD_OK) {
            *out = new FakeD3D(adapter);
        }
        return r;
    }

  private:
    // A 32-bit mode gives 8-8-8 colour in 32 bits. Other depths, and 0 for no mode set, use the
    // desktop's format.
    DDPixelFormat ScreenFormat() const {
        return modeBits == 32 ? FakeRgbFormat(32, 0xFF0000, 0xFF00, 0xFF)
                              : FakeDDraw::Get().desktopFormat;
    }
    int adapter;
    int modeBits = 0;
};

FakeSurface* MakeSurface(const char* label, int width, int height, const DDPixelFormat& format,
                         uint32_t caps) {
    auto* s = new FakeSurface();
    s->label = label;
    s->desc.size = sizeof(DDSurfaceDesc);
    s->desc.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_CAPS;
    s->desc.width = width;
    s->desc.height = height;
    // Rows are packed without padding: 640 pixels of 16 bits give a pitch of 1280, and 480 rows
    // make 614400 bytes, all zeroed.
    s->desc.pitch = width * BytesOf(format);
    s->desc.pixelFormat = format;
    s->desc.caps.caps = caps;
    s->memory.assign(static_cast<size_t>(s->desc.pitch) * height, 0);
    return s;
}

DDResult FakeObject4::CreateSurface(const DDSurfaceDesc* desc, DDrawSurface** out) {
    FakeDDraw& fake = FakeDDraw::Get();
    const uint32_t caps = desc->caps.caps;
    char text[96];
    std::snprintf(text, sizeof(text), "caps %X %dx%d", caps, desc->width, desc->height);
    const DDResult r = fake.Call("CreateSurface", text);
    if (r != DD_OK) {
        return r;
    }
    FakeSurface* s = nullptr;
    // The order of these tests decides the kind when several bits are set: primary, then depth,
    // then texture, then caller's memory. Whatever remains is treated as an offscreen back buffer.
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        const bool chain = (caps & DDSCAPS_FLIP) != 0;
        // A primary with a flip chain is 640x480 in the current mode's format, whatever size the
        // description asks for. Without a chain it is the desktop itself, as a windowed screen
        // uses it.
        s = chain ? MakeSurface("primary", 640, 480, ScreenFormat(), caps)
                  : MakeSurface("primary", fake.desktopWidth, fake.desktopHeight,
                                fake.desktopFormat, caps);
        if (chain) {
            // The primary owns this reference to its back buffer and gives it up in
            // FakeSurface::Release when its own count reaches 0.
            s->attachedBack = MakeSurface("back", 640, 480, ScreenFormat(),
                                          DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE);
        }
    } else if (caps & DDSCAPS_ZBUFFER) {
        s = MakeSurface("depth", desc->width, desc->height, desc->pixelFormat, caps);
    } else if (caps & DDSCAPS_TEXTURE) {
        char name[64];
        std::snprintf(name, sizeof(name), "texture %dx%d", desc->width, desc->height);
        s = MakeSurface(name, desc->width, desc->height, desc->pixelFormat, caps);
        // Not a counted reference. The FakeSurface destructor clears it, so it is null rather than
        // dangling once that texture is gone.
        fake.lastTexture = s;
    } else if (desc->flags & DDSD_LPSURFACE) {
        s = MakeSurface("bitmap", desc->width, desc->height, desc->pixelFormat, caps);
        // Dropping the allocated memory makes Pixels() fall back to the caller's buffer, which
        // must stay valid as long as the surface is used. The caller's pitch replaces the packed
        // one, since its rows may be padded.
        s->memory.clear();
        s->desc.pitch = desc->pitch;
        s->desc.surface = desc->surface;
    } else {
        s = MakeSurface("back", desc->width, desc->height, ScreenFormat(), caps);
    }
    *out = s;
    return DD_OK;
}

class FakeObject : public Counted<DDrawObject> {
  public:
    explicit FakeObject(int a) : adapter(a) {}
    DDResult GetObject4(DDrawObject4** out) override {
        const DDResult r = FakeDDraw::Get().Call("GetObject4");
        if (r == DD_OK) {
            *out = new FakeObject4(adapter);
        }
        return r;
    }

  private:
    int adapter;
};

// The first byte holds the index plus one, so adapter 0 gets a GUID that isn't all zeros.
// ApiCreate subtracts the one again.
DDGuid GuidOf(size_t adapter) {
    DDGuid g = {};
    g.bytes[0] = static_cast<uint8_t>(adapter + 1);
    return g;
}

DDResult ApiCreate(const DDGuid* guid, DDrawObject** out) {
    FakeDDraw& fake = FakeDDraw::Get();
    const DDResult r = fake.Call("DirectDrawCreate", guid != nullptr ? "adapter" : "primary");
    // Null means the primary adapter, index 0. A GUID whose first byte is 0 wraps to 4294967295 in
    // the unsigned subtraction, so the range check below turns it down with DDERR_NOTFOUND.
    const size_t adapter = guid != nullptr ? guid->bytes[0] - 1u : 0u;
    if (r != DD_OK) {
        return r;
    }
    if (adapter >= fake.adapters.size()) {
        return DDERR_NOTFOUND;
    }
    *out = new FakeObject(static_cast<int>(adapter));
    return DD_OK;
}

DDResult ApiEnumerate(DDEnumCallback callback, void* context) {
    FakeDDraw& fake = FakeDDraw::Get();
    fake.Call("DirectDrawEnumerate");
    for (size_t i = 0; i < fake.adapters.size(); ++i) {
        // This GUID lives for one pass of the loop, so a callback that wants to keep it has to
        // copy its contents, not the pointer.
        const DDGuid g = GuidOf(i);
        if (callback(&g, fake.adapters[i].description.c_str(), "fake", context) ==
            DDENUMRET_CANCEL) {
            break;
        }
    }
    return DD_OK;
}

DDResult ApiEnumerateEx(DDEnumExCallback callback, void* context, uint32_t flags) {
    FakeDDraw& fake = FakeDDraw::Get();
    fake.Call("DirectDrawEnumerateEx", std::to_string(flags));
    for (size_t i = 0; i < fake.adapters.size(); ++i) {
        const DDGuid g = GuidOf(i);
        // Differs from ApiEnumerate by handing over the adapter's monitor, which the callback's
        // user can then pass to ApiMonitorInfo.
        if (callback(&g, fake.adapters[i].description.c_str(), "fake", context,
                     fake.adapters[i].monitor) == DDENUMRET_CANCEL) {
            break;
        }
    }
    return DD_OK;
}

DDResult ApiMonitorInfo(DDMonitor monitor, DDMonitorInfo* out) {
    // The first adapter with this monitor wins if several share one. An unknown monitor gives
    // DDERR_NOTFOUND and leaves the output alone.
    for (const FakeAdapter& a : FakeDDraw::Get().adapters) {
        if (a.monitor == monitor) {
            *out = {a.monitorRect, a.monitorRect, 0};
            return DD_OK;
        }
    }
    return DDERR_NOTFOUND;
}

void ApiLoseSurfaces() {
    for (FakeSurface* s : liveSurfaces) {
        // Selected by the labels CreateSurface gives out: textures and bitmaps keep their state. A
        // marked surface answers DDERR_SURFACELOST from IsLost until Restore succeeds on it.
        if (s->label == "primary" || s->label == "back" || s->label == "depth") {
            s->lost = true;
        }
    }
}

} // namespace

DDPixelFormat FakeRgbFormat(int bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return {sizeof(DDPixelFormat),
            DDPF_RGB | (alpha != 0 ? DDPF_ALPHAPIXELS : 0u),
            0,
            static_cast<uint32_t>(bits),
            red,
            green,
            blue,
            alpha};
}

DDPixelFormat FakeDepthFormat(int bits, uint32_t flags) {
    // The mask 0xFFFF sits in the slot FakeRgbFormat uses for red and stays the same for every bit
    // depth.
    return {sizeof(DDPixelFormat), flags, 0, static_cast<uint32_t>(bits), 0xFFFF, 0, 0, 0};
}

FakeDDraw& FakeDDraw::Get() {
    // One instance for the whole process, built on first use. Reset assigns over it rather than
    // replacing it, so references such as the fixture's stay valid.
    static FakeDDraw fake;
    return fake;
}

void FakeDDraw::Reset() {
    // The count has to survive the wipe. If two objects were still alive and it restarted at 0,
    // their later release would take it to -2.
    const int live = liveObjects;
    *this = FakeDDraw();
    liveObjects = live;
    adapters.push_back(FakeAdapter());
    for (int i = 0; i < 16; ++i) {
        adapters[0].identifier[i] = static_cast<uint8_t>(0x10 + i);
    }
    // Set before the mode list, because the 16-bit modes below copy it.
    desktopFormat = FakeRgbFormat(16, 0xF800, 0x07E0, 0x001F);
    // Yields eight modes at 60 Hz: 640x480 in 8, 16, 24 and 32 bits, then 800x600 in the same four
    // depths.
    for (int size = 0; size < 2; ++size) {
        for (int bits : {8, 16, 24, 32}) {
            DDSurfaceDesc m = {};
            m.size = sizeof(m);
            m.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
            m.width = size == 0 ? 640 : 800;
            m.height = size == 0 ? 480 : 600;
            m.refreshRate = 60;
            m.pixelFormat =
                bits == 16 ? desktopFormat : FakeRgbFormat(bits, 0xFF0000, 0xFF00, 0xFF);
            modes.push_back(m);
        }
    }
    depthFormats = {FakeDepthFormat(16, DDPF_ZBUFFER | DDPF_STENCILBUFFER), FakeDepthFormat(16)};
    // In the order EnumTextureFormats offers them: 1-5-5-5 with alpha, 5-5-5 without, and 5-6-5.
    textureFormats = {FakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000),
                      FakeRgbFormat(16, 0x7C00, 0x03E0, 0x001F),
                      FakeRgbFormat(16, 0xF800, 0x07E0, 0x001F)};
}

const DDrawApi* FakeDDraw::Api() {
    // Static so that the returned pointer stays valid, but refilled on each call from the current
    // flags. A flag that is off leaves a null entry, which mimics a system without that function.
    // Pointers from earlier calls see the new contents too.
    static DDrawApi api;
    api = {sizeof(DDrawApi),
           &ApiCreate,
           &ApiEnumerate,
           enumerateEx ? &ApiEnumerateEx : nullptr,
           monitorInfo ? &ApiMonitorInfo : nullptr,
           &ApiLoseSurfaces};
    return &api;
}

DDResult FakeDDraw::Call(const std::string& operation, const std::string& arguments) {
    // Logged before the failure lookup, so a call that is made to fail still shows up in calls.
    calls.push_back(operation + "(" + arguments + ")");
    auto it = failures.find(operation);
    if (it == failures.end() || it->second.empty()) {
        return DD_OK;
    }
    // Each operation has its own queue of results, used up from the front. Queuing DD_OK and then
    // an error lets the first call succeed and the second fail; once the queue is empty, calls
    // succeed again.
    const DDResult r = it->second.front();
    it->second.erase(it->second.begin());
    return r;
}

bool FakeDDraw::Called(const std::string& prefix) const {
    return CountCalls(prefix) > 0;
}

int FakeDDraw::CountCalls(const std::string& prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // A prefix match also catches longer names: "SetTexture" counts SetTextureStageState calls
        // as well, while "SetTexture(" counts just its own.
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

FakeSurface::FakeSurface() {
    ++FakeDDraw::Get().liveObjects;
    liveSurfaces.push_back(this);
}

FakeSurface::~FakeSurface() {
    --FakeDDraw::Get().liveObjects;
    // Relies on the constructor having added this surface: the search must find it, since erasing
    // the end position is undefined.
    liveSurfaces.erase(std::find(liveSurfaces.begin(), liveSurfaces.end(), this));
    if (FakeDDraw::Get().lastTexture == this) {
        FakeDDraw::Get().lastTexture = nullptr;
    }
}

uint8_t* FakeSurface::Pixels() {
    return memory.empty() ? static_cast<uint8_t*>(desc.surface) : memory.data();
}

uint32_t FakeSurface::AddRef() {
    return ++refs;
}

uint32_t FakeSurface::Release() {
    const uint32_t left = --refs;
    if (left == 0) {
        // Attached surfaces are released before the parent deletes itself. They live on if
        // somebody else still holds a reference, for example one obtained through
        // GetAttachedSurface.
        if (attachedBack != nullptr) {
            attachedBack->Release();
        }
        if (attachedDepth != nullptr) {
            attachedDepth->Release();
        }
        delete this;
    }
    return left;
}

DDResult FakeSurface::GetAttachedSurface(const DDSCaps* caps, DDrawSurface** out) {
    // A request without the back buffer bit is taken to mean the depth surface.
    FakeSurface* found = (caps->caps & DDSCAPS_BACKBUFFER) ? attachedBack : attachedDepth;
    const DDResult r = FakeDDraw::Get().Call("GetAttachedSurface");
    if (r != DD_OK) {
        return r;
    }
    if (found == nullptr) {
        return DDERR_NOTFOUND;
    }
    // The caller receives a reference of its own and has to release it, in addition to the one the
    // parent keeps.
    found->AddRef();
    *out = found;
    return DD_OK;
}

DDResult FakeSurface::AddAttachedSurface(DDrawSurface* attached) {
    const DDResult r = FakeDDraw::Get().Call("AddAttachedSurface", label);
    if (r == DD_OK) {
        attachedDepth = static_cast<FakeSurface*>(attached);
        // The parent's own reference, so the driver may release its pointer to the depth surface
        // without destroying it.
        attachedDepth->AddRef();
    }
    return r;
}

DDResult FakeSurface::SetClipper(DDrawClipper*) {
    return FakeDDraw::Get().Call("SetClipper", label);
}

DDResult FakeSurface::GetPixelFormat(DDPixelFormat* out) {
    *out = desc.pixelFormat;
    return DD_OK;
}

DDResult FakeSurface::GetSurfaceDesc(DDSurfaceDesc* out) {
    const DDResult r = FakeDDraw::Get().Call("GetSurfaceDesc", label);
    if (r == DD_OK) {
        *out = desc;
        // The description given out here carries no pixel address; a caller gets that from Lock.
        out->surface = nullptr;
    }
    return r;
}

DDResult FakeSurface::Flip(DDrawSurface*, uint32_t) {
    return FakeDDraw::Get().Call("Flip", label);
}

DDResult FakeSurface::Blt(const DDRect* destRect, DDrawSurface* source, const DDRect* sourceRect,
                          uint32_t flags) {
    auto* from = static_cast<FakeSurface*>(source);
    // No pixels are moved; tests check the recorded request. Null rectangles are stored as zeros
    // here, and the "whole" in the log line tells them from real ones. A fill without a source has
    // an empty source name.
    FakeDDraw::Get().blts.push_back({label, destRect != nullptr ? *destRect : DDRect{},
                                     from != nullptr ? from->label : std::string(),
                                     sourceRect != nullptr ? *sourceRect : DDRect{}, flags});
    return FakeDDraw::Get().Call("Blt", label + " " + RectText(destRect) + " from " +
                                            (from != nullptr ? from->label : "null") + " " +
                                            RectText(sourceRect) + " flags " +
                                            std::to_string(flags));
}

DDResult FakeSurface::IsLost() {
    return lost ? DDERR_SURFACELOST : DD_OK;
}

DDResult FakeSurface::Restore() {
    const DDResult r = FakeDDraw::Get().Call("Restore", label);
    if (r == DD_OK) {
        // A queued failure keeps the surface lost, so a test can check that the driver tries again
        // later.
        lost = false;
    }
    return r;
}

DDResult FakeSurface::GetDC(DDrawDC** out) {
    const DDResult r = FakeDDraw::Get().Call("GetDC", label);
    if (r == DD_OK) {
        *out = new FakeDC();
    }
    return r;
}

DDResult FakeSurface::ReleaseDC(DDrawDC* dc) {
    // Freed before the call is logged, so the pointer is dead even when ReleaseDC returns a queued
    // failure.
    delete static_cast<FakeDC*>(dc);
    return FakeDDraw::Get().Call("ReleaseDC", label);
}

DDResult FakeSurface::SetColorKey(uint32_t flags, const DDColorKey* key) {
    // One flag chooses between two independent keys. A null key switches that one off but leaves
    // its old value stored, so the has-flag must be checked before the value is used.
    const bool destination = (flags & DDCKEY_DESTBLT) != 0;
    (destination ? hasDestKey : hasSourceKey) = key != nullptr;
    if (key != nullptr) {
        (destination ? destKey : sourceKey) = *key;
    }
    return FakeDDraw::Get().Call("SetColorKey",
                                 label + " " + (destination ? "dest " : "src ") +
                                     (key != nullptr ? std::to_string(key->low) : "none"));
}

DDResult FakeSurface::Lock(const DDRect*, DDSurfaceDesc* out, uint32_t) {
    const DDResult r = FakeDDraw::Get().Call("Lock", label);
    if (r != DD_OK) {
        return r;
    }
    // Locks don't nest: a second Lock before Unlock returns DDERR_SURFACEBUSY. A queued failure
    // returns earlier and leaves the flag untouched.
    if (locked) {
        return DDERR_SURFACEBUSY;
    }
    locked = true;
    *out = desc;
    // The rectangle argument is ignored, so the address is that of the first pixel of the whole
    // surface.
    out->surface = Pixels();
    return DD_OK;
}

DDResult FakeSurface::Unlock(const DDRect*) {
    const DDResult r = FakeDDraw::Get().Call("Unlock", label);
    // Reports an Unlock without a matching Lock, which makes unbalanced pairs in the driver
    // visible.
    if (r == DD_OK && !locked) {
        return DDERR_NOTLOCKED;
    }
    locked = false;
    return r;
}

DDResult FakeSurface::GetTexture(D3DTexture** out) {
    const DDResult r = FakeDDraw::Get().Call("GetTexture", label);
    if (r == DD_OK) {
        *out = new FakeTexture(this);
    }
    return r;
}
