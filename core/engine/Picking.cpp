// Point-in-triangle test and depth of the pointer on a projected face, and the texture
// coordinates under the pointer on the face it hit.
#include "core/engine/Picking.h"

#include "core/scene/EngineObject.h"

#include <cmath>
#include <cstdint>
#include <utility>

PickExchange GlobalPick;

namespace {

// Screen positions in sixteenths of a pixel, the grid the projection rounds to and the
// rasterizer snaps to, so the tests below are exact.
constexpr int PICK_SUBPIXELS = 16;
// Corners this far off the screen (in pixels) are not tested; the edge values of nearer ones
// cannot overflow.
constexpr float PICK_SCREEN_LIMIT = 1.0e7f;

struct SubPixel {
    int64_t x, y;
};

SubPixel Snapped(float x, float y) {
    return {static_cast<int64_t>(std::floor(x * PICK_SUBPIXELS + 0.5f)),
            static_cast<int64_t>(std::floor(y * PICK_SUBPIXELS + 0.5f))};
}

// Twice the signed area of (a, b, p): positive when p lies right of a -> b on the screen (whose
// y axis points down).
int64_t EdgeValue(const SubPixel& p, const SubPixel& a, const SubPixel& b) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Whether p is inside of edge a -> b of a triangle wound so that its inside is where the edge
// value is positive. A point on the edge belongs to the triangle when the edge is a top edge
// (level, the triangle below it) or a left edge, so a pixel centre on the seam between two
// faces belongs to exactly one of them, the one the rasterizer fills it with.
bool InsideEdge(const SubPixel& p, const SubPixel& a, const SubPixel& b) {
    const int64_t e = EdgeValue(p, a, b);
    if (e != 0) {
        return e > 0;
    }
    const int64_t dy = b.y - a.y;
    return dy < 0 || (dy == 0 && b.x > a.x);
}

float Determinant(const ProjectedVertex& c0, const ProjectedVertex& c1, const ProjectedVertex& c2) {
    return (c1.screenX - c0.screenX) * (c2.screenY - c0.screenY) -
           (c1.screenY - c0.screenY) * (c2.screenX - c0.screenX);
}

// The weights of corners 1 and 2 at (px, py), each multiplied by scale / determinant.
void Weights(float px, float py, const ProjectedVertex& c0, const ProjectedVertex& c1,
             const ProjectedVertex& c2, float scale, float* b1, float* b2) {
    const float dx = px - c0.screenX;
    const float dy = py - c0.screenY;
    *b1 = (dx * (c2.screenY - c0.screenY) - dy * (c2.screenX - c0.screenX)) * scale;
    *b2 = (dy * (c1.screenX - c0.screenX) - dx * (c1.screenY - c0.screenY)) * scale;
}

} // namespace

bool PointerInTriangle(float px, float py, const ProjectedVertex& c0, const ProjectedVertex& c1,
                       const ProjectedVertex& c2, bool twoSided, float* depth) {
    // The pointer is where the pixel's centre lies: Direct3D samples each pixel at its integer
    // coordinates, and so does the pick.
    for (const ProjectedVertex* c : {&c0, &c1, &c2}) {
        if (!(std::fabs(c->screenX) < PICK_SCREEN_LIMIT &&
              std::fabs(c->screenY) < PICK_SCREEN_LIMIT)) {
            return false; // also refuses NaN
        }
    }
    if (!(std::fabs(px) < PICK_SCREEN_LIMIT && std::fabs(py) < PICK_SCREEN_LIMIT)) {
        return false;
    }
    const SubPixel p = Snapped(px, py);
    const SubPixel v0 = Snapped(c0.screenX, c0.screenY);
    SubPixel v1 = Snapped(c1.screenX, c1.screenY);
    SubPixel v2 = Snapped(c2.screenX, c2.screenY);
    // The driver's cull sign: KVX_CULL_POSITIVE drops the faces whose area is positive, so
    // those are the faces seen from behind, drawn only when two-sided.
    const int64_t area = EdgeValue(v2, v0, v1);
    if (area == 0 || (area > 0 && !twoSided)) {
        return false;
    }
    if (area < 0) {
        std::swap(v1, v2);
    }
    if (!InsideEdge(p, v0, v1) || !InsideEdge(p, v1, v2) || !InsideEdge(p, v2, v0)) {
        return false;
    }
    const float d = Determinant(c0, c1, c2);
    if (d == 0.0f) {
        return false;
    }
    float b1;
    float b2;
    Weights(px, py, c0, c1, c2, 1.0f / d, &b1, &b2);
    const float w = c0.w + b1 * (c1.w - c0.w) + b2 * (c2.w - c0.w);
    *depth = 1.0f / w;
    return true;
}

void PickResult::GetTexCoords(float* u, float* v) const {
    *u = 0.0f;
    *v = 0.0f;
    if (face == nullptr) {
        return;
    }
    const float* uv = face->uv;
    const float d = Determinant(corner[0], corner[1], corner[2]);
    if (d == 0.0f) {
        *u = uv[0];
        *v = uv[1];
        return;
    }
    float b1;
    float b2;
    Weights(pointerX, pointerY, corner[0], corner[1], corner[2], depth / d, &b1, &b2);
    const float w0 = corner[0].w;
    const float w1 = corner[1].w;
    const float w2 = corner[2].w;
    // NOTE: u / z is what varies linearly on screen, so corner 0 enters at depth x w0 too;
    // at any corner the result is that corner's own coordinate.
    *u = (uv[2] * w1 - w0 * uv[0]) * b1 + (uv[4] * w2 - w0 * uv[0]) * b2 + depth * w0 * uv[0];
    *v = (uv[3] * w1 - w0 * uv[1]) * b1 + (uv[5] * w2 - w0 * uv[1]) * b2 + depth * w0 * uv[1];
}
