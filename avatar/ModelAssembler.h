// Placeholder for the model assembler until it is built: the base mesh alone; worn elements are
// only booked (slots, worn order, patch name and tint), no element mesh is loaded or merged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EngineObject;

class ModelAssembler {
  public:
    ModelAssembler() = default;
    ~ModelAssembler();
    ModelAssembler(const ModelAssembler&) = delete;
    ModelAssembler& operator=(const ModelAssembler&) = delete;

    // Takes mesh (imported with model coordinates) as the new base, scaled, centred
    // under its root node on the floor and made node-relative; the merged mesh, null for a null
    // mesh or when memory is short (mesh is then not taken).
    EngineObject* SetBaseMesh(EngineObject* mesh, float scale);
    // The merged mesh again; marks the assembly changed.
    EngineObject* RebuildAll();
    // An independent copy; null when memory is short.
    static EngineObject* CloneMesh(const EngineObject* mesh);

    // Element bookkeeping (placeholder): the slot of the element of that path (any case), booked
    // on first use; -1 for an empty path or when every slot is taken.
    int WearElement(const std::string& path);
    EngineObject* PutOn(int slot);
    bool IsElementActive(int slot) const;
    void MoveToTop(int slot);
    void RemoveFromOrder(int slot);
    void SetElementTexture(int slot, const std::string& patchName);
    void SetElementColour(int slot, uint8_t red, uint8_t green, uint8_t blue);
    uint8_t SetRebuildFlag(uint8_t value) { return purge = value; }
    void RebuildWornOrder() {}

    struct Element {
        std::string path;
        std::string patchName;
        uint8_t tint[3] = {255, 255, 255};
    };
    // The element of a slot, null for a slot that holds none.
    const Element* ElementAt(int slot) const;
    const std::vector<int>& WornOrder() const { return wornOrder; }
    uint8_t RebuildFlag() const { return purge; }

    EngineObject* BaseMesh() const { return base; }
    EngineObject* MergedMesh() const { return merged; }

    uint8_t changed = 0; // the assembly changed since the builder last read it

  private:
    EngineObject* base = nullptr;
    EngineObject* merged = nullptr;
    float scale = 1.0f;
    uint8_t purge = 1;
    std::vector<Element> elements; // slot n - 1 holds element slot n; slot 0 is the base
    std::vector<int> wornOrder;
};
