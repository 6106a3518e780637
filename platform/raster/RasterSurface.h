// A rectangle of 8- or 16-bit pixels in CPU memory: render targets, depth buffers, bitmaps and
// textures alike. Either owns its memory or wraps memory the caller keeps alive.
#pragma once

#include "platform/raster/RasterTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class RasterSurface {
  public:
    RasterSurface() = default;
    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    // Allocates zeroed pixels with rows packed. False (and an empty surface) when a side is
    // outside 1..RASTER_MAX_SIDE or the memory cannot be had.
    bool Create(int width, int height, RasterFormat format);
    // Uses pixels owned by the caller, which must hold height rows of pitch bytes and outlive the
    // surface (or the next Create/Wrap/Release). False for a bad size, pitch or null pointer.
    bool Wrap(void* pixels, int width, int height, int pitch, RasterFormat format);
    void Release();

    // The pixels for CPU access; null when the surface is empty. Locks nest: each Lock needs
    // one Unlock. The rasterizer itself does not look at the lock count.
    void* Lock(int* pitch);
    void Unlock();
    bool IsLocked() const { return lockCount > 0; }

    bool IsEmpty() const { return pixels == nullptr; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Pitch() const { return pitch; }
    RasterFormat Format() const { return format; }
    // Texture sides are powers of two (wrapping masks the coordinates).
    bool IsPowerOfTwo() const { return powerOfTwo; }
    int Log2Width() const { return log2Width; }
    int Log2Height() const { return log2Height; }

    uint8_t* Row(int y) { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
    const uint8_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
    uint8_t* Bits() { return pixels; }
    const uint8_t* Bits() const { return pixels; }

  private:
    bool SetLayout(int width, int height, int pitch, RasterFormat format);

    std::unique_ptr<uint8_t[]> owned;
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int lockCount = 0;
    int log2Width = 0;
    int log2Height = 0;
    bool powerOfTwo = false;
    RasterFormat format = RASTER_FORMAT_RGB565;
};

// Bytes a pixel of the format takes (1 or 2).
int RasterBytesPerPixel(RasterFormat format);
