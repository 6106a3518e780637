// The avatar's mesh: one base body and the 3DS elements worn over it. Each node of a worn element
// replaces the base part of the same name, later elements covering earlier ones; the parts are
// merged into one mesh whose shared vertices are welded, with node-relative vertices and
// parent-relative node positions as every body draws them. Elements keep their own textures,
// shown through a patch image and a tint.
#pragma once

#include "avatar/WornElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct EngineNode;
struct EngineObject;
struct EngineVertex;
class QRN_File;

constexpr int ASSEMBLER_SLOTS = 500; // slot 0 holds the base body
constexpr uint32_t ASSEMBLER_PARTS = 256;
constexpr uint32_t ASSEMBLER_VERTICES = 15000;
constexpr uint32_t ASSEMBLER_FACES = 15000;
constexpr uint32_t ASSEMBLER_BASE_MATERIALS = 16;
constexpr float ASSEMBLER_WELD_DISTANCE = 0.01f; // closer in every axis: one vertex
constexpr size_t ASSEMBLER_NAME_CHARS = 15;

class ModelAssembler {
  public:
    ModelAssembler();
    virtual ~ModelAssembler();
    ModelAssembler(const ModelAssembler&) = delete;
    ModelAssembler& operator=(const ModelAssembler&) = delete;

    // Drops the merged mesh and the base; with the purge switch on, every worn element too.
    void Clear();
    // Takes mesh (imported as an accessory, in model coordinates) as the new base, scaled and
    // centred on its root node, and merges it with the elements still worn. Once given, the
    // mesh belongs to the assembler. The merged mesh; null for a null mesh or when it cannot
    // be made.
    EngineObject* SetBaseMesh(EngineObject* mesh, float scale);
    // The slot of the element of that 3DS path, loaded on first use; -1 when it cannot be worn.
    // The merged mesh does not change.
    int WearElement(const std::string& path);
    // Wears the slot's parts on top of everything else; the merged mesh.
    EngineObject* PutOn(int slot);
    // Points every base part named like a node of the slot's mesh at that node; how many did.
    int SwapParts(int slot);
    // The parts of the base, then of the worn order, merged again; the merged mesh.
    EngineObject* RebuildAll();
    // The merged mesh from the part tables; false (the previous mesh stays) when the parts
    // hold more vertices or faces than a merge can take, or memory is short.
    bool Merge();
    // A one-block copy of what header describes, sized from its counts; null when memory is
    // short or the counts cannot form a mesh. The caller owns it.
    static EngineObject* CloneMesh(const EngineObject* header);
    // Vertices relative to their node, node positions relative to their parent, for node and,
    // through its links, every node after it.
    static void ComputePivotOffsets(EngineNode* node);
    // Every node position and vertex minus the base pivot; vertices numbered in order.
    void CentreVertices(EngineObject* mesh) const;

    void ClearWornOrder() { wornOrderCount = 0; }
    uint8_t SetRebuildFlag(uint8_t value) { return purge = value; }
    // Frees the elements that supply no part any more (only while the purge switch is on).
    void RebuildWornOrder();
    bool IsElementActive(int slot) const;
    void MoveToTop(int slot);
    void RemoveFromOrder(int slot);
    // Takes the element off and returns a copy of its mesh for dragging (the caller owns it),
    // its faces of base materials not drawn; null for a free slot.
    EngineObject* RemoveElement(int slot);
    // The slot supplying that part of the merged mesh: 0 for the base, -1 when none is worn.
    int FindOwner(int part) const;
    // Whether a material id lies in the base mesh's range (faces of worn elements lie outside).
    bool IsBaseMaterial(uint32_t id) const { return id >= lowestMaterial && id <= highestMaterial; }
    void SetElementTexture(int slot, const std::string& patchName);
    void SetElementColour(int slot, uint8_t red, uint8_t green, uint8_t blue);
    // Wears the elements listed in section "BANK" (paths relative to folder) and merges.
    void ReadBank(QRN_File* file, const std::string& folder);

    EngineObject* MergedMesh() const { return merged; }
    EngineObject* BaseMesh() const { return slots[0] ? slots[0]->mesh : nullptr; }
    const WornElement* ElementAt(int slot) const;
    // The worn order, first worn first.
    std::vector<int> WornOrder() const;
    uint8_t RebuildFlag() const { return purge; }
    int ElementCount() const { return elementCount; }
    // The base root's position after scaling, which every coordinate is centred on.
    const float* BasePivot() const { return basePivot; }

    uint8_t changed = 0; // a new merged mesh was made since the builder last read it
    // Welds by searching the whole unique list for every vertex, as the hashed weld must agree
    // with (for the tests that compare the two).
    bool quadraticWeld = false;

  private:
    struct UniqueVertex {
        EngineVertex* first; // the first vertex seen at this place
        uint32_t owner; // the base part the merged vertex goes to
        uint32_t newIndex;
    };

    WornElement* Slot(int slot) const;
    void SwapWornParts(); // slot 0, then the worn order
    void Weld();
    // The unique entry the vertex is welded to, or unique.size() for none: the first entry
    // within the weld distance in every axis.
    size_t FindUniqueQuadratic(const EngineVertex& vertex) const;
    size_t FindUniqueHashed(const EngineVertex& vertex) const;
    void AddToCells(size_t entry);
    void CopyPartVertices();
    void CopyPartFaces();
    void UploadTextures(WornElement& element);
    void ReadBankLines(QRN_File* file, const std::string& folder);

    EngineObject* merged = nullptr;
    EngineNode* partNodes[ASSEMBLER_PARTS] = {};
    EngineObject* partOwners[ASSEMBLER_PARTS] = {};
    float basePivot[4] = {};
    float scale = 1.0f;
    // The mesh being merged: the base's header with the base nodes, the vertex and face work
    // arrays and the base material list, all in one block so its links stay in range.
    EngineObject* working = nullptr;
    uint32_t baseNodeCount = 0;
    uint32_t lowestMaterial = 99999;
    uint32_t highestMaterial = 0;
    std::vector<UniqueVertex> unique;
    // The hashed weld: unique entries by cell of WELD_CELL on a side (four weld distances, so
    // that the places within the distance of a vertex lie in at most two cells along each axis).
    // Open addressing on the cell coordinates; each cell chains its entries in list order.
    struct WeldCell {
        int64_t x, y, z;
        uint32_t head, tail; // entries; head == UINT32_MAX for a free slot
    };
    std::vector<WeldCell> cells;
    std::vector<uint32_t> nextInCell;
    int32_t elementCount = 0;
    std::unique_ptr<WornElement> slots[ASSEMBLER_SLOTS];
    uint8_t purge = 1;
    int32_t wornOrderCount = 0;
    int32_t wornOrder[ASSEMBLER_SLOTS];
    // NOTE: kept by each assembler: images shared by every instance and deleted by any one
    // destructor would leave the others drawing from freed planes.
    PlanarImage tintScratch;
    PlanarImage patchScratch;
};
