// Reading the packed object cache: header, body (inflated when packed), relocation of the
// block's links and the materials it names.
#include "core/scene/PackedObjectCache.h"

#include "core/PathHelpers.h"
#include "core/scene/EngineObject.h"
#include "core/scene/Import3dsFile.h"
#include "core/scene/Material.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// zlib cannot inflate more than about 1032 bytes from one; a larger claimed size is a lie
// that would only make us allocate.
constexpr uint64_t MAX_INFLATE_RATIO = 1032;
constexpr size_t MATERIAL_DESCRIPTION_OFFSET = 64;
constexpr size_t MATERIAL_NUMBER_OFFSET = 140;
constexpr size_t MATERIAL_NAME_BYTES = 32;

// Where the stored links are: the header's five, then six in each node.
constexpr size_t HEADER_LINKS[] = {96, 100, 104, 108, 112};
constexpr size_t NODE_LINKS[] = {80, 84, 88, 92, 96, 100};

class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool U32(uint32_t& out) {
        if (size - at < 4) {
            return false;
        }
        out = Get32(data + at);
        at += 4;
        return true;
    }
    // The next count bytes, or null when the file is shorter.
    const uint8_t* Bytes(size_t count) {
        if (at > size || size - at < count) {
            return nullptr;
        }
        const uint8_t* p = data + at;
        at += count;
        return p;
    }
    size_t Remaining() const { return size - at; }

    static uint32_t Get32(const uint8_t* p) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

  private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

struct BlockDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The N-byte image of the body, aligned as a block; null when the body is short or does not
// inflate to exactly N bytes.
void* ReadImage(Reader& reader, bool compressed, uint32_t& base, uint32_t& imageSize) {
    uint32_t unused = 0, packedSize = 0;
    if (!reader.U32(base) || (compressed && !reader.U32(unused)) || !reader.U32(imageSize) ||
        (compressed && !reader.U32(packedSize))) {
        return nullptr;
    }
    if (imageSize < ENGINE_HEADER_SIZE || imageSize > ENGINE_MAX_BLOCK_SIZE || imageSize % 4 != 0) {
        return nullptr;
    }
    const uint8_t* body = reader.Bytes(compressed ? packedSize : imageSize);
    if (!body || (compressed && uint64_t(imageSize) > uint64_t(packedSize) * MAX_INFLATE_RATIO)) {
        return nullptr;
    }
    void* image = std::malloc(imageSize);
    if (!image) {
        return nullptr;
    }
    if (!compressed) {
        std::memcpy(image, body, imageSize);
        return image;
    }
    uLongf inflated = imageSize;
    if (uncompress(static_cast<Bytef*>(image), &inflated, body, packedSize) != Z_OK ||
        inflated != imageSize) {
        std::free(image);
        return nullptr;
    }
    return image;
}

// The walks of the mesh (re-centring, bounds, posing) follow first-child and next-sibling links
// from the first node and trust them to form a tree: every node is reached exactly once, the
// top-level nodes are the first node's siblings, and each child names the node whose child
// list holds it as its parent. Links that pass the block check can still join two lists into
// one node, which makes each walk visit it twice as often as the one before.
bool NodesFormATree(const EngineObject* object) {
    const uint32_t count = object->nodeCount;
    if (count == 0) {
        return true;
    }
    const EngineNode* nodes = object->Nodes();
    std::vector<bool> reached(count, false);
    std::vector<const EngineNode*> lists{&nodes[0]}; // first nodes of lists still to walk
    uint32_t visited = 0;
    while (!lists.empty()) {
        const EngineNode* node = lists.back();
        lists.pop_back();
        const EngineNode* parent = node->Parent();
        for (; node; node = node->NextSibling()) {
            const size_t i = size_t(node - nodes);
            if (reached[i] || node->Parent() != parent) {
                return false;
            }
            reached[i] = true;
            ++visited;
            if (const EngineNode* child = node->FirstChild()) {
                if (child->Parent() != node) {
                    return false;
                }
                lists.push_back(child);
            }
        }
    }
    return visited == count && nodes[0].Parent() == nullptr;
}

// Stored links hold the address the target had when the block lay at base; ours hold the
// distance from the link to the target. False when a link points outside the image.
bool RelocateLink(uint8_t* image, uint32_t imageSize, size_t at, uint32_t base) {
    const uint32_t stored = Reader::Get32(image + at);
    int32_t distance = 0;
    if (stored != 0) {
        const uint32_t target = stored - base;
        if (target >= imageSize) {
            return false;
        }
        distance = int32_t(int64_t(target) - int64_t(at));
    }
    std::memcpy(image + at, &distance, sizeof distance);
    return true;
}

bool Relocate(uint8_t* image, uint32_t imageSize, uint32_t base) {
    for (size_t at : HEADER_LINKS) {
        if (!RelocateLink(image, imageSize, at, base)) {
            return false;
        }
    }
    const auto* object = reinterpret_cast<const EngineObject*>(image);
    const uint64_t nodesEnd = ENGINE_HEADER_SIZE + uint64_t(ENGINE_NODE_SIZE) * object->nodeCount;
    if (object->nodeCount > ENGINE_MAX_NODES || nodesEnd > imageSize) {
        return false;
    }
    for (uint32_t n = 0; n < object->nodeCount; ++n) {
        const size_t node = ENGINE_HEADER_SIZE + size_t(ENGINE_NODE_SIZE) * n;
        for (size_t at : NODE_LINKS) {
            if (!RelocateLink(image, imageSize, node + at, base)) {
                return false;
            }
        }
    }
    return CheckEngineObjectBlock(image, imageSize) &&
           NodesFormATree(reinterpret_cast<const EngineObject*>(image));
}

struct StoredMaterial {
    uint32_t number;
    int id;
};

// A NUL-terminated copy of a fixed field (an unterminated field is cut at its end).
std::string FieldText(const uint8_t* field, size_t size) {
    const void* end = std::memchr(field, '\0', size);
    return std::string(reinterpret_cast<const char*>(field),
                       end ? static_cast<const uint8_t*>(end) - field : size);
}

bool ReadMaterials(Reader& reader, const std::string& folder,
                   std::vector<StoredMaterial>& materials) {
    uint32_t count = 0;
    if (!reader.U32(count) || count > reader.Remaining() / PACKED_CACHE_MATERIAL_SIZE) {
        return false;
    }
    if (count > 0) {
        GlobalMaterials.textureFolder = folder;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = reader.Bytes(PACKED_CACHE_MATERIAL_SIZE);
        const std::string texture = FieldText(record, MATERIAL_NAME_BYTES);
        const std::string name = FieldText(record + MATERIAL_NAME_BYTES, MATERIAL_NAME_BYTES);
        const int id = GlobalMaterials.AddFromDescription(
            name.c_str(), record + MATERIAL_DESCRIPTION_OFFSET, texture.c_str());
        // A material the full table cannot take leaves its faces on material 0.
        materials.push_back(
            StoredMaterial{Reader::Get32(record + MATERIAL_NUMBER_OFFSET), id < 0 ? 0 : id});
    }
    return true;
}

// The new id of the first record stored with that number; the number itself when none is.
uint32_t NewMaterialId(const std::vector<StoredMaterial>& materials, uint32_t number) {
    for (const StoredMaterial& m : materials) {
        if (m.number == number) {
            return uint32_t(m.id);
        }
    }
    return number;
}

void RenumberMaterials(EngineObject* object, const std::vector<StoredMaterial>& materials) {
    if (materials.empty()) {
        return;
    }
    EngineFace* face = object->Faces();
    for (uint32_t i = 0; i < object->faceCount; ++i) {
        face[i].material = uint16_t(NewMaterialId(materials, face[i].material));
    }
    uint32_t* table = object->MaterialTable();
    for (uint32_t i = 0; i < object->materialCount; ++i) {
        table[i] = NewMaterialId(materials, table[i]);
    }
}

} // namespace

namespace PackedObjectCache {

EngineObject* LoadFromBytes(const uint8_t* data, size_t size, const std::string& textureFolder) {
    Reader reader(data, size);
    const uint8_t* header = reader.Bytes(PACKED_CACHE_HEADER_SIZE);
    if (!header || Reader::Get32(header) != PACKED_CACHE_MAGIC || header[4] != 'A' ||
        header[5] != '1') {
        return nullptr;
    }
    uint32_t base = 0, imageSize = 0;
    std::unique_ptr<void, BlockDeleter> image(
        ReadImage(reader, (header[8] & PACKED_CACHE_COMPRESSED) != 0, base, imageSize));
    if (!image || !Relocate(static_cast<uint8_t*>(image.get()), imageSize, base)) {
        return nullptr;
    }
    std::vector<StoredMaterial> materials;
    if (!ReadMaterials(reader, textureFolder, materials)) {
        return nullptr;
    }
    auto* object = static_cast<EngineObject*>(image.release());
    RenumberMaterials(object, materials);
    EngineNode* nodes = object->Nodes();
    for (uint32_t i = 0; i < object->nodeCount; ++i) {
        nodes[i].index = i;
    }
    return object;
}

EngineObject* Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadImportFileBytes(path, bytes)) {
        return nullptr;
    }
    return LoadFromBytes(bytes.data(), bytes.size(), GetPathDirectory(path));
}

} // namespace PackedObjectCache
