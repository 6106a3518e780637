// Clears and stretching copies between surfaces, with source or destination colour keys.
#pragma once

#include "platform/raster/RasterTypes.h"

#include <cstdint>

class RasterSurface;

// Fills the rectangles (clipped to the surface; the whole surface when rects is null) with a
// stored pixel value: a colour in the surface's format, or a depth value (0xFFFF is the far
// plane in both depth modes). False for an empty surface.
bool RasterFill(RasterSurface* surface, uint16_t value, const RasterRect* rects, int count);

// The same with a colour 0xAARRGGBB packed into the surface's format first.
bool RasterClearColor(RasterSurface* surface, uint32_t argb, const RasterRect* rects, int count);

// Copies srcRect of src into dstRect of dst, scaling by nearest pixel: a destination span of n
// pixels over a source span of m steps by (m << 16) / n and takes source pixel
// (step / 2 + i x step) >> 16, so halving takes the second pixel of each pair and doubling
// repeats each pixel. dstRect is clipped to dst without moving the mapping; srcRect must lie
// inside src. KEYSRC skips source pixels whose key bits equal keyValue (a source pixel); KEYDEST
// writes only over destination pixels whose key bits equal keyValue (a destination pixel).
// Formats may differ among the colour formats (converted through 8-bit ARGB). Overlapping
// rectangles of one surface are allowed only for an unscaled copy without a key. False, with
// nothing copied, for empty or bad rectangles, an empty surface or formats that cannot convert.
bool RasterStretchBlit(RasterSurface* dst, const RasterRect& dstRect, const RasterSurface& src,
                       const RasterRect& srcRect, RasterBlitKey key, uint16_t keyValue);
