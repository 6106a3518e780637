// Reading a 3DS file into lib3ds's database from memory.
#include "core/scene/Import3dsFile.h"

#include "core/scene/Check3dsChunks.h"
#include "core/scene/Lib3dsChunkLevel.h"

#include "platform/os/Paths.h"

#include <lib3ds/io.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint16_t CHUNK_MAIN = 0x4D4D;
constexpr uint16_t CHUNK_MESH_DATA = 0x3D3D;
constexpr uint16_t CHUNK_NAMED_OBJECT = 0x4000;
constexpr uint16_t CHUNK_TRIANGLES = 0x4100;
constexpr uint16_t CHUNK_KEYFRAMER = 0xB000;
constexpr uint16_t CHUNK_SEGMENT = 0xB008;
constexpr uint32_t CHUNK_HEADER_SIZE = 6;
constexpr size_t NO_CHUNK = SIZE_MAX;

// lib3ds reads through these callbacks. A read past the end flags an error, which lib3ds
// tests after every chunk header, and gives zeros, which end every chunk list it walks. A
// hostile file can still make it walk in circles (a chunk of size 0 is read again and again),
// so reads are counted, and past a budget far beyond what a sound file needs they fail too.
struct MemoryStream {
    const uint8_t* data;
    size_t size;
    long position;
    bool failed;
    size_t readsLeft;
};

constexpr size_t READS_PER_BYTE = 4;
constexpr size_t READS_BASE = 65536;

Lib3dsBool StreamError(void* self) {
    return static_cast<MemoryStream*>(self)->failed ? LIB3DS_TRUE : LIB3DS_FALSE;
}

long StreamSeek(void* self, long offset, Lib3dsIoSeek origin) {
    auto* s = static_cast<MemoryStream*>(self);
    long base = 0;
    if (origin == LIB3DS_SEEK_CUR) {
        base = s->position;
    } else if (origin == LIB3DS_SEEK_END) {
        base = static_cast<long>(s->size);
    }
    // Chunk sizes come from the file: keep the arithmetic inside long.
    if ((offset > 0 && base > LONG_MAX - offset) || base + offset < 0) {
        s->failed = true;
        return -1;
    }
    s->position = base + offset;
    return 0;
}

long StreamTell(void* self) {
    return static_cast<MemoryStream*>(self)->position;
}

size_t StreamRead(void* self, void* buffer, size_t size) {
    auto* s = static_cast<MemoryStream*>(self);
    const size_t at = static_cast<size_t>(s->position);
    size_t available = at < s->size ? s->size - at : 0;
    if (s->readsLeft == 0) {
        available = 0;
    } else {
        --s->readsLeft;
    }
    const size_t count = size < available ? size : available;
    if (count) {
        std::memcpy(buffer, s->data + at, count);
    }
    // lib3ds uses what it asked for even when the read came short.
    std::memset(static_cast<uint8_t*>(buffer) + count, 0, size - count);
    s->position += static_cast<long>(count);
    if (count < size) {
        s->failed = true;
    }
    return count;
}

size_t StreamWrite(void*, const void*, size_t) {
    return 0;
}

} // namespace

bool ReadImportFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* file = OsOpenFile(path, "rb");
    if (!file) {
        return false;
    }
    // Read as it comes rather than sized by the end offset: a folder opens too, and the offset
    // it reports is no size at all.
    bytes.clear();
    bool ok = true;
    uint8_t chunk[65536];
    try {
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ok = ok && std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The offset of the first chunk of that id among the chunks in [begin, end); NO_CHUNK when
// there is none or the chunks stop making sense before it.
size_t FindChunk(const std::vector<uint8_t>& bytes, size_t begin, size_t end, uint16_t id) {
    size_t at = begin;
    while (at + CHUNK_HEADER_SIZE <= end) {
        const uint16_t chunk = uint16_t(bytes[at] | bytes[at + 1] << 8);
        const uint32_t size = ReadU32(&bytes[at + 2]);
        if (size < CHUNK_HEADER_SIZE || size > end - at) {
            return NO_CHUNK;
        }
        if (chunk == id) {
            return at;
        }
        at += size;
    }
    return NO_CHUNK;
}

// Calls visit (offset, end) for every chunk of that id among the chunks in [begin, end), as
// far as the chunks make sense.
template <typename Visit>
void ForEachChunk(const std::vector<uint8_t>& bytes, size_t begin, size_t end, uint16_t id,
                  Visit visit) {
    for (size_t at = FindChunk(bytes, begin, end, id); at != NO_CHUNK;
         at = FindChunk(bytes, at + ReadU32(&bytes[at + 2]), end, id)) {
        visit(at, at + ReadU32(&bytes[at + 2]));
    }
}

// A file longer than its outermost chunk says is read to the chunk's end; one whose outermost
// chunk claims bytes past the end of the file (other writers round it up) is read to the end
// of the file. Inner chunks are not changed: one that runs past the end still fails.
void ClampOutermostChunk(std::vector<uint8_t>& bytes) {
    if (bytes.size() < CHUNK_HEADER_SIZE || bytes.size() > UINT32_MAX) {
        return;
    }
    if (ReadU32(&bytes[2]) > bytes.size()) {
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        for (int k = 0; k < 4; ++k) {
            bytes[2 + k] = uint8_t(size >> (8 * k));
        }
    }
}

} // namespace

Import3dsFile::~Import3dsFile() {
    if (database) {
        lib3ds_file_free(database);
    }
}

Import3dsStep Import3dsFile::Open(const std::string& path) {
    if (!ReadImportFileBytes(path, bytes)) {
        return IMPORT3DS_OPEN;
    }
    return Parse();
}

Import3dsStep Import3dsFile::OpenBytes(const uint8_t* data, size_t size) {
    try {
        bytes.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        return IMPORT3DS_INIT_DATABASE;
    }
    return Parse();
}

Import3dsStep Import3dsFile::Parse() {
    ClampOutermostChunk(bytes);
    database = lib3ds_file_new();
    if (!database) {
        return IMPORT3DS_INIT_DATABASE;
    }
    if (!Check3dsChunks(bytes.data(), bytes.size())) {
        return IMPORT3DS_READ_DATABASE;
    }
    MemoryStream stream{bytes.data(), bytes.size(), 0, false,
                        READS_BASE + READS_PER_BYTE * bytes.size()};
    Lib3dsIo* io =
        lib3ds_io_new(&stream, StreamError, StreamSeek, StreamTell, StreamRead, StreamWrite);
    if (!io) {
        return IMPORT3DS_INIT_DATABASE;
    }
    const bool read = lib3ds_file_read(database, io) && !stream.failed;
    lib3ds_io_free(io);
    ResetLib3dsChunkLevel();
    return read ? IMPORT3DS_OK : IMPORT3DS_READ_DATABASE;
}

bool Import3dsFile::HasSegment() const {
    if (bytes.size() < CHUNK_HEADER_SIZE || (bytes[0] | bytes[1] << 8) != CHUNK_MAIN) {
        return false;
    }
    const size_t mainSize = ReadU32(&bytes[2]);
    const size_t mainEnd = mainSize < bytes.size() ? mainSize : bytes.size();
    const size_t keyframer = FindChunk(bytes, CHUNK_HEADER_SIZE, mainEnd, CHUNK_KEYFRAMER);
    if (keyframer == NO_CHUNK) {
        return false;
    }
    const size_t keyframerEnd = keyframer + ReadU32(&bytes[keyframer + 2]);
    return FindChunk(bytes, keyframer + CHUNK_HEADER_SIZE, keyframerEnd, CHUNK_SEGMENT) != NO_CHUNK;
}

std::vector<std::string> Import3dsFile::MeshNamesInFileOrder() const {
    std::vector<std::string> names;
    if (bytes.size() < CHUNK_HEADER_SIZE) {
        return names;
    }
    const uint16_t outer = uint16_t(bytes[0] | bytes[1] << 8);
    const size_t outerEnd = std::min<size_t>(ReadU32(&bytes[2]), bytes.size());
    auto meshData = [this, &names](size_t at, size_t end) {
        ForEachChunk(bytes, at + CHUNK_HEADER_SIZE, end, CHUNK_NAMED_OBJECT,
                     [this, &names](size_t object, size_t objectEnd) {
                         const size_t nameAt = object + CHUNK_HEADER_SIZE;
                         const void* nul = nameAt < objectEnd
                                               ? std::memchr(&bytes[nameAt], 0, objectEnd - nameAt)
                                               : nullptr;
                         if (!nul) {
                             return;
                         }
                         const size_t nameEnd = static_cast<const uint8_t*>(nul) - bytes.data();
                         if (FindChunk(bytes, nameEnd + 1, objectEnd, CHUNK_TRIANGLES) !=
                             NO_CHUNK) {
                             names.emplace_back(reinterpret_cast<const char*>(&bytes[nameAt]),
                                                nameEnd - nameAt);
                         }
                     });
    };
    if (outer == CHUNK_MESH_DATA) {
        meshData(0, outerEnd);
    } else {
        ForEachChunk(bytes, CHUNK_HEADER_SIZE, outerEnd, CHUNK_MESH_DATA, meshData);
    }
    return names;
}
