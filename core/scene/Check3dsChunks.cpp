// Walks the chunks of a 3DS file the way lib3ds 1.3 does (from the same starting points, with
// bytes past the end read as zeros) along the two paths where it trusts the file.
#include "core/scene/Check3dsChunks.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint16_t CHUNK_MAIN = 0x4D4D;
constexpr uint16_t CHUNK_LIBRARY = 0x3DAA;
constexpr uint16_t CHUNK_PROJECT = 0xC23D;
constexpr uint16_t CHUNK_MESH_DATA = 0x3D3D;
constexpr uint16_t CHUNK_NAMED_OBJECT = 0x4000;
constexpr uint16_t CHUNK_TRIANGLES = 0x4100;
constexpr uint16_t CHUNK_POINT_ARRAY = 0x4110;
constexpr uint16_t CHUNK_FACE_ARRAY = 0x4120;
constexpr uint16_t CHUNK_MATERIAL_GROUP = 0x4130;
constexpr uint16_t CHUNK_KEYFRAMER = 0xB000;
constexpr uint16_t CHUNK_FIRST_NODE = 0xB001; // ambient, object, camera, target, light,
constexpr uint16_t CHUNK_LAST_NODE = 0xB007; // light target and spotlight nodes
constexpr uint16_t CHUNK_NODE_HEADER = 0xB010;
constexpr uint16_t CHUNK_NODE_ID = 0xB030;
constexpr uint16_t NO_PARENT = 0xFFFF;
constexpr uint32_t HEADER = 6;
constexpr size_t NAME_LIMIT = 64; // lib3ds refuses longer names

struct Node {
    uint16_t id;
    uint16_t parent;
};

class Walker {
  public:
    Walker(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool File() {
        uint16_t id;
        uint64_t end;
        if (!Header(0, id, end)) {
            return false;
        }
        if (id == CHUNK_MESH_DATA) {
            return MeshData(HEADER, end);
        }
        if (id != CHUNK_MAIN && id != CHUNK_LIBRARY && id != CHUNK_PROJECT) {
            return true; // lib3ds refuses it itself
        }
        return Children(HEADER, end, [this](uint16_t child, uint64_t at, uint64_t childEnd) {
            if (child == CHUNK_MESH_DATA) {
                return MeshData(at + HEADER, childEnd);
            }
            return child != CHUNK_KEYFRAMER || Keyframer(at + HEADER, childEnd);
        });
    }

  private:
    uint8_t Byte(uint64_t at) const { return at < size ? data[at] : 0; }
    uint16_t Word(uint64_t at) const { return uint16_t(Byte(at) | Byte(at + 1) << 8); }
    uint32_t Dword(uint64_t at) const { return uint32_t(Word(at)) | uint32_t(Word(at + 2)) << 16; }

    // The chunk at at: its id and end. False for a size that cannot be a chunk, and for one
    // whose end wraps lib3ds's 32-bit positions (it would go back to read earlier bytes again).
    bool Header(uint64_t at, uint16_t& id, uint64_t& end) const {
        id = Word(at);
        const uint32_t length = Dword(at + 2);
        end = at + length;
        return length >= HEADER && end <= UINT32_MAX;
    }

    // Calls visit (id, start, end) for each chunk from at until end, as lib3ds steps through
    // them; a chunk id of 0 ends the list as it does for lib3ds.
    template <typename Visit> bool Children(uint64_t at, uint64_t end, Visit visit) const {
        while (at < end) {
            uint16_t id;
            uint64_t childEnd;
            const bool sound = Header(at, id, childEnd);
            if (id == 0) {
                return true;
            }
            if (!sound || !visit(id, at, childEnd)) {
                return false;
            }
            at = childEnd;
        }
        return true;
    }

    // Past a NUL-terminated name; false when lib3ds would refuse it.
    bool SkipName(uint64_t& at) const {
        for (size_t k = 0; k < NAME_LIMIT; ++k) {
            if (Byte(at++) == 0) {
                return true;
            }
        }
        return false;
    }

    bool MeshData(uint64_t at, uint64_t end) const {
        return Children(at, end, [this](uint16_t id, uint64_t start, uint64_t childEnd) {
            uint64_t inside = start + HEADER;
            if (id != CHUNK_NAMED_OBJECT) {
                return true;
            }
            if (!SkipName(inside)) {
                return false;
            }
            return Children(inside, childEnd, [this](uint16_t object, uint64_t s, uint64_t e) {
                return object != CHUNK_TRIANGLES || Triangles(s + HEADER, e);
            });
        });
    }

    // lib3ds works out face normals from the points it has when it reads the faces, and again
    // from the final points: every corner must name one of either.
    bool Triangles(uint64_t at, uint64_t end) const {
        uint32_t points = 0;
        uint32_t highestCorner = 0;
        bool anyFace = false;
        const bool sound = Children(at, end, [&](uint16_t id, uint64_t start, uint64_t childEnd) {
            if (id == CHUNK_POINT_ARRAY) {
                points = Word(start + HEADER);
                return true;
            }
            if (id != CHUNK_FACE_ARRAY) {
                return true;
            }
            const uint32_t faces = Word(start + HEADER);
            for (uint32_t f = 0; f < faces; ++f) {
                for (uint64_t k = 0; k < 3; ++k) {
                    const uint32_t corner = Word(start + HEADER + 2 + 8 * uint64_t(f) + 2 * k);
                    if (corner >= points) {
                        return false;
                    }
                    highestCorner = corner > highestCorner ? corner : highestCorner;
                    anyFace = true;
                }
            }
            return FaceArray(start + HEADER, childEnd);
        });
        return sound && (!anyFace || highestCorner < points);
    }

    bool FaceArray(uint64_t at, uint64_t end) const {
        // With no faces a group can name none (lib3ds may not even read it then).
        const uint32_t faces = Word(at);
        return Children(at + 2 + 8 * uint64_t(faces), end,
                        [this, faces](uint16_t id, uint64_t start, uint64_t) {
                            return id != CHUNK_MATERIAL_GROUP || MaterialGroup(start, faces);
                        });
    }

    bool MaterialGroup(uint64_t start, uint32_t faces) const {
        uint64_t at = start + HEADER;
        if (!SkipName(at)) {
            return false;
        }
        const uint32_t count = Word(at);
        for (uint32_t i = 0; i < count; ++i) {
            if (Word(at + 2 + 2 * uint64_t(i)) >= faces) {
                return false;
            }
        }
        return true;
    }

    bool Keyframer(uint64_t at, uint64_t end) {
        const size_t firstOfChunk = nodes.size();
        const bool read =
            Children(at, end, [this, firstOfChunk](uint16_t id, uint64_t start, uint64_t childEnd) {
                if (id < CHUNK_FIRST_NODE || id > CHUNK_LAST_NODE) {
                    return true;
                }
                // Without an id chunk lib3ds numbers the nodes of each keyframer chunk in order;
                // without a header chunk a node's parent is 0, as lib3ds's zeroed node has it.
                Node node{uint16_t(nodes.size() - firstOfChunk), 0};
                const bool ok = Children(start + HEADER, childEnd,
                                         [this, &node](uint16_t part, uint64_t s, uint64_t) {
                                             uint64_t inside = s + HEADER;
                                             if (part == CHUNK_NODE_ID) {
                                                 node.id = Word(inside);
                                             } else if (part == CHUNK_NODE_HEADER) {
                                                 if (!SkipName(inside)) {
                                                     return false;
                                                 }
                                                 node.parent = Word(inside + 4);
                                             }
                                             return true;
                                         });
                nodes.push_back(node);
                return ok;
            });
        return read && ParentsComeFirst();
    }

    bool ParentsComeFirst() const {
        std::vector<size_t> lastWithId(NO_PARENT + 1, 0);
        std::vector<bool> used(NO_PARENT + 1, false);
        for (size_t i = 0; i < nodes.size(); ++i) {
            lastWithId[nodes[i].id] = i;
            used[nodes[i].id] = true;
        }
        for (size_t child = 0; child < nodes.size(); ++child) {
            const uint16_t parent = nodes[child].parent;
            if (parent != NO_PARENT && used[parent] && lastWithId[parent] >= child) {
                return false;
            }
        }
        return true;
    }

    const uint8_t* data;
    size_t size;
    std::vector<Node> nodes;
};

} // namespace

bool Check3dsChunks(const uint8_t* data, size_t size) {
    Walker walker(data, size);
    return walker.File();
}
