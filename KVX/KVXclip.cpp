// Clip rectangle bookkeeping shared by every driver.
#include "KVX/KVXclip.h"

#include <algorithm>
#include <climits>
#include <cmath>

bool KVXintersectRect(KVXrect* out, const KVXrect& a, const KVXrect& b) {
    KVXrect r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) {
        *out = {0, 0, 0, 0};
        return false;
    }
    *out = r;
    return true;
}

int KVXround(float value) {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(std::nearbyint(value));
}

namespace {

float Clamp01(float v) {
    // NOTE: written so that NaN lands on 0.
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    return v < 1.0f ? v : 1.0f;
}

} // namespace

bool KVXclipRect::SetPixels(const KVXrect& r, int width, int height) {
    // NOTE: the rectangle is inclusive, so the pixels stop at (width - 1, height - 1); the
    // fractions keep what was asked within the whole screen, so that a clip reaching the far
    // edges still reaches them after the screen has grown.
    KVXrect asked;
    KVXrect clipped;
    const bool inside = KVXintersectRect(&asked, r, {0, 0, width, height}) &&
                        KVXintersectRect(&clipped, r, {0, 0, width - 1, height - 1});
    if (!inside) {
        asked = clipped = {0, 0, 0, 0};
    }
    pixels = clipped;
    left = static_cast<float>(pixels.left);
    top = static_cast<float>(pixels.top);
    right = static_cast<float>(pixels.right);
    bottom = static_cast<float>(pixels.bottom);
    if (inside) {
        fracLeft = static_cast<float>(asked.left) / static_cast<float>(width);
        fracTop = static_cast<float>(asked.top) / static_cast<float>(height);
        fracRight = static_cast<float>(asked.right) / static_cast<float>(width);
        fracBottom = static_cast<float>(asked.bottom) / static_cast<float>(height);
    } else {
        fracLeft = fracTop = fracRight = fracBottom = 0.0f;
    }
    return inside;
}

bool KVXclipRect::SetFractions(float l, float t, float r, float b, int width, int height) {
    l = Clamp01(l);
    t = Clamp01(t);
    r = Clamp01(r);
    b = Clamp01(b);
    if (!(l < r && t < b)) {
        return false;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    return SetPixels({KVXround(l * w), KVXround(t * h), KVXround(r * w), KVXround(b * h)}, width,
                     height);
}

bool KVXclipRect::Rescale(int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    return SetPixels({KVXround(fracLeft * w), KVXround(fracTop * h), KVXround(fracRight * w),
                      KVXround(fracBottom * h)},
                     width, height);
}
