// One frame's drawing of the world: the panorama behind everything, the surround kept on the
// viewer, and the walk over the display list that poses, projects, draws and picks each body.
#include "KVX/KVXdriver.h"
#include "core/engine/Picking.h"
#include "core/engine/RenderView.h"
#include "core/engine/RenderView_local.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/Camera.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Material.h"
#include "core/scene/World.h"

namespace {

// Draws one frame of the world back to front in setup order: panorama first, then the bodies of
// the display list. RenderScene makes sure this view's projection is loaded, then hands the view
// matrix to RenderBodies, which poses, projects and draws one body at a time. ProjectBody fills
// the shared ProjectedVertices buffer and DrawBodyFaces reads it, so the two must run as a pair
// before the next body overwrites it. The nearest hit under the pointer is carried from body to
// body in GlobalPick.pick.
ClipVertex PanoramaCorner(float x, float y, float z, float u, float v) {
    ClipVertex c = {};
    // The zeroed outcode marks the corner as inside all planes, and viewX and viewY stay 0 because
    // the screen position is given directly.
    c.screenX = x;
    c.screenY = y;
    c.viewZ = z;
    c.w = 1.0f / z;
    c.a = c.r = c.g = c.b = 1.0f;
    c.u = u;
    c.v = v;
    return c;
}

// A face whose material has no record counts as one-sided.
bool IsTwoSided(const EngineFace& face) {
    const MaterialRecord* record = GlobalMaterials.Get(face.material);
    return record != nullptr && (record->flags & MATERIAL_TWO_SIDED) != 0;
}

} // namespace

void RenderView::RenderScene() {
    if (!ready || world == nullptr || driver == nullptr) {
        return;
    }
    if (CurrentRenderView() != this) {
        SetupProjection();
        if (CurrentRenderView() != this) {
            return; // no camera to project with
        }
    }
    driver->KVXfill(KVX_FILL_PLAIN);
    driver->KVXbeginObject(0);
    DrawPanorama();
    driver->KVXendObject();
    if (BodyInstance* surround = world->GetSurround()) {
        if (BodyNode* root = surround->RootNode()) {
            // Setting the position without a dirty mark is enough, because ProjectBody calls
            // WriteLocalTranslation on clean nodes too.
            root->position = camera->position; // always centred on the viewer
        }
    }
    driver->KVXbeginObject(0);
    RenderBodies(world->DisplayList(), Projection.view);
    driver->KVXendObject();
    // With no current view, the next RenderScene loads the projection again even if nobody called
    // SetupProjection before it.
    SetCurrentRenderView(nullptr);
}

void RenderView::DrawPanorama() {
    const MaterialId sky = world->GetBackgroundMaterial();
    if (sky == -1 || skipDrawing) {
        return;
    }
    GlobalMaterials.Select(sky);
    if (const MaterialRecord* record = GlobalMaterials.Get(sky)) {
        if (record->texture != nullptr) {
            driver->KVXtexClamp(record->texture->deviceHandle, 0, 0); // the sky wraps around
        }
    }
    const float yaw = camera->angles.y;
    const float pitch = camera->angles.x;
    // Turning by yaw shifts both edges alike, while the field of view sets their distance: a
    // halfFov of 512 steps spans 1024 * 0.0625 = 64 texels, a quarter of the 256 in a full turn.
    const float uLeft = -yaw * PANORAMA_U_PER_STEP / PANORAMA_TEXELS;
    const float uRight =
        (2.0f * static_cast<float>(halfFov) - yaw) * PANORAMA_U_PER_STEP / PANORAMA_TEXELS;
    // The bottom row is found first and the top lies verticalHalfAngle / 4 texels above it. With
    // pitch 0 and a half angle of 384, the bottom is 48 + 190 = 238 and the top 238 - 96 = 142,
    // which puts row 190 in the middle.
    const float vBottomTexel = (verticalHalfAngle - pitch) * PANORAMA_V_PER_STEP + PANORAMA_V_BASE;
    const float vTop = (vBottomTexel - verticalHalfAngle * 0.25f) / PANORAMA_TEXELS;
    const float vBottom = vBottomTexel / PANORAMA_TEXELS;
    // NOTE: the quad covers the viewport where it is, not a rectangle at the screen's corner.
    const float x0 = static_cast<float>(viewport.left);
    const float y0 = static_cast<float>(viewport.top);
    const float x1 = x0 + 2.0f * halfWidth;
    const float y1 = y0 + 2.0f * halfHeight;
    // One unit inside the far plane, so the depth agrees with the zero outcode of the corners; a
    // farZ of 6000 gives 5999.
    const float z = static_cast<float>(farZ - 1);
    const ClipVertex topLeft = PanoramaCorner(x0, y0, z, uLeft, vTop);
    const ClipVertex topRight = PanoramaCorner(x1, y0, z, uRight, vTop);
    const ClipVertex bottomRight = PanoramaCorner(x1, y1, z, uRight, vBottom);
    const ClipVertex bottomLeft = PanoramaCorner(x0, y1, z, uLeft, vBottom);
    // Both halves wind as front faces do, so a one-sided sky is not culled.
    SubmitPolygon(topLeft, bottomLeft, bottomRight);
    SubmitPolygon(topLeft, bottomRight, topRight);
}

void RenderView::RenderBodies(BodyInstance* const* list, const Matrix34& viewMatrix) {
    RootSentinelNode.world = viewMatrix; // node matrices of this walk are view-space
    PickResult& pick = GlobalPick.pick;
    pick.object = nullptr;
    // Only the view named in pickView tests faces against the pointer.
    const bool picking = GlobalPick.pickView == this;
    if (picking) {
        pick.depth = PICK_NO_HIT;
        pick.face = nullptr;
        pick.node = 0;
    }
    for (; *list != nullptr; ++list) {
        BodyInstance& body = **list;
        if (body.IsHidden() || !ProjectBody(body)) {
            continue;
        }
        // A noPick body never lowers pick.depth, so a body behind it can still be picked through
        // it.
        DrawBodyFaces(body, picking && body.noPick == 0);
    }
}

bool RenderView::ProjectBody(BodyInstance& body) {
    const EngineObject* mesh = body.mesh;
    if (mesh == nullptr || mesh->vertexCount > static_cast<uint32_t>(PROJECTED_VERTEX_CAPACITY)) {
        return false;
    }
    for (uint32_t i = 0; i < body.nodeCount; ++i) {
        BodyNode& node = body.nodes[i];
        // Only rotation and scale changes need the dirty flag; the translation is written below on
        // each pass.
        if (node.IsDirty()) {
            node.UpdateLocalMatrix();
        }
        node.WriteLocalTranslation();
        // The parent's world matrix must already be current, so parents have to precede their
        // children in the node array. A body hung on another one reads whatever that body last
        // computed, so the other must come earlier in the display list.
        node.world.Multiply(node.parent->world, node.local);
        const EngineNode* meshNode = node.meshNode;
        const EngineVertex* first = meshNode != nullptr ? meshNode->Vertices() : nullptr;
        // The skip comes after the matrix is computed, because children of a node without vertices
        // still need it.
        if (first == nullptr || meshNode->vertexCount == 0) {
            continue;
        }
        // A node may end exactly at the buffer's end: index 14980 with 20 vertices fits, 14990
        // with 20 does not.
        if (first->index + meshNode->vertexCount >
            static_cast<uint32_t>(PROJECTED_VERTEX_CAPACITY)) {
            return false;
        }
        // Vertices land at their own mesh index, which lets face corners index the buffer
        // directly.
        ProjectVertex(node.world, &ProjectedVertices[first->index], first, meshNode->vertexCount);
    }
    return true;
}

void RenderView::DrawBodyFaces(BodyInstance& body, bool picking) {
    if (body.mesh->faceCount == 0) {
        return;
    }
    PickResult& pick = GlobalPick.pick;
    float nearest = pick.depth;
    const EngineFace* hitFace = nullptr;
    const ProjectedVertex* hit[3] = {};
    for (uint32_t i = 0; i < body.nodeCount; ++i) {
        const BodyNode& node = body.nodes[i];
        const EngineNode* meshNode = node.meshNode;
        // The loop is flat over the array, so hiding a node does not hide its children.
        if ((node.flags & BODY_NODE_HIDDEN) || meshNode == nullptr) {
            continue;
        }
        const EngineFace* faces = meshNode->Faces();
        for (uint32_t f = 0; faces != nullptr && f < meshNode->faceCount; ++f) {
            const EngineFace& face = faces[f];
            if (face.flags & ENGINE_FACE_HIDDEN) {
                continue;
            }
            const ProjectedVertex& c0 = ProjectedVertices[face.corner[0].vertex];
            const ProjectedVertex& c1 = ProjectedVertices[face.corner[1].vertex];
            const ProjectedVertex& c2 = ProjectedVertices[face.corner[2].vertex];
            // The triangle is dropped only if all three corners lie outside one same plane. Codes
            // 0x04, 0x04, 0x04 give 0x04 and are skipped; 0x04, 0x08, 0x04 give 0 and go on, since
            // the triangle may cross the view.
            if ((c0.outcode & c1.outcode & c2.outcode) != 0) {
                continue;
            }
            DrawTriangle(face, c0, c1, c2);
            // Picking needs three valid screen positions, and a corner not in front of the eye has
            // none. Such a face is still drawn, but cannot be picked.
            if (!picking || ((c0.outcode | c1.outcode | c2.outcode) & OUTCODE_NEAR)) {
                continue;
            }
            float depth;
            // The strict comparison keeps the earlier face when two hits have equal depth.
            if (PointerInTriangle(pick.pointerX, pick.pointerY, c0, c1, c2, IsTwoSided(face),
                                  &depth) &&
                depth < nearest) {
                nearest = depth;
                hitFace = &face;
                hit[0] = &c0;
                hit[1] = &c1;
                hit[2] = &c2;
            }
        }
    }
    if (hitFace != nullptr) {
        pick.depth = nearest;
        pick.object = &body;
        pick.face = hitFace;
        pick.node = hitFace->node;
        for (int c = 0; c < 3; ++c) {
            // The corners are copied by value because the next body reuses the buffer that hit
            // points into.
            pick.corner[c] = *hit[c];
        }
    }
}
