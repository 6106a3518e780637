// TGA decoding (colour-mapped, true-colour, grey and run-length true-colour images with either
// origin) and TGA writing (32-bit true colour, top row first).
#include "platform/pxm/Pxm_local.h"

#include <new>

namespace {

// Reads and writes TGA files held in memory. PxmDecodeTga checks the header, works out where the
// colour map and pixels start, and tests that the file is long enough before it allocates.
// Run-length data are first unpacked by ExpandRle into a buffer laid out like uncompressed data,
// so one copy loop serves all types and handles both origins. PxmEncodeTga goes the other way
// through PxmToRGBA, whatever the format of the image. A failed decode leaves the caller's image
// unchanged, since the result is moved out last.
constexpr size_t TGA_HEADER_BYTES = 18;
constexpr uint8_t TGA_TYPE_COLOUR_MAPPED = 1;
constexpr uint8_t TGA_TYPE_TRUE_COLOUR = 2;
constexpr uint8_t TGA_TYPE_GREY = 3;
constexpr uint8_t TGA_TYPE_TRUE_COLOUR_RLE = 10;
constexpr uint8_t TGA_DESCRIPTOR_RIGHT_TO_LEFT = 0x10;
constexpr uint8_t TGA_DESCRIPTOR_TOP_DOWN = 0x20;
constexpr uint8_t TGA_DESCRIPTOR_WRITTEN = 0x28; // 8 alpha bits, top row first
constexpr size_t TGA_RLE_MAX_RUN = 128; // pixels of one run-length packet
constexpr int TGA_MAX_SIDE = 0xFFFF; // the header holds each side in 16 bits

// PXM_FORMAT_NONE marks a combination the decoder refuses. Run-length images share the true-colour
// depths, so an 8-bit one is refused too.
int FormatForDepth(int type, int depth) {
    if (type == TGA_TYPE_COLOUR_MAPPED) {
        return depth == 8 ? PXM_FORMAT_PAL8 : PXM_FORMAT_NONE;
    }
    if (type == TGA_TYPE_GREY) {
        return depth == 8 ? PXM_FORMAT_GREY : PXM_FORMAT_NONE;
    }
    switch (depth) {
    case 15:
    case 16:
        return PXM_FORMAT_RGB555;
    case 24:
        return PXM_FORMAT_RGB24;
    case 32:
        return PXM_FORMAT_BGRA32;
    default:
        return PXM_FORMAT_NONE;
    }
}

// Reads the colour map entries into the palette, at their indices from the map's first index.
int ReadColourMap(const uint8_t* map, int first, int length, int entryBits, PxmPixels& out,
                  PxmDiagnosis& diag) {
    // Keeps every index written below inside the palette. A map of 16 entries from 16 fills
    // entries 16 to 31; the entries it does not name stay black, as PxmAllocate cleared them.
    if (first + length > PXM_PALETTE_ENTRIES) {
        return PxmFail(diag, PXM_ERR_MALFORMED, "TGA colour map of %d entries from %d", length,
                       first);
    }
    // Rounds up to whole bytes, so 15 and 16 bits both take 2. PxmDecodeTga accepts only 15, 16,
    // 24 and 32 bits for a colour-mapped image, so the other branch has at least 3 bytes to read.
    const int entryBytes = (entryBits + 7) / 8;
    for (int i = 0; i < length; ++i) {
        const uint8_t* e = map + i * entryBytes;
        uint8_t* entry = &out.palette[size_t(first + i) * PXM_PALETTE_ENTRY_BYTES];
        if (entryBytes == 2) {
            const unsigned v = PxmReadU16(e);
            const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Repeats the top bits as Widen does for 5 bits: 31 becomes 248 | 7 = 255.
            entry[0] = uint8_t(b << 3 | b >> 2);
            entry[1] = uint8_t(g << 3 | g >> 2);
            entry[2] = uint8_t(r << 3 | r >> 2);
        } else {
            // The file has the same blue, green, red order as the palette; a fourth byte, if there
            // is one, is skipped.
            entry[0] = e[0];
            entry[1] = e[1];
            entry[2] = e[2];
        }
    }
    return PXM_OK;
}

// Expands run-length packets into out.size() bytes of pixels; packets may cross lines.
int ExpandRle(const uint8_t* data, size_t size, size_t pixelBytes, std::vector<uint8_t>& out,
              PxmDiagnosis& diag) {
    size_t at = 0;
    size_t written = 0;
    while (written < out.size()) {
        if (at >= size) {
            return PxmFail(diag, PXM_ERR_TRUNCATED, "the TGA pixel data end after %zu of %zu bytes",
                           written, out.size());
        }
        const uint8_t packet = data[at++];
        // The low seven bits hold the count less one. 0x82 repeats the one pixel that follows
        // three times, while 0x02 is followed by three separate pixels.
        const size_t count = size_t(packet & 0x7F) + 1;
        const bool repeated = (packet & 0x80) != 0;
        const size_t needed = repeated ? pixelBytes : count * pixelBytes;
        // at never exceeds size, so the subtraction cannot wrap.
        if (size - at < needed) {
            return PxmFail(diag, PXM_ERR_TRUNCATED, "the TGA pixel data end inside a packet");
        }
        // A packet that runs past the end of out is cut off. The inner loop writes whole pixels
        // without a test of its own, so out.size() must be a multiple of pixelBytes, as it is for
        // the buffer PxmDecodeTga passes.
        for (size_t i = 0; i < count && written < out.size(); ++i) {
            const uint8_t* pixel = data + at + (repeated ? 0 : i * pixelBytes);
            for (size_t b = 0; b < pixelBytes; ++b) {
                out[written++] = pixel[b];
            }
        }
        // Moves past the whole packet: one stored pixel for a repeat, count pixels otherwise.
        at += needed;
    }
    return PXM_OK;
}

} // namespace

int PxmDecodeTga(const uint8_t* data, size_t size, PxmPixels& out, PxmDiagnosis& diag) {
    if (size < TGA_HEADER_BYTES) {
        return PxmFail(diag, PXM_ERR_TRUNCATED, "the TGA header is incomplete");
    }
    const int idLength = data[0];
    const int mapType = data[1];
    const int type = data[2];
    const int mapFirst = PxmReadU16(data + 3);
    const int mapLength = PxmReadU16(data + 5);
    const int mapBits = data[7];
    const int width = PxmReadU16(data + 12);
    const int height = PxmReadU16(data + 14);
    const int depth = data[16];
    const int descriptor = data[17];

    if (type != TGA_TYPE_COLOUR_MAPPED && type != TGA_TYPE_TRUE_COLOUR && type != TGA_TYPE_GREY &&
        type != TGA_TYPE_TRUE_COLOUR_RLE) {
        return PxmFail(diag, PXM_ERR_MALFORMED, "unsupported TGA image type %d", type);
    }
    // Chosen before the map and size checks because it also settles which depths are possible:
    // from here on depth is 8, 15, 16, 24 or 32.
    const int format = FormatForDepth(type, depth);
    if (format == PXM_FORMAT_NONE || mapType > 1) {
        return PxmFail(diag, PXM_ERR_MALFORMED, "unsupported TGA of type %d with %d bits", type,
                       depth);
    }
    if (type == TGA_TYPE_COLOUR_MAPPED &&
        (mapType != 1 || (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32))) {
        return PxmFail(diag, PXM_ERR_MALFORMED, "invalid TGA colour map (%d bits)", mapBits);
    }
    int result = PxmCheckSize(width, height, diag, true);
    if (result != PXM_OK) {
        return result;
    }
    // A true-colour or grey file may also carry a map; its bytes are counted so that the pixels
    // are found after it, but the entries are not read.
    const size_t mapBytes = mapType == 1 ? size_t(mapLength) * size_t((mapBits + 7) / 8) : 0;
    const size_t mapAt = TGA_HEADER_BYTES + size_t(idLength);
    const size_t pixelsAt = mapAt + mapBytes;
    // Must come before the size - pixelsAt below, which would wrap otherwise. It also ensures that
    // ReadColourMap finds the whole map in the file.
    if (pixelsAt > size) {
        return PxmFail(diag, PXM_ERR_TRUNCATED, "the TGA colour map is incomplete");
    }

    // The file must hold the pixels before they are allocated: a header alone can name a
    // picture of hundreds of megabytes. A run-length packet gives at most 128 pixels.
    const size_t fileBytes = size_t((depth + 7) / 8);
    const size_t count = size_t(width) * size_t(height);
    // The packet count is rounded up: 300 pixels of 3 bytes need at least 3 packets of 1 + 3
    // bytes, so 12 bytes. Uncompressed, the same pixels need 900.
    const size_t leastData = type == TGA_TYPE_TRUE_COLOUR_RLE
                                 ? (count + TGA_RLE_MAX_RUN - 1) / TGA_RLE_MAX_RUN * (1 + fileBytes)
                                 : count * fileBytes;
    if (size - pixelsAt < leastData) {
        return PxmFail(diag, PXM_ERR_TRUNCATED, "the TGA pixel data are incomplete");
    }

    PxmPixels made;
    result = PxmAllocate(made, width, height, format, diag);
    if (result != PXM_OK) {
        return result;
    }
    // Has to follow PxmAllocate, which creates the palette that the entries are written to.
    if (type == TGA_TYPE_COLOUR_MAPPED) {
        result = ReadColourMap(data + mapAt, mapFirst, mapLength, mapBits, made, diag);
        if (result != PXM_OK) {
            return result;
        }
    }

    // The pixels as the file stores them, in file order.
    std::vector<uint8_t> stored;
    const uint8_t* source = data + pixelsAt;
    if (type == TGA_TYPE_TRUE_COLOUR_RLE) {
        try {
            stored.resize(count * fileBytes);
        } catch (const std::bad_alloc&) {
            return PxmFail(diag, PXM_ERR_MEMORY, "out of memory for the TGA pixels");
        }
        result = ExpandRle(source, size - pixelsAt, fileBytes, stored, diag);
        if (result != PXM_OK) {
            return result;
        }
        // From here on the copy loop need not know whether the data were compressed.
        source = stored.data();
    }

    const bool topDown = (descriptor & TGA_DESCRIPTOR_TOP_DOWN) != 0;
    const bool rightToLeft = (descriptor & TGA_DESCRIPTOR_RIGHT_TO_LEFT) != 0;
    const size_t outBytes = size_t(PxmBytesPerPixel(format));
    for (int row = 0; row < height; ++row) {
        // Without the top-down bit the file starts with the bottom row, so in a picture of 200
        // rows the first one stored goes to y = 199.
        const int y = topDown ? row : height - 1 - row;
        for (int column = 0; column < width; ++column) {
            const int x = rightToLeft ? width - 1 - column : column;
            const uint8_t* from =
                source + (size_t(row) * size_t(width) + size_t(column)) * fileBytes;
            uint8_t* to = &made.pixels[(size_t(y) * size_t(width) + size_t(x)) * outBytes];
            switch (format) {
            case PXM_FORMAT_RGB555:
                // Clears the bit above the three 5-bit fields, which the 555 format does not use.
                PxmWriteU16(to, PxmReadU16(from) & 0x7FFF);
                break;
            case PXM_FORMAT_RGB24: // stored blue, green, red
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
                break;
            case PXM_FORMAT_BGRA32:
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = from[3];
                break;
            // Palette indices and grey values, one byte each.
            default:
                to[0] = from[0];
                break;
            }
        }
    }
    out = std::move(made);
    return PXM_OK;
}

// The file is always 32-bit. Formats without alpha get 255 from DecodePixel, so they are written
// as opaque.
int PxmEncodeTga(const PxmPixels& image, std::vector<uint8_t>& file, PxmDiagnosis& diag) {
    if (image.format == PXM_FORMAT_NONE) {
        return PxmFail(diag, PXM_ERR_ARGUMENT, "no image to write");
    }
    const std::vector<uint8_t> rgba = PxmToRGBA(image);
    const size_t count = size_t(image.width) * size_t(image.height);
    // The header fields have 16 bits, and a larger side would not fit in them.
    if (image.width > TGA_MAX_SIDE || image.height > TGA_MAX_SIDE) {
        return PxmFail(diag, PXM_ERR_ARGUMENT, "a TGA side is at most %d pixels, not %d x %d",
                       TGA_MAX_SIDE, image.width, image.height);
    }
    if (rgba.empty()) {
        return PxmFail(diag, PXM_ERR_MEMORY, "out of memory writing TGA");
    }
    try {
        // The zeros also serve as header values: no identification field, no colour map and an
        // origin of 0, 0. Only the fields that differ are set below.
        file.assign(TGA_HEADER_BYTES + count * 4, 0);
    } catch (const std::bad_alloc&) {
        return PxmFail(diag, PXM_ERR_MEMORY, "out of memory writing TGA");
    }
    file[2] = TGA_TYPE_TRUE_COLOUR;
    PxmWriteU16(&file[12], unsigned(image.width));
    PxmWriteU16(&file[14], unsigned(image.height));
    file[16] = 32;
    file[17] = TGA_DESCRIPTOR_WRITTEN;
    uint8_t* p = &file[TGA_HEADER_BYTES];
    for (size_t k = 0; k < count; ++k, p += 4) {
        // TGA stores blue first, so red and blue change places.
        p[0] = rgba[k * 4 + 2];
        p[1] = rgba[k * 4 + 1];
        p[2] = rgba[k * 4 + 0];
        p[3] = rgba[k * 4 + 3];
    }
    return PXM_OK;
}
