// Triangle setup and edge walking. Vertices are snapped to 1/16 pixel; each edge then gives, per
// row, the first pixel whose centre lies at or right of it as an exact ceiling division that is
// stepped incrementally, which is the top-left rule without rounding surprises.
#include "platform/raster/Rasterizer.h"
#include "platform/raster/Rasterizer_span.h"

#include "platform/raster/RasterSurface.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

// Sub-pixel steps per pixel, and half a pixel in them (pixel centres lie at n + 1/2).
constexpr int RASTER_SUBPIXELS = 16;
constexpr int RASTER_HALF_PIXEL = RASTER_SUBPIXELS / 2;

static inline int64_t FloorDiv(int64_t n, int64_t d) {
    const int64_t q = n / d;
    return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
}

static inline int CeilDiv(int n, int d) {
    return static_cast<int>(-FloorDiv(-int64_t{n}, d));
}

static inline int Snap(float v) {
    const float s = v * static_cast<float>(RASTER_SUBPIXELS) + 0.5f;
    const int i = static_cast<int>(s);
    return i - (s < static_cast<float>(i) ? 1 : 0);
}

namespace {

// An edge from (ax, ay) down to (bx, by) in sub-pixels: for row py it yields the first pixel
// whose centre is not left of the edge, ceil(((ax - 1/2) dy + (py + 1/2 - ay) dx) / dy) in pixels.
struct Edge {
    int64_t q, r, d, qStep, rStep;

    void Start(int ax, int ay, int bx, int by, int py) {
        const int64_t dx = bx - ax, dy = by - ay;
        d = dy * RASTER_SUBPIXELS;
        const int64_t n = (int64_t{ax} - RASTER_HALF_PIXEL) * dy +
                          (int64_t{py} * RASTER_SUBPIXELS + RASTER_HALF_PIXEL - ay) * dx;
        q = FloorDiv(n, d);
        r = n - q * d;
        const int64_t s = dx * RASTER_SUBPIXELS;
        qStep = FloorDiv(s, d);
        rStep = s - qStep * d;
    }
    int X() const { return static_cast<int>(q + (r != 0 ? 1 : 0)); }
    void Next() {
        q += qStep;
        r += rStep;
        if (r >= d) {
            ++q;
            r -= d;
        }
    }
};

struct SnappedVertex {
    int x, y;
    const RasterVertex* v;
};

} // namespace

void Rasterizer::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    const RasterVertex* in[3] = {&a, &b, &c};
    SnappedVertex s[3];
    for (int i = 0; i < 3; ++i) {
        // Also refuses NaN.
        if (!(std::fabs(in[i]->x) < RASTER_GUARD_BAND && std::fabs(in[i]->y) < RASTER_GUARD_BAND)) {
            return;
        }
        s[i] = {Snap(in[i]->x), Snap(in[i]->y), in[i]};
    }
    // Top vertex first; the order of the other two decides which side the long edge is on.
    if (s[1].y < s[0].y) {
        std::swap(s[0], s[1]);
    }
    if (s[2].y < s[0].y) {
        std::swap(s[0], s[2]);
    }
    if (s[2].y < s[1].y) {
        std::swap(s[1], s[2]);
    }
    const int64_t area2 =
        int64_t{s[1].x - s[0].x} * (s[2].y - s[0].y) - int64_t{s[2].x - s[0].x} * (s[1].y - s[0].y);
    if (area2 == 0) {
        return;
    }
    int yStart = CeilDiv(s[0].y - RASTER_HALF_PIXEL, RASTER_SUBPIXELS);
    const int yMid = CeilDiv(s[1].y - RASTER_HALF_PIXEL, RASTER_SUBPIXELS);
    int yEnd = CeilDiv(s[2].y - RASTER_HALF_PIXEL, RASTER_SUBPIXELS);
    yStart = std::max(yStart, clipTop);
    yEnd = std::min(yEnd, clipBottom);
    if (yStart >= yEnd) {
        return;
    }

    // Attribute planes over the snapped positions.
    float attr[3][RASTER_ATTR_COUNT];
    const bool flat = state.shade == RASTER_SHADE_FLAT;
    for (int i = 0; i < 3; ++i) {
        RasterVertexAttrs(*s[i].v, flat ? a : *s[i].v, attr[i]);
    }
    const float inv = 1.0f / static_cast<float>(RASTER_SUBPIXELS);
    const float x0 = static_cast<float>(s[0].x) * inv, y0 = static_cast<float>(s[0].y) * inv;
    const float dx1 = static_cast<float>(s[1].x - s[0].x) * inv;
    const float dy1 = static_cast<float>(s[1].y - s[0].y) * inv;
    const float dx2 = static_cast<float>(s[2].x - s[0].x) * inv;
    const float dy2 = static_cast<float>(s[2].y - s[0].y) * inv;
    const float invArea = 1.0f / (dx1 * dy2 - dx2 * dy1);
    PlanAttributes(attr, 3);
    float gx[RASTER_ATTR_COUNT] = {}, gy[RASTER_ATTR_COUNT] = {};
    for (int a = 0; a < activeCount; ++a) {
        const int k = active[a];
        const float d1 = attr[1][k] - attr[0][k];
        const float d2 = attr[2][k] - attr[0][k];
        gx[k] = (d1 * dy2 - d2 * dy1) * invArea;
        gy[k] = (d2 * dx1 - d1 * dx2) * invArea;
    }

    SetFixedSteps(gx);

    if (usesTexture && state.minFilter != state.magFilter) {
        // One filter per triangle: minify when it maps more than one texel onto a pixel.
        const float tw = static_cast<float>(tex.widthMask + 1);
        const float th = static_cast<float>(tex.heightMask + 1);
        const float du1 = (s[1].v->u - s[0].v->u) * tw, dv1 = (s[1].v->v - s[0].v->v) * th;
        const float du2 = (s[2].v->u - s[0].v->u) * tw, dv2 = (s[2].v->v - s[0].v->v) * th;
        SelectTextureFilter(std::fabs(du1 * dv2 - du2 * dv1) > std::fabs(dx1 * dy2 - dx2 * dy1));
    }

    // Long edge 0 -> 2 is on the left when vertex 1 lies right of it.
    const bool longLeft = area2 > 0;
    Edge longEdge, shortEdge;
    longEdge.Start(s[0].x, s[0].y, s[2].x, s[2].y, yStart);
    bool upper = yStart < yMid;
    if (upper) {
        shortEdge.Start(s[0].x, s[0].y, s[1].x, s[1].y, yStart);
    } else {
        shortEdge.Start(s[1].x, s[1].y, s[2].x, s[2].y, yStart);
    }
    // Every attribute's value at a row's first pixel centre, four at a time (the ones not
    // planned have no gradient and keep their first vertex's value).
    constexpr int ATTR_SLOTS = (RASTER_ATTR_COUNT + 3) / 4 * 4;
    alignas(16) float base[ATTR_SLOTS] = {}, sx[ATTR_SLOTS] = {}, sy[ATTR_SLOTS] = {};
    alignas(16) float start[ATTR_SLOTS] = {};
    for (int k = 0; k < RASTER_ATTR_COUNT; ++k) {
        base[k] = attr[0][k];
        sx[k] = gx[k];
        sy[k] = gy[k];
    }
    for (int y = yStart; y < yEnd; ++y) {
        if (upper && y == yMid) {
            upper = false;
            shortEdge.Start(s[1].x, s[1].y, s[2].x, s[2].y, y);
        }
        int left = longLeft ? longEdge.X() : shortEdge.X();
        int right = longLeft ? shortEdge.X() : longEdge.X();
        longEdge.Next();
        shortEdge.Next();
        left = std::max(left, clipLeft);
        right = std::min(right, clipRight);
        if (left >= right) {
            continue;
        }
        const float cx = static_cast<float>(left) + 0.5f - x0;
        const float cy = static_cast<float>(y) + 0.5f - y0;
        const __m128 vx = _mm_set1_ps(cx), vy = _mm_set1_ps(cy);
        for (int k = 0; k < ATTR_SLOTS; k += 4) {
            const __m128 a = _mm_add_ps(_mm_load_ps(base + k), _mm_mul_ps(_mm_load_ps(sx + k), vx));
            _mm_store_ps(start + k, _mm_add_ps(a, _mm_mul_ps(_mm_load_ps(sy + k), vy)));
        }
        EmitSpan(y, left, right - left, start, gx);
    }
}
