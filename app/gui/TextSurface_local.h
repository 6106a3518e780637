// What the text surface's source files share.
#pragma once

#include "KVX/KVXtypes.h"

inline int BytesPerPixel(int format) {
    switch (format) {
    case KVX_PIXFMT_PAL8:
    case KVX_PIXFMT_GREY8:
        return 1;
    case KVX_PIXFMT_RGB555:
    case KVX_PIXFMT_RGB565:
        return 2;
    case KVX_PIXFMT_RGB24:
        return 3;
    case KVX_PIXFMT_RGB32:
        return 4;
    default:
        return 0;
    }
}

inline bool DrawableFormat(int format) {
    return format == KVX_PIXFMT_PAL8 || format == KVX_PIXFMT_RGB555 || format == KVX_PIXFMT_RGB565;
}
