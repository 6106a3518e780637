// Laying import records out as an EngineObject block, and taking a finished block apart again.
#include "core/scene/SceneImporter.h"

#include <algorithm>
#include <cstring>

namespace {

// Converts between the importer's records and a finished EngineObject block, in both directions.
// BuildEngineObject renumbers the vertices that survived welding, groups the faces by node with
// FacesByNode, then fills the block in one pass over the nodes. TakeApart is the way back, from
// block to records. TieSharedVertices chains the two around WeldAcrossMeshes, which must have
// repointed the faces before the build reads their vertex indices.
constexpr uint8_t ENGINE_FACE_UNUSED_BIT = 0x08; // cleared on every built face

void CopyVector(float* target, const Vector3& v) {
    target[0] = v.x;
    target[1] = v.y;
    target[2] = v.z;
}

} // namespace

std::vector<uint32_t> SceneImporter::FacesByNode() const {
    std::vector<uint32_t> order(faces.size());
    // Faces name one of the nodes: counted into place, which keeps their order within a node.
    std::vector<uint32_t> start(nodes.size() + 1, 0);
    bool inRange = true;
    for (const ImportFace& face : faces) {
        if (face.node < 0 || size_t(face.node) >= nodes.size()) {
            inRange = false;
            break;
        }
        // Counts go one slot higher, so that after the running sum start[n] is the first free
        // place of node n. Faces of nodes 1, 0, 1 give start {0, 1, 3} and the order {1, 0, 2}.
        ++start[size_t(face.node) + 1];
    }
    if (inRange) {
        for (size_t n = 1; n < start.size(); ++n) {
            start[n] += start[n - 1];
        }
        for (uint32_t i = 0; i < faces.size(); ++i) {
            order[start[size_t(faces[i].node)]++] = i;
        }
        return order;
    }
    // With a node number outside the list there is no slot to count into, so the faces are sorted
    // by node number instead, still stable within a node.
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) { return faces[a].node < faces[b].node; });
    return order;
}

EngineObject* SceneImporter::BuildEngineObject(EngineObjectResult* result) const {
    // Each node's vertices lie together, in object order; a vertex's place is its new index.
    std::vector<std::vector<uint32_t>> owned(nodes.size());
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        const int32_t owner = vertices[i].node;
        // Merged vertices get no place in the block and are not counted for its size.
        if (owner != IMPORT_VERTEX_MERGED && owner >= 0 && size_t(owner) < nodes.size()) {
            owned[owner].push_back(i);
        }
    }
    // Maps import index to block index: owners 1, 0, 1 give {1, 0, 2}. A merged vertex keeps 0, so
    // a face still naming one would silently use vertex 0.
    std::vector<uint32_t> newIndex(vertices.size(), 0);
    uint32_t vertexCount = 0;
    for (const auto& list : owned) {
        for (uint32_t v : list) {
            newIndex[v] = vertexCount++;
        }
    }
    const std::vector<uint32_t> faceOrder = FacesByNode();

    EngineObject* object = CreateEngineObject(static_cast<uint32_t>(nodes.size()), vertexCount,
                                              static_cast<uint32_t>(materialList.size()),
                                              static_cast<uint32_t>(faces.size()), result);
    if (!object) {
        return nullptr;
    }
    std::copy(materialList.begin(), materialList.end(), object->MaterialTable());

    EngineVertex* vertex = object->Vertices();
    EngineFace* face = object->Faces();
    EngineNode* engineNodes = object->Nodes();
    size_t nextFace = 0;
    for (size_t n = 0; n < nodes.size(); ++n) {
        const ImportNode& record = nodes[n];
        EngineNode& node = engineNodes[n];
        CopyEngineName(node.name, record.engineName.c_str());
        CopyVector(node.pivot, record.pivot);
        node.rotationKey = record.rotation;
        CopyVector(node.scaleKey, record.scale);
        CopyVector(node.positionKey, record.position);
        node.vertexCount = static_cast<uint32_t>(owned[n].size());
        // The cursor stands at the start of this node's run; an empty node gets null rather than
        // the start of the next node's vertices.
        node.firstVertex.Set(node.vertexCount ? vertex : nullptr);
        for (uint32_t v : owned[n]) {
            const ImportVertex& source = vertices[v];
            *vertex++ = EngineVertex{source.x, source.y, source.z, newIndex[v]};
        }
        const size_t firstFace = nextFace;
        // Works because faceOrder rises by node just as n does, so each node's faces are the next
        // run in the list.
        while (nextFace < faceOrder.size() && faces[faceOrder[nextFace]].node == int(n)) {
            const ImportFace& source = faces[faceOrder[nextFace++]];
            face->material = source.material;
            face->node = static_cast<uint8_t>(n);
            // Flags kept from a finished mesh survive except for the cleared bit: 0x0A becomes
            // 0x02 plus ENGINE_FACE_BUILT.
            face->flags = uint8_t((source.flags | ENGINE_FACE_BUILT) & ~ENGINE_FACE_UNUSED_BIT);
            for (int k = 0; k < 3; ++k) {
                // Corners are 16-bit, so a block index has to stay below 65536 to survive the
                // cast.
                face->corner[k].vertex = static_cast<uint16_t>(newIndex[source.vertex[k]]);
            }
            std::memcpy(face->uv, source.uv, sizeof face->uv);
            ++face;
        }
        node.faceCount = static_cast<uint32_t>(nextFace - firstFace);
        node.firstFace.Set(node.faceCount ? object->Faces() + firstFace : nullptr);
        object->AttachNode(&node, record.parent >= 0 ? &engineNodes[record.parent] : nullptr);
    }
    return object;
}

// Only reads the block and copies everything out, so the records stay usable after it is freed.
// The mesh and keyframerNode pointers stay null.
void SceneImporter::TakeApart(const EngineObject* object) {
    nodes.clear();
    vertices.clear();
    faces.clear();
    materialList.assign(object->MaterialTable(), object->MaterialTable() + object->materialCount);
    const EngineNode* source = object->Nodes();
    const EngineVertex* firstVertex = object->Vertices();
    // The first node whose range holds a vertex owns it; a vertex in no range goes to node 0.
    std::vector<int32_t> owner(object->vertexCount, -1);
    for (uint32_t n = 0; n < object->nodeCount; ++n) {
        const EngineNode& node = source[n];
        ImportNode record;
        record.index = int(n);
        record.parent = node.Parent() ? int(node.Parent() - source) : -1;
        record.name = record.engineName = node.name;
        record.position = Vector3(node.positionKey[0], node.positionKey[1], node.positionKey[2]);
        record.rotation = node.rotationKey;
        record.scale = Vector3(node.scaleKey[0], node.scaleKey[1], node.scaleKey[2]);
        record.pivot = node.Pivot();
        const uint32_t start = node.Vertices() ? uint32_t(node.Vertices() - firstVertex) : 0;
        for (uint32_t v = 0; v < node.vertexCount; ++v) {
            // Ranges may overlap: if node 0 holds vertices 0 to 3 and node 1 holds 3 to 5, vertex
            // 3 stays with node 0.
            if (owner[start + v] < 0) {
                owner[start + v] = int32_t(n);
            }
        }
        nodes.push_back(record);
    }
    for (uint32_t v = 0; v < object->vertexCount; ++v) {
        const EngineVertex& p = firstVertex[v];
        const int32_t node = owner[v] < 0 ? 0 : owner[v];
        vertices.push_back(ImportVertex{p.x, p.y, p.z, node, v});
    }
    // Counted again from the owners, since a node's stored count may include vertices an earlier
    // node has claimed. The weld adjusts these counts as it merges.
    for (uint32_t v = 0; v < object->vertexCount; ++v) {
        ++nodes[vertices[v].node].vertexCount;
    }
    const EngineFace* face = object->Faces();
    for (uint32_t f = 0; f < object->faceCount; ++f) {
        // Blocks carry no smoothing groups here, so smoothing stays 0.
        ImportFace record = {};
        for (int k = 0; k < 3; ++k) {
            record.vertex[k] = face[f].corner[k].vertex;
        }
        std::memcpy(record.uv, face[f].uv, sizeof record.uv);
        record.material = face[f].material;
        record.node = face[f].node;
        record.flags = face[f].flags;
        faces.push_back(record);
        ++nodes[record.node].faceCount;
    }
}

// Takes over the block passed in: the caller must go on with the returned pointer, as the old one
// may be freed.
EngineObject* SceneImporter::TieSharedVertices(EngineObject* object) {
    if (!object || object->nodeCount == 0) {
        return object;
    }
    SceneImporter importer;
    importer.TakeApart(object);
    importer.WeldAcrossMeshes();
    EngineObject* tied = importer.BuildEngineObject();
    // TakeApart left the old block unchanged, so it can still be returned whole.
    if (!tied) {
        return object;
    }
    // The records hold no object-level fields, so these are carried over by hand, before the old
    // block is freed. A new field of that kind has to be added here or it is lost in the weld.
    std::memcpy(tied->name, object->name, sizeof tied->name);
    tied->pivot = object->pivot;
    tied->scale = object->scale;
    tied->flags = object->flags;
    tied->scaleFactor = object->scaleFactor;
    FreeEngineObject(object);
    return tied;
}
