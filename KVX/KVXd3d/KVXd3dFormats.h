// Pixel formats as the Direct3D driver sees them: the screen's format decoded into the
// contract's format codes, colour keys in a 16-bit format, vertex colours packed for the
// device, and the power-of-two texture sizes.
#pragma once

#include "platform/ddraw/DDraw.h"

#include <cstdint>

// The back buffer's format, read at every screen opening.
struct KVXd3dScreenFormat {
    int bitsPerPixel = 0;
    int bytesPerPixel = 0;
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue
    int shifts[3] = {0, 0, 0}; // trailing zero bits of each mask
    DDPixelFormat raw = {};
    int code = 0; // KVX_PIXFMT_: 7 for 32 bits, 6 for 24, else 5 or 4 by the red shift
};

KVXd3dScreenFormat KVXd3dDecodeFormat(const DDPixelFormat& format);

// 0xRRGGBB (any top byte) in a format: 5-6-5 and 5-5-5 keep the top bits of each component;
// other formats take the value unchanged.
uint32_t KVXd3dKeyPixel(uint32_t rgb, int formatCode);

// Four floats a, r, g, b (0..1) as ARGB: each x 255 and rounded, above 255 giving 255 and below
// 0 giving 0.
uint32_t KVXd3dPackColor(const float argb[4]);
// One component as the vertex colour takes it.
uint32_t KVXd3dColorByte(float value);

constexpr int KVXD3D_TEXTURE_SIZES = 37;
constexpr int KVXD3D_TEXTURE_MIN_SIDE = 4;
constexpr int KVXD3D_TEXTURE_MAX_SIDE = 256;
constexpr int KVXD3D_TEXTURE_MAX_RATIO = 8; // the longer side at most 8 times the shorter

struct KVXd3dTextureSize {
    int width;
    int height;
};

// The sizes in the order that breaks ties: by width, then by height.
const KVXd3dTextureSize* KVXd3dTextureSizes();

// The size a texture of an image takes: among the sizes whose area is at most the image's,
// the one with the smallest (|dw| + 1) x (|dh| + 1), the first on a tie; 256 x 256 when no
// size is small enough.
KVXd3dTextureSize KVXd3dChooseTextureSize(int imageWidth, int imageHeight);
