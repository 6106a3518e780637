// One posed node of a placed body: its position, scale, angles and the three matrices built from
// them, linked into the same tree as the mesh nodes. Cameras share this layout.
#pragma once

#include "core/Matrix34.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"
#include "core/scene/BoundingBox.h"

#include <cstdint>

struct EngineNode;

constexpr uint32_t BODY_NODE_DIRTY = 0x01; // the bit scale changes set
constexpr uint32_t BODY_NODE_DIRTY_MASK = 0x0F; // any of these: rebuild local from the angles
constexpr uint32_t BODY_NODE_TOP_LEVEL = 0x10; // parent is the root sentinel
constexpr uint32_t BODY_NODE_HIDDEN = 0x20; // not drawn and not picked

constexpr int BODY_NODE_KEY_CURSORS = 4; // rotation, position, scale and weight keys

struct BodyNode {
    BodyNode();

    uint32_t index = 0;
    uint32_t flags = BODY_NODE_TOP_LEVEL;
    BodyNode* parent; // never null: RootSentinelNode for a top-level node
    BodyNode* firstChild = nullptr;
    BodyNode* nextSibling = nullptr;
    EngineNode* meshNode = nullptr;
    Vector3 position = Vector3(0.0f, 0.0f, 0.0f);
    float positionW = 0.0f;
    Vector3 scale = Vector3(1.0f, 1.0f, 1.0f);
    float scaleSpare = 0.0f;
    Quaternion rotation = {0.0f, 0.0f, 0.0f, 1.0f}; // written by gesture playback
    Vector3 angles = Vector3(0.0f, 0.0f, 0.0f); // pitch, yaw, roll in 4096 steps per turn
    float angleSpare = 0.0f;
    Matrix34 local = Matrix34::Identity; // rotation x scale; translation = position once updated
    Matrix34 relative = Matrix34::Identity;
    Matrix34 world = Matrix34::Identity; // parent's world x local
    int32_t gestureClaim = -1; // id of the gesture player animating this node, -1 for none
    int32_t keyCursor[BODY_NODE_KEY_CURSORS] = {-1, -1, -1, -1};

    bool IsDirty() const { return (flags & BODY_NODE_DIRTY_MASK) != 0; }
    // The local matrix's translation := position.
    void WriteLocalTranslation() {
        local.m[0][3] = position.x;
        local.m[1][3] = position.y;
        local.m[2][3] = position.z;
    }
    bool IsTopLevel() const;

    // The rotation part of local from the angles (each truncated) and the scale; the
    // translation and the dirty bits are left alone.
    void UpdateLocalMatrix();

    // World matrices of the parent chain, from the top-level ancestor down, then of this node:
    // each takes its position as local translation. Local rotations are not rebuilt.
    void UpdateWorldMatrix();
    // The same on the relative matrices, with frame standing for the root sentinel's.
    void UpdateRelativeMatrix(const Matrix34& frame);

    // The box around the mesh node's vertices as stored.
    void GetMeshBounds(BoundingBox& box) const;

    // Makes the node top-level; nothing else changes.
    void Unlink();
    // Null makes it top-level keeping its position; otherwise it hangs from newParent at
    // the parent's origin. Child and sibling links are not changed.
    void SetParent(BodyNode* newParent);
    // Moves the node under newParent (null: top-level) without moving it in model space: its
    // local matrix is rewritten; the angles are not, so marking it dirty later brings them back.
    void Reparent(BodyNode* newParent);
    void MakeTopLevel() { Reparent(nullptr); }
};

// The parent of every top-level node. Its world matrix is the frame of a render walk and
// identity for model-space updates.
extern BodyNode RootSentinelNode;

// The inverse of an affine 3 x 4 matrix (rotation, scale and translation); identity for a
// singular one. out may be in.
void InvertAffine(Matrix34& out, const Matrix34& in);
