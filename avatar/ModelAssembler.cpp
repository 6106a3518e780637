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
    // The base stands with its root node at the origin, and the merged mesh is node-relative as
    // every mesh the bodies draw.
    EngineNode* nodes = copy->Nodes();
    const Vector3 basePivot = nodes[0].Pivot();
    for (uint32_t n = 0; n < copy->nodeCount; ++n) {
        nodes[n].pivot[0] -= basePivot.x;
        nodes[n].pivot[1] -= basePivot.y;
        nodes[n].pivot[2] -= basePivot.z;
    }
    EngineVertex* vertices = copy->Vertices();
    for (uint32_t v = 0; v < copy->vertexCount; ++v) {
        vertices[v].x -= basePivot.x;
        vertices[v].y -= basePivot.y;
        vertices[v].z -= basePivot.z;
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
