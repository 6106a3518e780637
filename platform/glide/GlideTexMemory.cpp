// Texture memory and texture shapes.
#include "platform/glide/GlideTexMemory.h"

#include <cstring>
#include <new>

namespace {

// Works out a texture's size, raster format and byte count from its level range, aspect and
// format, and keeps textures in one block of memory. Write and View both ask Fits before touching
// the block, and Fits relies on the size that Reset records, so until a Reset succeeds both return
// false.
constexpr int32_t LARGEST_LOD = 8; // 256 texels
constexpr int32_t WIDEST_ASPECT = 3; // 8 : 1

} // namespace

bool GlideTexShapeOf(int32_t smallLod, int32_t largeLod, int32_t aspect, int32_t format,
                     GlideTexShape* out) {
    if (largeLod < 0 || largeLod > LARGEST_LOD || smallLod < 0 || smallLod > largeLod ||
        aspect < -WIDEST_ASPECT || aspect > WIDEST_ASPECT) {
        return false;
    }
    RasterFormat raster;
    int texelBytes = 2;
    switch (format) {
    case GR_TEXFMT_ALPHA_8:
        raster = RASTER_FORMAT_A8;
        texelBytes = 1;
        break;
    case GR_TEXFMT_RGB_565:
        raster = RASTER_FORMAT_RGB565;
        break;
    case GR_TEXFMT_ARGB_1555:
        raster = RASTER_FORMAT_ARGB1555;
        break;
    case GR_TEXFMT_ARGB_4444:
        raster = RASTER_FORMAT_ARGB4444;
        break;
    default:
        return false;
    }
    // The longer side is 2^lod; the shorter one is divided by 2^|aspect|, at least one texel.
    auto sides = [aspect](int32_t lod, int* w, int* h) {
        const int longer = 1 << lod;
        // A small level can shift down to nothing: at lod 1 and aspect 3 this is 2 >> 3 = 0, which
        // is raised to one texel below.
        const int shorter = aspect >= 0 ? longer >> aspect : longer >> -aspect;
        *w = aspect >= 0 ? longer : (shorter > 0 ? shorter : 1);
        *h = aspect >= 0 ? (shorter > 0 ? shorter : 1) : longer;
    };
    // Lods 8 to 6 at aspect 1 in RGB 565 are 256x128, 128x64 and 64x32 texels, so the sum is 65536
    // + 16384 + 4096 = 86016 bytes.
    uint32_t bytes = 0;
    for (int32_t lod = largeLod; lod >= smallLod; --lod) {
        int w, h;
        sides(lod, &w, &h);
        bytes += static_cast<uint32_t>(w * h * texelBytes);
    }
    sides(largeLod, &out->width, &out->height);
    out->format = raster;
    out->bytes = bytes;
    return true;
}

bool GlideTexMemory::Reset(uint32_t bytes) {
    memory.reset(new (std::nothrow) uint8_t[bytes]());
    size = memory != nullptr ? bytes : 0;
    return memory != nullptr;
}

bool GlideTexMemory::Fits(uint32_t address, uint32_t bytes) const {
    // The room left is found by subtraction, once address > size is ruled out, because address +
    // bytes could wrap in 32 bits.
    if (memory == nullptr || bytes == 0 || address % GLIDE_TEXTURE_ALIGN != 0 || address > size ||
        bytes > size - address) {
        return false;
    }
    // The first and last byte must share a bank: 8 bytes at 2097144 end at 2097151 and pass, 16
    // bytes there reach the next bank and fail.
    return address / GLIDE_TEXTURE_BANK == (address + bytes - 1) / GLIDE_TEXTURE_BANK;
}

bool GlideTexMemory::Write(uint32_t address, const void* data, uint32_t bytes) {
    if (data == nullptr || !Fits(address, bytes)) {
        return false;
    }
    std::memcpy(memory.get() + address, data, bytes);
    return true;
}

bool GlideTexMemory::View(uint32_t address, const GlideTexShape& shape, RasterSurface* out) {
    if (!Fits(address, shape.bytes)) {
        return false;
    }
    const int pitch = shape.width * RasterBytesPerPixel(shape.format);
    return out->Wrap(memory.get() + address, shape.width, shape.height, pitch, shape.format);
}
