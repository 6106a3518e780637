// Placeholder for the model assembler until it is built: the base mesh alone, wearing nothing.
#pragma once

#include <cstdint>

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

    EngineObject* BaseMesh() const { return base; }
    EngineObject* MergedMesh() const { return merged; }

    uint8_t changed = 0; // the assembly changed since the builder last read it

  private:
    EngineObject* base = nullptr;
    EngineObject* merged = nullptr;
    float scale = 1.0f;
};
