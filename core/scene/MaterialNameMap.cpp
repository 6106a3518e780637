// Materials of a 3DS import, found by name and added to the global table once each.
#include "core/scene/MaterialNameMap.h"

#include <lib3ds/material.h>

#include <cstring>
#include <new>
#include <strings.h>

namespace {

// Turns material names from a 3DS database into ids of GlobalMaterials. FindOrAdd searches the
// entries gathered so far and, on a miss, converts the lib3ds material into a new entry; either
// way the id comes from AddOrFind, which is given the entry and its index. Alloc must have
// succeeded first, and the first lookup puts a built-in DEFAULT in entry 0. CopyName cuts text to
// 23 characters plus the terminator and turns a null source into an empty string.
void CopyName(char (&target)[MATERIAL_NAME_MAP_NAME_CHARS], const char* source) {
    const size_t length = source ? ::strnlen(source, sizeof target - 1) : 0;
    std::memcpy(target, source ? source : "", length);
    target[length] = '\0';
}

MaterialColour FromRgba(const Lib3dsRgba rgba) {
    // NOTE: the alpha of 3D Studio's colours means nothing to the engine; a stays 0.
    return MaterialColour{0.0f, rgba[0], rgba[1], rgba[2]};
}

MaterialImportEntry ImportEntry(const MaterialNameEntry& entry) {
    return MaterialImportEntry{entry.name,
                               entry.textureFile,
                               {entry.colourA, entry.colourB, entry.colourC},
                               entry.flags,
                               entry.param};
}

} // namespace

bool MaterialNameMap::Alloc() {
    // The trailing () zeroes the entries, and nothrow turns a failed allocation into a null
    // pointer, which is reported as false.
    entries.reset(new (std::nothrow) MaterialNameEntry[MATERIAL_NAME_MAP_CAPACITY]());
    count = 0;
    return entries != nullptr;
}

void MaterialNameMap::Free() {
    entries.reset();
    count = 0;
}

void MaterialNameMap::AddDefault() {
    MaterialNameEntry& entry = entries[0];
    entry = MaterialNameEntry{};
    CopyName(entry.name, "DEFAULT");
    entry.colourA = MaterialColour{0.5f, 0.0f, 0.0f, 0.0f};
    entry.colourB = MaterialColour{1.0f, 0.0f, 0.0f, 0.0f};
    entry.colourC = MaterialColour{1.0f, 1.0f, 1.0f, 0.0f};
    count = 1;
}

int MaterialNameMap::FindOrAdd(Lib3dsFile* database, const char* name) {
    if (!entries || count >= MATERIAL_NAME_MAP_CAPACITY) {
        return -1;
    }
    if (count == 0) {
        AddDefault();
    }
    // Compared as stored, so a name longer than an entry still finds the entry it made.
    char wanted[MATERIAL_NAME_MAP_NAME_CHARS];
    CopyName(wanted, name);
    for (int i = 0; i < count; ++i) {
        // Case is ignored, so "Wood" and "WOOD" share one entry, and "default" gives entry 0
        // without asking the database.
        if (::strcasecmp(entries[i].name, wanted) == 0) {
            return GlobalMaterials.AddOrFind(ImportEntry(entries[i]), uint32_t(i));
        }
    }
    // Asks with the full name, not the cut one, because lib3ds compares whole names.
    Lib3dsMaterial* material = database ? lib3ds_file_material_by_name(database, name) : nullptr;
    if (!material || count >= MATERIAL_NAME_MAP_CAPACITY) {
        return -1;
    }
    MaterialNameEntry& entry = entries[count];
    // Flags are ORed in below, so they must start at zero.
    entry = MaterialNameEntry{};
    CopyName(entry.name, wanted);
    CopyName(entry.textureFile, material->texture1_map.name);
    if (entry.textureFile[0]) {
        entry.flags |= MATERIAL_TEXTURED;
    }
    entry.colourA = FromRgba(material->ambient);
    entry.colourB = FromRgba(material->diffuse);
    entry.colourC = FromRgba(material->specular);
    if (material->transparency > 0.0f) {
        entry.flags |= MATERIAL_TRANSPARENT;
        entry.param = material->transparency;
    }
    if (material->two_sided) {
        entry.flags |= MATERIAL_TWO_SIDED;
    }
    if (material->shading >= LIB3DS_GOURAUD) {
        entry.flags |= MATERIAL_SMOOTH;
    }
    // The entry counts only once it is filled in, so a name the database lacks takes no slot. The
    // first material from the file gets index 1, after DEFAULT.
    const int index = count++;
    return GlobalMaterials.AddOrFind(ImportEntry(entry), uint32_t(index));
}
