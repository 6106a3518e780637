// Blends of planar images through the module's byte tables: two table reads and an addition
// per byte, the three colour planes taken as one run (they lie one after the other).
#include "core/ImageModule.h"
#include "core/PlanarImage.h"

#include <cassert>
#include <cstring>

namespace {

constexpr int OPACITY_FLOOR = 46; // opacities below this byte blend at OPACITY_WEAKEST
constexpr int OPACITY_WEAKEST = 45;

inline const uint8_t* Row(const uint8_t* table, unsigned row) {
    return table + row * BLEND_TABLE_SIDE;
}

// this := M[weight][other] + M[255 - weight][this] on the three colour planes, for every
// pixel whose weight is not 0; weight(a) maps other's alpha to the blend weight.
template <typename Weight>
void BlendColours(PlanarImage& image, const PlanarImage& other, Weight weight) {
    assert(MultiplyTable && "InitImageModule must run first");
    const size_t count = image.PixelCount();
    for (size_t i = 0; i < 3 * count; ++i) {
        const uint8_t a = other.PlaneA[i % count];
        if (a != 0) {
            const unsigned e = weight(a);
            image.PlaneR[i] = uint8_t(Row(MultiplyTable, e)[other.PlaneR[i]] +
                                      Row(MultiplyTable, 255 - e)[image.PlaneR[i]]);
        }
    }
}

} // namespace

void PlanarImage::AlphaBlend(const PlanarImage& other) {
    if (!SameSize(other)) {
        return;
    }
    BlendColours(*this, other, [](unsigned a) { return a; });
    std::memcpy(PlaneA, other.PlaneA, PixelCount());
}

void PlanarImage::AlphaBlendOpacity(const PlanarImage& other, float opacity) {
    if (!SameSize(other)) {
        return;
    }
    // Out-of-range opacities are held to the byte range rather than converted undefined.
    const float scaled = opacity * 255.0f;
    int o = scaled >= 255.0f ? 255 : (scaled > 0.0f ? int(scaled) : 0);
    if (o < OPACITY_FLOOR) {
        o = OPACITY_WEAKEST;
    }
    BlendColours(*this, other, [o](unsigned a) { return (unsigned(o) * a) >> 8; });
}

void PlanarImage::CopyRGBWhereAlpha(const PlanarImage& other) {
    if (!SameSize(other)) {
        return;
    }
    const size_t count = PixelCount();
    for (size_t i = 0; i < 3 * count; ++i) {
        if (other.PlaneA[i % count] != 0) {
            PlaneR[i] = other.PlaneR[i];
        }
    }
}

void PlanarImage::ModulateRGB(const PlanarImage& other) {
    assert(ShadeTable && "InitImageModule must run first");
    if (!SameSize(other)) {
        return;
    }
    for (size_t i = 0; i < 3 * PixelCount(); ++i) {
        PlaneR[i] = Row(ShadeTable, PlaneR[i])[other.PlaneR[i]];
    }
}

void PlanarImage::TintRGB(uint8_t r, uint8_t g, uint8_t b) {
    assert(ShadeTable && "InitImageModule must run first");
    const uint8_t tints[3] = {r, g, b};
    uint8_t* planes[3] = {PlaneR, PlaneG, PlaneB};
    for (int p = 0; p < 3; ++p) {
        const uint8_t* row = Row(ShadeTable, tints[p]);
        for (size_t k = 0; k < PixelCount(); ++k) {
            planes[p][k] = row[planes[p][k]];
        }
    }
}
