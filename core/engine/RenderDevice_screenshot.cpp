// The render device's screenshot: the back buffer grabbed into a bitmap of the screen's format,
// decoded from 16-bit pixels and written as a TGA file.
#include "core/engine/RenderDevice_local.h"

#include "core/PlanarImage.h"

#include <cstring>
#include <vector>

namespace {

// Joins the low byte first: 0x34, 0x12 gives 0x1234. Reading single bytes makes the result
// independent of the machine's byte order and of alignment.
uint16_t ReadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

// Each channel is moved to the top of its byte and the low bits stay zero, so full white in 5-5-5,
// 0x7FFF, becomes 248, 248, 248 and not 255. Green has six bits in 5-6-5, hence its mask 0xFC:
// 0x07E0 gives 252. An unknown format leaves the outputs untouched.
bool DecodeScreenPixel(int format, uint16_t p, uint8_t* red, uint8_t* green, uint8_t* blue) {
    switch (format) {
    case KVX_PIXFMT_RGB555:
        *red = static_cast<uint8_t>((p >> 7) & 0xF8);
        *green = static_cast<uint8_t>((p >> 2) & 0xF8);
        *blue = static_cast<uint8_t>((p << 3) & 0xF8);
        return true;
    case KVX_PIXFMT_RGB565:
        *red = static_cast<uint8_t>((p >> 8) & 0xF8);
        *green = static_cast<uint8_t>((p >> 3) & 0xFC);
        *blue = static_cast<uint8_t>((p << 3) & 0xF8);
        return true;
    default:
        return false;
    }
}

bool DecodeScreenSurface(const KVXsurfaceInfo& surface, PlanarImage* image) {
    if (!image->Create(surface.width, surface.height, true, 0, 0, 0, 255)) {
        return false;
    }
    // These three only receive a trial decoding of pixel 0, which tells whether the format is
    // known before the loops start.
    uint8_t r;
    uint8_t g;
    uint8_t b;
    // NOTE: rows are pitch bytes apart, which a driver may pad beyond twice the width.
    if (surface.pixels == nullptr || surface.pitch < 2 * surface.width ||
        !DecodeScreenPixel(surface.format, 0, &r, &g, &b)) {
        // Still a success: the black image from Create stands, and SaveScreenshot writes it.
        return true;
    }
    const auto* pixels = static_cast<const uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.height; ++y) {
        // Source rows step by pitch, while the image planes are packed by width. With width 640
        // and pitch 1536, row 2 starts at byte 3072 but at plane index 1280. The products are
        // formed in size_t so that they cannot overflow an int.
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(surface.pitch);
        const size_t first = static_cast<size_t>(y) * static_cast<size_t>(surface.width);
        for (int x = 0; x < surface.width; ++x) {
            const size_t k = first + static_cast<size_t>(x);
            // The result can be ignored, as the trial decoding has already accepted this format.
            DecodeScreenPixel(surface.format, ReadLE16(row + 2 * x), &image->PlaneR[k],
                              &image->PlaneG[k], &image->PlaneB[k]);
        }
    }
    return true;
}

// Call it after the scene has ended and before the flip, while the back buffer still holds the
// finished frame.
bool RenderDevice::SaveScreenshot(const char* fileName) {
    if (driver == nullptr) {
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    driver->KVXgetParam(KVX_PARAM_WIDTH, 0, &width);
    driver->KVXgetParam(KVX_PARAM_HEIGHT, 0, &height);
    char name[] = "Sprited";
    // The decoding does not rely on the format asked for here; it goes by the one the lock
    // reports.
    const int handle =
        driver->KVXcreateBitmap(KVX_SOURCE_MEMORY, nullptr, name, KVX_PIXFMT_RGB32, width, height);
    const KVXrect rect = {0, 0, width, height};
    // The same rectangle serves as source and target, so the screen is copied one to one.
    driver->KVXgrabBitmap(KVX_BACK_BUFFER, &rect, handle, &rect, 0);
    driver->KVXflushBitmaps();
    bool saved = false;
    KVXsurfaceInfo surface = {};
    if (driver->KVXlockBitmap(handle, &surface) != 0) {
        PlanarImage image;
        // The surface is decoded before the unlock, since its pixel pointer is only good while the
        // bitmap is locked. A failed decoding skips the writing and leaves saved false.
        saved = DecodeScreenSurface(surface, &image) &&
                image.SaveTGA(fileName != nullptr ? fileName : "");
        driver->KVXunlockBitmap(handle);
    }
    driver->KVXreleaseBitmap(handle);
    return saved;
}
