// The merge: the supplying node of every base part, welded into one mesh with the base's tree.
#include "avatar/ModelAssembler.h"

#include "core/scene/EngineObject.h"

#include <cmath>
#include <cstring>

namespace {

// Welds the part nodes supplied for the base's nodes into one mesh that keeps the base's tree.
// Merge checks the totals, then Weld lists the distinct places and writes each vertex's list entry
// into its index field; CopyPartVertices gives the entries their final numbers, and CopyPartFaces
// follows both to renumber the corners, so the three must run in that order. The result is built
// in the reused working mesh, and a deep copy of it replaces the merged mesh.
template <typename T> T* SameIndexIn(const T* sourceArray, const T* sourceRecord, T* targetArray) {
    return sourceRecord ? targetArray + (sourceRecord - sourceArray) : nullptr;
}

// The test is strict and per axis, and it does not chain. With distance d, vertices at 0, 0.9d and
// 1.8d give two entries: the second joins the first, but the third is compared with the entry's
// first vertex and is too far.
bool SamePlace(const EngineVertex& a, const EngineVertex& b) {
    return std::fabs(a.x - b.x) < ASSEMBLER_WELD_DISTANCE &&
           std::fabs(a.y - b.y) < ASSEMBLER_WELD_DISTANCE &&
           std::fabs(a.z - b.z) < ASSEMBLER_WELD_DISTANCE;
}

constexpr double WELD_CELLS_PER_UNIT = 1.0 / (4.0 * static_cast<double>(ASSEMBLER_WELD_DISTANCE));
// Cell coordinates are limited so that far-off positions still map to a cell; such positions
// only crowd the edge cells, the comparison itself stays exact.
constexpr double WELD_CELL_LIMIT = 1.0e15;

// The cell along one axis, and the neighbour that the weld distance around v can reach into: a
// cell is four distances wide, so the reach ends at least a distance short of the other one.
void CellOf(float v, int64_t& cell, int64_t& neighbour) {
    double scaled = static_cast<double>(v) * WELD_CELLS_PER_UNIT;
    // Converting a double beyond the range of int64_t is undefined, so the limit must be applied
    // before the cast.
    scaled = scaled < -WELD_CELL_LIMIT ? -WELD_CELL_LIMIT
                                       : (scaled > WELD_CELL_LIMIT ? WELD_CELL_LIMIT : scaled);
    const double whole = std::floor(scaled);
    cell = static_cast<int64_t>(whole);
    // The weld distance is a quarter of a cell. At 7.3 the reach is 7.05 to 7.55, which stays in
    // cell 7, and 6 is the spare neighbour; at 7.8 it ends at 8.05, so cell 8 must be searched
    // too.
    neighbour = scaled - whole < 0.5 ? cell - 1 : cell + 1;
}

// A place with a NaN or an infinite coordinate is never within the distance of anything.
bool Comparable(const EngineVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Unsigned arithmetic lets negative cells and overflow wrap in a defined way. The shifts bring
// high bits down, because callers mask off all but the low ones.
size_t CellHash(int64_t x, int64_t y, int64_t z) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= static_cast<uint64_t>(z) * 0x165667B19E3779F9ull + (h >> 32);
    return static_cast<size_t>(h ^ (h >> 31));
}

} // namespace

// Scans the list from the start, so the earliest match wins; a result of unique.size() means no
// match.
size_t ModelAssembler::FindUniqueQuadratic(const EngineVertex& vertex) const {
    size_t entry = 0;
    while (entry < unique.size() && !SamePlace(*unique[entry].first, vertex)) {
        ++entry;
    }
    return entry;
}

// Gives the same answer as FindUniqueQuadratic, the lowest matching entry or unique.size(), but
// looks only in the eight cells that the weld distance around the vertex can touch. The table must
// have been sized by Weld.
size_t ModelAssembler::FindUniqueHashed(const EngineVertex& vertex) const {
    if (!Comparable(vertex)) {
        return unique.size();
    }
    int64_t cx[2], cy[2], cz[2];
    CellOf(vertex.x, cx[0], cx[1]);
    CellOf(vertex.y, cy[0], cy[1]);
    CellOf(vertex.z, cz[0], cz[1]);
    const size_t mask = cells.size() - 1;
    size_t best = unique.size();
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks own cell or neighbour on one axis: i = 5 (binary 101) takes the
        // neighbour in x and z and the own cell in y.
        const int64_t x = cx[i & 1], y = cy[(i >> 1) & 1], z = cz[i >> 2];
        // Linear probing: slots of other cells are stepped over, and an empty slot means the cell
        // was never filled. Weld keeps at least half the slots empty, so the walk ends.
        for (size_t at = CellHash(x, y, z) & mask; cells[at].head != UINT32_MAX;
             at = (at + 1) & mask) {
            const WeldCell& cell = cells[at];
            if (cell.x != x || cell.y != y || cell.z != z) {
                continue;
            }
            // A cell's entries are in list order: the first that matches is its earliest.
            for (uint32_t e = cell.head; e != UINT32_MAX && e < best; e = nextInCell[e]) {
                if (SamePlace(*unique[e].first, vertex)) {
                    best = e;
                    break;
                }
            }
            // A cell occupies one slot only, so there is nothing further along the probe. The
            // search goes on with the next of the eight cells, which may hold an earlier entry.
            break;
        }
    }
    return best;
}

// Files an entry under its own cell only, since the lookup visits the neighbours. The entry must
// already be in unique, and entries must be added in ascending order, because FindUniqueHashed
// stops at the first match in a cell.
void ModelAssembler::AddToCells(size_t entry) {
    const EngineVertex& v = *unique[entry].first;
    nextInCell[entry] = UINT32_MAX;
    if (!Comparable(v)) {
        return;
    }
    int64_t x, y, z, unused;
    CellOf(v.x, x, unused);
    CellOf(v.y, y, unused);
    CellOf(v.z, z, unused);
    const size_t mask = cells.size() - 1;
    size_t at = CellHash(x, y, z) & mask;
    while (cells[at].head != UINT32_MAX &&
           (cells[at].x != x || cells[at].y != y || cells[at].z != z)) {
        at = (at + 1) & mask;
    }
    WeldCell& cell = cells[at];
    if (cell.head == UINT32_MAX) {
        cell = WeldCell{x, y, z, static_cast<uint32_t>(entry), static_cast<uint32_t>(entry)};
    } else {
        // Appending at the tail keeps the chain in list order.
        nextInCell[cell.tail] = static_cast<uint32_t>(entry);
        cell.tail = static_cast<uint32_t>(entry);
    }
}

void ModelAssembler::Weld() {
    unique.clear();
    if (!quadraticWeld) {
        size_t total = 0;
        for (uint32_t p = 0; p < baseNodeCount; ++p) {
            // The unwelded count is the upper bound for entries, so nextInCell can be indexed by
            // any entry.
            total += partNodes[p]->vertexCount;
        }
        // A power of two, at least twice the most cells the vertices can fill.
        size_t slots = 64;
        // For 100 vertices the size goes 64, 128, 256 and stops, as 256 is not below 200. The
        // power of two is what lets the lookups use size - 1 as a mask.
        while (slots < 2 * total) {
            slots *= 2;
        }
        cells.assign(slots, WeldCell{0, 0, 0, UINT32_MAX, UINT32_MAX});
        nextInCell.resize(total);
    }
    const EngineNode* baseNodes = working->Nodes();
    for (uint32_t p = 0; p < baseNodeCount; ++p) {
        const EngineNode* node = partNodes[p];
        EngineVertex* vertices = node->Vertices();
        for (uint32_t v = 0; v < node->vertexCount; ++v) {
            EngineVertex& vertex = vertices[v];
            const size_t entry =
                quadraticWeld ? FindUniqueQuadratic(vertex) : FindUniqueHashed(vertex);
            if (entry == unique.size()) {
                unique.push_back(UniqueVertex{&vertex, p, 0});
                if (!quadraticWeld) {
                    AddToCells(entry);
                }
            } else if (unique[entry].owner != p) {
                // A seam between siblings belongs to their parent, so neither side tears.
                const EngineNode* parent = baseNodes[p].Parent();
                // Other shared places stay with the part that met them first. Once the parent owns
                // a seam, a third sibling meeting it changes nothing, as the parent is not its own
                // sibling.
                if (parent && parent == baseNodes[unique[entry].owner].Parent()) {
                    unique[entry].owner = static_cast<uint32_t>(parent - baseNodes);
                }
            }
            // Written into the part's source mesh, where CopyPartFaces reads it back.
            vertex.index = static_cast<uint32_t>(entry);
        }
    }
}

// Makes one pass over the list per part, so each node's vertices lie together. Owners 0, 1, 0 give
// the entries new numbers 0, 2, 1. It needs the final owners, since Weld may move an entry to a
// parent at any point.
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
        // A part can end up with no vertices when its places belong to other nodes; it then gets a
        // null pointer.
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
            // The face now belongs to base node p, whatever its node number was in the supplying
            // mesh.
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

// On any failure it returns false and leaves the previous merged mesh in place. The limits are
// checked against the counts before welding.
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
    // Freed only once the clone exists, so a failed allocation cannot leave the assembler without
    // a mesh.
    FreeEngineObject(merged);
    merged = mesh;
    ComputePivotOffsets(merged->Nodes());
    EngineVertex* out = merged->Vertices();
    for (uint32_t v = 0; v < merged->vertexCount; ++v) {
        // The copied vertices still carry their weld list entry here; from now on index is the
        // vertex's own position.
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
    // The header copy below overwrites totalSize with the source's, so the new allocation's own
    // size is kept aside and put back.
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
        // The raw copy brings along pointers into the source's arrays. Each must be rebased or
        // cleared, or the clone would refer to the source: a node whose parent is record 2 there
        // gets record 2 here, and null stays null.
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
