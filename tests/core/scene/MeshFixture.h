// Small meshes built node by node for the scene tests, the way the importer lays them out:
// node-relative pivots and vertices, parents before children, faces per node.
#pragma once

#include "core/Vector3.h"
#include "core/scene/EngineObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace mesh_fixture {

struct NodeSpec {
    const char* name;
    int parent; // index of an earlier node, -1 for a top-level node
    Vector3 pivot;
    std::vector<Vector3> vertices;
    int faces = 0; // each uses the node's first vertices and material = node index + 1
};

inline EngineObject* BuildMesh(const std::vector<NodeSpec>& specs) {
    uint32_t vertexCount = 0;
    uint32_t faceCount = 0;
    for (const NodeSpec& spec : specs) {
        vertexCount += static_cast<uint32_t>(spec.vertices.size());
        faceCount += static_cast<uint32_t>(spec.faces);
    }
    EngineObject* mesh =
        CreateEngineObject(static_cast<uint32_t>(specs.size()), vertexCount, 1, faceCount);
    if (!mesh) {
        ADD_FAILURE() << "mesh not built";
        return nullptr;
    }
    EngineNode* nodes = mesh->Nodes();
    EngineVertex* vertex = mesh->Vertices();
    EngineFace* face = mesh->Faces();
    uint32_t running = 0;
    for (size_t i = 0; i < specs.size(); ++i) {
        const NodeSpec& spec = specs[i];
        EngineNode& node = nodes[i];
        CopyEngineName(node.name, spec.name);
        node.pivot[0] = spec.pivot.x;
        node.pivot[1] = spec.pivot.y;
        node.pivot[2] = spec.pivot.z;
        mesh->AttachNode(&node, spec.parent >= 0 ? &nodes[spec.parent] : nullptr);
        node.vertexCount = static_cast<uint32_t>(spec.vertices.size());
        node.firstVertex.Set(node.vertexCount ? vertex : nullptr);
        const uint32_t first = running;
        for (const Vector3& v : spec.vertices) {
            *vertex++ = EngineVertex{v.x, v.y, v.z, running++};
        }
        node.faceCount = static_cast<uint32_t>(spec.faces);
        node.firstFace.Set(spec.faces ? face : nullptr);
        for (int f = 0; f < spec.faces; ++f, ++face) {
            face->material = static_cast<uint16_t>(i + 1);
            face->node = static_cast<uint8_t>(i);
            for (uint32_t c = 0; c < 3; ++c) {
                face->corner[c].vertex =
                    static_cast<uint16_t>(first + (node.vertexCount ? c % node.vertexCount : 0));
            }
        }
    }
    return mesh;
}

// A body of three members: "bassin" at (1, 2, 3) with "cuisse-g" below it and, as its
// sibling, "cuisse-d"; a single vertex in each.
inline EngineObject* BuildLegs() {
    return BuildMesh({
        {"bassin", -1, Vector3(1, 2, 3), {Vector3(0, 1, 0), Vector3(0.5f, 0, 0)}, 1},
        {"cuisse-g", 0, Vector3(-1, -1, 0), {Vector3(0, -2, 0)}, 1},
        {"cuisse-d", 0, Vector3(1, -1, 0), {Vector3(0, -2, 0.5f)}, 1},
    });
}

} // namespace mesh_fixture
