/*
 * Paints images texel by texel from a colour function and saves them as TGA; the checker is one
 * such function handed to SaveTexture.
 */
#include "tools/mkdata/MkTexture.h"

#include "core/PlanarImage.h"

#include <cstdio>

bool SaveTexture(const std::string& path, int width, int height,
                 const std::function<uint32_t(int x, int y)>& colourAt) {
    PlanarImage image;
    if (!image.Create(width, height)) {
        std::fprintf(stderr, "mkdata: no memory for %s\n", path.c_str());
        return false;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = colourAt(x, y);
            // Texels go row by row: in a 64-wide image, (3, 2) is at 2 * 64 + 3 = 131.
            const size_t k = size_t(y) * size_t(width) + size_t(x);
            image.PlaneA[k] = static_cast<uint8_t>(argb >> 24);
            image.PlaneR[k] = static_cast<uint8_t>(argb >> 16);
            image.PlaneG[k] = static_cast<uint8_t>(argb >> 8);
            image.PlaneB[k] = static_cast<uint8_t>(argb);
        }
    }
    if (!image.SaveTGA(path)) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool SaveCheckerTexture(const std::string& path, int size, int cells, uint32_t colourA,
                        uint32_t colourB) {
    // At least 1, so the lambda never divides by zero when cells exceeds size: 64 / 8 gives 8
    // texels, 4 / 8 would give 0.
    const int cell = size / cells > 0 ? size / cells : 1;
    return SaveTexture(path, size, size, [&](int x, int y) {
        return ((x / cell + y / cell) % 2) == 0 ? colourA : colourB;
    });
}
