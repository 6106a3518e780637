// The packed object cache: a ready-built mesh block saved beside a 3DS file (extension "ORQ"),
// optionally zlib-packed, with the materials its faces use. The editor only reads it. Every
// count, size and link is checked against the data before the block is used, so a damaged
// or hostile file is refused (and the 3DS file read instead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct EngineObject;

constexpr uint32_t PACKED_CACHE_MAGIC = 0xEFF1CACE;
constexpr size_t PACKED_CACHE_HEADER_SIZE = 12;
constexpr size_t PACKED_CACHE_MATERIAL_SIZE = 144;
constexpr uint8_t PACKED_CACHE_COMPRESSED = 0x01;

namespace PackedObjectCache {

// The mesh of the cache file at that system path, with absolute pivots and vertices; null
// when there is no such file or it is not a sound cache. The caller owns it.
EngineObject* Load(const std::string& path);

// The same from the file's bytes; materials get textures from textureFolder ('\' at its end).
EngineObject* LoadFromBytes(const uint8_t* data, size_t size, const std::string& textureFolder);

} // namespace PackedObjectCache
