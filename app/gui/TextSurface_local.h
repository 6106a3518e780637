// What the text surface's source files share.
#pragma once

#include "KVX/KVXtypes.h"
#include "core/scene/Texture.h"

// Bytes of one texel of the device textures.
inline int TexelBytes() {
    return TextureBitsPerPixel / 8;
}

inline bool DrawableFormat(int format) {
    return format == KVX_PIXFMT_PAL8 || format == KVX_PIXFMT_RGB555 || format == KVX_PIXFMT_RGB565;
}
