// The clip rectangle in pixels, in float pixels and in fractions of the screen, and the
// rectangle arithmetic the clip and the bitmap queue share.
#pragma once

#include "KVX/KVXtypes.h"

// Intersection as Win32 IntersectRect computes it: false, and all four edges 0, when the
// result has left >= right or top >= bottom.
bool KVXintersectRect(KVXrect* out, const KVXrect& a, const KVXrect& b);

// Nearest integer, ties to even (the FPU's rounding), saturated to the int range; NaN gives 0.
int KVXround(float value);

// Inclusive rectangle; the fractions survive a change of screen size.
struct KVXclipRect {
    KVXrect pixels = {0, 0, 0, 0};
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float fracLeft = 0.0f, fracTop = 0.0f, fracRight = 0.0f, fracBottom = 0.0f;

    // The pixel rectangle r clamped to the screen (0, 0, width - 1, height - 1), the float form
    // following it; the fractions are r within (0, 0, width, height). False, with everything
    // 0, when nothing of r is on the screen.
    bool SetPixels(const KVXrect& r, int width, int height);
    // Fractions clamped to 0..1; false, changing nothing, unless left < right and top < bottom.
    bool SetFractions(float l, float t, float r, float b, int width, int height);
    // The pixel rectangle recomputed from the kept fractions for a new screen size.
    bool Rescale(int width, int height);
};
