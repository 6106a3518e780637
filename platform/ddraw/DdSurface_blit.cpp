// Blt: rectangles cut to both surfaces (and to the window on the windowed primary) with the other
// side adjusted in proportion, then one stretching copy of the rasterizer.
#include "platform/ddraw/DdObjects.h"
#include "platform/ddraw/DdSurface.h"
#include "platform/raster/RasterBlit.h"

#include <algorithm>
#include <cstdint>

namespace {

// One axis of a copy: destination edges and the source edges that map onto them.
struct Axis {
    int64_t dst0, dst1, src0, src1;
};

// Moves the edges cut0 and cut1 into [lo, hi) and the other side's edges with them in
// proportion: cutting k pixels of one side cuts k x otherSpan / span pixels of the other.
bool Cut(int64_t& cut0, int64_t& cut1, int64_t& other0, int64_t& other1, int64_t lo, int64_t hi) {
    const int64_t span = cut1 - cut0, otherSpan = other1 - other0;
    if (cut0 < lo) {
        other0 += (lo - cut0) * otherSpan / span;
        cut0 = lo;
    }
    if (cut1 > hi) {
        other1 -= (cut1 - hi) * otherSpan / span;
        cut1 = hi;
    }
    return cut0 < cut1 && other0 < other1;
}

bool CutDest(Axis& a, int64_t lo, int64_t hi) {
    return Cut(a.dst0, a.dst1, a.src0, a.src1, lo, hi);
}

bool CutSource(Axis& a, int64_t lo, int64_t hi) {
    return Cut(a.src0, a.src1, a.dst0, a.dst1, lo, hi);
}

} // namespace

DDRect DdSurface::SideRect(const DDRect* rect) const {
    return rect != nullptr ? *rect : DDRect{0, 0, pixels->Width(), pixels->Height()};
}

DDResult DdSurface::Blt(const DDRect* destRect, DDrawSurface* sourceGiven, const DDRect* sourceRect,
                        uint32_t flags) {
    DdSurface* source = dynamic_cast<DdSurface*>(sourceGiven);
    if (source == nullptr) {
        return sourceGiven == nullptr ? DDERR_INVALIDPARAMS : DDERR_INVALIDOBJECT;
    }
    const DDResult mine = Usable();
    if (mine != DD_OK) {
        return mine;
    }
    if (source != this) {
        const DDResult theirs = source->Usable();
        if (theirs != DD_OK) {
            return theirs;
        }
    }
    const bool keySource = (flags & DDBLT_KEYSRC) != 0;
    const bool keyDest = (flags & DDBLT_KEYDEST) != 0;
    if ((keySource && !source->hasSourceKey) || (keyDest && !hasDestKey)) {
        return DDERR_NOCOLORKEY;
    }
    if (keySource && keyDest) {
        return DDERR_INVALIDPARAMS;
    }
    const DDRect d = SideRect(destRect);
    const DDRect s = source->SideRect(sourceRect);
    if (d.left >= d.right || d.top >= d.bottom || s.left >= s.right || s.top >= s.bottom) {
        return DDERR_INVALIDPARAMS;
    }
    Axis x = {d.left, d.right, s.left, s.right};
    Axis y = {d.top, d.bottom, s.top, s.bottom};
    int64_t clipLeft = 0, clipTop = 0, clipRight = pixels->Width(), clipBottom = pixels->Height();
    if (kind == DD_SURFACE_PRIMARY && clipper != nullptr && clipper->HasWindow() &&
        TheDisplay().presenter.Attached()) {
        const RasterRect w = TheDisplay().presenter.WindowRect();
        clipLeft = std::max<int64_t>(clipLeft, w.left);
        clipTop = std::max<int64_t>(clipTop, w.top);
        clipRight = std::min<int64_t>(clipRight, w.right);
        clipBottom = std::min<int64_t>(clipBottom, w.bottom);
    }
    const RasterSurface& from = source->Pixels();
    // Nothing visible is not a failure: the window may be off the desktop, and then shows
    // nothing of the frame.
    if (!CutSource(x, 0, from.Width()) || !CutSource(y, 0, from.Height()) ||
        !CutDest(x, clipLeft, clipRight) || !CutDest(y, clipTop, clipBottom)) {
        Present();
        return DD_OK;
    }
    const RasterRect to = {static_cast<int>(x.dst0), static_cast<int>(y.dst0),
                           static_cast<int>(x.dst1), static_cast<int>(y.dst1)};
    const RasterRect at = {static_cast<int>(x.src0), static_cast<int>(y.src0),
                           static_cast<int>(x.src1), static_cast<int>(y.src1)};
    RasterBlitKey key = RASTER_BLIT_NOKEY;
    uint16_t keyValue = 0;
    if (keySource) {
        key = RASTER_BLIT_KEYSRC;
        keyValue = static_cast<uint16_t>(source->sourceKey.low);
    } else if (keyDest) {
        key = RASTER_BLIT_KEYDEST;
        keyValue = static_cast<uint16_t>(destKey.low);
    }
    if (!RasterStretchBlit(pixels.get(), to, from, at, key, keyValue)) {
        return DDERR_UNSUPPORTED;
    }
    Present();
    return DD_OK;
}
