// The export's texture atlas: where each textured material of a mesh goes in the one texture
// image an exported avatar carries, and the mesh's texture coordinates rewritten to match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EngineObject;

constexpr int ATLAS_MAX_MATERIALS = 32; // materials met after these get no entry
constexpr float ATLAS_HALVED_SIDE = 256.0f; // a side of exactly this is placed at half size

// One material's place in the atlas. Sizes and places are four floats (x, y, 0, 0).
struct AtlasEntry {
    std::string name; // the material's name; empty for a new entry
    uint32_t materialId = 0; // index in GlobalMaterials
    float textureSize[4] = {}; // the texture's width and height in texels
    float placedSize[4] = {}; // what it takes in the atlas
    float place[4] = {}; // the atlas texel of its top-left corner
    float offset[4] = {}; // place / atlas size
    float scale[4] = {}; // placed size / atlas size
};

class ExportAtlas {
  public:
    // Replaces the entries with those of the mesh's materials, placed in a width x height
    // atlas; count is the number placed (entries that find no room, and all after them, go).
    void Build(EngineObject* mesh, int32_t width, int32_t height);
    // Every face's texture coordinates into the atlas, by its material's entry (the first
    // entry when its material has none).
    void RemapUVs(EngineObject* mesh) const;

    const AtlasEntry* Entries() const { return entries.data(); }

    std::vector<AtlasEntry> entries;
    uint32_t count = 0;

  private:
    void Place(int32_t width, int32_t height);
};
