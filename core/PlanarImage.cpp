// The planar image's storage, its loading through the naming rules and its mirrors.
#include "core/PlanarImage.h"

#include "core/ImageCache.h"
#include "core/PathHelpers.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Largest width x height whose four planes and slack fit in memory sizes.
constexpr uint64_t PLANAR_IMAGE_MAX_PIXELS = (SIZE_MAX - PLANAR_IMAGE_SLACK) / 8;

template <typename Write> void MirrorRows(PlanarImage& image, Write write) {
    uint8_t* planes[4] = {image.PlaneR, image.PlaneG, image.PlaneB, image.PlaneA};
    for (uint8_t* plane : planes) {
        for (int y = 0; y < image.Height; ++y) {
            uint8_t* row = plane + size_t(y) * size_t(image.Width);
            for (int k = 0; k < image.Width / 2; ++k) {
                write(row[k], row[image.Width - 1 - k]);
            }
        }
    }
}

} // namespace

PlanarImage::PlanarImage(int w, int h) {
    Create(w, h);
}

PlanarImage::~PlanarImage() {
    Free();
}

void PlanarImage::Free() {
    delete[] block;
    block = nullptr;
    PlaneR = PlaneG = PlaneB = PlaneA = nullptr;
    Width = 0;
    Height = 0;
}

bool PlanarImage::Create(int w, int h, bool fill, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (w <= 0 || h <= 0) {
        return false;
    }
    if (w != Width || h != Height) {
        Free();
        const uint64_t pixels = uint64_t(w) * uint64_t(h);
        if (pixels > PLANAR_IMAGE_MAX_PIXELS) {
            return false;
        }
        // NOTE: a new block starts zeroed, so an image created without fill is defined (black and
        // transparent) rather than holding what the memory held before.
        block = new (std::nothrow) uint8_t[size_t(pixels) * 4 + PLANAR_IMAGE_SLACK]();
        if (!block) {
            return false;
        }
        const uintptr_t address = reinterpret_cast<uintptr_t>(block);
        const uintptr_t aligned =
            (address + PLANAR_IMAGE_ALIGNMENT - 1) & ~uintptr_t(PLANAR_IMAGE_ALIGNMENT - 1);
        PlaneR = block + (aligned - address);
        PlaneG = PlaneR + pixels;
        PlaneB = PlaneG + pixels;
        PlaneA = PlaneB + pixels;
        Width = w;
        Height = h;
    }
    if (fill) {
        FillRGB(r, g, b);
        FillAlpha(a);
    }
    return true;
}

bool PlanarImage::Load(const std::string& path) {
    return ImageCache::Load(*this, path);
}

bool PlanarImage::LoadUncached(const std::string& path) {
    const std::string stem = GetPathDirectory(path) + GetPathTitle(path);
    return DecodePair(stem + "-A.PCX", stem + "-G.PCX") ||
           DecodePair(stem + "-A.TGA", stem + "-G.TGA") ||
           DecodeFile(ReplacePathExtension(path, "PCX")) || DecodeFile(path);
}

void PlanarImage::MirrorLeftToRight() {
    MirrorRows(*this, [](uint8_t& left, uint8_t& right) { right = left; });
}

void PlanarImage::MirrorRightToLeft() {
    MirrorRows(*this, [](uint8_t& left, uint8_t& right) { left = right; });
}
