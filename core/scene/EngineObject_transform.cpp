// Moving a mesh's data between node-relative and absolute form, measuring it and scaling it.
#include "core/scene/EngineObject.h"

namespace {

void MoveVertices(EngineNode& node, float dx, float dy, float dz) {
    EngineVertex* vertex = node.Vertices();
    for (uint32_t i = 0; i < node.vertexCount; ++i) {
        vertex[i].x += dx;
        vertex[i].y += dy;
        vertex[i].z += dz;
    }
}

} // namespace

void EngineObject::OffsetNodes(EngineObject* object) {
    if (!object) {
        return;
    }
    EngineNode* node = object->Nodes();
    // Going upwards through the array works because a parent is stored before its children.
    for (uint32_t i = 0; i < object->nodeCount; ++i) {
        // The parent precedes its children, so its pivot is already absolute here.
        if (const EngineNode* parentNode = node[i].Parent()) {
            for (int k = 0; k < 3; ++k) {
                node[i].pivot[k] += parentNode->pivot[k];
            }
        }
        // With a parent at absolute x 10 and a child pivot of 2, the child's pivot is now 12 and
        // its vertex at 1 moves to 13.
        MoveVertices(node[i], node[i].pivot[0], node[i].pivot[1], node[i].pivot[2]);
    }
}

void EngineObject::RecentreNodes(EngineNode* node) {
    if (!node) {
        return;
    }
    // Children and later siblings first: they still need this node's absolute pivot.
    RecentreNodes(node->FirstChild());
    // The recursion follows siblings as well as children, so in a flat mesh its depth reaches the
    // number of nodes.
    RecentreNodes(node->NextSibling());
    // The vertices move before the pivot is rewritten below, because they are absolute and need
    // the absolute pivot taken off.
    MoveVertices(*node, -node->pivot[0], -node->pivot[1], -node->pivot[2]);
    if (const EngineNode* parentNode = node->Parent()) {
        for (int k = 0; k < 3; ++k) {
            node->pivot[k] -= parentNode->pivot[k];
        }
    }
}

uint32_t EngineObject::RenumberVertices(EngineObject* object) {
    if (!object) {
        return 0;
    }
    // Pivots and vertices must be absolute on entry; a second call would subtract the pivots
    // again.
    RecentreNodes(object->Nodes());
    EngineVertex* vertex = object->Vertices();
    for (uint32_t i = 0; i < object->vertexCount; ++i) {
        vertex[i].index = i;
    }
    return object->vertexCount;
}

void EngineObject::GetBounds(BoundingBox& box, EngineObject* object) {
    box.Empty();
    if (!object) {
        return;
    }
    EngineNode* node = object->Nodes();
    for (uint32_t i = 0; i < object->nodeCount; ++i) {
        float* absolute = node[i].positionKey;
        const EngineNode* parentNode = node[i].Parent();
        for (int k = 0; k < 3; ++k) {
            // A top-level node counts as 0, not as its own pivot. For pivots 3 and then 2 below
            // it, the nodes get 0, 3 and 5, each read from the parent's positionKey filled earlier
            // in this loop.
            absolute[k] = parentNode ? parentNode->positionKey[k] + node[i].pivot[k] : 0.0f;
        }
        const Vector3 offset(absolute[0], absolute[1], absolute[2]);
        const EngineVertex* vertex = node[i].Vertices();
        for (uint32_t v = 0; v < node[i].vertexCount; ++v) {
            box.Widen(vertex[v].Position() + offset);
        }
    }
}

bool EngineObject::SetScale(float newScale) {
    // NOTE: written so that NaN is refused too.
    if (!(newScale > 0.0f) || !(scaleFactor > 0.0f)) {
        return false;
    }
    if (newScale == scaleFactor) {
        return true;
    }
    // Dividing by the current factor keeps scales relative to the import: going from 2 to 3 gives
    // 1.5, so a coordinate imported as 4 and now at 8 becomes 12.
    const float ratio = newScale / scaleFactor;
    scaleFactor = newScale;
    pivot *= ratio;
    EngineNode* node = Nodes();
    for (uint32_t i = 0; i < nodeCount; ++i) {
        for (int k = 0; k < 3; ++k) {
            node[i].pivot[k] *= ratio;
        }
    }
    EngineVertex* vertex = Vertices();
    for (uint32_t i = 0; i < vertexCount; ++i) {
        vertex[i].x *= ratio;
        vertex[i].y *= ratio;
        vertex[i].z *= ratio;
    }
    return true;
}
