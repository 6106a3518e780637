// The 32-bit TGA writer of planar images: uncompressed true colour, top row first, the pixels
// as blue, green, red, alpha.
#include "core/PlanarImage.h"

#include "platform/os/Paths.h"

#include <cstdio>
#include <vector>

namespace {

constexpr size_t TGA_HEADER_BYTES = 18;
constexpr uint8_t TGA_TYPE_TRUE_COLOUR = 2;
constexpr uint8_t TGA_DESCRIPTOR_TOP_LEFT_ALPHA8 = 0x28;
constexpr int TGA_MAX_SIDE = 0xFFFF; // the header holds each side in 16 bits

void PutU16(uint8_t* p, int value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

} // namespace

bool PlanarImage::SaveTGA(const std::string& path) const {
    // A larger side would be cut in the header and the file would not say what it holds.
    if (Width > TGA_MAX_SIDE || Height > TGA_MAX_SIDE) {
        return false;
    }
    FILE* file = OsOpenFile(path, "wb");
    if (!file) {
        return false;
    }
    uint8_t header[TGA_HEADER_BYTES] = {};
    header[2] = TGA_TYPE_TRUE_COLOUR;
    PutU16(header + 12, Width);
    PutU16(header + 14, Height);
    header[16] = 32;
    header[17] = TGA_DESCRIPTOR_TOP_LEFT_ALPHA8;
    bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    std::vector<uint8_t> row(size_t(Width) * 4);
    for (int y = 0; y < Height && written; ++y) {
        const size_t first = size_t(y) * size_t(Width);
        for (size_t x = 0; x < size_t(Width); ++x) {
            row[x * 4 + 0] = PlaneB[first + x];
            row[x * 4 + 1] = PlaneG[first + x];
            row[x * 4 + 2] = PlaneR[first + x];
            row[x * 4 + 3] = PlaneA[first + x];
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
