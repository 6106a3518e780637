// Screen formats, keys, vertex colours and texture sizes of the Direct3D driver.
#include "KVX/KVXd3d/KVXd3dFormats.h"

#include "KVX/KVXclip.h"
#include "KVX/KVXtypes.h"

#include <cstdlib>

namespace {

// Translates between the device's pixel layouts and the driver's own values, and picks texture
// sizes. Decoding a screen format yields the code that KVXd3dKeyPixel takes to pack a key. Colour
// packing works apart from the screen format, always giving 8 bits per component. The size table
// is built once during static initialisation and only read afterwards.
int TrailingZeros(uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    // Zero has returned above, since this loop would never end on it; 0xF800 gives 11.
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Seven sides from 4 to 256 make 49 pairs, and the ratio test drops 12, leaving 37. The array has
// no spare room, so a change to a side limit or the ratio needs KVXD3D_TEXTURE_SIZES changed too.
struct SizeTable {
    KVXd3dTextureSize sizes[KVXD3D_TEXTURE_SIZES];
    SizeTable() {
        int n = 0;
        for (int w = KVXD3D_TEXTURE_MIN_SIDE; w <= KVXD3D_TEXTURE_MAX_SIDE; w *= 2) {
            for (int h = KVXD3D_TEXTURE_MIN_SIDE; h <= KVXD3D_TEXTURE_MAX_SIDE; h *= 2) {
                if (w <= h * KVXD3D_TEXTURE_MAX_RATIO && h <= w * KVXD3D_TEXTURE_MAX_RATIO) {
                    sizes[n++] = {w, h};
                }
            }
        }
    }
};

const SizeTable SIZE_TABLE;

} // namespace

KVXd3dScreenFormat KVXd3dDecodeFormat(const DDPixelFormat& format) {
    KVXd3dScreenFormat f;
    f.raw = format;
    f.bitsPerPixel = static_cast<int>(format.bitCount);
    f.bytesPerPixel = (f.bitsPerPixel + 7) / 8;
    f.masks[0] = format.redMask;
    f.masks[1] = format.greenMask;
    f.masks[2] = format.blueMask;
    for (int i = 0; i < 3; ++i) {
        f.shifts[i] = TrailingZeros(f.masks[i]);
    }
    if (f.bitsPerPixel == 32) {
        f.code = KVX_PIXFMT_RGB32;
    } else if (f.bitsPerPixel == 24) {
        f.code = KVX_PIXFMT_RGB24;
    } else {
        f.code = f.shifts[0] == 11 ? KVX_PIXFMT_RGB565 : KVX_PIXFMT_RGB555;
    }
    return f;
}

uint32_t KVXd3dKeyPixel(uint32_t rgb, int formatCode) {
    const uint32_t r = (rgb >> 16) & 0xFF;
    const uint32_t g = (rgb >> 8) & 0xFF;
    const uint32_t b = rgb & 0xFF;
    switch (formatCode) {
    case KVX_PIXFMT_RGB565:
        // 0xFF8040 becomes 31, 32 and 8, packed as 0xFC08.
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case KVX_PIXFMT_RGB555:
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    default:
        return rgb;
    }
}

uint32_t KVXd3dColorByte(float value) {
    const int v = KVXround(value * 255.0f);
    // Clamping keeps a component from spilling into its neighbour when packed: 1.2 scales to 306
    // and becomes 255.
    if (v > 255) {
        return 255;
    }
    return v < 0 ? 0u : static_cast<uint32_t>(v);
}

uint32_t KVXd3dPackColor(const float argb[4]) {
    return KVXd3dColorByte(argb[0]) << 24 | KVXd3dColorByte(argb[1]) << 16 |
           KVXd3dColorByte(argb[2]) << 8 | KVXd3dColorByte(argb[3]);
}

const KVXd3dTextureSize* KVXd3dTextureSizes() {
    return SIZE_TABLE.sizes;
}

KVXd3dTextureSize KVXd3dChooseTextureSize(int imageWidth, int imageHeight) {
    const int64_t area = static_cast<int64_t>(imageWidth) * imageHeight;
    KVXd3dTextureSize best = {KVXD3D_TEXTURE_MAX_SIDE, KVXD3D_TEXTURE_MAX_SIDE};
    int64_t bestScore = -1;
    for (const KVXd3dTextureSize& s : SIZE_TABLE.sizes) {
        if (static_cast<int64_t>(s.width) * s.height > area) {
            continue;
        }
        // The added 1 keeps an exact match on one side from making the product 0 and hiding the
        // other side's error. For a 100 x 50 image, 128 x 32 scores 29 x 19 = 551 and beats 64 x
        // 64 with 37 x 15 = 555.
        const int64_t score = (std::llabs(static_cast<int64_t>(imageWidth) - s.width) + 1) *
                              (std::llabs(static_cast<int64_t>(imageHeight) - s.height) + 1);
        if (bestScore < 0 || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}
