// Transfers between planar images and locked textures in the device pixel format: 8-bit
// indices with a palette (through the colour quantiser), 5-5-5 and 5-6-5 texels.
#include "core/scene/Texture.h"

#include "KVX/KVXtypes.h"
#include "core/ColourQuantiser.h"
#include "core/PlanarImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Moves pixels between an image's three colour planes and a texture's texels, converting to and
// from the global TexturePixelFormat. Both directions lock the texture first, work through the
// pointers and size that Lock fills in, and unlock at the end. Writing needs equal sizes and sends
// 8-bit textures through the quantiser; reading covers just the area both have in common. Texels
// of 16 bits are stored low byte first by a pair of byte helpers, whatever the machine's byte
// order.
void PutTexel(uint8_t* p, unsigned value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

unsigned GetTexel(const uint8_t* p) {
    return unsigned(p[0] | p[1] << 8);
}

// Needs a locked texture of the image's size. The palette is written straight into the locked
// texture, while the indices go through a buffer, so a failed quantisation leaves the texels as
// they were.
void QuantiseInto(TextureObject& texture, const PlanarImage& image) {
    if (!texture.palette) {
        return;
    }
    std::vector<uint8_t> indices(image.PixelCount());
    if (!ColourQuantiser::Quantise(image.PlaneR, image.PlaneG, image.PlaneB,
                                   int(image.PixelCount()), indices.data(), texture.palette,
                                   QUANTISER_MAX_COLOURS)) {
        return;
    }
    for (int y = 0; y < texture.height; ++y) {
        // Indices are packed by width but texture rows lie pitch bytes apart: with width 100 and
        // pitch 128, row 2 is read from 200 and written at 256.
        std::memcpy(texture.pixels + size_t(y) * size_t(texture.pitch),
                    &indices[size_t(y) * size_t(texture.width)], size_t(texture.width));
    }
}

} // namespace

// NOTE: an image of another size than the texture would be read past its end or leave rows
// unwritten, so the transfer needs the sizes equal.
void CopyImageToTexture(TextureObject* texture, const PlanarImage& image) {
    if (!texture || !texture->Lock()) {
        return;
    }
    // Compared after locking because Lock refreshes width and height from the driver.
    if (texture->pixels && image.Width == texture->width && image.Height == texture->height) {
        const int w = texture->width;
        switch (TexturePixelFormat) {
        case KVX_PIXFMT_PAL8:
            QuantiseInto(*texture, image);
            break;
        case KVX_PIXFMT_RGB555:
        case KVX_PIXFMT_RGB565:
            for (int y = 0; y < texture->height; ++y) {
                uint8_t* row = texture->pixels + size_t(y) * size_t(texture->pitch);
                const size_t first = size_t(y) * size_t(w);
                for (int x = 0; x < w; ++x) {
                    const unsigned r = image.PlaneR[first + x], g = image.PlaneG[first + x],
                                   b = image.PlaneB[first + x];
                    // Keeps the high bits of each colour: five each, or six of green in 5-6-5. Red
                    // 255, green 128, blue 64 become 0x7C00 + 0x200 + 8 = 0x7E08 in 5-5-5 and
                    // 0xF800 + 0x400 + 8 = 0xFC08 in 5-6-5.
                    const unsigned texel = TexturePixelFormat == KVX_PIXFMT_RGB555
                                               ? (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3
                                               : (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
                    PutTexel(row + 2 * x, texel);
                }
            }
            break;
        default:
            break;
        }
    }
    // Reached on every path after a successful lock, including a size mismatch or an unhandled
    // format, so the lock count stays balanced.
    texture->Unlock();
}

void CopyTextureToImage(PlanarImage& image, TextureObject* texture) {
    if (!texture || !texture->Lock()) {
        return;
    }
    // Only the overlap is read; image pixels to the right of it or below it keep their values.
    const int w = std::min(image.Width, texture->width);
    const int h = std::min(image.Height, texture->height);
    for (int y = 0; texture->pixels && y < h; ++y) {
        const uint8_t* row = texture->pixels + size_t(y) * size_t(texture->pitch);
        // The image offset uses the image's own width, not the overlap, so rows stay aligned when
        // the texture is narrower.
        const size_t first = size_t(y) * size_t(image.Width);
        for (int x = 0; x < w; ++x) {
            unsigned r, g, b;
            if (TexturePixelFormat == KVX_PIXFMT_PAL8) {
                if (!texture->palette) {
                    break;
                }
                const uint32_t e = texture->palette[row[x]];
                r = e >> 16 & 0xFF;
                g = e >> 8 & 0xFF;
                b = e & 0xFF;
            } else if (TexturePixelFormat == KVX_PIXFMT_RGB555) {
                const unsigned t = GetTexel(row + 2 * x);
                // The colour bits return to the top of the byte and the lost low bits stay 0:
                // 0x7E08 gives 248, 128 and 64, so a full 255 comes back as 248.
                r = (t >> 7) & 0xF8;
                g = (t >> 2) & 0xF8;
                b = (t << 3) & 0xFF;
            } else if (TexturePixelFormat == KVX_PIXFMT_RGB565) {
                const unsigned t = GetTexel(row + 2 * x);
                r = (t >> 8) & 0xF8;
                g = (t >> 3) & 0xFC;
                b = (t << 3) & 0xFF;
            } else {
                // Leaves only the row loop; each row stops at its first pixel and the image stays
                // unchanged.
                break;
            }
            image.PlaneR[first + x] = uint8_t(r);
            image.PlaneG[first + x] = uint8_t(g);
            image.PlaneB[first + x] = uint8_t(b);
        }
    }
    texture->Unlock();
}
