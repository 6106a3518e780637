// The texture unit's memory and the shape of the textures in it. Like the board's, a texture
// starts on an 8-byte boundary, ends inside memory and does not cross a 2 MB boundary (the
// memory comes in 2 MB banks that a texture cannot span); a texture that breaks a rule is
// neither downloaded nor drawn from.
#pragma once

#include "platform/glide/Glide.h"
#include "platform/raster/RasterSurface.h"
#include "platform/raster/RasterTypes.h"

#include <cstdint>
#include <memory>

constexpr uint32_t GLIDE_TEXTURE_ALIGN = 8;
constexpr uint32_t GLIDE_TEXTURE_BANK = 2u << 20;

// A texture as the unit reads it: the largest level's size and format, and the bytes of every
// level from the largest to the smallest.
struct GlideTexShape {
    int width = 0, height = 0;
    RasterFormat format = RASTER_FORMAT_RGB565;
    uint32_t bytes = 0;
};

// False for levels outside 1..256 texels, a small level larger than the large one, an aspect
// outside -3..3 or an unknown format.
bool GlideTexShapeOf(int32_t smallLod, int32_t largeLod, int32_t aspect, int32_t format,
                     GlideTexShape* out);

class GlideTexMemory {
  public:
    // Zeroed memory of the size; false when it cannot be had.
    bool Reset(uint32_t size);
    uint32_t Size() const { return size; }

    // Whether bytes from address keep the rules above.
    bool Fits(uint32_t address, uint32_t bytes) const;
    // Copies bytes to address when they fit; false (nothing written) otherwise.
    bool Write(uint32_t address, const void* data, uint32_t bytes);
    // The largest level of a texture at address as a surface over the memory; false when the
    // texture does not fit.
    bool View(uint32_t address, const GlideTexShape& shape, RasterSurface* out);

  private:
    std::unique_ptr<uint8_t[]> memory;
    uint32_t size = 0;
};
