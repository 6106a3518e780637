// DrawPrimitive: the vertices in Direct3D's conventions become the rasterizer's, triangles are
// culled as CULLMODE says, and the primitive is drawn under the state of the device.
#include "platform/ddraw/DdDevice.h"

#include "platform/ddraw/DdObjects.h"
#include "platform/ddraw/DdSurface.h"

#include <cstring>

namespace {

// Direct3D samples a pixel at its integer coordinates; the rasterizer at the pixel's centre
// half a pixel further on.
constexpr float PIXEL_CENTRE = 0.5f;

} // namespace

// Brings the rasterizer up to date and tells whether it can draw the present state. The two
// comparisons may set stateDirty, so they must come before the rebuild. The verdict is kept in
// stateGood, so a refused state is not tried again until something changes.
bool DdDevice::PrepareRaster() {
    // With ZENABLE at 0 the rasterizer gets no depth surface, so switching ZENABLE shows up below
    // as a change of target.
    DdSurface* depth = renderStates[D3DRS_ZENABLE] != 0 ? target->AttachedDepth() : nullptr;
    RasterSurface* color = &target->Pixels();
    RasterSurface* depthPixels = depth != nullptr ? &depth->Pixels() : nullptr;
    const DdSurface* texture = textures[0] != nullptr ? textures[0]->Surface() : nullptr;
    const bool keyed = texture != nullptr && texture->HasSourceKey();
    // Without a key the value reads as 0, so the comparison with lastKey never depends on a key
    // that is not in force.
    const uint32_t key = keyed ? texture->SourceKey() : 0;
    if (keyed != lastKeyed || key != lastKey) {
        stateDirty = true;
        lastKeyed = keyed;
        lastKey = key;
    }
    if (color != lastColor || depthPixels != lastDepth) {
        // A flip exchanges the chain's memory, so the target's pixels may have moved.
        lastColor = color;
        lastDepth = depthPixels;
        raster.SetTarget(color, depthPixels);
        stateDirty = true;
    }
    if (stateDirty) {
        stateGood = raster.SetState(BuildState());
        stateDirty = false;
    }
    return stateGood;
}

// The sign of twice the triangle's area gives its direction. The corners (0,0), (10,0), (0,10)
// give 10 * 10 - 0 * 0 = 100, clockwise, so CW drops the triangle and CCW keeps it. A triangle
// without area gives 0 and is kept in both modes.
bool DdDevice::Culled(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                      bool flipped) const {
    const uint32_t mode = renderStates[D3DRS_CULLMODE];
    if (mode != D3DCULL_CW && mode != D3DCULL_CCW) {
        return false;
    }
    // Positive: clockwise on the screen, whose y axis points down.
    float e = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (flipped) {
        e = -e;
    }
    return mode == D3DCULL_CW ? e > 0.0f : e < 0.0f;
}

DDResult DdDevice::DrawPrimitive(D3DPrimitiveType type, uint32_t vertexFormat, const void* vertices,
                                 uint32_t count, uint32_t) {
    if (vertexFormat != D3DFVF_TLVERTEX2) {
        return D3DERR_INVALIDVERTEXFORMAT;
    }
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) {
        return D3DERR_INVALIDPRIMITIVETYPE;
    }
    // The limit protects the fixed staging arrays. 64 vertices fill converted, and a strip or fan
    // of 64 makes 62 triangles, whose 186 vertices fill triangles exactly.
    if (vertices == nullptr || count > DD_MAX_PRIMITIVE_VERTICES) {
        return DDERR_INVALIDPARAMS;
    }
    if (!inScene) {
        return D3DERR_SCENE_NOT_IN_SCENE;
    }
    if (current == nullptr) {
        return D3DERR_NOCURRENTVIEWPORT;
    }
    const DdSurface* depth = target->AttachedDepth();
    if (target->Lost() || (depth != nullptr && depth->Lost())) {
        return DDERR_SURFACELOST;
    }
    if (target->Busy()) {
        return DDERR_SURFACEBUSY;
    }
    // A state the rasterizer cannot draw drops the primitive but still reports success, so the
    // caller sees no error.
    if (!PrepareRaster()) {
        return DD_OK;
    }
    // Any index other than 1 takes the first pair of texture coordinates.
    const bool secondSet = stageStates[0][D3DTSS_TEXCOORDINDEX] == 1;
    const D3DTLVertex2* given = static_cast<const D3DTLVertex2*>(vertices);
    for (uint32_t i = 0; i < count; ++i) {
        const D3DTLVertex2& g = given[i];
        // Only x and y move to the other sampling convention, so x = 10 becomes 10.5; depth, rhw
        // and colours pass through unchanged.
        converted[i] = RasterVertex{
            g.x + PIXEL_CENTRE,      g.y + PIXEL_CENTRE,     g.z, g.rhw, g.diffuse, g.specular,
            secondSet ? g.u1 : g.u0, secondSet ? g.v1 : g.v0};
    }
    Draw(type, converted, static_cast<int>(count));
    return DD_OK;
}

DDResult DdDevice::BeginScene() {
    if (inScene) {
        return D3DERR_SCENE_IN_SCENE;
    }
    // The scene is just a flag that DrawPrimitive tests; nothing is started here and nothing is
    // flushed or presented in EndScene.
    inScene = true;
    return DD_OK;
}

DDResult DdDevice::EndScene() {
    if (!inScene) {
        return D3DERR_SCENE_NOT_IN_SCENE;
    }
    inScene = false;
    return DD_OK;
}

// Points, lines and unculled lists and fans go straight to the rasterizer. The other triangles are
// gathered in triangles in their given order and drawn by one call at the end, with kept counting
// vertices. The loops skip vertices left over from an incomplete primitive.
void DdDevice::Draw(D3DPrimitiveType type, const RasterVertex* v, int count) {
    const bool culling =
        renderStates[D3DRS_CULLMODE] == D3DCULL_CW || renderStates[D3DRS_CULLMODE] == D3DCULL_CCW;
    int kept = 0;
    switch (type) {
    case D3DPT_POINTLIST:
        raster.DrawPoints(v, count);
        return;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP: {
        const int step = type == D3DPT_LINELIST ? 2 : 1;
        // Each segment is drawn by itself so that its end can be treated on its own. Five vertices
        // make two segments as a list, with the fifth ignored, and four as a strip.
        for (int i = 0; i + 1 < count; i += step) {
            raster.DrawLines(v + i, 2);
            if (renderStates[D3DRS_LASTPIXEL] != 0) {
                raster.DrawPoints(v + i + 1, 1);
            }
        }
        return;
    }
    case D3DPT_TRIANGLELIST:
        if (!culling) {
            raster.DrawTriangles(v, count);
            return;
        }
        for (int i = 0; i + 2 < count; i += 3) {
            if (!Culled(v[i], v[i + 1], v[i + 2], false)) {
                std::memcpy(&triangles[kept], &v[i], 3 * sizeof(RasterVertex));
                kept += 3;
            }
        }
        break;
    case D3DPT_TRIANGLESTRIP:
        // Every second triangle of a strip runs the other way round; its first vertex still
        // gives the flat colour.
        for (int i = 0; i + 2 < count; ++i) {
            // Triangle 0 is v0 v1 v2 and triangle 1 is v1 v2 v3, whose area sign is reversed for
            // the test. Strips come through here even without culling, since Culled then returns
            // false for each triangle.
            if (!Culled(v[i], v[i + 1], v[i + 2], (i & 1) != 0)) {
                std::memcpy(&triangles[kept], &v[i], 3 * sizeof(RasterVertex));
                kept += 3;
            }
        }
        break;
    case D3DPT_TRIANGLEFAN:
        if (!culling) {
            raster.DrawFan(v, count);
            return;
        }
        for (int i = 1; i + 1 < count; ++i) {
            if (!Culled(v[0], v[i], v[i + 1], false)) {
                triangles[kept++] = v[0];
                triangles[kept++] = v[i];
                triangles[kept++] = v[i + 1];
            }
        }
        break;
    }
    raster.DrawTriangles(triangles, kept);
}
