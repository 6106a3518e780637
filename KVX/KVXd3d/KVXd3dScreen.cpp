// The Direct3D driver's screen: display modes, opening full screen or windowed with a back
// buffer and a depth buffer, closing, presentation, clearing, buffer copies and keys, and the
// scene brackets.
#include "KVX/KVXd3d/KVXd3dDriver.h"

#include <cstring>

namespace {

// Clearing the pointer lets CloseScreen run on a half-opened screen, or twice, without releasing
// an object again.
template <typename T> void ReleaseInto(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// Starts from zero and fills in the size DirectDraw expects. DDSD_CAPS is added here because caps
// is filled here; callers name only the further fields they set.
DDSurfaceDesc SurfaceDesc(uint32_t flags, uint32_t caps) {
    DDSurfaceDesc desc = {};
    desc.size = sizeof(desc);
    desc.flags = flags | DDSD_CAPS;
    desc.caps.caps = caps;
    return desc;
}

// Carries the host's filter and callback through the context pointer of the mode enumeration. It
// lives on the caller's stack, which is enough because the enumeration finishes before
// KVXenumVideoModes returns.
struct ModeWalk {
    const KVXvideoMode* filter;
    KVXvideoModeCallback callback;

    static int32_t OnMode(const DDSurfaceDesc* mode, void* context) {
        const auto* walk = static_cast<const ModeWalk*>(context);
        const int bits = static_cast<int>(mode->pixelFormat.bitCount);
        if (bits < 16 || bits == 24) {
            return DDENUMRET_OK;
        }
        const KVXvideoMode m = {mode->width,
                                mode->height,
                                bits,
                                static_cast<int32_t>(mode->refreshRate),
                                static_cast<int32_t>(mode->pixelFormat.redMask),
                                static_cast<int32_t>(mode->pixelFormat.greenMask),
                                static_cast<int32_t>(mode->pixelFormat.blueMask)};
        if (walk->filter != nullptr) {
            // Filter and mode are compared as arrays of seven numbers, so KVXvideoMode must stay
            // seven int32_t in a row, starting with width. A zero in the filter matches anything:
            // 640, 480 and five zeros let through each 640x480 mode that passed the depth test.
            const int32_t* want = &walk->filter->width;
            const int32_t* have = &m.width;
            for (int i = 0; i < 7; ++i) {
                if (want[i] != 0 && want[i] != have[i]) {
                    return DDENUMRET_OK;
                }
            }
        }
        // The host stops the walk by returning 0. The mode is a local object, so a callback that
        // wants to keep it has to copy it.
        return walk->callback(&m) == 0 ? DDENUMRET_CANCEL : DDENUMRET_OK;
    }
};

// Keeps the first suitable depth format and ends the enumeration there. The found flag matters
// because an enumeration can succeed without offering one.
struct FirstDepthFormat {
    bool found = false;
    DDPixelFormat format = {};

    static int32_t OnFormat(const DDPixelFormat* format, void* context) {
        auto* first = static_cast<FirstDepthFormat*>(context);
        // NOTE: only a plain depth format; one with stencil bits is passed over.
        if (format->flags != DDPF_ZBUFFER) {
            return DDENUMRET_OK;
        }
        first->found = true;
        first->format = *format;
        return DDENUMRET_CANCEL;
    }
};

} // namespace

int KVXd3dDriver::KVXenumVideoModes(const KVXvideoMode* filter, KVXvideoModeCallback callback) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    if (callback == nullptr) {
        return KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_CALLBACK_FUNC, DD_OK);
    }
    // NOTE: a closed screen has released the adapter's objects; the modes are asked of the
    // adapter bound again, as the next opening would.
    if (ddraw4 == nullptr && (!initialised || !BindAdapter())) {
        return KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_ENUMERATE_VIDEO_MODES, DD_OK);
    }
    ModeWalk walk{filter, callback};
    // An adapter bound just above stays bound afterwards; the next OpenScreen finds ddraw4 set and
    // does not bind again.
    const DDResult r = ddraw4->EnumDisplayModes(0, nullptr, &walk, &ModeWalk::OnMode);
    if (r != DD_OK) {
        return KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_ENUMERATE_VIDEO_MODES, r);
    }
    return 1;
}

int KVXd3dDriver::KVXopenScreen(int width, int height, int depth, int refresh, int mode) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return 0;
    }
    // Zero stands for the stored value, which OpenScreen updates only after a successful opening.
    // With 640x480 stored, passing 0, 0 and 16 asks for 640x480 at 16 bits.
    return OpenScreen(width != 0 ? width : common.width, height != 0 ? height : common.height,
                      depth != 0 ? depth : common.depth, refresh != 0 ? refresh : common.refresh,
                      mode);
}

// Opens, reopens or closes the screen. An open screen is first closed completely, then the
// adapter, surfaces, depth buffer and device are made in that order. The opening helpers return on
// failure without cleaning up; the CloseScreen calls here release whatever they had made.
int KVXd3dDriver::OpenScreen(int width, int height, int depth, int refresh, int mode) {
    if (screenOpen) {
        if (d3d != nullptr) {
            d3d->EvictManagedTextures();
        }
        // The next device starts with no texture bound, so the record must not claim one.
        boundTexture[0] = boundTexture[1] = -1;
        // Has to come before CloseScreen, which releases the device the states are read from.
        SaveDeviceStates();
        CloseScreen();
        monitorX = monitorY = 0;
    }
    // A screen that was open has been closed above, so nothing is left to do for this mode.
    if (mode == KVX_SCREEN_CLOSE) {
        return 1;
    }
    if (ddraw4 == nullptr && !BindAdapter()) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR, DD_OK);
        CloseScreen();
        return 0;
    }
    if (d3d == nullptr && ddraw4->GetDirect3D(&d3d) != DD_OK) {
        d3d = nullptr;
        CloseScreen();
        return 0;
    }
    // OpenDepthAndDevice attaches to the back buffer the first helper makes, so it must run
    // second, and only if that helper succeeded.
    const bool opened =
        (mode == KVX_SCREEN_WINDOWED ? OpenWindowed(width, height)
                                     : OpenFullScreen(width, height, depth, refresh)) &&
        OpenDepthAndDevice(width, height);
    if (!opened) {
        CloseScreen();
        return 0;
    }
    common.width = width;
    common.height = height;
    common.depth = depth;
    common.refresh = refresh;
    // Must come before KVXbackColor below, which turns the colour into a pixel of this format.
    ReadScreenFormat();
    screenOpen = 1;
    screenMode = mode;
    MonitorOrigin(monitor, &monitorX, &monitorY);
    // Sets the stored colour again, since its pixel value depends on the new surface format and
    // the new device has not been given a fog colour.
    KVXbackColor(common.backColor[0], common.backColor[1], common.backColor[2],
                 common.backColor[3]);
    // States saved from the previous screen win over the defaults, so the host's settings survive
    // a change of size or mode.
    if (statesSaved) {
        RestoreDeviceStates();
        common.ClipForOpening(false);
    } else {
        SetDefaultStates();
        common.ClipForOpening(true);
    }
    BuildRoutines();
    // CloseScreen released the bitmap surfaces, so they are made again for the new screen.
    RebuildBitmapSurfaces();
    return 1;
}

// Leaves the desktop's mode alone: the primary surface is the desktop, clipped to the host's
// window, and the requested size applies only to an offscreen back buffer that KVXflip copies
// across.
bool KVXd3dDriver::OpenWindowed(int width, int height) {
    if (!(adapterCaps & KVXcaps::canRunWindowed)) {
        KVXD3D_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_CANNOT_RUN_WINDOWED, DD_OK);
        return false;
    }
    DDSurfaceDesc desktop = {};
    desktop.size = sizeof(desktop);
    DDResult r = ddraw4->GetDisplayMode(&desktop);
    if (r != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_GET_DISPLAY_MODE, r);
        return false;
    }
    // The back buffer below asks for no pixel format of its own, so the desktop's depth decides:
    // 16 and 32 bits pass, 8 and 24 are refused.
    const uint32_t bits = desktop.pixelFormat.bitCount;
    if (bits < 15 || bits == 24) {
        KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_DISPLAY_MODE, DD_OK);
        return false;
    }
    desktopWidth = desktop.width;
    desktopHeight = desktop.height;
    r = ddraw4->SetCooperativeLevel(common.window, DDSCL_NORMAL);
    if (r != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR, r);
        return false;
    }
    DDSurfaceDesc desc = SurfaceDesc(0, DDSCAPS_PRIMARYSURFACE);
    r = ddraw4->CreateSurface(&desc, &primary);
    if (r != DD_OK) {
        primary = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE, r);
        return false;
    }
    // One result runs through all three steps, so a failure in any of them skips the rest and ends
    // in the single report below.
    r = ddraw4->CreateClipper(0, &clipper);
    if (r == DD_OK) {
        r = clipper->SetHWnd(0, common.window);
    } else {
        clipper = nullptr;
    }
    if (r == DD_OK) {
        r = primary->SetClipper(clipper);
    }
    if (r != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_CREATE_CLIPPER, r);
        return false;
    }
    // DDSCAPS_3DDEVICE is needed because the 3D device is created on this surface.
    desc = SurfaceDesc(DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
    desc.width = width;
    desc.height = height;
    r = ddraw4->CreateSurface(&desc, &back);
    if (r != DD_OK) {
        back = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE, r);
        return false;
    }
    return true;
}

// Takes the display over and makes a primary surface with a back buffer to flip. The exclusive and
// displayModeSet flags record how far this got, so that CloseScreen undoes just the steps that
// succeeded.
bool KVXd3dDriver::OpenFullScreen(int width, int height, int depth, int refresh) {
    if (!(adapterCaps & KVXcaps::canRunFullScreen)) {
        KVXD3D_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_CANNOT_RUN_FULL_SCREEN, DD_OK);
        return false;
    }
    // Comes first because DirectDraw allows flipping surfaces only at the exclusive level.
    DDResult r = ddraw4->SetCooperativeLevel(common.window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE |
                                                                DDSCL_NOWINDOWCHANGES);
    if (r != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_SET_DISPLAY_MODE, r);
        return false;
    }
    exclusive = true;
    r = ddraw4->SetDisplayMode(width, height, depth, refresh, 0);
    if (r != DD_OK) {
        // A refresh rate the display refuses falls back to its default rate.
        r = ddraw4->SetDisplayMode(width, height, depth, 0, 0);
    }
    if (r != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_SET_DISPLAY_MODE, r);
        return false;
    }
    displayModeSet = true;
    DDSurfaceDesc desc = SurfaceDesc(DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP |
                                                               DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE);
    // The back buffer is created together with the primary as one flipping chain, so it is fetched
    // from the primary below and not created separately.
    desc.backBufferCount = 1;
    r = ddraw4->CreateSurface(&desc, &primary);
    if (r != DD_OK) {
        primary = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE, r);
        return false;
    }
    DDSCaps caps = {DDSCAPS_BACKBUFFER, 0};
    r = primary->GetAttachedSurface(&caps, &back);
    if (r != DD_OK) {
        back = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE, r);
        return false;
    }
    return true;
}

// Adds the depth buffer, the 3D device and its viewport to the back buffer already made. Each step
// uses the one before, and a failure leaves the finished parts for CloseScreen.
bool KVXd3dDriver::OpenDepthAndDevice(int width, int height) {
    const bool hardware = (adapterCaps & KVXcaps::hardwareAccelerated) != 0;
    // The same hardware bit also decides where the depth buffer lives: video memory for the
    // hardware device, system memory for the software one.
    const D3DDeviceType type = hardware ? D3DDEVTYPE_HAL : D3DDEVTYPE_RGB;
    FirstDepthFormat depthFormat;
    DDResult r = d3d->EnumZBufferFormats(type, &FirstDepthFormat::OnFormat, &depthFormat);
    if (r != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR, r);
        return false;
    }
    // The enumeration succeeds even if it offered only formats with stencil bits, which OnFormat
    // passes over, so this needs its own test.
    if (!depthFormat.found) {
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_FIND_SUITABLE_RENDERING_SURFACE_FORMAT,
                      DD_OK);
        return false;
    }
    DDSurfaceDesc desc =
        SurfaceDesc(DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                    DDSCAPS_ZBUFFER | (hardware ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY));
    desc.width = width;
    desc.height = height;
    desc.pixelFormat = depthFormat.format;
    r = ddraw4->CreateSurface(&desc, &zbuffer);
    if (r != DD_OK) {
        zbuffer = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE, r);
        return false;
    }
    // Attached before CreateDevice, so that the device finds a depth buffer on its render target.
    r = back->AddAttachedSurface(zbuffer);
    if (r != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE, r);
        return false;
    }
    r = d3d->CreateDevice(type, back, &device);
    if (r != DD_OK) {
        device = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_CREATE_3D_DEVICE, r);
        return false;
    }
    r = d3d->CreateViewport(&viewport);
    if (r != DD_OK) {
        viewport = nullptr;
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_CREATE_VIEWPORT, r);
        return false;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    D3DViewportDesc view = {
        sizeof(D3DViewportDesc), 0, 0, width, height, -1.0f, w / h, 2.0f, 2.0f * w / h, 0.0f, 1.0f};
    // Direct3D accepts viewport settings only once the viewport belongs to a device, so it is
    // added first, then described, then made current.
    r = device->AddViewport(viewport);
    if (r == DD_OK) {
        r = viewport->SetViewport2(&view);
    }
    if (r == DD_OK) {
        r = device->SetCurrentViewport(viewport);
    }
    if (r != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_CREATE_VIEWPORT, r);
        return false;
    }
    return true;
}

void KVXd3dDriver::ReadScreenFormat() {
    DDPixelFormat format = {};
    format.size = sizeof(format);
    // If the query fails, screenFormat keeps what it held before.
    if (back->GetPixelFormat(&format) == DD_OK) {
        screenFormat = KVXd3dDecodeFormat(format);
    }
}

// Undoes an opening, complete or not: each step tests its pointer or flag, so parts that were not
// made are skipped. A failure is reported and the closing goes on; the result is 1 or the value of
// the last report.
int KVXd3dDriver::CloseScreen() {
    ReleaseBitmapSurfaces();
    common.drawList.Clear();
    screenOpen = 0;
    ReleaseInto(viewport);
    int result = 1;
    if (device != nullptr) {
        // Release returns the references left. A count above zero means something else still holds
        // the device, but the driver drops its pointer either way.
        const uint32_t left = device->Release();
        device = nullptr;
        // NOTE: the rest is released all the same; stopping here would leave the surfaces and
        // the adapter's objects held, and the next opening would make a second primary.
        if (left != 0) {
            result = KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_DELETE_3D_DEVICE, DD_OK);
        }
    }
    // Needs ddraw4, so it has to stay ahead of the adapter releases at the end.
    if (displayModeSet) {
        const DDResult r = ddraw4->RestoreDisplayMode();
        displayModeSet = false;
        if (r != DD_OK) {
            result = KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_RESTORE_VIDEO_MODE, r);
        }
    }
    desktopWidth = desktopHeight = 0;
    // Surfaces go in the reverse order of their dependence: the depth buffer before the back
    // buffer it is attached to, and the primary last.
    ReleaseInto(zbuffer);
    ReleaseInto(back);
    ReleaseInto(clipper);
    ReleaseInto(primary);
    // The window leaves the exclusive level after the surfaces are gone but while ddraw4 still
    // exists to be asked.
    if (exclusive) {
        const DDResult r = ddraw4->SetCooperativeLevel(common.window, DDSCL_NORMAL);
        exclusive = false;
        if (r != DD_OK) {
            result = KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_RESTORE_VIDEO_MODE, r);
        }
    }
    screenMode = KVX_SCREEN_CLOSE;
    ReleaseInto(d3d);
    ReleaseInto(ddraw4);
    if (ddraw != nullptr) {
        const uint32_t left = ddraw->Release();
        ddraw = nullptr;
        if (left != 0) {
            result = KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_DELETE_3D_DEVICE, DD_OK);
        }
    }
    return result;
}

int KVXd3dDriver::KVXwindowOrigin(int x, int y) {
    // NOTE: the host places the rendering area before it opens the windowed screen; refusing
    // it while no screen is open would present every frame at the desktop's corner.
    if (screenMode == KVX_SCREEN_FULL) {
        return 0;
    }
    // Desktop coordinates become relative to the monitor's corner: on a monitor starting at x
    // 1280, a window area at 1300 is stored as 20.
    originX = x - monitorX;
    originY = y - monitorY;
    return 1;
}

int KVXd3dDriver::KVXisScreenOpen() {
    return screenOpen;
}

int KVXd3dDriver::KVXgetScreenMode() {
    return screenMode;
}

int KVXd3dDriver::KVXgetMonitorOrigin(int* x, int* y) {
    if (x != nullptr) {
        *x = monitorX;
    }
    if (y != nullptr) {
        *y = monitorY;
    }
    return 1;
}

// Any value other than KVX_FRONT_BUFFER means the back buffer. The result is null while no such
// surface exists, which callers have to test.
DDrawSurface* KVXd3dDriver::BufferSurface(int buffer) const {
    return buffer == KVX_FRONT_BUFFER ? primary : back;
}

// Shows the back buffer. From the presentation on it returns DirectDraw codes, so success there is
// DD_OK and not the 1 that most setters give.
int KVXd3dDriver::KVXflip() {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    if (!screenOpen) {
        return KVXD3D_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_INVALID_VIDEO_MODE, DD_OK);
    }
    DDResult r = DD_OK;
    if (screenMode == KVX_SCREEN_WINDOWED) {
        const DDRect source = {0, 0, common.width, common.height};
        // With origin 100, 50 and a 640x480 screen the target is 100, 50, 740, 530; right and
        // bottom lie just outside the area.
        const DDRect target = {originX, originY, originX + common.width, originY + common.height};
        r = primary->Blt(&target, back, &source, DDBLT_WAIT);
    } else {
        // Only the two busy codes repeat the flip; any other result, good or bad, leaves the loop.
        do {
            r = primary->Flip(nullptr, DDFLIP_WAIT);
        } while (r == DDERR_SURFACEBUSY || r == DDERR_WASSTILLDRAWING);
    }
    // Lost surfaces get their memory back here, but not their contents, so the host has to draw
    // them again. A failed restore is returned in place of the presentation's own result.
    for (DDrawSurface* surface : {primary, back, zbuffer}) {
        if (surface != nullptr && surface->IsLost() == DDERR_SURFACELOST) {
            const DDResult restored = surface->Restore();
            if (restored != DD_OK) {
                return restored;
            }
        }
    }
    return r;
}

int KVXd3dDriver::KVXclear() {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    // Only buffers enabled for writing are cleared. If neither is, or there is no viewport, the
    // call does nothing and returns 0.
    const uint32_t flags = KVXd3dClearFlags(AppliedField(KVX_FIELD_BUFFER));
    if (viewport == nullptr || flags == 0) {
        return 0;
    }
    const DDRect whole = {0, 0, common.width, common.height};
    // The depth buffer is filled with 1.0, the far end of the range.
    return viewport->Clear2(1, &whole, flags, common.backColorRgb, 1.0f, 0);
}

int KVXd3dDriver::KVXbackColor(float a, float r, float g, float b) {
    common.BackColor(a, r, g, b);
    // The pixel value needs a known surface format. A colour set while the screen is closed is
    // kept in common, and OpenScreen passes it through here again.
    if (back != nullptr) {
        backColorPixel = KVXd3dKeyPixel(common.backColorRgb, screenFormat.code);
    }
    if (device != nullptr) {
        // The back colour is also the colour things fade into.
        device->SetRenderState(D3DRS_FOGCOLOR, common.backColorRgb);
    }
    return 1;
}

int KVXd3dDriver::KVXclipRectNorm(float left, float top, float right, float bottom) {
    return common.ClipRectNorm(left, top, right, bottom);
}

int KVXd3dDriver::KVXclipRect(const KVXrect* r) {
    return common.ClipRect(r);
}

int KVXd3dDriver::KVXcopyRect(int dstBuffer, const KVXrect* srcRect, int srcBuffer,
                              const KVXrect* dstRect) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return result;
    }
    // The cast turns a negative number into a very large one, so one comparison refuses values on
    // both sides of the range.
    if (static_cast<unsigned>(dstBuffer) > KVX_BACK_BUFFER ||
        static_cast<unsigned>(srcBuffer) > KVX_BACK_BUFFER) {
        return KVXD3D_REPORT(KVX_ERRCLASS_UNINIT, KVX_ERR_INVALID_OPERATION_FOR_BUFFER, DD_OK);
    }
    if (srcRect == nullptr || dstRect == nullptr) {
        return KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_COORDINATES_VALUES, DD_OK);
    }
    DDrawSurface* source = BufferSurface(srcBuffer);
    DDrawSurface* target = BufferSurface(dstBuffer);
    if (source == nullptr || target == nullptr) {
        return KVXD3D_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_INVALID_VIDEO_MODE, DD_OK);
    }
    // Works on copies, so the host's rectangles are not changed.
    KVXrect from = *srcRect;
    KVXrect to = *dstRect;
    // Both rectangles are cut to the clip area, first the source and then the target, and each
    // time the other is passed along to follow. If either call fails, nothing is copied.
    if (!KVXcutAndFollow(&from, &to, common.clip.pixels) ||
        !KVXcutAndFollow(&to, &from, common.clip.pixels)) {
        return 0;
    }
    // The host's rectangles include their last pixel, DirectDraw's do not: 0 to 9 becomes 0 to 10,
    // which is ten pixels.
    DDRect s = {from.left, from.top, from.right + 1, from.bottom + 1};
    DDRect d = {to.left, to.top, to.right + 1, to.bottom + 1};
    // In a window the front buffer is the whole desktop, so its rectangle moves to the window's
    // area; the back buffer starts at 0, 0 and stays.
    if (screenMode == KVX_SCREEN_WINDOWED) {
        DDRect* moved[2] = {srcBuffer == KVX_FRONT_BUFFER ? &s : nullptr,
                            dstBuffer == KVX_FRONT_BUFFER ? &d : nullptr};
        for (DDRect* rect : moved) {
            if (rect != nullptr) {
                rect->left += originX;
                rect->right += originX;
                rect->top += originY;
                rect->bottom += originY;
            }
        }
    }
    uint32_t flags = DDBLT_WAIT;
    // Both conditions are needed: the blit must not ask for a source key on a surface without one,
    // and the host can switch keying off through the opacity state.
    if (bufferHasKey[srcBuffer] && common.Field(KVX_FIELD_OPACITY) == KVX_OPACITY_COLORKEY) {
        flags |= DDBLT_KEYSRC;
    }
    return target->Blt(&d, source, &s, flags);
}

int KVXd3dDriver::KVXbufferColorKey(int buffer, uint32_t rgb) {
    const int index = buffer == KVX_FRONT_BUFFER ? KVX_FRONT_BUFFER : KVX_BACK_BUFFER;
    DDrawSurface* surface = BufferSurface(index);
    if (surface == nullptr) {
        return KVXD3D_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_INVALID_VIDEO_MODE, DD_OK);
    }
    const uint32_t pixel = KVXd3dKeyPixel(rgb, screenFormat.code);
    // Low and high ends are the same, so exactly one colour is keyed out.
    const DDColorKey key = {pixel, pixel};
    const DDResult r = surface->SetColorKey(DDCKEY_SRCBLT, &key);
    if (r != DD_OK) {
        return KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR, r);
    }
    // Set only once the surface has taken the key, because KVXcopyRect relies on it.
    bufferHasKey[index] = true;
    return 1;
}

int KVXd3dDriver::KVXclearBufferColorKey(int buffer) {
    const int index = buffer == KVX_FRONT_BUFFER ? KVX_FRONT_BUFFER : KVX_BACK_BUFFER;
    DDrawSurface* surface = BufferSurface(index);
    if (surface != nullptr) {
        surface->SetColorKey(DDCKEY_SRCBLT, nullptr);
    }
    // Cleared even without a surface, so a later copy does not ask for a key that is gone.
    bufferHasKey[index] = false;
    return 1;
}

int KVXd3dDriver::KVXtextOut(int x, int y, const char* format, ...) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return 0;
    }
    char text[KVXD3D_TEXT_CHARS];
    va_list args;
    va_start(args, format);
    // A null format gives length 0, so the unfilled buffer is not read.
    const int written = format != nullptr ? std::vsnprintf(text, sizeof(text), format, args) : 0;
    va_end(args);
    // vsnprintf returns the length the full text would have had, so a longer text is cut to the
    // buffer's size less its terminator; a negative return, an encoding error, prints nothing.
    const int length =
        written < 0 ? 0 : (written < KVXD3D_TEXT_CHARS ? written : KVXD3D_TEXT_CHARS - 1);
    DDrawDC* dc = nullptr;
    const DDResult r = back != nullptr ? back->GetDC(&dc) : DDERR_NODC;
    if (r != DD_OK || dc == nullptr) {
        return KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_CREATE_CLIPPER_2, r);
    }
    dc->SetBkColor(0xFF0000);
    dc->SetTextColor(0x00FFFF);
    dc->TextOut(x, y, text, length);
    // The surface stays tied up while its drawing context is held, so it is given back before
    // returning, whatever TextOut did.
    const DDResult released = back->ReleaseDC(dc);
    if (released != DD_OK) {
        return KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_CANNOT_DELETE_CLIPPER_2, released);
    }
    return 1;
}

int KVXd3dDriver::KVXbeginScene() {
    int result = 0;
    if (!common.BeginScene(&result)) {
        return result;
    }
    // After common accepts the scene the result is the device's own code, so success is DD_OK and
    // not 1.
    return device != nullptr ? device->BeginScene() : DD_OK;
}

int KVXd3dDriver::KVXendScene() {
    int result = 0;
    if (!common.EndScene(&result)) {
        return result;
    }
    if (device != nullptr) {
        device->EndScene();
    }
    // Runs after the device's scene has ended, and its result is the one the host gets.
    return Flush();
}

// The argument is ignored and no device call is made; common keeps the bracket and supplies the
// result.
int KVXd3dDriver::KVXbeginObject(int) {
    int result = 0;
    common.BeginObject(&result);
    return result;
}

int KVXd3dDriver::KVXendObject() {
    int result = 0;
    common.EndObject(&result);
    return result;
}
