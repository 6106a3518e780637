// One loaded mesh as a single memory block: a 124-byte header, then the nodes, vertices, material
// table and faces, in a fixed layout that the packed object cache stores byte for byte. Links
// inside the block are 32-bit and relative, so the block means the same at any address.
#pragma once

#include "core/Quaternion.h"
#include "core/Vector3.h"
#include "core/scene/BoundingBox.h"
#include "core/scene/EngineObjectName.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t ENGINE_HEADER_SIZE = 124;
constexpr uint32_t ENGINE_NODE_SIZE = 120;
constexpr uint32_t ENGINE_VERTEX_SIZE = 16;
constexpr uint32_t ENGINE_TABLE_ENTRY_SIZE = 4;
constexpr uint32_t ENGINE_FACE_SIZE = 52;

constexpr uint32_t ENGINE_MAX_NODES = 256; // a face names its node in 8 bits
constexpr uint32_t ENGINE_MAX_VERTICES = 65536; // a face corner names its vertex in 16 bits
constexpr uint32_t ENGINE_MAX_BLOCK_SIZE = 0x7FFFFFFF; // in-block links are signed 32-bit

constexpr uint8_t ENGINE_FACE_BUILT = 0x02; // set on every face when the mesh is built
constexpr uint8_t ENGINE_FACE_HIDDEN = 0x04; // not drawn and not picked

// A link to a record of the same block, held as the signed distance in bytes from the link's
// own address to its target; 0 is null (nothing links to itself). NOTE: copying a link alone
// would make it point somewhere else, so links cannot be copied; copy whole blocks instead.
template <typename T> class InBlockPointer {
  public:
    InBlockPointer() = default;
    InBlockPointer(const InBlockPointer&) = delete;
    InBlockPointer& operator=(const InBlockPointer&) = delete;

    T* Get() const {
        if (distance == 0) {
            return nullptr;
        }
        const char* self = reinterpret_cast<const char*>(this);
        return reinterpret_cast<T*>(const_cast<char*>(self + distance));
    }
    // target must lie in the same block (or be null).
    void Set(const T* target) {
        distance = target ? static_cast<int32_t>(reinterpret_cast<const char*>(target) -
                                                 reinterpret_cast<const char*>(this))
                          : 0;
    }
    int32_t Distance() const { return distance; }

  private:
    int32_t distance;
};

struct EngineVertex {
    float x, y, z; // relative to the owning node's pivot after import
    uint32_t index; // running index over the whole mesh; the projected-vertex slot

    Vector3 Position() const { return Vector3(x, y, z); }
};

struct EngineFaceCorner {
    uint16_t vertex; // running vertex index
    uint16_t reserved[2];
};

struct EngineFace {
    uint32_t reserved;
    uint16_t material; // index into the global material table, 0 for none
    uint8_t node; // index of the owning node
    uint8_t flags; // ENGINE_FACE_*
    EngineFaceCorner corner[3];
    uint8_t padding[2];
    float uv[6]; // (u, v) of corner 0, 1, 2
};

struct EngineNode {
    uint32_t index;
    char name[ENGINE_NAME_SIZE];
    float pivot[4]; // relative to the parent's pivot after import (absolute when top-level)
    Quaternion rotationKey; // first rotation key of the 3DS node
    float scaleKey[3];
    uint32_t reserved64;
    uint32_t vertexCount;
    uint32_t reserved72; // cleared in clones
    uint32_t faceCount;
    InBlockPointer<EngineVertex> firstVertex;
    InBlockPointer<uint32_t> materialTable; // the object's table; cleared in clones
    InBlockPointer<EngineFace> firstFace;
    InBlockPointer<EngineNode> parent;
    InBlockPointer<EngineNode> firstChild;
    InBlockPointer<EngineNode> nextSibling;
    // First position key of the 3DS node. NOTE: EngineObject::GetBounds uses it as its work
    // area and leaves the node's absolute pivot in it.
    float positionKey[4];

    EngineVertex* Vertices() const { return firstVertex.Get(); }
    EngineFace* Faces() const { return firstFace.Get(); }
    EngineNode* Parent() const { return parent.Get(); }
    EngineNode* FirstChild() const { return firstChild.Get(); }
    EngineNode* NextSibling() const { return nextSibling.Get(); }
    Vector3 Pivot() const { return Vector3(pivot[0], pivot[1], pivot[2]); }
};

struct EngineObject {
    uint32_t reserved0;
    char name[ENGINE_NAME_SIZE]; // the file title once the world holds it
    Vector3 pivot;
    uint32_t reserved32[5];
    Vector3 scale;
    uint32_t reserved64;
    uint32_t flags;
    uint32_t faceCount;
    uint32_t vertexCount;
    uint32_t reserved80; // cleared in clones
    uint32_t nodeCount;
    uint32_t reserved88; // cleared in clones
    uint32_t materialCount;
    InBlockPointer<EngineVertex> firstVertex;
    InBlockPointer<uint32_t> materialTableCopy; // cleared in clones
    InBlockPointer<EngineNode> firstNode;
    InBlockPointer<uint32_t> materialTable;
    InBlockPointer<EngineFace> firstFace;
    float scaleFactor; // the scale the vertices are at, relative to the import
    uint32_t totalSize;

    EngineNode* Nodes() const { return firstNode.Get(); }
    EngineVertex* Vertices() const { return firstVertex.Get(); }
    EngineFace* Faces() const { return firstFace.Get(); }
    uint32_t* MaterialTable() const { return materialTable.Get(); }

    // Appends child to the end of parent's child list (parent null: to the top-level nodes, which
    // are the siblings of the first node). Nodes must be attached in array order.
    void AttachNode(EngineNode* child, EngineNode* parent);

    // Node-relative pivots and vertices to absolute ones, parents first; null does nothing.
    static void OffsetNodes(EngineObject* object);
    // The inverse of OffsetNodes for node and, through its links, every node after it in the
    // tree; applied to the first node it covers the whole mesh. Null does nothing.
    static void RecentreNodes(EngineNode* node);
    // RecentreNodes on the first node, then every vertex numbered by its place; the vertex
    // count (0 for null).
    static uint32_t RenumberVertices(EngineObject* object);
    // The box around every vertex, relative to the top-level node's pivot; each node's absolute
    // pivot is left in its positionKey. An object without vertices gives the empty box.
    static void GetBounds(BoundingBox& box, EngineObject* object);

    // Scales pivots and vertices by scale / scaleFactor, so scales are always relative to the
    // import. False, and nothing changed, for a scale that is not positive (or a block whose
    // factor is not), which would collapse the mesh for good.
    bool SetScale(float scale);
};

static_assert(sizeof(EngineVertex) == ENGINE_VERTEX_SIZE, "stored layout");
static_assert(sizeof(EngineFace) == ENGINE_FACE_SIZE, "stored layout");
static_assert(offsetof(EngineFace, corner) == 8 && offsetof(EngineFace, uv) == 28, "stored layout");
static_assert(sizeof(EngineNode) == ENGINE_NODE_SIZE, "stored layout");
static_assert(offsetof(EngineNode, vertexCount) == 68 && offsetof(EngineNode, firstVertex) == 80 &&
                  offsetof(EngineNode, nextSibling) == 100 &&
                  offsetof(EngineNode, positionKey) == 104,
              "stored layout");
static_assert(sizeof(EngineObject) == ENGINE_HEADER_SIZE, "stored layout");
static_assert(offsetof(EngineObject, scale) == 52 && offsetof(EngineObject, faceCount) == 72 &&
                  offsetof(EngineObject, firstVertex) == 96 &&
                  offsetof(EngineObject, firstFace) == 112 &&
                  offsetof(EngineObject, scaleFactor) == 116,
              "stored layout");

enum EngineObjectResult {
    ENGINE_OBJECT_OK = 0,
    ENGINE_OBJECT_TOO_MANY_NODES,
    ENGINE_OBJECT_TOO_MANY_VERTICES,
    ENGINE_OBJECT_TOO_LARGE,
    ENGINE_OBJECT_NO_MEMORY,
};

// The text that tells a user why a mesh could not be built.
const char* EngineObjectResultText(EngineObjectResult result);

// The block size for these counts; 0 when it would pass ENGINE_MAX_BLOCK_SIZE.
uint32_t EngineObjectBlockSize(uint32_t nodes, uint32_t vertices, uint32_t tableEntries,
                               uint32_t faces);

// The only way a mesh block is made: zeroed, the header as built (scale 1, counts, array links,
// size), nodes numbered with the material table linked and no vertices, faces or tree links,
// faces flagged as built. Null on failure, with the reason in *result when result is given;
// more nodes or vertices than a face can name are refused rather than wrapped.
EngineObject* CreateEngineObject(uint32_t nodes, uint32_t vertices, uint32_t tableEntries,
                                 uint32_t faces, EngineObjectResult* result = nullptr);

// Releases the block (null does nothing).
void FreeEngineObject(EngineObject* object);

// A new, independent block with the same content, its links into itself and the reserved words
// cleared; null when memory is short. The caller owns it.
EngineObject* CloneEngineObject(const EngineObject* object);

// True when size bytes at block (4-byte aligned) form a mesh block that every operation here may
// walk: sizes and counts agree, every link and index stays inside its array, names are
// terminated and the scale factor is positive. A block read from a file must pass it first.
bool CheckEngineObjectBlock(const void* block, size_t size);

// The box around node's vertices as stored (relative to its pivot).
void GetVertexBounds(BoundingBox& box, const EngineNode* node);
