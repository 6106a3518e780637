// Creating, cloning, finding nodes in and measuring placed bodies.
#include "core/scene/BodyInstance.h"

#include "core/EulerAngles.h"
#include "core/TruncateFloat.h"
#include "core/scene/EngineObject.h"
#include "core/scene/World.h"

#include <cstring>
#include <new>

namespace {

// The node of nodes with the same index as source has in sourceNodes; other pointers as given.
BodyNode* SameNodeIn(BodyNode* source, const BodyNode* sourceNodes, uint32_t count,
                     BodyNode* nodes) {
    if (source >= sourceNodes && source < sourceNodes + count) {
        return nodes + (source - sourceNodes);
    }
    return source;
}

// The first match in array order wins; nodes without a mesh node have no name and are passed over.
BodyNode* FindNodeNamed(BodyNode* nodes, uint32_t count, const char* name) {
    for (uint32_t i = 0; i < count; ++i) {
        if (nodes[i].meshNode && EngineNamesEqual(nodes[i].meshNode->name, name)) {
            return &nodes[i];
        }
    }
    return nullptr;
}

} // namespace

// A count of 0 still allocates one node, so a null pointer can only mean failure; nodeCount stays
// 0 and RootNode then gives null.
bool BodyInstance::AllocateNodes(uint32_t count) {
    nodeStore.reset(new (std::nothrow) BodyNode[count ? count : 1]);
    nodes = nodeStore.get();
    nodeCount = count;
    return nodes != nullptr;
}

BodyInstance* BodyInstance::Create(EngineObject* mesh) {
    if (!mesh) {
        return nullptr;
    }
    std::unique_ptr<BodyInstance> body(new (std::nothrow) BodyInstance());
    if (!body || !body->AllocateNodes(mesh->nodeCount)) {
        return nullptr;
    }
    body->mesh = mesh;
    EngineNode* meshNodes = mesh->Nodes();
    BodyNode* nodes = body->nodes;
    for (uint32_t i = 0; i < mesh->nodeCount; ++i) {
        BodyNode& node = nodes[i];
        EngineNode& meshNode = meshNodes[i];
        node.index = i;
        node.meshNode = &meshNode;
        // The mesh link's offset in the mesh array is reused in this one: a first child at
        // meshNodes + 2 becomes nodes + 2.
        node.firstChild =
            meshNode.FirstChild() ? nodes + (meshNode.FirstChild() - meshNodes) : nullptr;
        node.nextSibling =
            meshNode.NextSibling() ? nodes + (meshNode.NextSibling() - meshNodes) : nullptr;
        node.position = meshNode.Pivot();
        node.positionW = meshNode.pivot[3];
        node.WriteLocalTranslation();
    }
    // Parents need a second pass, since following a child chain uses nextSibling links that the
    // first pass may not have set yet. Nodes that are nobody's child keep the parent and top-level
    // flag they were constructed with.
    for (uint32_t i = 0; i < mesh->nodeCount; ++i) {
        for (BodyNode* child = nodes[i].firstChild; child; child = child->nextSibling) {
            child->parent = &nodes[i];
            child->flags &= ~BODY_NODE_TOP_LEVEL;
        }
    }
    return body.release();
}

BodyInstance::~BodyInstance() {
    if (world) {
        world->DetachObject(this);
    }
}

BodyInstance* BodyInstance::Clone() const {
    std::unique_ptr<BodyInstance> copy(new (std::nothrow) BodyInstance());
    if (!copy || !copy->AllocateNodes(nodeCount)) {
        return nullptr;
    }
    EngineObject* meshCopy = CloneEngineObject(mesh);
    // A null clone is a failure only if there was a mesh to clone.
    if (mesh && !meshCopy) {
        return nullptr;
    }
    std::memcpy(copy->name, name, sizeof(name));
    copy->reserved = reserved;
    copy->flags = flags;
    copy->noPick = noPick;
    copy->mesh = meshCopy;
    // Set after the last early return, so a half-made copy is destroyed without calling into the
    // world.
    copy->world = world;
    copy->moveFlag = moveFlag;
    copy->motion = motion;
    for (uint32_t i = 0; i < nodeCount; ++i) {
        BodyNode& node = copy->nodes[i];
        // The assignment also copies pointers into the source's arrays; the lines below redirect
        // them to the copy's own mesh and nodes.
        node = nodes[i];
        node.meshNode = meshCopy && i < meshCopy->nodeCount ? meshCopy->Nodes() + i : nullptr;
        // A parent in another body (a worn part hung on the avatar) is kept as it is.
        node.parent = SameNodeIn(node.parent, nodes, nodeCount, copy->nodes);
        node.firstChild = SameNodeIn(node.firstChild, nodes, nodeCount, copy->nodes);
        node.nextSibling = SameNodeIn(node.nextSibling, nodes, nodeCount, copy->nodes);
    }
    return copy.release();
}

void BodyInstance::SetHidden(bool hidden) {
    if (hidden) {
        flags |= BODY_INSTANCE_HIDDEN;
    } else {
        flags &= ~BODY_INSTANCE_HIDDEN;
    }
}

// The pivots are read after the mesh is rescaled. Positions are reset even when the scale is
// unchanged, which discards any moved node positions.
void BodyInstance::SetModelScale(float s) {
    if (!mesh) {
        return;
    }
    if (s != mesh->scaleFactor) {
        mesh->SetScale(s);
    }
    for (uint32_t i = 0; i < nodeCount; ++i) {
        if (nodes[i].meshNode) {
            nodes[i].position = nodes[i].meshNode->Pivot();
        }
    }
}

void BodyInstance::SetScaleXYZ(float sx, float sy, float sz) {
    if (BodyNode* root = RootNode()) {
        root->scale = Vector3(sx, sy, sz);
        // The scale is part of the local matrix, which is rebuilt only for dirty nodes.
        root->flags |= BODY_NODE_DIRTY;
    }
}

BodyNode* BodyInstance::FindNode(const char* nodeName) const {
    if (!nodeName) {
        return nullptr;
    }
    char wanted[BODY_FIND_NAME_SIZE];
    const size_t length = strnlen(nodeName, sizeof(wanted));
    // A length of 32 means no terminator was found in the first 32 characters; a name of 31 still
    // fits with its terminator.
    if (length == sizeof(wanted)) {
        return nullptr;
    }
    std::memcpy(wanted, nodeName, length + 1);
    if (BodyNode* found = FindNodeNamed(nodes, nodeCount, wanted)) {
        return found;
    }
    // The exact spelling has been tried by now, so a node really named with '_' wins. All
    // underscores change before the second search: "left_arm_1" is looked up as "left-arm-1", but
    // never as "left-arm_1".
    char* underscore = std::strchr(wanted, '_');
    if (!underscore) {
        return nullptr;
    }
    for (; underscore; underscore = std::strchr(underscore + 1, '_')) {
        *underscore = '-';
    }
    return FindNodeNamed(nodes, nodeCount, wanted);
}

void BodyInstance::UpdateBounds(BoundingBox& box) {
    box.Empty();
    BodyNode* root = RootNode();
    if (!root) {
        return;
    }
    // The sentinel is shared with drawing, which leaves a view matrix in it; without the reset the
    // box would be measured in view space. The node matrices are overwritten here too, and the
    // next draw computes them again.
    RootSentinelNode.world.SetIdentity();
    // A root hung on another body's node needs that node's world matrix brought up to date first,
    // as the loop below covers only this body's nodes.
    if (root->parent != &RootSentinelNode) {
        root->parent->UpdateWorldMatrix();
    }
    for (uint32_t i = 0; i < nodeCount; ++i) {
        BodyNode& node = nodes[i];
        if (node.IsDirty()) {
            node.UpdateLocalMatrix();
        }
        node.WriteLocalTranslation();
        node.world.Multiply(node.parent->world, node.local);
        if (!node.meshNode) {
            continue;
        }
        const EngineVertex* vertex = node.meshNode->Vertices();
        for (uint32_t v = 0; v < node.meshNode->vertexCount; ++v) {
            box.Widen(node.world.Transform(vertex[v].Position()));
        }
    }
    // Column 3 holds the root's translation. With the root at x = 100, vertices from 90 to 120
    // give a box from -10 to 20.
    box.Subtract(Vector3(root->world.m[0][3], root->world.m[1][3], root->world.m[2][3]));
}

// Fractions of an angle step are cut toward zero, so 100.9 becomes 100. The dirty flag is left
// alone: if it was already set, the next UpdateBounds or draw rebuilds the local matrix over this
// rotation.
void BodyInstance::UpdateRootRotation() {
    BodyNode* root = RootNode();
    if (!root) {
        return;
    }
    // NOTE: angles placed from a file may be far off; they are pinned, not undefined.
    const EulerAngles angles = {TruncateToInt32(root->angles.x), TruncateToInt32(root->angles.y),
                                TruncateToInt32(root->angles.z), EULER_ORDER_XYZ_ROTATING};
    EulerToMatrix(root->local, angles);
}

// The swap cannot be undone once newId was already in use: faces with 3 and 5 become 5 and 5 after
// swapping 3 to 5, and swapping back gives 3 and 3.
void BodyInstance::SwapFaceMaterial(uint16_t oldId, uint16_t newId) {
    for (uint32_t i = 0; i < nodeCount; ++i) {
        const EngineNode* meshNode = nodes[i].meshNode;
        if (!meshNode) {
            continue;
        }
        EngineFace* face = meshNode->Faces();
        for (uint32_t f = 0; f < meshNode->faceCount; ++f) {
            if (face[f].material == oldId) {
                face[f].material = newId;
            }
        }
    }
}
