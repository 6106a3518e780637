// PCX decoding: 8-bit run-length encoded images with the 256-colour palette at the end of the
// file, and 24-bit images stored as three 8-bit planes per line.
#include "platform/pxm/Pxm_local.h"

#include <new>

namespace {

// Decodes a PCX file held in memory: the header and size are checked, the palette is located,
// Expand unpacks all lines into one buffer, and the pixels are copied from there without the line
// padding. One plane gives PXM_FORMAT_PAL8 and three planes are interleaved into PXM_FORMAT_RGB24.
// The result is moved to the caller's object as the last step, so a failure leaves that object
// unchanged.
constexpr size_t PCX_HEADER_BYTES = 128;
constexpr uint8_t PCX_SIGNATURE = 0x0A;
constexpr uint8_t PCX_PALETTE_MARKER = 0x0C;
constexpr size_t PCX_PALETTE_TAIL = 1 + PXM_PALETTE_RGB_BYTES; // marker and 256 triples
// 63 / 2 is 31.5, rounded up so that the size test does not refuse a file that could be complete.
constexpr uint64_t PCX_MOST_BYTES_PER_DATA_BYTE = 32; // a run of 63 takes two bytes

// Expands the run-length data into out.size() bytes; runs may cross line and plane ends.
int Expand(const uint8_t* data, size_t size, std::vector<uint8_t>& out, PxmDiagnosis& diag) {
    size_t at = 0;
    size_t written = 0;
    while (written < out.size()) {
        if (at >= size) {
            return PxmFail(diag, PXM_ERR_TRUNCATED, "the PCX pixel data end after %zu of %zu bytes",
                           written, out.size());
        }
        uint8_t value = data[at++];
        size_t count = 1;
        // The two top bits mark a run and the low six give its length: 0xC5 0x07 stands for five
        // bytes of 7. A data byte of 0xC0 or more can therefore be stored only as a run, if need
        // be of length 1. A run of length 0 uses up its two bytes and writes nothing.
        if ((value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            if (at >= size) {
                return PxmFail(diag, PXM_ERR_TRUNCATED, "the PCX pixel data end inside a run");
            }
            value = data[at++];
        }
        // A run that reaches past the end of out is cut off there.
        for (; count > 0 && written < out.size(); --count) {
            out[written++] = value;
        }
    }
    return PXM_OK;
}

} // namespace

int PxmDecodePcx(const uint8_t* data, size_t size, PxmPixels& out, PxmDiagnosis& diag) {
    if (size < PCX_HEADER_BYTES) {
        return PxmFail(diag, PXM_ERR_TRUNCATED, "the PCX header is incomplete");
    }
    if (data[0] != PCX_SIGNATURE || data[2] != 1) {
        return PxmFail(diag, PXM_ERR_MALFORMED, "not a run-length encoded PCX file");
    }
    const int bits = data[3];
    const int planes = data[65];
    const int xMin = PxmReadU16(data + 4), yMin = PxmReadU16(data + 6);
    const int xMax = PxmReadU16(data + 8), yMax = PxmReadU16(data + 10);
    const int lineBytes = PxmReadU16(data + 66);
    if (xMax < xMin || yMax < yMin) {
        return PxmFail(diag, PXM_ERR_MALFORMED, "invalid PCX window %d,%d to %d,%d", xMin, yMin,
                       xMax, yMax);
    }
    // The window bounds are inclusive: 0 to 319 is 320 pixels.
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    int result = PxmCheckSize(width, height, diag, true);
    if (result != PXM_OK) {
        return result;
    }
    if (bits != 8 || (planes != 1 && planes != 3)) {
        return PxmFail(diag, PXM_ERR_MALFORMED, "unsupported PCX with %d bits in %d planes", bits,
                       planes);
    }
    if (lineBytes < width) {
        return PxmFail(diag, PXM_ERR_MALFORMED, "PCX lines of %d bytes cannot hold %d pixels",
                       lineBytes, width);
    }

    size_t dataEnd = size;
    // The palette is found by counting back from the end of the file. Testing the length first
    // keeps the subtraction from wrapping and leaves dataEnd at or beyond the header.
    if (planes == 1) {
        if (size < PCX_HEADER_BYTES + PCX_PALETTE_TAIL ||
            data[size - PCX_PALETTE_TAIL] != PCX_PALETTE_MARKER) {
            return PxmFail(diag, PXM_ERR_TRUNCATED, "the PCX 256-colour palette is missing");
        }
        dataEnd = size - PCX_PALETTE_TAIL;
    }
    // The file must hold the pixels before they are allocated: two bytes of run-length data
    // give at most 63 bytes of lines.
    const size_t strideBytes = size_t(lineBytes) * size_t(planes);
    const uint64_t lineTotal = uint64_t(strideBytes) * uint64_t(height);
    // A 320 x 200 image with one plane needs 64000 bytes of lines, so fewer than 2000 data bytes
    // are refused.
    if (uint64_t(dataEnd - PCX_HEADER_BYTES) * PCX_MOST_BYTES_PER_DATA_BYTE < lineTotal) {
        return PxmFail(diag, PXM_ERR_TRUNCATED, "the PCX pixel data are incomplete");
    }
    std::vector<uint8_t> lines;
    try {
        lines.resize(strideBytes * size_t(height));
    } catch (const std::bad_alloc&) {
        return PxmFail(diag, PXM_ERR_MEMORY, "out of memory for the PCX lines");
    }
    result = Expand(data + PCX_HEADER_BYTES, dataEnd - PCX_HEADER_BYTES, lines, diag);
    if (result != PXM_OK) {
        return result;
    }

    PxmPixels made;
    result =
        PxmAllocate(made, width, height, planes == 1 ? PXM_FORMAT_PAL8 : PXM_FORMAT_RGB24, diag);
    if (result != PXM_OK) {
        return result;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = &lines[size_t(y) * strideBytes];
        for (int x = 0; x < width; ++x) {
            const size_t k = size_t(y) * size_t(width) + size_t(x);
            if (planes == 1) {
                made.pixels[k] = line[x];
            } else {
                // With lineBytes 6 and width 5, red starts at 0, green at 6 and blue at 12 within
                // the line; the sixth byte of each plane is padding and is not read.
                for (int c = 0; c < 3; ++c) {
                    made.pixels[k * 3 + size_t(c)] =
                        line[size_t(c) * size_t(lineBytes) + size_t(x)];
                }
            }
        }
    }
    if (planes == 1) {
        PXMpackPaletteRGB(data + size - PXM_PALETTE_RGB_BYTES, made.palette.data());
    }
    out = std::move(made);
    return PXM_OK;
}
