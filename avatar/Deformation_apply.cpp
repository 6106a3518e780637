// Deforming the mesh: member vertices go into the preset's frame, are scaled sideways and
// stretched along the axis by the sampled curves, and come back; pivots below members follow.
#include "avatar/Deformation.h"

#include "core/TruncateFloat.h"
#include "core/MessageBoxes.h"
#include "core/scene/EngineObject.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The parent's index, or -1 for a top-level node (or a link that leaves the node array).
int32_t ParentIndex(const EngineObject* mesh, const EngineNode& node) {
    const EngineNode* parent = node.Parent();
    if (!parent) {
        return -1;
    }
    const ptrdiff_t index = parent - mesh->Nodes();
    if (index < 0 || index >= static_cast<ptrdiff_t>(mesh->nodeCount)) {
        return -1;
    }
    return static_cast<int32_t>(index);
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

uint32_t NodeCount(const EngineObject* mesh) {
    return mesh->nodeCount < DEFORM_MAX_NODES ? mesh->nodeCount : DEFORM_MAX_NODES;
}

} // namespace

void Deformation::BuildStretchTable() {
    const DeformCurve& stretch = curves[DEFORM_STRETCH];
    const int n =
        stretch.sampleCount < DEFORM_CURVE_SAMPLES ? stretch.sampleCount : DEFORM_CURVE_SAMPLES;
    const float g = stretch.gain;
    const float last = static_cast<float>(n - 1);
    float sum = g * stretch.scaledTable[0];
    stretchTable[0] = sum;
    for (int i = 1; i < n; ++i) {
        // A running sum: each step adds 1 plus the weighted curve value, and dividing by n - 1
        // makes it a share of the length. With a gain of 0 and 5 samples the entries are 0, 0.25,
        // 0.5, 0.75 and 1, which leaves z unchanged.
        sum = sum + g * stretch.scaledTable[i] + 1.0f;
        stretchTable[i] = sum / last;
    }
    // DeformVertex also reads entry i + 1, so the last sample is repeated for a vertex at the very
    // end of the range.
    stretchTable[n] = stretchTable[n - 1];
}

void Deformation::SetupFrame(EngineObject* mesh) {
    // Leaves the member vertices in frame coordinates. DeformMember must then run once for each
    // member to bring them back relative to their node.
    const uint32_t count = NodeCount(mesh);
    EngineNode* nodes = mesh->Nodes();
    for (uint32_t i = 0; i < count; ++i) {
        DeformNodePosition& p = nodePositions[i];
        p = DeformNodePosition{nodes[i].pivot[0], nodes[i].pivot[1], nodes[i].pivot[2], 0};
        std::memcpy(&p.word, &nodes[i].pivot[3], sizeof p.word);
        const int32_t parent = ParentIndex(mesh, nodes[i]);
        if (parent >= 0) {
            // Sums parent-relative pivots into model positions. One pass is enough only if a
            // parent precedes its children in the node array.
            p.SetXyz(p.Xyz() + nodePositions[parent].Xyz());
        }
    }
    if (frameFollowsReference) {
        const DeformNodePosition& ref = nodePositions[referenceMember];
        frame.m[0][3] = ref.x;
        frame.m[1][3] = ref.y;
        frame.m[2][3] = ref.z;
    }
    float lowest = 9999.0f;
    float highest = -9999.0f;
    for (uint32_t i = 0; i < count; ++i) {
        if (!memberFlags[i]) {
            continue;
        }
        const Vector3 pivot = nodePositions[i].Xyz();
        EngineVertex* vertices = nodes[i].Vertices();
        for (uint32_t k = 0; vertices && k < nodes[i].vertexCount; ++k) {
            const Vector3 v = frame.InverseTransform(vertices[k].Position() + pivot);
            vertices[k].x = v.x;
            vertices[k].y = v.y;
            vertices[k].z = v.z;
            lowest = v.z < lowest ? v.z : lowest;
            highest = v.z > highest ? v.z : highest;
        }
    }
    // The half unit on each side keeps a flat mesh from giving a zero length: vertices all at z =
    // 3 give 2.5 to 3.5. With no member vertex the range runs from 9998.5 to -9998.5, a negative
    // length that DeformVertex turns away.
    if (autoLength) {
        lengthStart = lowest - 0.5f;
        lengthEnd = highest + 0.5f;
    }
    length = lengthEnd - lengthStart;
    inverseLength = 1.0f / length;
    // Maps the range onto sample positions 0 to sampleCount - 1. The Left curve's count serves all
    // the curves, so they need to be sampled alike.
    indexScale = static_cast<float>(curves[DEFORM_LEFT].sampleCount - 1) * inverseLength;
}

void Deformation::DeformVertex(Vector3& v) const {
    // An empty or reversed range holds no vertex; its scale would index outside the tables.
    if (!(length > 0.0f) || !(v.z >= lengthStart && v.z <= lengthEnd)) {
        return;
    }
    // With 5 samples over a range of 0 to 8, indexScale is 0.5 and z = 3 gives t = 1.5, halfway
    // between samples 1 and 2.
    const float t = (v.z - lengthStart) * indexScale;
    const int i = TruncateFloat(t, 0, DEFORM_CURVE_SAMPLES - 1);
    const float f = t - static_cast<float>(i);
    auto profile = [i, f](const DeformCurve& c) {
        const float* a = c.scaledTable;
        // The curve adds to a scale of 1, so a gain of 0 leaves the coordinate as it is.
        return 1.0f + c.gain * (a[i] + (a[i + 1] - a[i]) * f);
    };
    v.x = profile(v.x > 0.0f ? curves[DEFORM_LEFT] : curves[DEFORM_RIGHT]) * v.x;
    v.y = profile(v.y > 0.0f ? curves[DEFORM_FRONT] : curves[DEFORM_BACK]) * v.y;
    v.z = (stretchTable[i] + (stretchTable[i + 1] - stretchTable[i]) * f) * length + lengthStart;
}

Vector3 Deformation::DeformModelPoint(const Vector3& p) const {
    Vector3 v = frame.InverseTransform(p);
    DeformVertex(v);
    const Vector3 moved = frame.Transform(v);
    // Weights from gestures are not bounded: a gain that overflows leaves the point where it
    // was rather than put a value that is not a number into the mesh.
    return IsFinite(moved) ? moved : p;
}

void Deformation::DeformMember(EngineObject* mesh, uint32_t node) {
    EngineNode& meshNode = mesh->Nodes()[node];
    const int32_t parent = ParentIndex(mesh, meshNode);
    // Only a member parent deforms this pivot; otherwise it keeps the model position SetupFrame
    // gave it.
    if (parent >= 0 && memberFlags[parent]) {
        nodePositions[node].SetXyz(DeformModelPoint(nodePositions[node].Xyz()));
    }
    const Vector3 pivot = nodePositions[node].Xyz();
    EngineVertex* vertices = meshNode.Vertices();
    for (uint32_t k = 0; vertices && k < meshNode.vertexCount; ++k) {
        const Vector3 undeformed = vertices[k].Position();
        Vector3 v = undeformed;
        DeformVertex(v);
        // The pivot subtracted is the deformed one, so the vertex ends up at its deformed model
        // position once DerivePivots has moved the node.
        Vector3 w = frame.Transform(v) - pivot;
        if (!IsFinite(w)) {
            // The fallback still has to transform, because the stored vertex is in frame
            // coordinates.
            w = frame.Transform(undeformed) - pivot;
        }
        vertices[k].x = w.x;
        vertices[k].y = w.y;
        vertices[k].z = w.z;
    }
}

void Deformation::FollowParent(EngineObject* mesh, uint32_t node) {
    const EngineNode& meshNode = mesh->Nodes()[node];
    const int32_t parent = ParentIndex(mesh, meshNode);
    if (parent < 0) {
        return;
    }
    if (memberFlags[parent]) {
        nodePositions[node].SetXyz(DeformModelPoint(nodePositions[node].Xyz()));
    } else {
        // The parent may itself have moved by following its own parent, so the offset is added to
        // its new position. The mesh still holds the old pivot here, because DerivePivots runs
        // later.
        nodePositions[node].SetXyz(nodePositions[parent].Xyz() + meshNode.Pivot());
    }
}

void Deformation::DerivePivots(EngineObject* mesh) {
    const uint32_t count = NodeCount(mesh);
    EngineNode* nodes = mesh->Nodes();
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t parent = ParentIndex(mesh, nodes[i]);
        if (parent >= 0) {
            // Needs the final positions of both nodes, hence a pass of its own after the node
            // loop. Top-level pivots are not written back.
            const Vector3 relative = nodePositions[i].Xyz() - nodePositions[parent].Xyz();
            nodes[i].pivot[0] = relative.x;
            nodes[i].pivot[1] = relative.y;
            nodes[i].pivot[2] = relative.z;
        }
    }
}

void Deformation::Apply(EngineObject* mesh) {
    if (!enabled || !mesh || referenceMember == -1) {
        return;
    }
    if (frameFollowsReference && static_cast<uint32_t>(referenceMember) >= mesh->nodeCount) {
        char line[32];
        std::snprintf(line, sizeof line, "BAD refMbr :%d", referenceMember);
        ShowWarningMessage(1, line);
        // Falls back to node 0 with a frame that stays put; with the flag cleared, the next call
        // does not warn again.
        frameFollowsReference = 0;
        referenceMember = 0;
    }
    reApply = 0;
    // SetupFrame needs the rebuilt rotation to bring vertices into the frame, and the node loop
    // needs the stretch table and the length range.
    BuildStretchTable();
    RebuildRotation();
    SetupFrame(mesh);
    appliedNodeCount = mesh->nodeCount;
    const uint32_t count = NodeCount(mesh);
    // Ascending order lets a node build on its parent's finished position.
    for (uint32_t i = 0; i < count; ++i) {
        if (memberFlags[i]) {
            DeformMember(mesh, i);
        } else {
            FollowParent(mesh, i);
        }
    }
    DerivePivots(mesh);
}
