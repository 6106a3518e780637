// The check a mesh block read from a file must pass before anything walks it.
#include "core/scene/EngineObject.h"

#include <cmath>
#include <cstring>

namespace {

struct Layout {
    uint32_t nodes, vertices, table, faces;
};

// The byte offset, from the start of the block, that link points at (computed without forming
// a pointer that may lie outside the block).
template <typename T>
int64_t TargetOffset(const EngineObject* block, const InBlockPointer<T>& link) {
    return int64_t(reinterpret_cast<const char*>(&link) - reinterpret_cast<const char*>(block)) +
           link.Distance();
}

// The record index offset names in an array of count records of size bytes at start; -1 when
// it names none. end is accepted as a position (not a record) when allowEnd is set.
int64_t RecordIndex(int64_t offset, uint32_t start, uint32_t count, uint32_t size,
                    bool allowEnd = false) {
    const int64_t relative = offset - start;
    if (relative < 0 || relative % size != 0) {
        return -1;
    }
    const int64_t index = relative / size;
    return (index < count || (allowEnd && index == count)) ? index : -1;
}

bool Terminated(const char (&name)[ENGINE_NAME_SIZE]) {
    return std::memchr(name, '\0', sizeof(name)) != nullptr;
}

template <typename T>
bool ArrayLinkMatches(const EngineObject* block, const InBlockPointer<T>& link, uint32_t count,
                      uint32_t start) {
    return count ? TargetOffset(block, link) == start : link.Distance() == 0;
}

template <typename T>
bool RangeLinkFits(const EngineObject* block, const InBlockPointer<T>& link, uint32_t used,
                   uint32_t start, uint32_t count, uint32_t size) {
    if (link.Distance() == 0) {
        return used == 0;
    }
    const int64_t first = RecordIndex(TargetOffset(block, link), start, count, size, true);
    return first >= 0 && first + used <= count;
}

// -2 for a null link, -1 for a link to anything but a node record, else the node's index.
int64_t LinkedNode(const EngineObject* block, const InBlockPointer<EngineNode>& link,
                   const Layout& layout, uint32_t nodeCount) {
    if (link.Distance() == 0) {
        return -2;
    }
    return RecordIndex(TargetOffset(block, link), layout.nodes, nodeCount, ENGINE_NODE_SIZE);
}

bool TableLinkFits(const EngineObject* block, const InBlockPointer<uint32_t>& link,
                   const Layout& layout, uint32_t tableCount) {
    return link.Distance() == 0 || (tableCount && TargetOffset(block, link) == layout.table);
}

bool NodeFits(const EngineObject* object, const EngineNode& node, int64_t i, const Layout& layout) {
    if (!Terminated(node.name) ||
        !RangeLinkFits(object, node.firstVertex, node.vertexCount, layout.vertices,
                       object->vertexCount, ENGINE_VERTEX_SIZE) ||
        !RangeLinkFits(object, node.firstFace, node.faceCount, layout.faces, object->faceCount,
                       ENGINE_FACE_SIZE) ||
        !TableLinkFits(object, node.materialTable, layout, object->materialCount)) {
        return false;
    }
    // Parents come before and children and siblings after, so no walk of the tree can loop.
    const int64_t parent = LinkedNode(object, node.parent, layout, object->nodeCount);
    const int64_t child = LinkedNode(object, node.firstChild, layout, object->nodeCount);
    const int64_t sibling = LinkedNode(object, node.nextSibling, layout, object->nodeCount);
    return (parent == -2 || (parent >= 0 && parent < i)) && (child == -2 || child > i) &&
           (sibling == -2 || sibling > i);
}

} // namespace

bool CheckEngineObjectBlock(const void* block, size_t size) {
    if (!block || reinterpret_cast<uintptr_t>(block) % alignof(EngineObject) != 0 ||
        size < ENGINE_HEADER_SIZE) {
        return false;
    }
    const auto* object = static_cast<const EngineObject*>(block);
    if (object->nodeCount > ENGINE_MAX_NODES || object->vertexCount > ENGINE_MAX_VERTICES) {
        return false;
    }
    const uint32_t expected = EngineObjectBlockSize(object->nodeCount, object->vertexCount,
                                                    object->materialCount, object->faceCount);
    if (expected == 0 || expected != size || object->totalSize != size) {
        return false;
    }
    Layout layout;
    layout.nodes = ENGINE_HEADER_SIZE;
    layout.vertices = layout.nodes + ENGINE_NODE_SIZE * object->nodeCount;
    layout.table = layout.vertices + ENGINE_VERTEX_SIZE * object->vertexCount;
    layout.faces = layout.table + ENGINE_TABLE_ENTRY_SIZE * object->materialCount;
    if (!Terminated(object->name) || !std::isfinite(object->scaleFactor) ||
        !(object->scaleFactor > 0.0f) ||
        !ArrayLinkMatches(object, object->firstNode, object->nodeCount, layout.nodes) ||
        !ArrayLinkMatches(object, object->firstVertex, object->vertexCount, layout.vertices) ||
        !ArrayLinkMatches(object, object->materialTable, object->materialCount, layout.table) ||
        !ArrayLinkMatches(object, object->firstFace, object->faceCount, layout.faces) ||
        !TableLinkFits(object, object->materialTableCopy, layout, object->materialCount)) {
        return false;
    }
    const EngineNode* nodes = object->Nodes();
    for (uint32_t i = 0; i < object->nodeCount; ++i) {
        if (!NodeFits(object, nodes[i], i, layout)) {
            return false;
        }
    }
    const EngineFace* faces = object->Faces();
    for (uint32_t i = 0; i < object->faceCount; ++i) {
        if (faces[i].node >= object->nodeCount) {
            return false;
        }
        for (const EngineFaceCorner& corner : faces[i].corner) {
            if (corner.vertex >= object->vertexCount) {
                return false;
            }
        }
    }
    return true;
}
