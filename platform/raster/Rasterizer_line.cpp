// Lines: one pixel per step along the longer axis, at the pixel centre of that axis, from the
// first vertex up to but not including the last. Runs of pixels on one row go out as one span.
#include "platform/raster/Rasterizer.h"
#include "platform/raster/Rasterizer_span.h"

#include <algorithm>
#include <cmath>

void Rasterizer::DrawLine(const RasterVertex& v0, const RasterVertex& v1) {
    const RasterVertex* points[2] = {&v0, &v1};
    for (const RasterVertex* v : points) {
        if (!(std::fabs(v->x) < RASTER_GUARD_BAND && std::fabs(v->y) < RASTER_GUARD_BAND)) {
            return;
        }
    }
    const float dx = v1.x - v0.x, dy = v1.y - v0.y;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const float major0 = xMajor ? v0.x : v0.y, major1 = xMajor ? v1.x : v1.y;
    const float minor0 = xMajor ? v0.y : v0.x;
    const float dMajor = major1 - major0, dMinor = xMajor ? dy : dx;
    if (dMajor == 0.0f) {
        return;
    }
    // Pixels whose centre c along the major axis has major0 <= c < major1 (or the mirror).
    int first, last;
    if (dMajor > 0.0f) {
        first = static_cast<int>(std::ceil(major0 - 0.5f));
        last = static_cast<int>(std::ceil(major1 - 0.5f)) - 1;
    } else {
        first = static_cast<int>(std::floor(major1 - 0.5f)) + 1;
        last = static_cast<int>(std::floor(major0 - 0.5f));
    }
    const int lo = xMajor ? clipLeft : clipTop, hi = (xMajor ? clipRight : clipBottom) - 1;
    first = std::max(first, lo);
    last = std::min(last, hi);
    if (first > last) {
        return;
    }
    const bool flat = state.shade == RASTER_SHADE_FLAT;
    float ends[2][RASTER_ATTR_COUNT], step[RASTER_ATTR_COUNT];
    float* a0 = ends[0];
    float* a1 = ends[1];
    RasterVertexAttrs(v0, v0, a0);
    RasterVertexAttrs(v1, flat ? v0 : v1, a1);
    PlanAttributes(ends, 2);
    const float invMajor = 1.0f / dMajor;
    for (int k = 0; k < RASTER_ATTR_COUNT; ++k) {
        step[k] = (a1[k] - a0[k]) * invMajor;
    }
    SetFixedSteps(step);
    const float slope = dMinor * invMajor;
    const float zero[RASTER_ATTR_COUNT] = {};
    float start[RASTER_ATTR_COUNT] = {};
    int runStart = first, runMinor = 0;
    for (int p = first; p <= last + 1; ++p) {
        int minor = 0;
        if (p <= last) {
            const float c = static_cast<float>(p) + 0.5f;
            minor = static_cast<int>(std::floor(minor0 + (c - major0) * slope));
            if (p > first && minor == runMinor && xMajor) {
                continue;
            }
        }
        if (p > first) {
            // Close the run [runStart, p) on runMinor.
            const int n = p - runStart;
            const bool inside = xMajor ? (runMinor >= clipTop && runMinor < clipBottom)
                                       : (runMinor >= clipLeft && runMinor < clipRight);
            if (inside) {
                const float t = static_cast<float>(runStart) + 0.5f - major0;
                for (int k = 0; k < RASTER_ATTR_COUNT; ++k) {
                    start[k] = a0[k] + step[k] * t;
                }
                if (xMajor) {
                    EmitSpan(runMinor, runStart, n, start, step);
                } else {
                    EmitSpan(runStart, runMinor, 1, start, zero);
                }
            }
        }
        runStart = p;
        runMinor = minor;
    }
}
