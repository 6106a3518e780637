// Pixel formats of the image library: sizes, allocation, conversion between the formats and
// resampling. Every conversion passes through four bytes a pixel (red, green, blue, alpha).
#include "platform/pxm/Pxm_local.h"

#include <cmath>
#include <new>

namespace {

// Turns one image layout into another by decoding every pixel with PxmToRGBA and encoding the
// result with FromRGBA; PxmConvert and the filtered branch of PxmResize both take this path.
// Nearest resampling copies the stored bytes instead, so palette indices survive it. Results are
// built in a separate PxmPixels and moved into the image at the end, so a failed PxmConvert or
// PxmResize leaves the image as it was. SizeBuffer reports a failed allocation as false, which
// callers turn into PXM_ERR_MEMORY or, in PxmToRGBA, into an empty vector.
bool SizeBuffer(std::vector<uint8_t>& buffer, size_t bytes) {
    try {
        buffer.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Widens a field of bits to 8 bits by repeating its top bits, so that the largest field value
// becomes 255 and converting back gives the same field.
uint8_t Widen(unsigned value, int bits) {
    // With 5 bits the shifts are 3 and 2, so 16 becomes 128 | 4 = 132; with 6 bits they are 2 and
    // 4. Neither shift is negative as long as bits is between 4 and 8.
    return uint8_t(value << (8 - bits) | value >> (2 * bits - 8));
}

// Pixels are counted row by row with no padding between rows, so k must be below width * height.
void DecodePixel(const PxmPixels& image, size_t k, uint8_t* rgba) {
    const uint8_t* p = image.pixels.data() + k * size_t(PxmBytesPerPixel(image.format));
    // Opaque unless the format stores alpha: only the ARGB4444 and BGRA32 cases overwrite this.
    rgba[3] = 255;
    switch (image.format) {
    case PXM_FORMAT_PAL8: {
        // Palette entries are stored blue, green, red, so the channels are swapped here.
        const uint8_t* entry = image.palette.data() + p[0] * PXM_PALETTE_ENTRY_BYTES;
        rgba[0] = entry[2];
        rgba[1] = entry[1];
        rgba[2] = entry[0];
        break;
    }
    case PXM_FORMAT_GREY:
        rgba[0] = rgba[1] = rgba[2] = p[0];
        break;
    case PXM_FORMAT_ARGB4444: {
        const unsigned v = PxmReadU16(p);
        // Multiplying a 4-bit field by 17 repeats its hex digit: 15 gives 255 and 8 gives 136
        // (0x88), which the >> 4 in EncodePixel turns back into 8.
        rgba[0] = uint8_t(((v >> 8) & 15) * 17);
        rgba[1] = uint8_t(((v >> 4) & 15) * 17);
        rgba[2] = uint8_t((v & 15) * 17);
        rgba[3] = uint8_t((v >> 12) * 17);
        break;
    }
    case PXM_FORMAT_RGB555: {
        const unsigned v = PxmReadU16(p);
        rgba[0] = Widen((v >> 10) & 31, 5);
        rgba[1] = Widen((v >> 5) & 31, 5);
        rgba[2] = Widen(v & 31, 5);
        break;
    }
    case PXM_FORMAT_RGB565: {
        const unsigned v = PxmReadU16(p);
        rgba[0] = Widen(v >> 11, 5);
        rgba[1] = Widen((v >> 5) & 63, 6);
        rgba[2] = Widen(v & 31, 5);
        break;
    }
    case PXM_FORMAT_RGB24:
        rgba[0] = p[0];
        rgba[1] = p[1];
        rgba[2] = p[2];
        break;
    case PXM_FORMAT_BGRA32:
        rgba[0] = p[2];
        rgba[1] = p[1];
        rgba[2] = p[0];
        rgba[3] = p[3];
        break;
    default:
        rgba[0] = rgba[1] = rgba[2] = 0;
        break;
    }
}

// Keeps the top bits of each channel and drops the rest without rounding, which is what brings a
// field widened by DecodePixel back unchanged. PXM_FORMAT_PAL8 has no case, because an index
// depends on the other pixels; FromRGBA sends that format to EncodePalettised.
void EncodePixel(const uint8_t* rgba, int format, uint8_t* p) {
    const unsigned r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    switch (format) {
    // The weights add up to 256, so white gives 255 * 256 >> 8 = 255 and a pixel with equal
    // channels keeps its value.
    case PXM_FORMAT_GREY:
        // ITU-R BT.601 weights in 1/256.
        p[0] = uint8_t((77 * r + 150 * g + 29 * b) >> 8);
        break;
    case PXM_FORMAT_ARGB4444:
        PxmWriteU16(p, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        break;
    case PXM_FORMAT_RGB555:
        PxmWriteU16(p, (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
    case PXM_FORMAT_RGB565:
        PxmWriteU16(p, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        break;
    case PXM_FORMAT_RGB24:
        p[0] = uint8_t(r);
        p[1] = uint8_t(g);
        p[2] = uint8_t(b);
        break;
    case PXM_FORMAT_BGRA32:
        p[0] = uint8_t(b);
        p[1] = uint8_t(g);
        p[2] = uint8_t(r);
        p[3] = uint8_t(a);
        break;
    default:
        break;
    }
}

// Palettised output holds the colours exactly, so it is made only from images of at most 256
// colours; reducing more colours is the caller's choice of quantiser, not the library's.
int EncodePalettised(const std::vector<uint8_t>& rgba, PxmPixels& out, PxmDiagnosis& diag) {
    // Colours in order of first appearance; the position in this list is also the palette index.
    std::vector<uint32_t> colours;
    const size_t count = size_t(out.width) * size_t(out.height);
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* c = &rgba[k * 4];
        // Alpha is left out of the key, so pixels that differ only in alpha share one entry.
        const uint32_t key = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        size_t index = 0;
        while (index < colours.size() && colours[index] != key) {
            ++index;
        }
        if (index == colours.size()) {
            // Tested before a colour is added, so index stays at 255 or below and fits the byte
            // stored for the pixel.
            if (colours.size() == PXM_PALETTE_ENTRIES) {
                return PxmFail(diag, PXM_ERR_UNSUPPORTED,
                               "more than 256 colours cannot be palettised");
            }
            colours.push_back(key);
            uint8_t* entry = &out.palette[index * PXM_PALETTE_ENTRY_BYTES];
            entry[0] = c[2];
            entry[1] = c[1];
            entry[2] = c[0];
        }
        out.pixels[k] = uint8_t(index);
    }
    return PXM_OK;
}

// rgba must hold four bytes for each of width * height pixels. out may be the image that rgba was
// decoded from, since it is not touched until everything has succeeded.
int FromRGBA(const std::vector<uint8_t>& rgba, int width, int height, int format, PxmPixels& out,
             PxmDiagnosis& diag) {
    PxmPixels made;
    int result = PxmAllocate(made, width, height, format, diag);
    if (result != PXM_OK) {
        return result;
    }
    if (format == PXM_FORMAT_PAL8) {
        result = EncodePalettised(rgba, made, diag);
        if (result != PXM_OK) {
            return result;
        }
    } else {
        const size_t count = size_t(width) * size_t(height);
        const int bytes = PxmBytesPerPixel(format);
        for (size_t k = 0; k < count; ++k) {
            EncodePixel(&rgba[k * 4], format, &made.pixels[k * bytes]);
        }
    }
    out = std::move(made);
    return PXM_OK;
}

// Source coordinate of destination pixel centre i, clamped to the source.
float SourceCentre(int i, int from, int to) {
    // The half offsets align pixel centres rather than corners: going from 4 to 2 pixels, i = 0
    // and 1 map to 0.5 and 2.5. Going from 2 to 4, i = 0 maps to -0.25 and is clamped to 0, and i
    // = 3 maps to 1.25 and is clamped to 1.
    const float s = (float(i) + 0.5f) * float(from) / float(to) - 0.5f;
    return s < 0.0f ? 0.0f : (s > float(from - 1) ? float(from - 1) : s);
}

} // namespace

// The result 0 doubles as the test for an invalid format in PxmAllocate and PxmConvert. A new
// format needs a case here as well as in DecodePixel and EncodePixel.
int PxmBytesPerPixel(int format) {
    switch (format) {
    case PXM_FORMAT_PAL8:
    case PXM_FORMAT_GREY:
        return 1;
    case PXM_FORMAT_ARGB4444:
    case PXM_FORMAT_RGB555:
    case PXM_FORMAT_RGB565:
        return 2;
    case PXM_FORMAT_RGB24:
        return 3;
    case PXM_FORMAT_BGRA32:
        return 4;
    default:
        return 0;
    }
}

// fromFile changes only the error code for a side below 1: a malformed file instead of a bad
// argument.
int PxmCheckSize(int width, int height, PxmDiagnosis& diag, bool fromFile) {
    if (width < 1 || height < 1) {
        return PxmFail(diag, fromFile ? PXM_ERR_MALFORMED : PXM_ERR_ARGUMENT,
                       "invalid size %d x %d", width, height);
    }
    // The sides are tested first, so the product is formed only from sides within PXM_MAX_SIDE.
    if (width > PXM_MAX_SIDE || height > PXM_MAX_SIDE ||
        long(width) * long(height) > long(PXM_MAX_PIXELS)) {
        return PxmFail(diag, PXM_ERR_TOO_LARGE, "size %d x %d exceeds the limit", width, height);
    }
    return PXM_OK;
}

// Both buffers come back zero-filled, and the palette is empty for every format but
// PXM_FORMAT_PAL8. The size and format fields are set last, once both buffers exist.
int PxmAllocate(PxmPixels& out, int width, int height, int format, PxmDiagnosis& diag) {
    const int bytes = PxmBytesPerPixel(format);
    if (bytes == 0) {
        return PxmFail(diag, PXM_ERR_ARGUMENT, "invalid format %d", format);
    }
    const int result = PxmCheckSize(width, height, diag);
    if (result != PXM_OK) {
        return result;
    }
    if (!SizeBuffer(out.pixels, size_t(width) * size_t(height) * size_t(bytes)) ||
        !SizeBuffer(out.palette, format == PXM_FORMAT_PAL8 ? PXM_PALETTE_BYTES : 0)) {
        return PxmFail(diag, PXM_ERR_MEMORY, "out of memory for %d x %d", width, height);
    }
    out.width = width;
    out.height = height;
    out.format = format;
    return PXM_OK;
}

// An empty result means out of memory to the callers. They refuse PXM_FORMAT_NONE beforehand, so
// that an absent image is not reported as a memory failure.
std::vector<uint8_t> PxmToRGBA(const PxmPixels& image) {
    std::vector<uint8_t> rgba;
    const size_t count = size_t(image.width) * size_t(image.height);
    if (!SizeBuffer(rgba, count * 4)) {
        return rgba;
    }
    for (size_t k = 0; k < count; ++k) {
        DecodePixel(image, k, &rgba[k * 4]);
    }
    return rgba;
}

int PxmConvert(PxmPixels& image, int format, PxmDiagnosis& diag) {
    if (PxmBytesPerPixel(format) == 0) {
        return PxmFail(diag, PXM_ERR_ARGUMENT, "invalid format %d", format);
    }
    if (image.format == PXM_FORMAT_NONE) {
        return PxmFail(diag, PXM_ERR_ARGUMENT, "no image to convert");
    }
    // Returning here also keeps the palette order of a PAL8 image, which a trip through
    // EncodePalettised would rebuild.
    if (image.format == format) {
        return PXM_OK;
    }
    const std::vector<uint8_t> rgba = PxmToRGBA(image);
    if (rgba.empty()) {
        return PxmFail(diag, PXM_ERR_MEMORY, "out of memory converting");
    }
    return FromRGBA(rgba, image.width, image.height, format, image, diag);
}

int PxmResize(PxmPixels& image, int width, int height, int mode, PxmDiagnosis& diag) {
    if (image.format == PXM_FORMAT_NONE) {
        return PxmFail(diag, PXM_ERR_ARGUMENT, "no image to resize");
    }
    if (mode != PXM_RESIZE_NEAREST && mode != PXM_RESIZE_FILTERED) {
        return PxmFail(diag, PXM_ERR_ARGUMENT, "invalid resize mode %d", mode);
    }
    int result = PxmCheckSize(width, height, diag);
    // An unchanged size is a success, as result is PXM_OK by then.
    if (result != PXM_OK || (width == image.width && height == image.height)) {
        return result;
    }
    // Palettised images take this branch in either mode: blended colours could exceed the 256 that
    // EncodePalettised accepts.
    if (mode == PXM_RESIZE_NEAREST || image.format == PXM_FORMAT_PAL8) {
        PxmPixels made;
        result = PxmAllocate(made, width, height, image.format, diag);
        if (result != PXM_OK) {
            return result;
        }
        made.palette = image.palette;
        const size_t bytes = size_t(PxmBytesPerPixel(image.format));
        for (int y = 0; y < height; ++y) {
            // Rounding down keeps sy below the source height: from 2 rows to 4, y = 0, 1, 2, 3
            // read rows 0, 0, 1, 1.
            const size_t sy = size_t(y) * size_t(image.height) / size_t(height);
            for (int x = 0; x < width; ++x) {
                const size_t sx = size_t(x) * size_t(image.width) / size_t(width);
                const uint8_t* from = &image.pixels[(sy * size_t(image.width) + sx) * bytes];
                uint8_t* to = &made.pixels[(size_t(y) * size_t(width) + size_t(x)) * bytes];
                for (size_t b = 0; b < bytes; ++b) {
                    to[b] = from[b];
                }
            }
        }
        image = std::move(made);
        return PXM_OK;
    }
    const std::vector<uint8_t> rgba = PxmToRGBA(image);
    std::vector<uint8_t> scaled;
    if (rgba.empty() || !SizeBuffer(scaled, size_t(width) * size_t(height) * 4)) {
        return PxmFail(diag, PXM_ERR_MEMORY, "out of memory resizing");
    }
    const size_t sourceWidth = size_t(image.width);
    for (int y = 0; y < height; ++y) {
        const float sy = SourceCentre(y, image.height, height);
        const int y0 = int(sy);
        // The last row has no row below it and is blended with itself, which keeps the read inside
        // the buffer.
        const int y1 = y0 + 1 < image.height ? y0 + 1 : y0;
        const float fy = sy - float(y0);
        for (int x = 0; x < width; ++x) {
            const float sx = SourceCentre(x, image.width, width);
            const int x0 = int(sx);
            const int x1 = x0 + 1 < image.width ? x0 + 1 : x0;
            const float fx = sx - float(x0);
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) {
                    return float(rgba[(size_t(py) * sourceWidth + size_t(px)) * 4 + size_t(c)]);
                };
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
                // Blends along x in both rows first, then between the rows. The weights lie
                // between 0 and 1, so the value stays within 0 to 255 and fits a byte after
                // rounding.
                const float value = top + (bottom - top) * fy;
                scaled[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)] =
                    uint8_t(std::lround(value));
            }
        }
    }
    // The format is not PAL8 here, so the colour limit cannot make this fail.
    return FromRGBA(scaled, width, height, image.format, image, diag);
}
