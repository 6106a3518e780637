// Joining vertices with equal (rounded) positions, within one node or across sibling nodes.
#include "core/scene/SceneImporter.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// Positions compared with exact float equality: 0 and -0 are equal and hash alike, NaN never
// equals anything and so is never entered.
struct PositionKey {
    float x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct PositionHash {
    size_t operator()(const PositionKey& k) const {
        size_t h = 0;
        for (float f : {k.x, k.y, k.z}) {
            const float normal = f == 0.0f ? 0.0f : f;
            uint32_t bits;
            std::memcpy(&bits, &normal, sizeof bits);
            h = h * 1000003u ^ bits;
        }
        return h;
    }
};

using FirstAt = std::unordered_map<PositionKey, uint32_t, PositionHash>;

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
    FirstAt first;
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        const ImportVertex& v = vertices[i];
        if (v.node != node || !Comparable(v)) {
            continue;
        }
        const auto inserted = first.emplace(PositionKey{v.x, v.y, v.z}, i);
        if (!inserted.second) {
            MergeInto(i, inserted.first->second);
            --nodes[node].vertexCount;
        }
    }
    RepointFaces();
}

void SceneImporter::WeldAcrossMeshes() {
    FirstAt first;
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        const ImportVertex& v = vertices[i];
        if (v.node == IMPORT_VERTEX_MERGED || !Comparable(v)) {
            continue;
        }
        const auto inserted = first.emplace(PositionKey{v.x, v.y, v.z}, i);
        if (inserted.second) {
            continue;
        }
        const int node = v.node;
        ImportVertex& kept = vertices[inserted.first->second];
        MergeInto(i, inserted.first->second);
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
