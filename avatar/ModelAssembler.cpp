// Placeholder for the model assembler until it is built: the base mesh alone; elements booked only.
#include "avatar/ModelAssembler.h"

#include "core/scene/EngineObject.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr int ELEMENT_SLOTS = 500; // slot 0 is the base body

} // namespace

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

int ModelAssembler::WearElement(const std::string& path) {
    if (path.empty()) {
        return -1;
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        if (::strcasecmp(elements[i].path.c_str(), path.c_str()) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    if (static_cast<int>(elements.size()) + 1 >= ELEMENT_SLOTS) {
        return -1;
    }
    elements.push_back(Element{path, std::string(), {255, 255, 255}});
    return static_cast<int>(elements.size());
}

const ModelAssembler::Element* ModelAssembler::ElementAt(int slot) const {
    if (slot < 1 || slot > static_cast<int>(elements.size())) {
        return nullptr;
    }
    return &elements[static_cast<size_t>(slot) - 1];
}

EngineObject* ModelAssembler::PutOn(int slot) {
    MoveToTop(slot);
    return RebuildAll();
}

bool ModelAssembler::IsElementActive(int slot) const {
    return ElementAt(slot) &&
           std::find(wornOrder.begin(), wornOrder.end(), slot) != wornOrder.end();
}

void ModelAssembler::MoveToTop(int slot) {
    if (!ElementAt(slot) || static_cast<int>(wornOrder.size()) >= ELEMENT_SLOTS) {
        return;
    }
    RemoveFromOrder(slot);
    wornOrder.push_back(slot);
}

void ModelAssembler::RemoveFromOrder(int slot) {
    wornOrder.erase(std::remove(wornOrder.begin(), wornOrder.end(), slot), wornOrder.end());
}

void ModelAssembler::SetElementTexture(int slot, const std::string& patchName) {
    if (ElementAt(slot)) {
        elements[static_cast<size_t>(slot) - 1].patchName = patchName;
    }
}

void ModelAssembler::SetElementColour(int slot, uint8_t red, uint8_t green, uint8_t blue) {
    if (ElementAt(slot)) {
        uint8_t* tint = elements[static_cast<size_t>(slot) - 1].tint;
        tint[0] = red;
        tint[1] = green;
        tint[2] = blue;
    }
}
