// HSV/RGB conversions in 32-bit floats, exactly as the pickers compute them.
#include "core/Colour.h"

#include <algorithm>

namespace {

// The sector of a hue, truncated toward zero and read as unsigned, so that hues of -60 degrees
// and less fall into the last sector. Out-of-range hues go there as well.
unsigned HueSector(float hue) {
    const float sector = hue * 0.016666668f;
    if (!(sector > -2147483648.0f && sector < 2147483648.0f)) {
        return 5;
    }
    return static_cast<unsigned>(static_cast<int>(sector));
}

} // namespace

void Colour::HsvToRgb(float h, float s, float v) {
    if (s == 0.0f) {
        channel[0] = channel[1] = channel[2] = v;
        return;
    }
    const float m = (1.0f - s) * v;
    const float d = v - m;
    float r;
    float g;
    float b;
    switch (HueSector(h)) {
    case 0:
        r = v;
        g = m + d * h / (120.0f - h);
        b = m;
        break;
    case 1:
        r = m + d * (120.0f - h) / h;
        g = v;
        b = m;
        break;
    case 2:
        r = m;
        g = v;
        b = m + d * (h - 120.0f) / (240.0f - h);
        break;
    case 3:
        r = m;
        g = m + d * (240.0f - h) / (h - 120.0f);
        b = v;
        break;
    case 4:
        r = m + d * (h - 240.0f) / (360.0f - h);
        g = m;
        b = v;
        break;
    default:
        r = v;
        g = m;
        b = m + d * (360.0f - h) / (h - 240.0f);
        break;
    }
    channel[0] = r;
    channel[1] = g;
    channel[2] = b;
}

void Colour::RgbToHsv(float r, float g, float b) {
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    channel[2] = max;
    if (max == min) {
        channel[1] = 0.0f;
        return;
    }
    channel[1] = (max - min) / max;
    if (b == min) {
        channel[0] = 120.0f * (g - min) / (r + g - 2.0f * min);
    } else if (r == min) {
        channel[0] = 120.0f * (1.0f + (b - min) / (g + b - 2.0f * min));
    } else {
        channel[0] = 120.0f * (2.0f + (r - min) / (r + b - 2.0f * min));
    }
}
