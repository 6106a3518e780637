// Bookkeeping shared by the parts of the image library: the pixels an object owns, the
// decoders and writers of each file type, and the conversions between pixel formats.
#pragma once

#include "platform/pxm/Pxm.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Pixels of one image in one format, laid out as Pxm.h describes.
struct PxmPixels {
    int width = 0;
    int height = 0;
    int format = PXM_FORMAT_NONE;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette; // PXM_PALETTE_BYTES for PXM_FORMAT_PAL8, else empty
};

struct PXMinternal {
    std::string path; // the file read, or the file save writes
    PxmPixels image;
};

// The detail of a failure, formatted into a fixed buffer and copied into the object's error.
struct PxmDiagnosis {
    char text[PXM_ERROR_CHARS] = {};
};

// Formats the detail and returns code, so that failures read "return PxmFail(diag, ...)".
int PxmFail(PxmDiagnosis& diag, int code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Bytes of one pixel in channel 0 of a format; 0 for an unknown code.
int PxmBytesPerPixel(int format);

// PXM_OK when width x height is a size this library holds (both at least 1, each at most
// PXM_MAX_SIDE, the area at most PXM_MAX_PIXELS). A size below 1 read from a file is
// PXM_ERR_MALFORMED, one asked for by a caller PXM_ERR_ARGUMENT.
int PxmCheckSize(int width, int height, PxmDiagnosis& diag, bool fromFile = false);

// Sizes out for the format with zeroed pixels (and palette). Fails only on a bad size or format.
int PxmAllocate(PxmPixels& out, int width, int height, int format, PxmDiagnosis& diag);

inline uint16_t PxmReadU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline void PxmWriteU16(uint8_t* p, unsigned value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

// Decoders: out receives the image in the format the file holds it in. Every count and size
// read from the file is checked against the data before use.
int PxmDecodePcx(const uint8_t* data, size_t size, PxmPixels& out, PxmDiagnosis& diag);
int PxmDecodeTga(const uint8_t* data, size_t size, PxmPixels& out, PxmDiagnosis& diag);

// Writers: the whole file is built in memory and written through the path resolver.
int PxmEncodeTga(const PxmPixels& image, std::vector<uint8_t>& file, PxmDiagnosis& diag);
int PxmEncodeJpeg(const PxmPixels& image, std::vector<uint8_t>& file, PxmDiagnosis& diag);

// Four bytes a pixel in the order red, green, blue, alpha, from any format.
std::vector<uint8_t> PxmToRGBA(const PxmPixels& image);

// Replaces image by its pixels in the given format.
int PxmConvert(PxmPixels& image, int format, PxmDiagnosis& diag);

// Replaces image by its pixels resampled to width x height.
int PxmResize(PxmPixels& image, int width, int height, int mode, PxmDiagnosis& diag);
