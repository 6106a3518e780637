// Fills and nearest-pixel stretching copies.
#include "platform/raster/RasterBlit.h"

#include "platform/raster/RasterPixel.h"
#include "platform/raster/RasterSurface.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

// Rectangles are cut to the surface before any pixel is touched. Fills then write a stored value
// row by row, and a colour clear only packs its colour and hands over to the fill. A stretching
// copy checks its arguments, describes the column mapping once in a BlitRows, and then either
// moves whole rows with memmove or runs one CopyRow instance, picked by pixel size, key and
// conversion, on each destination row. Source rectangles are refused rather than clipped, so the
// clipped destination alone decides how far the loops run.
static bool ClipToSurface(const RasterRect& r, const RasterSurface& s, RasterRect* out) {
    out->left = std::max(r.left, 0);
    out->top = std::max(r.top, 0);
    out->right = std::min(r.right, s.Width());
    out->bottom = std::min(r.bottom, s.Height());
    return out->left < out->right && out->top < out->bottom;
}

// Eight pixels a store, the rest one by one.
static void Fill16(uint16_t* p, int n, uint16_t value) {
    const __m128i v = _mm_set1_epi16(static_cast<int16_t>(value));
    int i = 0;
    // A row can start at any column, so the store must be the unaligned one. The bound keeps it
    // inside the span: 19 pixels take two stores and three single writes.
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    }
    for (; i < n; ++i) {
        p[i] = value;
    }
}

bool RasterFill(RasterSurface* surface, uint16_t value, const RasterRect* rects, int count) {
    if (surface == nullptr || surface->IsEmpty()) {
        return false;
    }
    const RasterRect whole = {0, 0, surface->Width(), surface->Height()};
    // Without a list the caller's count is ignored and one rectangle covers the surface.
    if (rects == nullptr) {
        rects = &whole;
        count = 1;
    }
    const bool bytes = RasterBytesPerPixel(surface->Format()) == 1;
    for (int i = 0; i < count; ++i) {
        RasterRect r;
        // A rectangle with nothing inside the surface is skipped, and the fill still counts as
        // done.
        if (!ClipToSurface(rects[i], *surface, &r)) {
            continue;
        }
        for (int y = r.top; y < r.bottom; ++y) {
            uint8_t* row = surface->Row(y);
            if (bytes) {
                // One-byte pixels take only the low byte of the value.
                std::memset(row + r.left, value & 0xFF, static_cast<size_t>(r.right - r.left));
            } else {
                Fill16(reinterpret_cast<uint16_t*>(row) + r.left, r.right - r.left, value);
            }
        }
    }
    return true;
}

bool RasterClearColor(RasterSurface* surface, uint32_t argb, const RasterRect* rects, int count) {
    if (surface == nullptr || surface->IsEmpty()) {
        return false;
    }
    return RasterFill(surface, RasterPack(surface->Format(), argb), rects, count);
}

namespace {

// What stays the same for all rows of one blit. Source columns are 16.16 fixed point, and key is
// already masked with keyMask.
struct BlitRows {
    int dstX0, count; // first destination column written and how many
    uint32_t xStep, xStart;
    uint32_t keyMask, key;
    RasterFormat srcFormat, dstFormat;
};

// x counts pixels, not bytes; memcpy reads them without alignment or aliasing assumptions.
template <typename T> inline uint32_t Load(const uint8_t* row, int x) {
    T v;
    std::memcpy(&v, row + x * static_cast<int>(sizeof(T)), sizeof v);
    return v;
}

template <typename T> inline void Store(uint8_t* row, int x, uint32_t v) {
    const T t = static_cast<T>(v);
    std::memcpy(row + x * static_cast<int>(sizeof(T)), &t, sizeof t);
}

// KEY and CONVERT are template constants, so each instance keeps only the tests it needs. Both
// keys are compared with stored pixels before any conversion: KEYSRC in the source format, KEYDEST
// in the destination's.
template <typename T, RasterBlitKey KEY, bool CONVERT>
void CopyRow(uint8_t* dst, const uint8_t* src, const BlitRows& b) {
    uint32_t pos = b.xStart;
    for (int i = 0; i < b.count; ++i, pos += b.xStep) {
        const int dx = b.dstX0 + i;
        uint32_t v = Load<T>(src, static_cast<int>(pos >> 16));
        if (KEY == RASTER_BLIT_KEYSRC && (v & b.keyMask) == b.key) {
            continue;
        }
        if (KEY == RASTER_BLIT_KEYDEST && (Load<T>(dst, dx) & b.keyMask) != b.key) {
            continue;
        }
        if (CONVERT) {
            v = RasterPack(b.dstFormat, RasterUnpack(b.srcFormat, v));
        }
        Store<T>(dst, dx, v);
    }
}

using CopyRowFn = void (*)(uint8_t*, const uint8_t*, const BlitRows&);

template <typename T, bool CONVERT> CopyRowFn SelectKey(RasterBlitKey key) {
    switch (key) {
    case RASTER_BLIT_KEYSRC:
        return CopyRow<T, RASTER_BLIT_KEYSRC, CONVERT>;
    case RASTER_BLIT_KEYDEST:
        return CopyRow<T, RASTER_BLIT_KEYDEST, CONVERT>;
    default:
        return CopyRow<T, RASTER_BLIT_NOKEY, CONVERT>;
    }
}

bool IsColorFormat(RasterFormat f) {
    return f == RASTER_FORMAT_RGB565 || f == RASTER_FORMAT_RGB555 || f == RASTER_FORMAT_ARGB1555 ||
           f == RASTER_FORMAT_ARGB4444;
}

bool Overlaps(const RasterRect& a, const RasterRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

bool RasterStretchBlit(RasterSurface* dst, const RasterRect& dstRect, const RasterSurface& src,
                       const RasterRect& srcRect, RasterBlitKey key, uint16_t keyValue) {
    // A key beyond the enum is refused here, as SelectKey would treat it as no key.
    if (dst == nullptr || dst->IsEmpty() || src.IsEmpty() || key > RASTER_BLIT_KEYDEST) {
        return false;
    }
    const int dw = dstRect.right - dstRect.left, dh = dstRect.bottom - dstRect.top;
    const int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    // With the source inside its surface, sw is at most 4096 and sw << 16 fits 32 bits. With dw at
    // most 8192, even a one-pixel source gives a step of 65536 / 8192 = 8, never zero.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || srcRect.left < 0 || srcRect.top < 0 ||
        srcRect.right > src.Width() || srcRect.bottom > src.Height() || dw > RASTER_MAX_SIDE * 2 ||
        dh > RASTER_MAX_SIDE * 2) {
        return false;
    }
    const RasterFormat sf = src.Format(), df = dst->Format();
    const bool convert = sf != df;
    // A8 and depth pixels can be copied only to their own format.
    if (convert && (!IsColorFormat(sf) || !IsColorFormat(df))) {
        return false;
    }
    RasterRect clipped;
    if (!ClipToSurface(dstRect, *dst, &clipped)) {
        return false;
    }
    const bool scaled = dw != sw || dh != sh;
    const bool sameSurface = &src == dst;
    // Scaled or keyed copies run forward pixel by pixel and could read pixels they have already
    // written, so they are refused on overlap. The destination is tested after clipping, the
    // source rectangle whole.
    if (sameSurface && Overlaps(clipped, srcRect) && (scaled || key != RASTER_BLIT_NOKEY)) {
        return false;
    }

    BlitRows b;
    // Three source columns over five give 196608 / 5 = 39321. Starting from half a step, 19660,
    // the positions shifted down by 16 give columns 0, 0, 1, 2, 2.
    b.xStep = (static_cast<uint32_t>(sw) << 16) / static_cast<uint32_t>(dw);
    const uint32_t yStep = (static_cast<uint32_t>(sh) << 16) / static_cast<uint32_t>(dh);
    const int skipX = clipped.left - dstRect.left;
    // Columns clipped off the left are stepped over, so clipping does not shift the picture: a
    // dstRect starting at -3 on the surface begins three steps in.
    b.xStart = (static_cast<uint32_t>(srcRect.left) << 16) + b.xStep / 2 +
               static_cast<uint32_t>(skipX) * b.xStep;
    b.dstX0 = clipped.left;
    b.count = clipped.right - clipped.left;
    b.srcFormat = sf;
    b.dstFormat = df;
    // The key belongs to the side it is compared with, so the mask comes from that side's format.
    // For ARGB1555 it leaves out bit 15, and pixels differing only in alpha both match.
    b.keyMask = RasterKeyMask(key == RASTER_BLIT_KEYDEST ? df : sf);
    b.key = keyValue & b.keyMask;

    const int bpp = RasterBytesPerPixel(sf);
    if (bpp != RasterBytesPerPixel(df)) {
        return false;
    }
    // One-byte pixels need no converting variant, since only A8 has them and A8 does not convert.
    CopyRowFn copy =
        bpp == 1 ? SelectKey<uint8_t, false>(key)
                 : (convert ? SelectKey<uint16_t, true>(key) : SelectKey<uint16_t, false>(key));

    if (!scaled && !convert && key == RASTER_BLIT_NOKEY) {
        // Plain copy; rows in the order that keeps an overlapping copy within one surface right.
        const int rows = clipped.bottom - clipped.top;
        const size_t bytes = static_cast<size_t>(b.count) * static_cast<size_t>(bpp);
        const int sx = srcRect.left + skipX, sy0 = srcRect.top + (clipped.top - dstRect.top);
        // When the copy moves down within one surface, the last row goes first: moving rows 0..3
        // to 1..4 writes row 4 from row 3 before row 3 is replaced. Overlap inside a single row is
        // left to memmove.
        const bool upward = sameSurface && clipped.top > sy0;
        for (int k = 0; k < rows; ++k) {
            const int r = upward ? rows - 1 - k : k;
            std::memmove(dst->Row(clipped.top + r) + static_cast<size_t>(clipped.left) * bpp,
                         src.Row(sy0 + r) + static_cast<size_t>(sx) * bpp, bytes);
        }
        return true;
    }
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        // Rows follow the same half-step rule as columns, counted from the unclipped top.
        const uint32_t pos = yStep / 2 + static_cast<uint32_t>(y - dstRect.top) * yStep;
        const int sy = std::min(srcRect.top + static_cast<int>(pos >> 16), srcRect.bottom - 1);
        copy(dst->Row(y), src.Row(sy), b);
    }
    return true;
}
