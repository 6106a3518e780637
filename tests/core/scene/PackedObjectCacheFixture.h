// Packed object cache files made in the tests from a mesh block: links turned back into the
// addresses a block at some base address would hold, the body optionally zlib-packed.
#pragma once

#include "core/scene/EngineObject.h"
#include "core/scene/PackedObjectCache.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

// Builds the bytes of a cache file in memory, so tests can choose the base address, the
// compression and the materials. PackCache writes the header, the mesh image from StoredImage and
// then the material records, putting every number low byte first through PutU32 and SetU32. The
// mesh passed in is copied and stays unchanged.
struct CacheMaterial {
    std::string name;
    std::string texture;
    uint32_t storedNumber;
    float red = 1.0f;
    uint32_t flags = 0;
};

inline void PutU32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(char(value >> (8 * i)));
    }
}

inline void SetU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char(value >> (8 * i));
    }
}

// The image of object as a block at base would store it.
inline std::string StoredImage(const EngineObject* object, uint32_t base) {
    std::string image(reinterpret_cast<const char*>(object), object->totalSize);
    std::vector<size_t> links = {96, 100, 104, 108, 112};
    for (uint32_t n = 0; n < object->nodeCount; ++n) {
        for (size_t at : {80, 84, 88, 92, 96, 100}) {
            links.push_back(ENGINE_HEADER_SIZE + ENGINE_NODE_SIZE * n + at);
        }
    }
    for (size_t at : links) {
        // A link holds the distance from its own position, and zero means no link and stays zero.
        // At offset 96 a distance of 104 becomes base + 200.
        int32_t distance;
        std::memcpy(&distance, image.data() + at, 4);
        if (distance != 0) {
            SetU32(image, at, base + uint32_t(int64_t(at) + distance));
        }
    }
    return image;
}

inline std::string PackCache(const EngineObject* object, bool compressed,
                             const std::vector<CacheMaterial>& materials = {},
                             uint32_t base = 0x00A40000) {
    std::string bytes;
    PutU32(bytes, PACKED_CACHE_MAGIC);
    bytes += "A1";
    bytes.append(2, '\0');
    bytes.push_back(compressed ? 1 : 0);
    bytes.append(3, '\0');
    const std::string image = StoredImage(object, base);
    PutU32(bytes, base);
    if (compressed) {
        std::string packed(compressBound(image.size()), '\0');
        uLongf packedSize = packed.size();
        compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                 reinterpret_cast<const Bytef*>(image.data()), image.size());
        // compressBound gives the worst case; compress sets packedSize to the bytes really used.
        packed.resize(packedSize);
        PutU32(bytes, 0);
        PutU32(bytes, uint32_t(image.size()));
        PutU32(bytes, uint32_t(packed.size()));
        bytes += packed;
    } else {
        PutU32(bytes, uint32_t(image.size()));
        bytes += image;
    }
    PutU32(bytes, uint32_t(materials.size()));
    for (const CacheMaterial& m : materials) {
        std::string record(PACKED_CACHE_MATERIAL_SIZE, '\0');
        // Replacing as many characters as are inserted keeps the record's size. Each name needs
        // fewer than 32 characters to leave a closing zero.
        record.replace(0, m.texture.size(), m.texture);
        record.replace(32, m.name.size(), m.name);
        std::memcpy(&record[64 + 4 + 4], &m.red, 4); // colour 1: a, r, g, b
        // The material description starts at byte 64 of the record, so its flags at 68 land on
        // 132.
        SetU32(record, 132, m.flags);
        SetU32(record, 140, m.storedNumber);
        bytes += record;
    }
    return bytes;
}
