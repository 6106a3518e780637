// The merge: the supplying node of every base part, welded into one mesh with the base's tree.
#include "avatar/ModelAssembler.h"

#include "core/scene/EngineObject.h"

#include <cmath>
#include <cstring>

namespace {

template <typename T> T* SameIndexIn(const T* sourceArray, const T* sourceRecord, T* targetArray) {
    return sourceRecord ? targetArray + (sourceRecord - sourceArray) : nullptr;
}

bool SamePlace(const EngineVertex& a, const EngineVertex& b) {
    return std::fabs(a.x - b.x) < ASSEMBLER_WELD_DISTANCE &&
           std::fabs(a.y - b.y) < ASSEMBLER_WELD_DISTANCE &&
           std::fabs(a.z - b.z) < ASSEMBLER_WELD_DISTANCE;
}

} // namespace

void ModelAssembler::Weld() {
    unique.clear();
    const EngineNode* baseNodes = working->Nodes();
    for (uint32_t p = 0; p < baseNodeCount; ++p) {
        const EngineNode* node = partNodes[p];
        EngineVertex* vertices = node->Vertices();
        for (uint32_t v = 0; v < node->vertexCount; ++v) {
            EngineVertex& vertex = vertices[v];
            size_t entry = 0;
            while (entry < unique.size() && !SamePlace(*unique[entry].first, vertex)) {
                ++entry;
            }
            if (entry == unique.size()) {
                unique.push_back(UniqueVertex{&vertex, p, 0});
            } else if (unique[entry].owner != p) {
                // A seam between siblings belongs to their parent, so neither side tears.
                const EngineNode* parent = baseNodes[p].Parent();
                if (parent && parent == baseNodes[unique[entry].owner].Parent()) {
                    unique[entry].owner = static_cast<uint32_t>(parent - baseNodes);
                }
            }
            vertex.index = static_cast<uint32_t>(entry);
        }
    }
}

void ModelAssembler::CopyPartVertices() {
    EngineNode* baseNodes = working->Nodes();
    EngineVertex* out = working->Vertices();
    uint32_t total = 0;
    for (uint32_t p = 0; p < baseNodeCount; ++p) {
        const uint32_t first = total;
        for (UniqueVertex& entry : unique) {
            if (entry.owner == p) {
                out[total] = *entry.first;
                entry.newIndex = total++;
            }
        }
        baseNodes[p].vertexCount = total - first;
        baseNodes[p].firstVertex.Set(total > first ? out + first : nullptr);
    }
    working->vertexCount = total;
}

void ModelAssembler::CopyPartFaces() {
    EngineNode* baseNodes = working->Nodes();
    EngineFace* out = working->Faces();
    uint32_t total = 0;
    for (uint32_t p = 0; p < baseNodeCount; ++p) {
        const EngineNode* node = partNodes[p];
        const EngineObject* owner = partOwners[p];
        const EngineFace* faces = node->Faces();
        baseNodes[p].faceCount = node->faceCount;
        baseNodes[p].firstFace.Set(node->faceCount ? out + total : nullptr);
        for (uint32_t f = 0; f < node->faceCount; ++f) {
            EngineFace& face = out[total++];
            std::memcpy(static_cast<void*>(&face), static_cast<const void*>(&faces[f]),
                        sizeof(EngineFace));
            face.node = static_cast<uint8_t>(p);
            for (EngineFaceCorner& corner : face.corner) {
                // NOTE: a corner on a vertex this merge did not weld (outside the owner's mesh,
                // or of a part no longer supplied) would index past the list; it takes vertex 0.
                uint32_t entry = corner.vertex < owner->vertexCount
                                     ? owner->Vertices()[corner.vertex].index
                                     : UINT32_MAX;
                corner.vertex =
                    static_cast<uint16_t>(entry < unique.size() ? unique[entry].newIndex : 0);
            }
        }
    }
    working->faceCount = total;
}

bool ModelAssembler::Merge() {
    if (!working || baseNodeCount == 0) {
        return false;
    }
    uint32_t vertices = 0;
    uint32_t faces = 0;
    for (uint32_t p = 0; p < baseNodeCount; ++p) {
        vertices += partNodes[p]->vertexCount;
        faces += partNodes[p]->faceCount;
    }
    // The work arrays are fixed: a larger assembly is refused rather than overrun.
    if (vertices > ASSEMBLER_VERTICES || faces > ASSEMBLER_FACES) {
        return false;
    }
    Weld();
    CopyPartVertices();
    CopyPartFaces();
    EngineObject* mesh = CloneMesh(working);
    if (!mesh) {
        return false;
    }
    FreeEngineObject(merged);
    merged = mesh;
    ComputePivotOffsets(merged->Nodes());
    EngineVertex* out = merged->Vertices();
    for (uint32_t v = 0; v < merged->vertexCount; ++v) {
        out[v].index = v;
    }
    return true;
}

EngineObject* ModelAssembler::CloneMesh(const EngineObject* header) {
    if (!header) {
        return nullptr;
    }
    EngineObject* copy = CreateEngineObject(header->nodeCount, header->vertexCount,
                                            header->materialCount, header->faceCount);
    if (!copy) {
        return nullptr;
    }
    const uint32_t totalSize = copy->totalSize;
    std::memcpy(static_cast<void*>(copy), static_cast<const void*>(header),
                offsetof(EngineObject, firstVertex));
    copy->scaleFactor = header->scaleFactor;
    copy->totalSize = totalSize;
    copy->reserved80 = 0;
    copy->reserved88 = 0;
    copy->materialTableCopy.Set(nullptr);
    if (header->vertexCount) {
        std::memcpy(copy->Vertices(), header->Vertices(),
                    header->vertexCount * sizeof(EngineVertex));
    }
    if (header->materialCount) {
        std::memcpy(copy->MaterialTable(), header->MaterialTable(),
                    header->materialCount * sizeof(uint32_t));
    }
    if (header->faceCount) {
        std::memcpy(static_cast<void*>(copy->Faces()), static_cast<const void*>(header->Faces()),
                    header->faceCount * sizeof(EngineFace));
    }
    const EngineNode* from = header->Nodes();
    EngineNode* to = copy->Nodes();
    for (uint32_t n = 0; n < header->nodeCount; ++n) {
        std::memcpy(static_cast<void*>(&to[n]), static_cast<const void*>(&from[n]),
                    sizeof(EngineNode));
        EngineNode& node = to[n];
        node.index = n;
        node.reserved72 = 0;
        node.materialTable.Set(nullptr);
        node.firstVertex.Set(SameIndexIn(header->Vertices(), from[n].Vertices(), copy->Vertices()));
        node.firstFace.Set(SameIndexIn(header->Faces(), from[n].Faces(), copy->Faces()));
        node.parent.Set(SameIndexIn(from, from[n].Parent(), to));
        node.firstChild.Set(SameIndexIn(from, from[n].FirstChild(), to));
        node.nextSibling.Set(SameIndexIn(from, from[n].NextSibling(), to));
    }
    return copy;
}

void ModelAssembler::ComputePivotOffsets(EngineNode* node) {
    EngineObject::RecentreNodes(node);
}
