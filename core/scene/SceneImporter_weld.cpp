// Joining vertices with equal (rounded) positions, within one node or across sibling nodes.
#include "core/scene/SceneImporter.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Positions compared with exact float equality: 0 and -0 are equal and hash alike, NaN never
// equals anything and so is never entered.
struct PositionKey {
    float x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

size_t PositionHash(const PositionKey& k) {
    size_t h = 0;
    for (float f : {k.x, k.y, k.z}) {
        const float normal = f == 0.0f ? 0.0f : f;
        uint32_t bits;
        std::memcpy(&bits, &normal, sizeof bits);
        h = h * 1000003u ^ bits;
    }
    return h ^ (h >> 17);
}

// The first vertex seen at each position: open addressing in one array sized for every vertex,
// so a weld allocates once.
class FirstAt {
  public:
    explicit FirstAt(size_t vertices) {
        size_t slots = 64;
        while (slots < 2 * vertices) {
            slots *= 2;
        }
        table.assign(slots, Slot{PositionKey{0, 0, 0}, UINT32_MAX});
        mask = slots - 1;
    }
    // The vertex already at v's position, or UINT32_MAX after entering index there.
    uint32_t Enter(const PositionKey& key, uint32_t index) {
        for (size_t at = PositionHash(key) & mask;; at = (at + 1) & mask) {
            Slot& slot = table[at];
            if (slot.index == UINT32_MAX) {
                slot = Slot{key, index};
                return UINT32_MAX;
            }
            if (slot.key == key) {
                return slot.index;
            }
        }
    }

  private:
    struct Slot {
        PositionKey key;
        uint32_t index;
    };
    std::vector<Slot> table;
    size_t mask = 0;
};

bool Comparable(const ImportVertex& v) {
    return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
}

} // namespace

void SceneImporter::MergeInto(uint32_t merged, uint32_t kept) {
    if (mergedInto.size() != vertices.size()) {
        mergedInto.resize(vertices.size());
        for (uint32_t i = 0; i < mergedInto.size(); ++i) {
            mergedInto[i] = i;
        }
    }
    vertices[merged].node = IMPORT_VERTEX_MERGED;
    mergedInto[merged] = kept;
}

void SceneImporter::RepointFaces() {
    if (mergedInto.empty()) {
        return;
    }
    for (ImportFace& face : faces) {
        for (uint32_t& v : face.vertex) {
            v = mergedInto[v];
        }
    }
    mergedInto.clear();
}

void SceneImporter::WeldMesh(int node) {
    size_t own = 0;
    for (const ImportVertex& v : vertices) {
        own += v.node == node ? 1 : 0;
    }
    FirstAt first(own);
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        const ImportVertex& v = vertices[i];
        if (v.node != node || !Comparable(v)) {
            continue;
        }
        const uint32_t kept = first.Enter(PositionKey{v.x, v.y, v.z}, i);
        if (kept != UINT32_MAX) {
            MergeInto(i, kept);
            --nodes[node].vertexCount;
        }
    }
    RepointFaces();
}

void SceneImporter::WeldAcrossMeshes() {
    FirstAt first(vertices.size());
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        const ImportVertex& v = vertices[i];
        if (v.node == IMPORT_VERTEX_MERGED || !Comparable(v)) {
            continue;
        }
        const uint32_t keptIndex = first.Enter(PositionKey{v.x, v.y, v.z}, i);
        if (keptIndex == UINT32_MAX) {
            continue;
        }
        const int node = v.node;
        ImportVertex& kept = vertices[keptIndex];
        MergeInto(i, keptIndex);
        --nodes[node].vertexCount;
        // Siblings that meet hand the shared vertex to their parent, so the skin stays joined
        // however either of them turns.
        const int parent = nodes[node].parent;
        if (kept.node != node && parent >= 0 && nodes[kept.node].parent == parent) {
            --nodes[kept.node].vertexCount;
            kept.node = parent;
            ++nodes[parent].vertexCount;
        }
    }
    RepointFaces();
}
