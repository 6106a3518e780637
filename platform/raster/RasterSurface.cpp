// Surface memory and layout checks.
#include "platform/raster/RasterSurface.h"

#include <new>

// Keeps a block of pixel rows, owned or borrowed, with its layout. Create and Wrap first empty the
// surface, then pass the sizes through SetLayout and set the pixel pointer last, so a null pointer
// marks an empty surface. Locking only counts and blocks nothing.
int RasterBytesPerPixel(RasterFormat format) {
    return format == RASTER_FORMAT_A8 ? 1 : 2;
}

static int Log2IfPowerOfTwo(int value) {
    int log2 = 0;
    // 1 gives 0 and 256 gives 8; 640 stops at 1024, which differs, and gives -1.
    while ((1 << log2) < value) {
        ++log2;
    }
    return (1 << log2) == value ? log2 : -1;
}

bool RasterSurface::SetLayout(int w, int h, int p, RasterFormat f) {
    // Nothing is written before all checks pass, so a refused Create stays as Release left it.
    if (w < 1 || h < 1 || w > RASTER_MAX_SIDE || h > RASTER_MAX_SIDE || f >= RASTER_FORMAT_COUNT ||
        p < w * RasterBytesPerPixel(f)) {
        return false;
    }
    width = w;
    height = h;
    pitch = p;
    format = f;
    lockCount = 0;
    const int lw = Log2IfPowerOfTwo(w);
    const int lh = Log2IfPowerOfTwo(h);
    powerOfTwo = lw >= 0 && lh >= 0;
    // Both logarithms are 0 unless both sides are powers of two, even for 256 x 100.
    log2Width = powerOfTwo ? lw : 0;
    log2Height = powerOfTwo ? lh : 0;
    return true;
}

bool RasterSurface::Create(int w, int h, RasterFormat f) {
    Release();
    if (!SetLayout(w, h, w * RasterBytesPerPixel(f), f)) {
        return false;
    }
    // The trailing parentheses zero the pixels.
    owned.reset(new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * height]());
    if (!owned) {
        Release();
        return false;
    }
    pixels = owned.get();
    return true;
}

bool RasterSurface::Wrap(void* memory, int w, int h, int p, RasterFormat f) {
    Release();
    if (memory == nullptr || !SetLayout(w, h, p, f)) {
        Release();
        return false;
    }
    pixels = static_cast<uint8_t*>(memory);
    return true;
}

void RasterSurface::Release() {
    owned.reset();
    pixels = nullptr;
    width = height = pitch = lockCount = 0;
    log2Width = log2Height = 0;
    powerOfTwo = false;
}

void* RasterSurface::Lock(int* outPitch) {
    if (outPitch != nullptr) {
        *outPitch = pitch;
    }
    if (pixels == nullptr) {
        return nullptr;
    }
    ++lockCount;
    return pixels;
}

void RasterSurface::Unlock() {
    if (lockCount > 0) {
        --lockCount;
    }
}
