// The DirectDraw and Direct3D objects of the stand-in's one adapter: identity and caps, display
// modes, cooperative levels, surface creation, device types and depth formats.
#include "platform/ddraw/DdDevice.h"
#include "platform/ddraw/DdObjects.h"
#include "platform/ddraw/DdSurface.h"

#include <cstdio>
#include <cstring>
#include <new>

const DDGuid DD_ADAPTER_IDENTIFIER = {{0x5a, 0x6f, 0x72, 0x76, 0x65, 0x6c, 0x44, 0x44, 0x72, 0x61,
                                       0x77, 0x01, 0x00, 0x00, 0x00, 0x01}};
// The two device identifiers are only reported by DdD3D::EnumDevices; CreateDevice chooses by
// device type and does not compare them.
const DDGuid DD_DEVICE_HAL = {{0x5a, 0x6f, 0x72, 0x76, 0x65, 0x6c, 0x44, 0x33, 0x44, 0x48, 0x41,
                               0x4c, 0x00, 0x00, 0x00, 0x01}};
const DDGuid DD_DEVICE_RGB = {{0x5a, 0x6f, 0x72, 0x76, 0x65, 0x6c, 0x44, 0x33, 0x44, 0x52, 0x47,
                               0x42, 0x00, 0x00, 0x00, 0x01}};
const char* const DD_ADAPTER_DESCRIPTION = "Zorvel Software Display";

namespace {

// The DirectDraw objects alive; the window is let go with the last one, before the host can
// destroy it.
int liveObjects = 0;

// Common end of the creating calls: a failed allocation becomes an error and leaves *out
// untouched. A counted object starts with one reference, and that one passes to the caller, so no
// AddRef is needed.
template <typename T> DDResult Hand(T* made, T** out) {
    if (made == nullptr) {
        return DDERR_OUTOFMEMORY;
    }
    *out = made;
    return DD_OK;
}

// Describes a mode in 5-6-5, so a pixel takes two bytes and a row of 640 has a pitch of 1280. The
// flags must name each field that is filled in, because readers of a description go by them.
DDSurfaceDesc ModeDesc(int width, int height) {
    DDSurfaceDesc d = {};
    d.size = sizeof d;
    d.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    d.width = width;
    d.height = height;
    d.pitch = width * 2;
    d.refreshRate = DD_REFRESH_RATE;
    d.pixelFormat = DdPixelFormatOf(RASTER_FORMAT_RGB565);
    return d;
}

// A filter passes a mode when every field its flags name is equal.
bool ModePasses(const DDSurfaceDesc& mode, const DDSurfaceDesc* filter) {
    // No filter means that every mode passes.
    if (filter == nullptr) {
        return true;
    }
    // Fields whose flag is clear are ignored whatever they hold. A filter with only DDSD_WIDTH and
    // width 800 passes 800 x 600 alone, and one with no flags passes all modes.
    const uint32_t f = filter->flags;
    return (!(f & DDSD_WIDTH) || filter->width == mode.width) &&
           (!(f & DDSD_HEIGHT) || filter->height == mode.height) &&
           (!(f & DDSD_REFRESHRATE) || filter->refreshRate == mode.refreshRate) &&
           (!(f & DDSD_PIXELFORMAT) ||
            (filter->pixelFormat.bitCount == mode.pixelFormat.bitCount &&
             filter->pixelFormat.redMask == mode.pixelFormat.redMask &&
             filter->pixelFormat.greenMask == mode.pixelFormat.greenMask &&
             filter->pixelFormat.blueMask == mode.pixelFormat.blueMask));
}

// The largest texture side given here is the same constant that PowerOfTwoSide enforces in
// CreateSurface, so what is announced and what is accepted change together.
D3DDeviceDesc DeviceDesc() {
    D3DDeviceDesc d = {};
    d.size = sizeof d;
    d.triTextureCaps =
        D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_TRANSPARENCY;
    d.renderBitDepths = 0x400;
    d.zBufferBitDepths = 0x400;
    d.minTextureWidth = d.minTextureHeight = 1;
    d.maxTextureWidth = d.maxTextureHeight = DD_MAX_TEXTURE_SIDE;
    return d;
}

// A power of two has a single bit set, so taking away 1 clears it: 64 & 63 is 0, while 96 & 95 is
// 64. The lower bound is needed because 0 would pass the bit test.
bool PowerOfTwoSide(int side) {
    return side >= 1 && side <= DD_MAX_TEXTURE_SIDE && (side & (side - 1)) == 0;
}

} // namespace

// Each call makes a separate object with its own cooperative level; the display behind them is
// shared through TheDisplay.
DDResult DdDirectDraw::GetObject4(DDrawObject4** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    return Hand<DDrawObject4>(new (std::nothrow) DdDirectDraw4(), out);
}

DdDirectDraw4::DdDirectDraw4() {
    ++liveObjects;
}

// The exclusive owner gives the mode back before its ownership is cleared, so the display does not
// keep a mode or an owner pointer of a dead object. Detaching comes last, since restoring the mode
// still uses the presenter.
DdDirectDraw4::~DdDirectDraw4() {
    DdDisplay& display = TheDisplay();
    if (display.exclusiveOwner == this) {
        RestoreDisplayMode();
        display.exclusive = false;
        display.exclusiveOwner = nullptr;
    }
    if (--liveObjects == 0) {
        display.presenter.Detach();
    }
}

DDResult DdDirectDraw4::GetDeviceIdentifier(DDDeviceIdentifier* out, uint32_t) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *out = DDDeviceIdentifier{};
    // snprintf cuts the text to the size of the field and always ends it with a zero.
    std::snprintf(out->driver, sizeof out->driver, "%s", "ddraw.so");
    std::snprintf(out->description, sizeof out->description, "%s", DD_ADAPTER_DESCRIPTION);
    out->deviceIdentifier = DD_ADAPTER_IDENTIFIER;
    return DD_OK;
}

// Either pointer may be null when the caller wants just one set. Both sets are filled alike.
DDResult DdDirectDraw4::GetCaps(DDCaps* hardware, DDCaps* emulation) {
    DDCaps* both[2] = {hardware, emulation};
    for (DDCaps* c : both) {
        if (c != nullptr) {
            *c = DDCaps{};
            c->size = sizeof *c;
            c->caps = DDCAPS_3D;
            c->caps2 = DDCAPS2_CANRENDERWINDOWED;
        }
    }
    return DD_OK;
}

// The filter is tested first, so the callback is not called for a mode that fails it. The
// description is a local and lasts only for the callback, and cancelling ends the loop but still
// returns DD_OK.
DDResult DdDirectDraw4::EnumDisplayModes(uint32_t, const DDSurfaceDesc* filter, void* context,
                                         DDEnumModesCallback callback) {
    if (callback == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    for (const auto& size : DD_MODE_SIZES) {
        const DDSurfaceDesc mode = ModeDesc(size[0], size[1]);
        if (ModePasses(mode, filter) && callback(&mode, context) == DDENUMRET_CANCEL) {
            break;
        }
    }
    return DD_OK;
}

DDResult DdDirectDraw4::GetDisplayMode(DDSurfaceDesc* out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // The desktop is read again first, as its size may have changed since the last call. A mode
    // width of 0 means that no mode is set, and the desktop is then described, also in 5-6-5.
    // After a change to 800 x 600 the result has a pitch of 1600.
    DdRefreshDesktop();
    const DdDisplay& display = TheDisplay();
    *out = display.modeWidth != 0 ? ModeDesc(display.modeWidth, display.modeHeight)
                                  : ModeDesc(display.desktopWidth, display.desktopHeight);
    return DD_OK;
}

DDResult DdDirectDraw4::SetCooperativeLevel(DDWindow window, uint32_t flags) {
    DdDisplay& display = TheDisplay();
    const bool wantExclusive = (flags & DDSCL_FULLSCREEN) != 0;
    // Two combinations pass: FULLSCREEN together with EXCLUSIVE and without NORMAL, or NORMAL
    // without either of them. FULLSCREEN alone, EXCLUSIVE alone and neither level are refused.
    if (wantExclusive != ((flags & DDSCL_EXCLUSIVE) != 0) ||
        (wantExclusive && (flags & DDSCL_NORMAL) != 0) ||
        (!wantExclusive && (flags & DDSCL_NORMAL) == 0)) {
        return DDERR_INVALIDPARAMS;
    }
    // The present owner may ask for exclusive mode again; only another object is turned away.
    if (wantExclusive && display.exclusive && display.exclusiveOwner != this) {
        return DDERR_EXCLUSIVEMODEALREADYSET;
    }
    // The window is attached before any level is recorded, so a failure here leaves the object at
    // its former level.
    if (!display.presenter.Attach(window)) {
        return DDERR_GENERIC;
    }
    // This looks at the level held so far and must run before exclusive is overwritten. Going from
    // exclusive to normal also gives up the display mode.
    if (!wantExclusive && exclusive) {
        RestoreDisplayMode();
    }
    exclusive = wantExclusive;
    display.exclusive = wantExclusive;
    display.exclusiveOwner = wantExclusive ? this : nullptr;
    levelSet = true;
    return DD_OK;
}

DDResult DdDirectDraw4::SetDisplayMode(int32_t width, int32_t height, int32_t bits, int32_t refresh,
                                       uint32_t) {
    // Having no level at all and having the normal level are told apart by different errors. Both
    // tests come before the mode is looked at.
    if (!levelSet) {
        return DDERR_NOCOOPERATIVELEVELSET;
    }
    if (!exclusive) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    bool known = false;
    for (const auto& size : DD_MODE_SIZES) {
        known = known || (size[0] == width && size[1] == height);
    }
    // Only 16 bits are offered, and a refresh of 0 means no preference. Thus 800 x 600 with 16
    // bits and refresh 0 or 60 passes, and the same size with 32 bits does not.
    if (!known || bits != 16 || (refresh != 0 && refresh != DD_REFRESH_RATE)) {
        return DDERR_INVALIDMODE;
    }
    DdDisplay& display = TheDisplay();
    // The memory of the surfaces shown so far belongs to the old mode.
    DdLoseSurfaces();
    // The size is kept for CreatePrimary, which makes flip chains of it, and for GetDisplayMode.
    // Surfaces are marked lost even when the same mode is set again.
    display.modeWidth = width;
    display.modeHeight = height;
    display.presenter.EnterFullScreen(width, height);
    return DD_OK;
}

// Surfaces are lost only if a mode was really set, so a call without one leaves them usable and
// still returns DD_OK. Full screen is tested separately because the presenter keeps that state
// itself.
DDResult DdDirectDraw4::RestoreDisplayMode() {
    DdDisplay& display = TheDisplay();
    if (display.modeWidth != 0) {
        DdLoseSurfaces();
        display.modeWidth = display.modeHeight = 0;
    }
    if (display.presenter.FullScreen()) {
        display.presenter.LeaveFullScreen();
    }
    return DD_OK;
}

// Makes either a single primary of the desktop's size or a front and back pair of the mode's size.
// The size in the description is not used in either case. CreateSurface has already checked out.
DDResult DdDirectDraw4::CreatePrimary(const DDSurfaceDesc& desc, DDrawSurface** out) {
    DdDisplay& display = TheDisplay();
    if (!levelSet) {
        return DDERR_NOCOOPERATIVELEVELSET;
    }
    // FLIP or COMPLEX alone is enough to ask for a chain.
    const bool chain = (desc.caps.caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX)) != 0;
    if (!chain) {
        DdRefreshDesktop();
        DdSurface* primary = DdSurface::Create(
            DD_SURFACE_PRIMARY, display.desktopWidth, display.desktopHeight, RASTER_FORMAT_RGB565,
            DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY | DDSCAPS_FRONTBUFFER, nullptr, 0);
        return Hand<DDrawSurface>(primary, out);
    }
    // A chain takes its size from the display mode, so SetDisplayMode must have come first;
    // otherwise the width would be 0.
    if (!exclusive || display.modeWidth == 0) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    // Just one back buffer is supported, and its count must be stated and flagged.
    if ((desc.flags & DDSD_BACKBUFFERCOUNT) == 0 || desc.backBufferCount != 1) {
        return DDERR_UNSUPPORTED;
    }
    // The request for 3D use is passed on to both buffers of the chain.
    const uint32_t extra = desc.caps.caps & DDSCAPS_3DDEVICE;
    DdSurface* front = DdSurface::Create(DD_SURFACE_FRONT, display.modeWidth, display.modeHeight,
                                         RASTER_FORMAT_RGB565,
                                         DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
                                             DDSCAPS_FRONTBUFFER | DDSCAPS_VIDEOMEMORY | extra,
                                         nullptr, 0);
    DdSurface* back = DdSurface::Create(
        DD_SURFACE_BACK, display.modeWidth, display.modeHeight, RASTER_FORMAT_RGB565,
        DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY | extra, nullptr,
        0);
    // Both surfaces are tried before either is tested, so whichever one succeeded has to be
    // released here.
    if (front == nullptr || back == nullptr) {
        if (front != nullptr) {
            front->Release();
        }
        if (back != nullptr) {
            back->Release();
        }
        return DDERR_OUTOFVIDEOMEMORY;
    }
    // The caller gets only the front. The back is linked to it, and its first reference is not
    // released here.
    front->ChainBack(back);
    *out = front;
    return DD_OK;
}

// The kinds are tested in a fixed order: primary, depth, texture, client memory, then render
// target. The first that matches wins, so a texture description that also carries DDSD_LPSURFACE
// becomes a plain texture and its surface pointer is not used.
DDResult DdDirectDraw4::CreateSurface(const DDSurfaceDesc* desc, DDrawSurface** out) {
    if (desc == nullptr || out == nullptr || (desc->flags & DDSD_CAPS) == 0) {
        return DDERR_INVALIDPARAMS;
    }
    const uint32_t caps = desc->caps.caps;
    // A size counts only if both flags are set and both sides lie from 1 to RASTER_MAX_SIDE. A
    // primary is exempt, since it takes its size from the display.
    const bool sized = (desc->flags & DDSD_WIDTH) != 0 && (desc->flags & DDSD_HEIGHT) != 0 &&
                       desc->width > 0 && desc->height > 0 && desc->width <= RASTER_MAX_SIDE &&
                       desc->height <= RASTER_MAX_SIDE;
    RasterFormat format = RASTER_FORMAT_RGB565;
    const bool formatGiven = (desc->flags & DDSD_PIXELFORMAT) != 0;
    // An unknown format is refused for every kind, even for a primary, which does not use the one
    // given. Without a format the default above stays.
    if (formatGiven && !DdRasterFormatOf(desc->pixelFormat, &format)) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    DdSurface* made = nullptr;
    DDResult result = DD_OK;
    if ((caps & DDSCAPS_PRIMARYSURFACE) != 0) {
        result = CreatePrimary(*desc, out);
        // The cast is valid because CreatePrimary puts nothing but a DdSurface in *out. It is
        // needed to set a colour key below.
        made = result == DD_OK ? static_cast<DdSurface*>(*out) : nullptr;
    } else if (!sized) {
        return DDERR_INVALIDPARAMS;
    } else if ((caps & DDSCAPS_ZBUFFER) != 0) {
        // Depth has no default format: the caller must name the 16-bit one.
        if (!formatGiven || format != RASTER_FORMAT_DEPTH16) {
            return DDERR_INVALIDPIXELFORMAT;
        }
        made = DdSurface::Create(DD_SURFACE_DEPTH, desc->width, desc->height, format, caps, nullptr,
                                 0);
    } else if ((caps & DDSCAPS_TEXTURE) != 0) {
        if (!formatGiven || format == RASTER_FORMAT_DEPTH16) {
            return DDERR_INVALIDPIXELFORMAT;
        }
        // The sides are tested one by one and need not be equal: 256 x 64 passes, while 96 x 64
        // and 512 x 512 do not.
        if (!PowerOfTwoSide(desc->width) || !PowerOfTwoSide(desc->height)) {
            return D3DERR_TEXTURE_BADSIZE;
        }
        made = DdSurface::Create(DD_SURFACE_TEXTURE, desc->width, desc->height, format, caps,
                                 nullptr, 0);
    } else if ((desc->flags & DDSD_LPSURFACE) != 0) {
        // Memory that belongs to the caller needs its layout spelled out, so pointer, pitch and
        // format are all required and none is assumed.
        if (desc->surface == nullptr || (desc->flags & DDSD_PITCH) == 0 || !formatGiven ||
            format == RASTER_FORMAT_DEPTH16) {
            return DDERR_INVALIDPARAMS;
        }
        made = DdSurface::Create(DD_SURFACE_CLIENT, desc->width, desc->height, format,
                                 caps | DDSCAPS_SYSTEMMEMORY, desc->surface, desc->pitch);
        // A null result is reported here as bad parameters, before the general test below would
        // call it out of memory.
        if (made == nullptr) {
            return DDERR_INVALIDPARAMS;
        }
    } else {
        // Render targets and plain off-screen surfaces take the display's format.
        if (formatGiven && format != RASTER_FORMAT_RGB565 && format != RASTER_FORMAT_RGB555) {
            return DDERR_INVALIDPIXELFORMAT;
        }
        // Without a given format the surface is made in 5-6-5, the default set at the top.
        made = DdSurface::Create(DD_SURFACE_RENDER, desc->width, desc->height, format, caps,
                                 nullptr, 0);
    }
    // Only the primary branch can leave an error in result; the others return theirs directly. It
    // must be tested before made, which is null then too and would hide the real error.
    if (result != DD_OK) {
        return result;
    }
    if (made == nullptr) {
        return DDERR_OUTOFMEMORY;
    }
    // The key is set once the surface exists, for whichever kind was made, and before the caller
    // receives it.
    if ((desc->flags & DDSD_CKSRCBLT) != 0) {
        made->SetColorKey(DDCKEY_SRCBLT, &desc->srcBltKey);
    }
    *out = made;
    return DD_OK;
}

DDResult DdDirectDraw4::CreateClipper(uint32_t, DDrawClipper** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    return Hand<DDrawClipper>(new (std::nothrow) DdClipper(), out);
}

// Each call makes a new Direct3D object with its own count. It gets no pointer to this object.
DDResult DdDirectDraw4::GetDirect3D(D3DObject** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    return Hand<D3DObject>(new (std::nothrow) DdD3D(), out);
}

// The full description goes in the hardware place for the HAL device and in the emulation place
// for the RGB one, with an all-zero description in the other. Callers can tell the two apart by
// which one is filled.
DDResult DdD3D::EnumDevices(D3DEnumDevicesCallback callback, void* context) {
    if (callback == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    const D3DDeviceDesc full = DeviceDesc();
    const D3DDeviceDesc none = {};
    if (callback(&DD_DEVICE_HAL, D3DDEVTYPE_HAL, "Zorvel rasterizer", "HAL", &full, &none,
                 context) == DDENUMRET_CANCEL) {
        return DD_OK;
    }
    // The answer is not looked at, because no device follows this one.
    callback(&DD_DEVICE_RGB, D3DDEVTYPE_RGB, "Zorvel RGB emulation", "RGB Emulation", &none, &full,
             context);
    return DD_OK;
}

DDResult DdD3D::EnumZBufferFormats(D3DDeviceType type, DDEnumPixelFormatCallback callback,
                                   void* context) {
    if (callback == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_RGB) {
        return D3DERR_INVALID_DEVICE;
    }
    // There is a single depth format, the same one CreateSurface accepts, so the callback runs
    // once and its answer cannot change anything.
    const DDPixelFormat z16 = DdPixelFormatOf(RASTER_FORMAT_DEPTH16);
    callback(&z16, context);
    return DD_OK;
}

// Both device types give the same DdDevice; the type is checked but not passed on. A depth surface
// should be attached to the target before this call if ZENABLE is to start as 1.
DDResult DdD3D::CreateDevice(D3DDeviceType type, DDrawSurface* given, D3DDevice** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_RGB) {
        return D3DERR_INVALID_DEVICE;
    }
    // The cast gives null for a null pointer as well as for a surface of another class, so one
    // test covers both.
    DdSurface* target = dynamic_cast<DdSurface*>(given);
    if (target == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    const DdSurfaceKind kind = target->Kind();
    // Front, back and render surfaces pass this test.
    if (kind == DD_SURFACE_DEPTH || kind == DD_SURFACE_TEXTURE || kind == DD_SURFACE_PRIMARY ||
        kind == DD_SURFACE_CLIENT) {
        return DDERR_INVALIDPARAMS;
    }
    return Hand<D3DDevice>(DdDevice::Create(target), out);
}

DDResult DdD3D::CreateViewport(D3DViewport** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // The viewport starts without a device; DdDevice::AddViewport ties it to one before it can
    // become current.
    return Hand<D3DViewport>(new (std::nothrow) DdViewport(), out);
}

DDResult DdD3D::EvictManagedTextures() {
    return DD_OK;
}
