// Triangles on their way to the driver: material colours and texture coordinates, clipping
// against the near and far planes in view space, and the fans the driver receives.
#include "core/engine/RenderView.h"

#include "KVX/KVXdriver.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"

#include <utility>

namespace {

// The face as the material table reads it.
struct FaceMaterial {
    int materialId;
    const float* uv;
};

void FillFromProjected(ClipVertex& c, const ProjectedVertex& p) {
    // Clearing everything first gives the texture coordinates and colours defined values, as the
    // projected vertex supplies only position, depth and outcode.
    c = ClipVertex{};
    c.screenX = p.screenX;
    c.screenY = p.screenY;
    c.outcode = p.outcode;
    c.w = p.w;
    c.viewX = p.viewX;
    c.viewY = p.viewY;
    c.viewZ = p.viewZ;
}

float Lerp(float a, float b, float t) {
    return a + t * (b - a);
}

// The point of edge (a, b) on the plane z = plane, its attributes interpolated in view space.
ClipVertex Crossing(const ClipVertex& a, const ClipVertex& b, float plane) {
    // ClipAgainst calls this only when one end is outside the plane and the other inside. With
    // a.viewZ 2, b.viewZ 10 and the plane at 4, t = (4 - 2) / (10 - 2) = 0.25.
    const float t = (plane - a.viewZ) / (b.viewZ - a.viewZ);
    ClipVertex c;
    c.viewX = Lerp(a.viewX, b.viewX, t);
    c.viewY = Lerp(a.viewY, b.viewY, t);
    // Set to the plane itself rather than interpolated, so rounding cannot leave the new point
    // slightly off it.
    c.viewZ = plane;
    c.u = Lerp(a.u, b.u, t);
    c.v = Lerp(a.v, b.v, t);
    c.a = Lerp(a.a, b.a, t);
    c.r = Lerp(a.r, b.r, t);
    c.g = Lerp(a.g, b.g, t);
    c.b = Lerp(a.b, b.b, t);
    // Comes last because the projection starts from the view-space position set above.
    ProjectClipVertex(&c);
    return c;
}

// Walks the edges a -> b and writes the crossing point when the edge changes side, then b when b
// is inside. With corner A out and B, C in, edge AB gives a crossing and B, BC gives C, and CA
// gives a crossing: four vertices in the original winding. The buffers in and out must differ,
// since one edge can write two vertices.
int ClipAgainst(uint32_t bit, float plane, uint32_t* orCode, const ClipVertex* in, ClipVertex* out,
                int count) {
    int n = 0;
    uint32_t codes = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& a = in[i];
        // The remainder joins the last vertex back to the first, closing the polygon.
        const ClipVertex& b = in[(i + 1) % count];
        const bool aOut = (a.outcode & bit) != 0;
        const bool bOut = (b.outcode & bit) != 0;
        if (aOut != bOut && n < CLIP_BUFFER_VERTICES) {
            out[n] = Crossing(a, b, plane);
            codes |= out[n++].outcode;
        }
        if (!bOut && n < CLIP_BUFFER_VERTICES) {
            out[n] = b;
            codes |= out[n++].outcode;
        }
    }
    *orCode = codes;
    // 0 when every vertex was outside the plane; SubmitPolygon then draws nothing.
    return n;
}

} // namespace

int RenderView::ClipNear(uint32_t* orCode, const ClipVertex* in, ClipVertex* out, int count) {
    return ClipAgainst(OUTCODE_NEAR, Projection.nearZ, orCode, in, out, count);
}

int RenderView::ClipFar(uint32_t* orCode, const ClipVertex* in, ClipVertex* out, int count) {
    return ClipAgainst(OUTCODE_FAR, Projection.farZ, orCode, in, out, count);
}

void RenderView::DrawTriangle(const EngineFace& face, const ProjectedVertex& p0,
                              const ProjectedVertex& p1, const ProjectedVertex& p2) {
    if (skipDrawing) {
        return;
    }
    ClipVertex corners[3];
    FillFromProjected(corners[0], p0);
    FillFromProjected(corners[1], p1);
    FillFromProjected(corners[2], p2);
    ClipVertex* vertices[3] = {&corners[0], &corners[1], &corners[2]};
    // Materials are applied before clipping, so that Crossing has final colours and texture
    // coordinates to interpolate.
    GlobalMaterials.ApplyToTriangle(FaceMaterial{face.material, face.uv}, vertices);
    SubmitPolygon(corners[0], corners[1], corners[2]);
}

void RenderView::SendTriangle(const ClipVertex& v0, const ClipVertex& v1, const ClipVertex& v2) {
    if (driver == nullptr) {
        return;
    }
    driver->KVXbeginPrimitive(KVX_PRIM_TRIANGLE);
    for (const ClipVertex* v : {&v0, &v1, &v2}) {
        driver->KVXvertexColor(v->a, v->r, v->g, v->b);
        driver->KVXtexCoord(0, v->u, v->v);
        driver->KVXvertex(v->screenX, v->screenY, v->viewZ * depthScale, v->w * wScale);
    }
    driver->KVXendPrimitive();
}

void RenderView::SubmitPolygon(const ClipVertex& v0, const ClipVertex& v1, const ClipVertex& v2) {
    const uint32_t andCode = v0.outcode & v1.outcode & v2.outcode & OUTCODE_MASK;
    uint32_t orCode = (v0.outcode | v1.outcode | v2.outcode) & OUTCODE_MASK;
    // A bit shared by all three corners means they all lie beyond the same boundary, so no part of
    // the triangle can show.
    if (andCode != 0) {
        return;
    }
    if (orCode == 0) {
        SendTriangle(v0, v1, v2);
        return;
    }
    ClipVertex* polygon = clipBuffers[0];
    ClipVertex* spare = clipBuffers[1];
    polygon[0] = v0;
    polygon[1] = v1;
    polygon[2] = v2;
    int n = 3;
    if (orCode & OUTCODE_NEAR) {
        // The call replaces orCode with the codes of the clipped polygon, so the far test below no
        // longer counts corners the near plane removed.
        n = ClipNear(&orCode, polygon, spare, n);
        if (n == 0) {
            return;
        }
        // After each swap polygon names the newest result and spare the buffer free for the next
        // pass.
        std::swap(polygon, spare);
    }
    if (orCode & OUTCODE_FAR) {
        n = ClipFar(&orCode, polygon, spare, n);
        if (n == 0) {
            return;
        }
        std::swap(polygon, spare);
    }
    // Fans out from vertex 0: five vertices give (0,1,2), (0,2,3) and (0,3,4). Fewer than three
    // send nothing.
    for (int i = 1; i + 1 < n; ++i) {
        SendTriangle(polygon[0], polygon[i], polygon[i + 1]);
    }
}
