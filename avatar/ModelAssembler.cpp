// Slots and worn order: which element supplies which base part, and what is worn on top.
#include "avatar/ModelAssembler.h"

#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Import3ds.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

ModelAssembler::ModelAssembler() {
    std::fill(wornOrder, wornOrder + ASSEMBLER_SLOTS, -1);
    // The work mesh is made once at the largest size a merge may need and reused for each base. If
    // it could not be made, SetBaseMesh refuses every mesh.
    working = CreateEngineObject(ASSEMBLER_PARTS, ASSEMBLER_VERTICES, ASSEMBLER_BASE_MATERIALS,
                                 ASSEMBLER_FACES);
    unique.reserve(ASSEMBLER_VERTICES);
    tintScratch.Create(128, 128, true, 0, 0, 0, 255);
    patchScratch.Create(256, 256, true, 0, 0, 0, 255);
}

ModelAssembler::~ModelAssembler() {
    tintScratch.Free();
    patchScratch.Free();
    // The switch is forced on so that Clear drops the worn elements too, whatever SetRebuildFlag
    // last set.
    purge = 1;
    Clear();
    FreeEngineObject(working);
}

WornElement* ModelAssembler::Slot(int slot) const {
    return slot >= 0 && slot < ASSEMBLER_SLOTS ? slots[slot].get() : nullptr;
}

const WornElement* ModelAssembler::ElementAt(int slot) const {
    return Slot(slot);
}

std::vector<int> ModelAssembler::WornOrder() const {
    return std::vector<int>(wornOrder, wornOrder + wornOrderCount);
}

void ModelAssembler::Clear() {
    FreeEngineObject(merged);
    merged = nullptr;
    slots[0].reset();
    // The part tables pointed into the meshes just freed.
    baseNodeCount = 0;
    elementCount = 0;
    wornOrderCount = 0;
    wornOrder[0] = -1;
    if (purge == 1) {
        for (int slot = 1; slot < ASSEMBLER_SLOTS; ++slot) {
            slots[slot].reset();
            wornOrder[slot] = -1;
        }
    }
}

// Pivots and vertices move by the same offset, so the mesh keeps its shape. With a base root at y
// = 90, a vertex at y = 100 ends at 10. basePivot must already be that of the current base.
void ModelAssembler::CentreVertices(EngineObject* mesh) const {
    EngineNode* nodes = mesh->Nodes();
    for (uint32_t n = 0; n < mesh->nodeCount; ++n) {
        for (int k = 0; k < 3; ++k) {
            nodes[n].pivot[k] -= basePivot[k];
        }
    }
    EngineVertex* vertices = mesh->Vertices();
    for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
        vertices[v].x -= basePivot[0];
        vertices[v].y -= basePivot[1];
        vertices[v].z -= basePivot[2];
        vertices[v].index = v;
    }
}

EngineObject* ModelAssembler::SetBaseMesh(EngineObject* mesh, float newScale) {
    // A mesh without a root has nothing to be centred on: it is not taken.
    if (!mesh || mesh->nodeCount == 0 || !working) {
        return nullptr;
    }
    scale = newScale;
    mesh->SetScale(scale);
    // The pivot is taken after scaling and before centring, because CentreVertices moves node 0
    // itself to the origin.
    std::memcpy(basePivot, mesh->Nodes()[0].pivot, sizeof(basePivot));
    CentreVertices(mesh);
    if (slots[0] && slots[0]->mesh == mesh) {
        slots[0]->mesh = nullptr; // given again: Clear must not free it
    }
    Clear();

    // The header as the base has it; the arrays stay the work block's.
    std::memcpy(static_cast<void*>(working), static_cast<const void*>(mesh),
                offsetof(EngineObject, firstVertex));
    working->scaleFactor = mesh->scaleFactor;
    baseNodeCount = mesh->nodeCount;
    working->nodeCount = baseNodeCount;
    EngineNode* baseNodes = working->Nodes();
    EngineNode* meshNodes = mesh->Nodes();
    for (uint32_t n = 0; n < baseNodeCount; ++n) {
        const EngineNode& from = meshNodes[n];
        std::memcpy(static_cast<void*>(&baseNodes[n]), static_cast<const void*>(&from),
                    sizeof(EngineNode));
        EngineNode& to = baseNodes[n];
        to.index = n;
        // The links copied with the node belong to the source mesh. Those to its data are cleared,
        // and those to other nodes are rebuilt by index: a parent that is node 3 of the mesh
        // becomes node 3 of the work block.
        to.materialTable.Set(nullptr);
        to.firstVertex.Set(nullptr);
        to.firstFace.Set(nullptr);
        to.parent.Set(from.Parent() ? baseNodes + (from.Parent() - meshNodes) : nullptr);
        to.firstChild.Set(from.FirstChild() ? baseNodes + (from.FirstChild() - meshNodes)
                                            : nullptr);
        to.nextSibling.Set(from.NextSibling() ? baseNodes + (from.NextSibling() - meshNodes)
                                              : nullptr);
        meshNodes[n].index = n;
        // The part tables point at the mesh's own nodes, not the work copies, whose vertex and
        // face links were just cleared.
        partNodes[n] = &meshNodes[n];
        partOwners[n] = mesh;
    }

    // NOTE: a base with more materials than the list holds keeps only the first ones.
    const uint32_t materials = std::min(mesh->materialCount, ASSEMBLER_BASE_MATERIALS);
    working->materialCount = materials;
    uint32_t* list = working->MaterialTable();
    // The range starts inverted, so a base without materials covers no id. Ids 12, 7 and 9 give 7
    // to 12, and then 8 counts as a base material too.
    lowestMaterial = 99999;
    highestMaterial = 0;
    for (uint32_t m = 0; m < materials; ++m) {
        list[m] = mesh->MaterialTable()[m];
        lowestMaterial = std::min(lowestMaterial, list[m]);
        highestMaterial = std::max(highestMaterial, list[m]);
    }

    slots[0] = std::make_unique<WornElement>();
    slots[0]->mesh = mesh;
    return RebuildAll();
}

int ModelAssembler::WearElement(const std::string& path) {
    if (path.empty() || elementCount >= ASSEMBLER_SLOTS) {
        return -1;
    }
    int free = -1;
    for (int slot = 0; slot < ASSEMBLER_SLOTS; ++slot) {
        if (!slots[slot]) {
            // The search goes on after the first free slot, because the path may already be loaded
            // further along. With slot 2 free and the path in slot 3, the result is 3.
            free = free < 0 ? slot : free;
        } else if (::strcasecmp(slots[slot]->path.c_str(), path.c_str()) == 0) {
            return slot;
        }
    }
    if (free < 0) {
        ShowWarningMessage(2, path, "I CANT WEAR ANIMORE");
        return -1;
    }
    auto element = std::make_unique<WornElement>();
    element->path = path;
    element->folder = GetPathDirectory(path);
    element->mesh = Import3dsAccessory(path);
    if (!element->mesh) {
        ShowWarningMessage(2, "Custom Import Error :", path);
        return -1;
    }
    CopyEngineName(element->mesh->name, GetPathTitle(path).substr(0, ASSEMBLER_NAME_CHARS).c_str());
    // The element gets the base's scale and centre, so its nodes line up with the parts they
    // replace.
    element->mesh->SetScale(scale);
    CentreVertices(element->mesh);
    // The slot is filled only after a successful import, so a failed one leaves it free.
    slots[free] = std::move(element);
    ++elementCount;
    return free;
}

// Only the part tables change; the merged mesh shows it after the next Merge. Names are compared
// without case, and each node takes the first base part that matches. A node with no match is
// passed over.
int ModelAssembler::SwapParts(int slot) {
    const WornElement* element = Slot(slot);
    if (!element || !element->mesh) {
        return 0;
    }
    EngineObject* mesh = element->mesh;
    const EngineNode* baseNodes = working->Nodes();
    int taken = 0;
    for (uint32_t n = 0; n < mesh->nodeCount; ++n) {
        EngineNode* node = &mesh->Nodes()[n];
        for (uint32_t b = 0; b < baseNodeCount; ++b) {
            if (::strncasecmp(baseNodes[b].name, node->name, ENGINE_NAME_SIZE) == 0) {
                partNodes[b] = node;
                partOwners[b] = mesh;
                ++taken;
                break;
            }
        }
    }
    return taken;
}

void ModelAssembler::SwapWornParts() {
    // Slot 0 goes first to give the parts back to the base, then the elements cover them in worn
    // order. If slots 4 and 7 both have a "head" and were worn in that order, 7 supplies it.
    SwapParts(0);
    for (int i = 0; i < wornOrderCount; ++i) {
        if (wornOrder[i] != -1) {
            SwapParts(wornOrder[i]);
        }
    }
}

EngineObject* ModelAssembler::RebuildAll() {
    SwapWornParts();
    // When the merge fails, merged is still the previous mesh, and that is what is returned.
    Merge();
    changed = 1;
    return merged;
}

// The slot's parts are laid over the current tables, so the rest need not be swapped again.
// RebuildWornOrder comes last, as it judges elements by the new tables. With the purge switch on
// it also frees a slot that WearElement loaded but that was never put on.
EngineObject* ModelAssembler::PutOn(int slot) {
    SwapParts(slot);
    Merge();
    MoveToTop(slot);
    changed = 1;
    RebuildWornOrder();
    return merged;
}

void ModelAssembler::MoveToTop(int slot) {
    if (wornOrderCount < ASSEMBLER_SLOTS) {
        // Removing the slot first keeps it in the order once: moving 5 to the top of 2, 5, 7 gives
        // 2, 7, 5. When the order is full, nothing moves.
        RemoveFromOrder(slot);
        wornOrder[wornOrderCount++] = slot;
    }
}

// The remaining slots close up in their old order and the tail is filled with -1: taking 5 from 2,
// 5, 7 leaves 2, 7, -1 and a count of 2. A slot not in the order changes nothing.
void ModelAssembler::RemoveFromOrder(int slot) {
    const int32_t kept =
        static_cast<int32_t>(std::remove(wornOrder, wornOrder + wornOrderCount, slot) - wornOrder);
    std::fill(wornOrder + kept, wornOrder + wornOrderCount, -1);
    wornOrderCount = kept;
}

// Being in the worn order is not enough: the element must own at least one part in the tables. One
// wholly covered by later elements is inactive.
bool ModelAssembler::IsElementActive(int slot) const {
    const WornElement* element = Slot(slot);
    if (!element || !merged || !element->mesh) {
        return false;
    }
    const uint32_t parts = std::min(merged->nodeCount, baseNodeCount);
    return std::find(partOwners, partOwners + parts, element->mesh) != partOwners + parts;
}

void ModelAssembler::RebuildWornOrder() {
    if (purge == 0) {
        return;
    }
    elementCount = 0;
    // Starting at 1 keeps the base from being freed. Afterwards elementCount is the highest active
    // slot, so active slots 2 and 5 give 5.
    for (int slot = 1; slot < ASSEMBLER_SLOTS; ++slot) {
        if (!slots[slot]) {
            continue;
        }
        if (IsElementActive(slot)) {
            elementCount = slot;
        } else {
            RemoveFromOrder(slot);
            slots[slot].reset();
        }
    }
}

int ModelAssembler::FindOwner(int part) const {
    if (!merged) {
        return 0;
    }
    if (part < 0 || static_cast<uint32_t>(part) >= baseNodeCount) {
        return -1;
    }
    const EngineObject* owner = partOwners[part];
    if (owner == BaseMesh()) {
        return 0;
    }
    // The part's owner is matched by mesh pointer, so an owner no longer in the worn order gives
    // -1.
    for (int i = wornOrderCount - 1; i >= 0; --i) {
        const WornElement* element = Slot(wornOrder[i]);
        if (element && element->mesh == owner) {
            return wornOrder[i];
        }
    }
    return -1;
}

EngineObject* ModelAssembler::RemoveElement(int slot) {
    const WornElement* element = Slot(slot);
    if (!element) {
        return nullptr;
    }
    // The copy is taken from the element's own mesh, which stays loaded in its slot; only its
    // place in the order goes. Wearing the same path again finds that slot as long as no purge has
    // freed it.
    EngineObject* copy = element->mesh ? CloneMesh(element->mesh) : nullptr;
    RemoveFromOrder(slot);
    RebuildAll();
    if (!copy) {
        return nullptr;
    }
    EngineFace* faces = copy->Faces();
    for (uint32_t f = 0; f < copy->faceCount; ++f) {
        faces[f].flags &= ~ENGINE_FACE_HIDDEN;
        // With base materials 7 to 12, a face of material 9 is hidden and one of material 15 stays
        // visible. The flag is cleared first, so nothing hidden earlier carries over.
        if (faces[f].material >= lowestMaterial && faces[f].material <= highestMaterial) {
            faces[f].flags |= ENGINE_FACE_HIDDEN;
        }
    }
    // Only the copy is made node-relative for drawing. The element's own mesh must stay in centred
    // model coordinates for later merges.
    ComputePivotOffsets(copy->Nodes());
    EngineVertex* vertices = copy->Vertices();
    for (uint32_t v = 0; v < copy->vertexCount; ++v) {
        vertices[v].index = v;
    }
    return copy;
}
