// Placeholder until the export texture atlas is built: it places no texture and leaves a mesh's
// texture coordinates as they are.
#pragma once

#include <cstdint>

struct EngineObject;

class ExportAtlas {
  public:
    void Build(EngineObject*, int32_t, int32_t) { count = 0; }
    void RemapUVs(EngineObject*) {}

    uint32_t count = 0;
};
