// Making, cloning and releasing mesh blocks, and the tree links between their nodes.
#include "core/scene/EngineObject.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

// Builds, copies and frees mesh objects that each live in one heap block: a header, then nodes,
// vertices, material table and faces. The counts decide both the block's size and where each array
// starts, so EngineObjectBlockSize and LinkArrays must use the same record sizes. Creating and
// cloning both allocate the block, have the counts in place and then link the arrays; a clone also
// re-aims its node links at its own arrays. A single free releases the whole block.
char* BlockBytes(EngineObject* object) {
    return reinterpret_cast<char*>(object);
}

// Points the header's array links at the arrays the counts place behind it.
void LinkArrays(EngineObject* object) {
    char* base = BlockBytes(object);
    // The counts must be set before this runs. Each array starts where the previous one ends, so
    // with 2 nodes the vertices begin at ENGINE_HEADER_SIZE + 2 * ENGINE_NODE_SIZE. An empty array
    // takes no room and gets a null link.
    uint32_t offset = ENGINE_HEADER_SIZE;
    object->firstNode.Set(object->nodeCount ? reinterpret_cast<EngineNode*>(base + offset)
                                            : nullptr);
    offset += ENGINE_NODE_SIZE * object->nodeCount;
    object->firstVertex.Set(object->vertexCount ? reinterpret_cast<EngineVertex*>(base + offset)
                                                : nullptr);
    offset += ENGINE_VERTEX_SIZE * object->vertexCount;
    object->materialTable.Set(object->materialCount ? reinterpret_cast<uint32_t*>(base + offset)
                                                    : nullptr);
    offset += ENGINE_TABLE_ENTRY_SIZE * object->materialCount;
    object->firstFace.Set(object->faceCount ? reinterpret_cast<EngineFace*>(base + offset)
                                            : nullptr);
}

// Carries a link over by its index: a link to record 3 of the source array becomes a link to
// record 3 of the target, and null stays null. The record must lie in sourceArray, or the
// subtraction has no meaning.
template <typename T> T* SameIndexIn(T* sourceArray, T* sourceRecord, T* targetArray) {
    return sourceRecord ? targetArray + (sourceRecord - sourceArray) : nullptr;
}

} // namespace

const char* EngineObjectResultText(EngineObjectResult result) {
    switch (result) {
    case ENGINE_OBJECT_OK:
        return "no error";
    case ENGINE_OBJECT_TOO_MANY_NODES:
        return "too many nodes in one object (at most 256)";
    case ENGINE_OBJECT_TOO_MANY_VERTICES:
        return "too many vertices in one object (at most 65536)";
    case ENGINE_OBJECT_TOO_LARGE:
        return "object too large";
    case ENGINE_OBJECT_NO_MEMORY:
        return "not enough memory for the object";
    }
    // Reached by a value outside the listed results, so the caller gets a text in every case.
    return "unknown error";
}

uint32_t EngineObjectBlockSize(uint32_t nodes, uint32_t vertices, uint32_t tableEntries,
                               uint32_t faces) {
    // The first factor of each product is widened to 64 bits so that large counts cannot wrap to a
    // small size before the limit is tested. A result of 0 means too large.
    const uint64_t size = uint64_t(ENGINE_HEADER_SIZE) + uint64_t(ENGINE_NODE_SIZE) * nodes +
                          uint64_t(ENGINE_VERTEX_SIZE) * vertices +
                          uint64_t(ENGINE_TABLE_ENTRY_SIZE) * tableEntries +
                          uint64_t(ENGINE_FACE_SIZE) * faces;
    return size > ENGINE_MAX_BLOCK_SIZE ? 0 : static_cast<uint32_t>(size);
}

EngineObject* CreateEngineObject(uint32_t nodes, uint32_t vertices, uint32_t tableEntries,
                                 uint32_t faces, EngineObjectResult* result) {
    EngineObjectResult ignored;
    EngineObjectResult& code = result ? *result : ignored;
    if (nodes > ENGINE_MAX_NODES) {
        code = ENGINE_OBJECT_TOO_MANY_NODES;
        return nullptr;
    }
    if (vertices > ENGINE_MAX_VERTICES) {
        code = ENGINE_OBJECT_TOO_MANY_VERTICES;
        return nullptr;
    }
    // Table entries and faces have no limit of their own; the block size is what bounds them.
    const uint32_t size = EngineObjectBlockSize(nodes, vertices, tableEntries, faces);
    if (size == 0) {
        code = ENGINE_OBJECT_TOO_LARGE;
        return nullptr;
    }
    // Zeroed memory gives every field not set below a starting value of zero bytes, vertices and
    // table entries included.
    auto* object = static_cast<EngineObject*>(std::calloc(1, size));
    if (!object) {
        code = ENGINE_OBJECT_NO_MEMORY;
        return nullptr;
    }
    object->scale = Vector3(1.0f, 1.0f, 1.0f);
    object->scaleFactor = 1.0f;
    object->totalSize = size;
    object->nodeCount = nodes;
    object->vertexCount = vertices;
    object->materialCount = tableEntries;
    object->faceCount = faces;
    LinkArrays(object);
    // This is a second link to the same table, not a second table; the nodes below share it too.
    object->materialTableCopy.Set(object->MaterialTable());
    EngineNode* node = object->Nodes();
    for (uint32_t i = 0; i < nodes; ++i) {
        node[i].index = i;
        node[i].materialTable.Set(object->MaterialTable());
    }
    EngineFace* face = object->Faces();
    for (uint32_t i = 0; i < faces; ++i) {
        face[i].flags = ENGINE_FACE_BUILT;
    }
    code = ENGINE_OBJECT_OK;
    return object;
}

void FreeEngineObject(EngineObject* object) {
    std::free(object);
}

EngineObject* CloneEngineObject(const EngineObject* object) {
    // Null comes back both for a null source and for a failed allocation, so a caller that must
    // tell them apart checks its argument first.
    if (!object) {
        return nullptr;
    }
    const uint32_t size = EngineObjectBlockSize(object->nodeCount, object->vertexCount,
                                                object->materialCount, object->faceCount);
    // The size is worked out again from the counts and must match the recorded one, because the
    // copy below takes that many bytes from the source.
    assert(size != 0 && size == object->totalSize);
    auto* copy = static_cast<EngineObject*>(std::malloc(size));
    if (!copy) {
        return nullptr;
    }
    std::memcpy(static_cast<void*>(copy), static_cast<const void*>(object), size);
    // The header links were copied from the source, so they are set again before copy->Nodes() and
    // the other arrays are used.
    LinkArrays(copy);
    copy->reserved80 = 0;
    copy->reserved88 = 0;
    copy->materialTableCopy.Set(nullptr);

    // Links are rebuilt from indices into the source's arrays, so the copy can only point into
    // itself.
    EngineNode* from = object->Nodes();
    EngineNode* to = copy->Nodes();
    for (uint32_t i = 0; i < copy->nodeCount; ++i) {
        EngineNode& node = to[i];
        node.index = i;
        node.reserved72 = 0;
        node.materialTable.Set(nullptr);
        // A node whose vertices start at source vertex 40 starts at vertex 40 of the copy.
        node.firstVertex.Set(SameIndexIn(object->Vertices(), from[i].Vertices(), copy->Vertices()));
        node.firstFace.Set(SameIndexIn(object->Faces(), from[i].Faces(), copy->Faces()));
        node.parent.Set(SameIndexIn(from, from[i].Parent(), to));
        node.firstChild.Set(SameIndexIn(from, from[i].FirstChild(), to));
        node.nextSibling.Set(SameIndexIn(from, from[i].NextSibling(), to));
    }
    return copy;
}

void EngineObject::AttachNode(EngineNode* child, EngineNode* parentNode) {
    assert(child);
    child->parent.Set(parentNode);
    child->nextSibling.Set(nullptr);
    // Top-level nodes form a sibling chain that starts at the first node of the array, so node 0
    // stands in for a first child when there is no parent.
    EngineNode* first = parentNode ? parentNode->FirstChild() : Nodes();
    if (!first || first == child) {
        if (parentNode) {
            parentNode->firstChild.Set(child);
        }
        return;
    }
    // Appending at the tail keeps the order of attachment: attaching nodes 1 and then 2 to node 0
    // gives first child 1 with sibling 2. The child must not already be further down this chain,
    // since the walk would end on it and link it to itself.
    EngineNode* last = first;
    while (last->NextSibling()) {
        last = last->NextSibling();
    }
    last->nextSibling.Set(child);
}

void GetVertexBounds(BoundingBox& box, const EngineNode* node) {
    // A node without vertices keeps this empty state, which IsEmpty reports because the minimum
    // lies above the maximum.
    box.Empty();
    const EngineVertex* vertex = node->Vertices();
    for (uint32_t i = 0; i < node->vertexCount; ++i) {
        box.Widen(vertex[i].Position());
    }
}
