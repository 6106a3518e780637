// Projection of mesh vertices into the shared buffer: view-space transform, clip codes and
// screen positions rounded to 1/16 pixel.
#include "core/engine/VertexProjection.h"

#include "core/engine/RenderView.h"
#include "core/scene/EngineObject.h"

ProjectionState Projection;
ProjectedVertex ProjectedVertices[PROJECTED_VERTEX_CAPACITY];

float Round16(float value) {
    // NOTE: the sum is rounded to a float before the bias is taken off again; without
    // -ffast-math the compiler may not fold the two away.
    const float biased = value + ROUND16_BIAS;
    return biased - ROUND16_BIAS;
}

uint32_t ComputeOutcode(float x, float y, float z) {
    if (!(z > 0.0f)) {
        return OUTCODE_NEAR;
    }
    uint32_t code = 0;
    if (z < Projection.nearZ) {
        code |= OUTCODE_NEAR;
    }
    if (z > Projection.farZ) {
        code |= OUTCODE_FAR;
    }
    if (x > z) {
        code |= OUTCODE_RIGHT;
    }
    if (x < -z) {
        code |= OUTCODE_LEFT;
    }
    if (y > z) {
        code |= OUTCODE_BOTTOM;
    }
    if (y < -z) {
        code |= OUTCODE_TOP;
    }
    return code;
}

void ProjectToScreen(float x, float y, float z, float* screenX, float* screenY, float* w) {
    const float inverse = 1.0f / z;
    *w = inverse;
    *screenX = Round16((x * inverse + 1.0f) * Projection.halfWidth + Projection.left);
    *screenY = Round16((y * inverse + 1.0f) * Projection.halfHeight + Projection.top);
}

void ProjectClipVertex(ClipVertex* c) {
    c->outcode = ComputeOutcode(c->viewX, c->viewY, c->viewZ);
    c->screenX = c->screenY = c->w = 0.0f;
    if (c->viewZ > 0.0f) {
        ProjectToScreen(c->viewX, c->viewY, c->viewZ, &c->screenX, &c->screenY, &c->w);
    }
}

void RenderView::ProjectVertex(const Matrix34& matrix, ProjectedVertex* out,
                               const EngineVertex* first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const Vector3 p = matrix.Transform(first[i].Position());
        ProjectedVertex& v = out[i];
        v.viewX = p.x;
        v.viewY = p.y;
        v.viewZ = p.z;
        v.outcode = ComputeOutcode(p.x, p.y, p.z);
        if (p.z > 0.0f) {
            ProjectToScreen(p.x, p.y, p.z, &v.screenX, &v.screenY, &v.w);
        }
    }
}
