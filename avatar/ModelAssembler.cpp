// Placeholder for the model assembler until it is built: the base mesh alone, wearing nothing.
#include "avatar/ModelAssembler.h"

#include "core/scene/EngineObject.h"

ModelAssembler::~ModelAssembler() {
    FreeEngineObject(merged);
    FreeEngineObject(base);
}

EngineObject* ModelAssembler::CloneMesh(const EngineObject* mesh) {
    return mesh ? CloneEngineObject(mesh) : nullptr;
}

EngineObject* ModelAssembler::SetBaseMesh(EngineObject* mesh, float newScale) {
    if (!mesh || mesh->nodeCount == 0) {
        return nullptr;
    }
    scale = newScale;
    mesh->SetScale(scale);
    EngineObject* copy = CloneMesh(mesh);
    if (!copy) {
        return nullptr;
    }
    // The base is centred on its root node across the floor, and the merged mesh is
    // node-relative as every mesh the bodies draw. NOTE: the root is put on the floor (y 0),
    // so the body stands on the podium it hangs from; the keyframer, which will lift the feet
    // onto the podium, is not built yet.
    EngineNode* nodes = copy->Nodes();
    const Vector3 centre(nodes[0].pivot[0], 0.0f, nodes[0].pivot[2]);
    for (uint32_t n = 0; n < copy->nodeCount; ++n) {
        nodes[n].pivot[0] -= centre.x;
        nodes[n].pivot[2] -= centre.z;
    }
    nodes[0].pivot[1] = 0.0f;
    EngineVertex* vertices = copy->Vertices();
    for (uint32_t v = 0; v < copy->vertexCount; ++v) {
        vertices[v].x -= centre.x;
        vertices[v].z -= centre.z;
    }
    EngineObject::RenumberVertices(copy);
    if (base != mesh) {
        FreeEngineObject(base);
    }
    FreeEngineObject(merged);
    base = mesh;
    merged = copy;
    changed = 1;
    return merged;
}

EngineObject* ModelAssembler::RebuildAll() {
    changed = 1;
    return merged;
}
