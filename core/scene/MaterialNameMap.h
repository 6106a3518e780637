// The materials one 3DS import has met, by name: each is added to the global material table
// once, however many meshes use it. Allocated for one import and freed after it.
#pragma once

#include "core/scene/Material.h"

#include <lib3ds/file.h>

#include <cstdint>
#include <memory>

constexpr int MATERIAL_NAME_MAP_CAPACITY = 4096;
constexpr int MATERIAL_NAME_MAP_NAME_CHARS = 24; // names are cut to 23 characters

struct MaterialNameEntry {
    char name[MATERIAL_NAME_MAP_NAME_CHARS];
    char textureFile[MATERIAL_NAME_MAP_NAME_CHARS];
    MaterialColour colourA; // ambient
    MaterialColour colourB; // diffuse
    MaterialColour colourC; // specular
    uint32_t flags; // MATERIAL_* bits 0 to 5
    float param; // the transparency when MATERIAL_TRANSPARENT is set
};

class MaterialNameMap {
  public:
    // False when memory is short.
    bool Alloc();
    void Free();
    bool Allocated() const { return entries != nullptr; }

    // The global material id of the material of that name in database, added on first use;
    // -1 when the map or the table is full or the file has no such material.
    int FindOrAdd(Lib3dsFile* database, const char* name);

    int Count() const { return count; }
    const MaterialNameEntry& Entry(int i) const { return entries[i]; }

  private:
    void AddDefault();

    std::unique_ptr<MaterialNameEntry[]> entries;
    int count = 0;
};
