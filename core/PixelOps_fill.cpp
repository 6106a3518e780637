// Filling planar images and importing their planes from interleaved or separate buffers.
#include "core/PlanarImage.h"

#include <cstddef>
#include <cstring>

namespace {

// Sides of the images whose four-channel imports read interleaved pixels whatever the stride.
constexpr int FAST_IMPORT_MIN_SIDE = 8;
constexpr int FAST_IMPORT_MAX_SIDE = 512;

bool IsFastSide(int side) {
    return side >= FAST_IMPORT_MIN_SIDE && side <= FAST_IMPORT_MAX_SIDE && (side & (side - 1)) == 0;
}

void ImportPlane(uint8_t* plane, const uint8_t* source, ptrdiff_t stride, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        plane[k] = source[ptrdiff_t(k) * stride];
    }
}

} // namespace

void PlanarImage::FillRGB(uint8_t r, uint8_t g, uint8_t b) {
    std::memset(PlaneR, r, PixelCount());
    std::memset(PlaneG, g, PixelCount());
    std::memset(PlaneB, b, PixelCount());
}

void PlanarImage::FillAlpha(uint8_t a) {
    std::memset(PlaneA, a, PixelCount());
}

// NOTE: a source of another size than the image would be read past its end, so the imports
// refuse any w x h that is not the image's size.
bool PlanarImage::ImportRGBA(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                             const uint8_t* alpha, unsigned mask, int stride, int w, int h) {
    if (PixelCount() == 0 || w != Width || h != Height) {
        return false;
    }
    // NOTE: with all four planes and a power-of-two size the sources are interleaved pixels
    // 4 bytes apart, whatever stride says.
    if (mask == PLANE_MASK_ALL && IsFastSide(Width) && IsFastSide(Height)) {
        stride = 4;
    }
    const uint8_t* sources[4] = {red, green, blue, alpha};
    uint8_t* planes[4] = {PlaneR, PlaneG, PlaneB, PlaneA};
    for (int p = 0; p < 4; ++p) {
        if (mask & (1u << p)) {
            ImportPlane(planes[p], sources[p], stride, PixelCount());
        }
    }
    return true;
}

bool PlanarImage::ImportRGB(const uint8_t* source0, const uint8_t* source1, const uint8_t* source2,
                            unsigned mask, int stride, int w, int h) {
    if (PixelCount() == 0 || w != Width || h != Height) {
        return false;
    }
    if (mask == PLANE_MASK_ALL && IsFastSide(Width) && IsFastSide(Height)) {
        stride = 3;
    }
    const uint8_t* sources[3] = {source0, source1, source2};
    uint8_t* planes[3] = {PlaneR, PlaneG, PlaneB};
    for (int p = 0; p < 3; ++p) {
        if (mask & (1u << p)) {
            ImportPlane(planes[p], sources[p], stride, PixelCount());
        }
    }
    if (mask & PLANE_MASK_ALPHA) {
        FillAlpha(0);
    }
    return true;
}

bool PlanarImage::ImportGrey(const uint8_t* source, unsigned mask, int stride, int w, int h) {
    if (PixelCount() == 0 || w != Width || h != Height) {
        return false;
    }
    uint8_t* planes[4] = {PlaneR, PlaneG, PlaneB, PlaneA};
    for (int p = 0; p < 4; ++p) {
        if (mask & (1u << p)) {
            ImportPlane(planes[p], source, stride, PixelCount());
        }
    }
    return true;
}

bool PlanarImage::ImportPalettised(const uint8_t* indices, const uint32_t* palette, unsigned mask,
                                   int stride, int w, int h) {
    if (PixelCount() == 0 || w != Width || h != Height) {
        return false;
    }
    for (size_t k = 0; k < PixelCount(); ++k) {
        const uint32_t e = palette[indices[ptrdiff_t(k) * stride]];
        const uint8_t red = uint8_t(e >> 16);
        if (mask & PLANE_MASK_RED) {
            PlaneR[k] = red;
        }
        if (mask & PLANE_MASK_GREEN) {
            PlaneG[k] = uint8_t(e >> 8);
        }
        if (mask & PLANE_MASK_BLUE) {
            PlaneB[k] = uint8_t(e);
        }
        if (mask & PLANE_MASK_ALPHA) {
            PlaneA[k] = red;
        }
    }
    return true;
}
