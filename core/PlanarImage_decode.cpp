// Decoding image files into planar images through the image library: colour files paired with
// separate alpha files, and single files of any format the library reads.
#include "core/PlanarImage.h"

#include "platform/pxm/Pxm.h"

#include <memory>

namespace {

struct PxmCloser {
    void operator()(PXMimage* image) const { PXMclose(image); }
};
using PxmHandle = std::unique_ptr<PXMimage, PxmCloser>;

// Opens and loads a file; null when it cannot be opened. A file that opens but does not decode
// is returned with format PXM_FORMAT_NONE, which every caller refuses.
PxmHandle OpenAndLoad(const std::string& path) {
    PXMimage* image = nullptr;
    if (PXMopen(&image, path.c_str(), PXM_MODE_READ) != PXM_OK || !image) {
        return nullptr;
    }
    PxmHandle handle(image);
    image->load(image);
    return handle;
}

bool IsPalettisedOrGrey(const PXMimage& image) {
    return image.format == PXM_FORMAT_PAL8 || image.format == PXM_FORMAT_GREY;
}

// Imports the planes selected by mask from a palettised or grey object of the image's size.
bool ImportIndexed(PlanarImage& image, const PXMimage& file, unsigned mask) {
    if (file.format == PXM_FORMAT_GREY) {
        return image.ImportGrey(file.channel[0], mask, file.stride, file.width, file.height);
    }
    uint32_t palette[PXM_PALETTE_ENTRIES];
    for (int i = 0; i < PXM_PALETTE_ENTRIES; ++i) {
        const uint8_t* entry = file.channel[1] + i * PXM_PALETTE_ENTRY_BYTES;
        palette[i] = uint32_t(entry[0]) | uint32_t(entry[1]) << 8 | uint32_t(entry[2]) << 16;
    }
    return image.ImportPalettised(file.channel[0], palette, mask, file.stride, file.width,
                                  file.height);
}

} // namespace

bool PlanarImage::DecodePair(const std::string& alphaPath, const std::string& colourPath) {
    const PxmHandle colour = OpenAndLoad(colourPath);
    if (!colour) {
        return false;
    }
    const PxmHandle alpha = OpenAndLoad(alphaPath);
    if (!IsPalettisedOrGrey(*colour)) {
        return false;
    }
    if (alpha && (!IsPalettisedOrGrey(*alpha) || alpha->width != colour->width ||
                  alpha->height != colour->height)) {
        return false;
    }
    if (!Create(colour->width, colour->height) || !ImportIndexed(*this, *colour, PLANE_MASK_ALL)) {
        return false;
    }
    if (alpha) {
        return ImportIndexed(*this, *alpha, PLANE_MASK_ALPHA);
    }
    FillAlpha(255);
    return true;
}

bool PlanarImage::DecodeFile(const std::string& path) {
    const PxmHandle file = OpenAndLoad(path);
    if (!file) {
        return false;
    }
    PXMimage* f = file.get();
    switch (f->format) {
    case PXM_FORMAT_PAL8:
    case PXM_FORMAT_RGB555:
    case PXM_FORMAT_RGB565:
    case PXM_FORMAT_GREY:
    case PXM_FORMAT_RGB24:
    case PXM_FORMAT_BGRA32:
        break;
    default:
        // Formats without an import (none, or 4-4-4-4) are a failure, not an undefined image.
        return false;
    }
    if (!Create(f->width, f->height)) {
        return false;
    }
    const int w = f->width, h = f->height;
    switch (f->format) {
    case PXM_FORMAT_GREY:
        if (!ImportGrey(f->channel[0], PLANE_MASK_ALL, f->stride, w, h)) {
            return false;
        }
        FillAlpha(255);
        return true;
    case PXM_FORMAT_RGB24:
        if (!ImportRGB(f->channel[0], f->channel[1], f->channel[2],
                       PLANE_MASK_RED | PLANE_MASK_GREEN | PLANE_MASK_BLUE, f->stride, w, h)) {
            return false;
        }
        FillAlpha(255);
        return true;
    case PXM_FORMAT_BGRA32:
        return ImportRGBA(f->channel[2], f->channel[1], f->channel[0], f->channel[3],
                          PLANE_MASK_ALL, f->stride, w, h);
    default: // palettised and 16-bit: through the four-channel format, opaque
        if (f->convert(f, PXM_FORMAT_BGRA32) != PXM_OK ||
            !ImportRGBA(f->channel[2], f->channel[1], f->channel[0], f->channel[3], PLANE_MASK_ALL,
                        f->stride, w, h)) {
            return false;
        }
        FillAlpha(255);
        return true;
    }
}
