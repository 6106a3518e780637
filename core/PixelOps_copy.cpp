// Copies between planar images: whole planes, clipped rectangles and the 2 x 2 reduction.
#include "core/PlanarImage.h"

#include <algorithm>
#include <cstring>

// Bit p of mask picks plane p, so the two arrays must stay in the R, G, B, A order of the
// PLANE_MASK constants. A mask of 0 copies nothing yet returns true.
bool PlanarImage::CopyChannels(const PlanarImage& other, unsigned mask) {
    if (PixelCount() == 0 || !SameSize(other)) {
        return false;
    }
    uint8_t* planes[4] = {PlaneR, PlaneG, PlaneB, PlaneA};
    const uint8_t* sources[4] = {other.PlaneR, other.PlaneG, other.PlaneB, other.PlaneA};
    for (int p = 0; p < 4; ++p) {
        if (mask & (1u << p)) {
            std::memcpy(planes[p], sources[p], PixelCount());
        }
    }
    return true;
}

bool PlanarImage::CopyFrom(const PlanarImage& other) {
    if (!SameSize(other)) {
        return false;
    }
    // Two empty images count as a successful copy, unlike in CopyChannels.
    if (PixelCount() > 0) {
        // One copy serves all four planes because Create lays them end to end from PlaneR. It
        // starts there, not at the block, since the alignment offset can differ between blocks.
        std::memcpy(PlaneR, other.PlaneR, PixelCount() * 4);
    }
    return true;
}

bool PlanarImage::Blit(const PlanarImage& source, int srcX, int srcY, int dstX, int dstY, int w,
                       int h) {
    if (w < 1 || h < 1 || dstX > Width || dstY > Height) {
        return false;
    }
    if (srcX < 0 || srcY < 0) {
        srcX = 0;
        srcY = 0;
    }
    // Columns cut off at the left must also be skipped in the source: dstX -3, w 10, srcX 0 become
    // dstX 0, w 7, srcX 3.
    if (dstX < 0) {
        w += dstX;
        srcX -= dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        h += dstY;
        srcY -= dstY;
        dstY = 0;
    }
    if (srcY > source.Height || srcX > source.Width) {
        return false;
    }
    // With w 8, dstX 6, a destination 10 wide and ample source, copyW is 4. A width used up by the
    // left clipping ends here as zero or less.
    const int copyW = std::min({w, source.Width - srcX, Width - dstX});
    const int copyH = std::min({h, source.Height - srcY, Height - dstY});
    if (copyW <= 0 || copyH <= 0) {
        return false;
    }
    uint8_t* planes[4] = {PlaneR, PlaneG, PlaneB, PlaneA};
    const uint8_t* sources[4] = {source.PlaneR, source.PlaneG, source.PlaneB, source.PlaneA};
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j < copyH; ++j) {
            // Each image steps by its own Width, as the two may differ in size.
            std::memcpy(planes[p] + size_t(dstY + j) * size_t(Width) + size_t(dstX),
                        sources[p] + size_t(srcY + j) * size_t(source.Width) + size_t(srcX),
                        size_t(copyW));
        }
    }
    return true;
}

void PlanarImage::Downsample2x(const PlanarImage& source) {
    // The exact doubling keeps row 2y + 1 and column 2x + 1 inside the source.
    if (source.Width != 2 * Width || source.Height != 2 * Height) {
        return;
    }
    uint8_t* planes[4] = {PlaneR, PlaneG, PlaneB, PlaneA};
    const uint8_t* sources[4] = {source.PlaneR, source.PlaneG, source.PlaneB, source.PlaneA};
    const size_t sw = size_t(source.Width);
    for (int p = 0; p < 4; ++p) {
        for (int y = 0; y < Height; ++y) {
            const uint8_t* top = sources[p] + size_t(2 * y) * sw;
            const uint8_t* bottom = top + sw;
            uint8_t* out = planes[p] + size_t(y) * size_t(Width);
            for (int x = 0; x < Width; ++x) {
                // The sum is taken in int, at most 1020, so it cannot wrap before the shift: 10,
                // 11, 12 and 14 give 47 >> 2 = 11.
                out[x] =
                    uint8_t((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1]) >> 2);
            }
        }
    }
}
