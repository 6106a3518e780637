// Surfaces: creation over owned or client memory, attachments, keys, locks, text contexts, flips
// and the lost state. Blits are in DdSurface_blit.cpp.
#include "platform/ddraw/DdSurface.h"

#include "platform/ddraw/DdObjects.h"

#include <algorithm>
#include <new>
#include <utility>

// Builds a surface over its own or the caller's memory, hands its pixels out through Lock or
// GetDC, and puts the result on the display. Flip, Lock and GetDC first ask Usable, which refuses
// a lost surface or one with a lock or text context still open, so pixels have one direct user at
// a time. Flip, Unlock and ReleaseDC end in Present, which does something only for the front and
// the windowed primary. The back buffer, depth buffer and clipper are counted references, held
// until replaced or until the destructor runs.
DdSurface* DdSurface::Create(DdSurfaceKind kind, int width, int height, RasterFormat format,
                             uint32_t caps, void* memory, int pitch) {
    DdSurface* s = new (std::nothrow) DdSurface();
    if (s == nullptr) {
        return nullptr;
    }
    s->kind = kind;
    s->caps = caps;
    s->pixels.reset(new (std::nothrow) RasterSurface());
    const bool made =
        s->pixels != nullptr &&
        (kind == DD_SURFACE_CLIENT ? s->pixels->Wrap(memory, width, height, pitch, format)
                                   : s->pixels->Create(width, height, format));
    if (!made) {
        // The destructor calls DdUnregisterSurface even here, before the surface was registered,
        // so that function must accept a surface it does not know.
        delete s;
        return nullptr;
    }
    DdRegisterSurface(s);
    return s;
}

DdSurface::~DdSurface() {
    DdUnregisterSurface(this);
    if (flipBack != nullptr) {
        flipBack->Release();
    }
    if (depth != nullptr) {
        depth->Release();
    }
    if (clipper != nullptr) {
        clipper->Release();
    }
}

DDResult DdSurface::Usable() const {
    // Lost is tested before busy, so a surface marked lost while locked reports the loss.
    if (lost) {
        return DDERR_SURFACELOST;
    }
    return Busy() ? DDERR_SURFACEBUSY : DD_OK;
}

DDResult DdSurface::GetAttachedSurface(const DDSCaps* wanted, DDrawSurface** out) {
    if (wanted == nullptr || out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    DdSurface* found = nullptr;
    // Every wanted bit must be present and extra ones do not matter: caps 6 satisfies wanted 2 but
    // not 3. The back buffer is tried first, so it wins when both attachments match.
    if (flipBack != nullptr && (flipBack->caps & wanted->caps) == wanted->caps) {
        found = flipBack;
    } else if (depth != nullptr && (depth->caps & wanted->caps) == wanted->caps) {
        found = depth;
    }
    if (found == nullptr) {
        return DDERR_NOTFOUND;
    }
    // The caller gets its own reference and has to release it.
    found->AddRef();
    *out = found;
    return DD_OK;
}

DDResult DdSurface::AddAttachedSurface(DDrawSurface* attached) {
    DdSurface* z = dynamic_cast<DdSurface*>(attached);
    if (z == nullptr || z == this) {
        return DDERR_INVALIDPARAMS;
    }
    // The depth buffer must have exactly the size of the surface it joins.
    if (z->kind != DD_SURFACE_DEPTH || kind == DD_SURFACE_DEPTH || kind == DD_SURFACE_TEXTURE ||
        z->pixels->Width() != pixels->Width() || z->pixels->Height() != pixels->Height()) {
        return DDERR_UNSUPPORTED;
    }
    // Taken before the old one is released: attaching the same depth buffer again could otherwise
    // destroy it when this surface holds the last reference.
    z->AddRef();
    if (depth != nullptr) {
        depth->Release();
    }
    depth = z;
    return DD_OK;
}

DDResult DdSurface::SetClipper(DDrawClipper* given) {
    DdClipper* c = nullptr;
    if (given != nullptr) {
        c = dynamic_cast<DdClipper*>(given);
        if (c == nullptr) {
            return DDERR_INVALIDOBJECT;
        }
        // As with the depth buffer, the new reference comes before the old release. A null
        // argument skips this and just detaches the clipper.
        c->AddRef();
    }
    if (clipper != nullptr) {
        clipper->Release();
    }
    clipper = c;
    return DD_OK;
}

DDResult DdSurface::GetPixelFormat(DDPixelFormat* out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *out = DdPixelFormatOf(pixels->Format());
    return DD_OK;
}

DDResult DdSurface::GetSurfaceDesc(DDSurfaceDesc* out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    DDSurfaceDesc d = {};
    d.size = sizeof d;
    d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    d.width = pixels->Width();
    d.height = pixels->Height();
    d.pitch = pixels->Pitch();
    d.pixelFormat = DdPixelFormatOf(pixels->Format());
    d.caps.caps = caps;
    d.caps.caps2 = kind == DD_SURFACE_TEXTURE ? uint32_t{DDSCAPS2_TEXTUREMANAGE} : 0u;
    if (hasSourceKey) {
        d.flags |= DDSD_CKSRCBLT;
        d.srcBltKey = sourceKey;
    }
    *out = d;
    return DD_OK;
}

DDResult DdSurface::Flip(DDrawSurface* target, uint32_t) {
    if (target != nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (kind != DD_SURFACE_FRONT || flipBack == nullptr) {
        return DDERR_NOTFLIPPABLE;
    }
    const DDResult mine = Usable();
    if (mine != DD_OK) {
        return mine;
    }
    // The back buffer must be idle too, because a pointer obtained from its Lock would address the
    // front's pixels after the swap.
    const DDResult theirs = flipBack->Usable();
    if (theirs != DD_OK) {
        return theirs;
    }
    // The memory changes hands, so the back buffer keeps the frame before this one, as a real
    // two-buffer chain does.
    std::swap(pixels, flipBack->pixels);
    Present();
    return DD_OK;
}

DDResult DdSurface::IsLost() {
    return lost ? DDERR_SURFACELOST : DD_OK;
}

DDResult DdSurface::Restore() {
    // Only the flag changes; the pixels stay as they are.
    lost = false;
    return DD_OK;
}

DDResult DdSurface::GetDC(DDrawDC** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // Tested ahead of Usable, which would report the open context as a plain busy surface.
    if (dcOut) {
        return DDERR_DCALREADYCREATED;
    }
    const DDResult usable = Usable();
    if (usable != DD_OK) {
        return usable;
    }
    // Text contexts need two-byte colour pixels; a depth surface is refused whatever its format.
    if (RasterBytesPerPixel(pixels->Format()) != 2 || kind == DD_SURFACE_DEPTH) {
        return DDERR_NODC;
    }
    DdDC* dc = new (std::nothrow) DdDC(this);
    if (dc == nullptr) {
        return DDERR_OUTOFMEMORY;
    }
    dcOut = true;
    *out = dc;
    return DD_OK;
}

DDResult DdSurface::ReleaseDC(DDrawDC* given) {
    DdDC* dc = dynamic_cast<DdDC*>(given);
    // Usable is not asked, so a context can still be returned after the surface was marked lost.
    if (dc == nullptr || dc->Surface() != this || !dcOut) {
        return DDERR_INVALIDPARAMS;
    }
    delete dc;
    dcOut = false;
    Present();
    return DD_OK;
}

DDResult DdSurface::SetColorKey(uint32_t flags, const DDColorKey* key) {
    const bool source = (flags & DDCKEY_SRCBLT) != 0;
    const bool dest = (flags & DDCKEY_DESTBLT) != 0;
    // Equal means neither or both were named; a call sets exactly one key.
    if (source == dest) {
        return DDERR_INVALIDPARAMS;
    }
    bool& has = source ? hasSourceKey : hasDestKey;
    DDColorKey& kept = source ? sourceKey : destKey;
    // A null key removes the stored one.
    has = key != nullptr;
    kept = key != nullptr ? *key : DDColorKey{0, 0};
    return DD_OK;
}

DDResult DdSurface::Lock(const DDRect* rect, DDSurfaceDesc* out, uint32_t) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    const DDResult usable = Usable();
    if (usable != DD_OK) {
        return usable;
    }
    const DDRect r = rect != nullptr ? *rect : DDRect{0, 0, pixels->Width(), pixels->Height()};
    // The rectangle is refused, not cut, when it is empty or reaches outside; right and bottom are
    // exclusive.
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
        r.right > pixels->Width() || r.bottom > pixels->Height()) {
        return DDERR_INVALIDPARAMS;
    }
    const DDResult described = GetSurfaceDesc(out);
    if (described != DD_OK) {
        return described;
    }
    out->flags |= DDSD_LPSURFACE;
    // With two-byte pixels, left 10 and top 4 give the start of row 4 plus 20 bytes. Width, height
    // and pitch in the description remain those of the whole surface.
    out->surface = pixels->Row(r.top) + r.left * RasterBytesPerPixel(pixels->Format());
    locked = true;
    return DD_OK;
}

DDResult DdSurface::Unlock(const DDRect*) {
    if (!locked) {
        return DDERR_NOTLOCKED;
    }
    locked = false;
    Present();
    return DD_OK;
}

DDResult DdSurface::GetTexture(D3DTexture** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (kind != DD_SURFACE_TEXTURE) {
        return DDERR_UNSUPPORTED;
    }
    DdTexture* t = new (std::nothrow) DdTexture(this);
    if (t == nullptr) {
        return DDERR_OUTOFMEMORY;
    }
    *out = t;
    return DD_OK;
}

void DdSurface::Present() {
    DdDisplay& display = TheDisplay();
    if (kind == DD_SURFACE_FRONT) {
        display.presenter.Present(*pixels, RasterRect{0, 0, pixels->Width(), pixels->Height()});
        return;
    }
    if (kind != DD_SURFACE_PRIMARY || clipper == nullptr || !clipper->HasWindow()) {
        return;
    }
    // The window shows the part of the desktop under its client area, each pixel where it
    // lies; what is off the desktop stays black.
    const RasterRect window = display.presenter.WindowRect();
    RasterRect r = window;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, pixels->Width());
    r.bottom = std::min(r.bottom, pixels->Height());
    if (r.left < r.right && r.top < r.bottom) {
        // The offset keeps pixels in place: for a window from x -20 to 620, r.left becomes 0 and
        // desktop column 0 lands at window x 20.
        display.presenter.PresentAt(*pixels, r, r.left - window.left, r.top - window.top);
    } else {
        display.presenter.PresentBlack();
    }
}
