// Point-in-triangle test and depth of the pointer on a projected face, and the texture
// coordinates under the pointer on the face it hit.
#include "core/engine/Picking.h"

#include "core/scene/EngineObject.h"

PickExchange GlobalPick;

namespace {

// Twice the signed area of (a, b, p): positive when p lies on the inner side of edge a -> b of
// a front face.
float EdgeValue(float px, float py, const ProjectedVertex& a, const ProjectedVertex& b) {
    return (px - a.screenX) * (b.screenY - a.screenY) - (py - a.screenY) * (b.screenX - a.screenX);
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
    bool inside;
    if (EdgeValue(px, py, c0, c1) > 0.0f) {
        inside = EdgeValue(px, py, c1, c2) > 0.0f && EdgeValue(px, py, c2, c0) > 0.0f;
    } else {
        inside = twoSided && EdgeValue(px, py, c2, c1) > 0.0f && EdgeValue(px, py, c0, c2) > 0.0f;
    }
    const float d = Determinant(c0, c1, c2);
    if (!inside || d == 0.0f) {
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
