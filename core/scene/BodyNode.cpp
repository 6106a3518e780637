// Matrix updates along a node's parent chain, and moving nodes between parents.
#include "core/scene/BodyNode.h"

#include "core/TruncateFloat.h"
#include "core/scene/EngineObject.h"

#include <cassert>
#include <cmath>

// Carries positions and local matrices down a node's chain of parents into world or relative
// matrices, and moves nodes between parents. Chain updates stop at the shared root sentinel, whose
// own matrix must be set first because a top-level node multiplies by it. Reparent uses the same
// path: it updates both chains in one frame, then solves for the new local matrix. Child and
// sibling links stay as they were.
BodyNode RootSentinelNode;

// The sentinel runs this constructor too and so becomes its own parent; walks up the chain must
// stop by comparing with it, not by looking for null.
BodyNode::BodyNode() : parent(&RootSentinelNode) {}

namespace {

using MatrixOf = Matrix34 BodyNode::*;

void SetTranslation(Matrix34& m, const Vector3& t) {
    m.m[0][3] = t.x;
    m.m[1][3] = t.y;
    m.m[2][3] = t.z;
}

void ApplyParent(BodyNode& node, MatrixOf frame) {
    // Position is the source of the translation, so a value written straight into local's last
    // column is lost here.
    node.WriteLocalTranslation();
    (node.*frame).Multiply(node.parent->*frame, node.local);
}

void UpdateChain(BodyNode* node, MatrixOf frame) {
    if (node == &RootSentinelNode) {
        return;
    }
    // The parent goes first because ApplyParent reads its finished matrix.
    UpdateChain(node->parent, frame);
    ApplyParent(*node, frame);
}

bool IsAncestorOrSelf(const BodyNode* candidate, const BodyNode* node) {
    for (; node != &RootSentinelNode; node = node->parent) {
        if (node == candidate) {
            return true;
        }
    }
    return false;
}

} // namespace

bool BodyNode::IsTopLevel() const {
    return parent == &RootSentinelNode;
}

void BodyNode::UpdateLocalMatrix() {
    local.SetFromAngles(TruncateToInt32(angles.x), TruncateToInt32(angles.y),
                        TruncateToInt32(angles.z));
    const float k[3] = {scale.x, scale.y, scale.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Scaling columns applies the scale before the rotation: scale (2, 1, 1) doubles only
            // column 0.
            local.m[r][c] *= k[c];
        }
    }
}

void BodyNode::UpdateWorldMatrix() {
    RootSentinelNode.world.SetIdentity();
    UpdateChain(this, &BodyNode::world);
}

void BodyNode::UpdateRelativeMatrix(const Matrix34& frame) {
    RootSentinelNode.relative = frame;
    UpdateChain(this, &BodyNode::relative);
}

void BodyNode::GetMeshBounds(BoundingBox& box) const {
    if (!meshNode) {
        box.Empty();
        return;
    }
    GetVertexBounds(box, meshNode);
}

void BodyNode::Unlink() {
    parent = &RootSentinelNode;
    flags |= BODY_NODE_TOP_LEVEL;
}

void BodyNode::SetParent(BodyNode* newParent) {
    if (!newParent) {
        Unlink();
        return;
    }
    assert(!IsAncestorOrSelf(this, newParent) && "a node cannot hang below itself");
    position = Vector3(0.0f, 0.0f, 0.0f);
    positionW = 0.0f;
    parent = newParent;
    flags &= ~BODY_NODE_TOP_LEVEL;
}

void BodyNode::Reparent(BodyNode* newParent) {
    assert(!newParent || !IsAncestorOrSelf(this, newParent));
    UpdateRelativeMatrix(Matrix34::Identity);
    Matrix34 newLocal = relative;
    if (newParent) {
        // This leaves the moved node's relative intact, since the node is not in newParent's
        // chain.
        newParent->UpdateRelativeMatrix(Matrix34::Identity);
        Matrix34 inverse;
        InvertAffine(inverse, newParent->relative);
        // Solves parent x local = relative for local: with a parent shifted to x = 10 and the node
        // at x = 15, the new local x is 5.
        newLocal.Multiply(inverse, relative);
    }
    RootSentinelNode.relative.SetIdentity();
    local = newLocal;
    // Without this copy the next chain update would put the old position back.
    position = Vector3(newLocal.m[0][3], newLocal.m[1][3], newLocal.m[2][3]);
    if (newParent) {
        parent = newParent;
        flags &= ~BODY_NODE_TOP_LEVEL;
    } else {
        Unlink();
    }
}

void InvertAffine(Matrix34& out, const Matrix34& in) {
    const float(&a)[3][4] = in.m;
    // Cofactors of the 3 x 3 part.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0.0f || !std::isfinite(det)) {
        out.SetIdentity();
        return;
    }
    const float f = 1.0f / det;
    Matrix34 r;
    r.m[0][0] = c00 * f;
    r.m[1][0] = c01 * f;
    r.m[2][0] = c02 * f;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * f;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * f;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * f;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * f;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * f;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * f;
    // The inverse shift is the negated shift taken through the inverse 3 x 3 part: scale 2 with
    // shift 10 gives -5.
    const Vector3 t = r.Rotate(Vector3(a[0][3], a[1][3], a[2][3]));
    SetTranslation(r, Vector3(-t.x, -t.y, -t.z));
    out = r;
}
