// Clipper, texture interface, text context and viewport.
#include "platform/ddraw/DdObjects.h"

#include "platform/ddraw/DdDevice.h"
#include "platform/ddraw/DdFont.h"
#include "platform/ddraw/DdSurface.h"
#include "platform/raster/RasterBlit.h"
#include "platform/raster/RasterPixel.h"

#include <algorithm>

// Passes calls on these small objects to the code that does the work: a clipper's window to the
// shared display's presenter, text to the font, and viewport clears to the raster fills on the
// device's target and its attached depth surface. A viewport can do neither of its jobs until a
// device has been set on it.
DDResult DdClipper::SetHWnd(uint32_t, DDWindow given) {
    // Set before the attach, so HasWindow() is true whatever the presenter answers.
    bound = true;
    if (!TheDisplay().presenter.Attach(given)) {
        return DDERR_GENERIC;
    }
    return DD_OK;
}

// Takes a reference that the destructor gives back, so the surface must not be null.
DdTexture::DdTexture(DdSurface* surface) : surface(surface) {
    surface->AddRef();
}

DdTexture::~DdTexture() {
    surface->Release();
}

namespace {

// A GDI colour reference (0x00BBGGRR) as an opaque ARGB colour.
uint32_t ArgbOfBgr(uint32_t bgr) {
    // Red sits in the low byte: 0x0000FF gives red 255, green 0, blue 0.
    return RasterArgb(0xFF, bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

uint32_t DdDC::SetBkColor(uint32_t bgr) {
    const uint32_t previous = backBgr;
    // Dropping the top byte keeps the value later returned as the previous colour to 24 bits.
    backBgr = bgr & 0xFFFFFF;
    return previous;
}

uint32_t DdDC::SetTextColor(uint32_t bgr) {
    const uint32_t previous = textBgr;
    textBgr = bgr & 0xFFFFFF;
    return previous;
}

bool DdDC::TextOut(int x, int y, const char* text, int length) {
    if (text == nullptr || length <= 0) {
        return false;
    }
    return DdDrawText(surface->Pixels(), x, y, text, length, ArgbOfBgr(textBgr), ArgbOfBgr(backBgr),
                      true) > 0;
}

DDResult DdViewport::SetViewport2(const D3DViewportDesc* desc) {
    if (desc == nullptr || desc->width <= 0 || desc->height <= 0 || desc->x < 0 || desc->y < 0) {
        return DDERR_INVALIDPARAMS;
    }
    if (device == nullptr) {
        return D3DERR_VIEWPORTHASNODEVICE;
    }
    // A refused call returns earlier and leaves the old rectangle in force. With x 10 and width
    // 100, right is 110.
    rect = RasterRect{desc->x, desc->y, desc->x + desc->width, desc->y + desc->height};
    hasRect = true;
    return DD_OK;
}

DDResult DdViewport::Clear2(uint32_t count, const DDRect* rects, uint32_t flags, uint32_t color,
                            float z, uint32_t) {
    if (device == nullptr) {
        return D3DERR_VIEWPORTHASNODEVICE;
    }
    if (count > 0 && rects == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    DdSurface* target = device->Target();
    DdSurface* depth = target->AttachedDepth();
    // Returning here guarantees depth is non-null wherever the flag is tested below.
    if ((flags & D3DCLEAR_ZBUFFER) != 0 && depth == nullptr) {
        return D3DERR_ZBUFFER_NOTPRESENT;
    }
    if (target->Lost() || ((flags & D3DCLEAR_ZBUFFER) != 0 && depth->Lost())) {
        return DDERR_SURFACELOST;
    }
    if (target->Busy()) {
        return DDERR_SURFACEBUSY;
    }
    for (uint32_t i = 0; i < count; ++i) {
        RasterRect r = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
        // Without this test the initial all-zero rectangle would clip away every clear made before
        // SetViewport2.
        if (hasRect) {
            r.left = std::max(r.left, rect.left);
            r.top = std::max(r.top, rect.top);
            r.right = std::min(r.right, rect.right);
            r.bottom = std::min(r.bottom, rect.bottom);
        }
        // Skips rectangles outside the viewport: 0 to 5 against a left edge of 10 becomes 10 to 5.
        if (r.left >= r.right || r.top >= r.bottom) {
            continue;
        }
        if ((flags & D3DCLEAR_TARGET) != 0) {
            RasterClearColor(&target->Pixels(), color, &r, 1);
        }
        if ((flags & D3DCLEAR_ZBUFFER) != 0) {
            RasterFill(&depth->Pixels(), RasterEncodeZ(z), &r, 1);
        }
    }
    return DD_OK;
}
