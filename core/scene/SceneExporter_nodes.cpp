// The export's keyframer nodes, which rebuild the mesh's node tree in 3D Studio, and the writing
// of the file and its log.
#include "core/scene/EngineObject.h"
#include "core/scene/SceneExporter.h"
#include "core/scene/SceneExporter_local.h"
#include "platform/os/Paths.h"

#include <lib3ds/io.h>
#include <lib3ds/node.h>

#include <cstdio>
#include <cstring>

namespace {

// Turns the clone's node tree into lib3ds keyframer nodes and writes the finished database to
// disk. The tree is walked with parents before children; each node gets an id, a name and a
// position key relative to its parent. The id is kept in nodeIds, where the children look it up,
// so nodeIds needs a slot for each mesh node before the walk starts. WriteFile has lib3ds write
// into memory through the Buffer callbacks, then copies the bytes to the file in one call.
constexpr Lib3dsWord NODE_FLAGS1 = 112;
constexpr Lib3dsDword TRACK_FLAGS = 64;

// The file is built in memory, so that a write that fails part-way is seen before the file
// on disk is touched.
struct WriteBuffer {
    std::vector<uint8_t> bytes;
    long position = 0;
    bool failed = false;
};

Lib3dsBool BufferError(void* self) {
    return static_cast<WriteBuffer*>(self)->failed ? LIB3DS_TRUE : LIB3DS_FALSE;
}

// A seek may land past the end; the gap is filled with zeros when the next write resizes the
// buffer. A seek before the start sets failed and leaves the position alone.
long BufferSeek(void* self, long offset, Lib3dsIoSeek origin) {
    auto* b = static_cast<WriteBuffer*>(self);
    const long base = origin == LIB3DS_SEEK_SET   ? 0
                      : origin == LIB3DS_SEEK_CUR ? b->position
                                                  : static_cast<long>(b->bytes.size());
    if (base + offset < 0) {
        b->failed = true;
        return -1;
    }
    b->position = base + offset;
    return 0;
}

long BufferTell(void* self) { return static_cast<WriteBuffer*>(self)->position; }

size_t BufferRead(void*, void*, size_t) { return 0; }

// Overwrites in place after a seek back and grows the vector only past its end: with 6 bytes held,
// writing 4 at position 10 makes it 14 long, with bytes 6 to 9 zero.
size_t BufferWrite(void* self, const void* data, size_t size) {
    auto* b = static_cast<WriteBuffer*>(self);
    const size_t at = static_cast<size_t>(b->position);
    try {
        if (b->bytes.size() < at + size) {
            b->bytes.resize(at + size);
        }
    } catch (const std::bad_alloc&) {
        // An exception must not unwind through lib3ds's C code, so the failure travels as this
        // flag.
        b->failed = true;
        return 0;
    }
    std::memcpy(b->bytes.data() + at, data, size);
    b->position += static_cast<long>(size);
    return size;
}

void SetPositionKey(Lib3dsNode* n, const float* position) {
    Lib3dsLin3Key* key = lib3ds_lin3_key_new();
    key->tcb.frame = 0;
    std::memcpy(key->value, position, sizeof key->value);
    lib3ds_lin3_track_insert(&n->data.object.pos_track, key);
}

// No turn (angle 0, about an axis that is still a valid direction) and a scale of 1. It also sets
// the flags of the position track, whose key comes from SetPositionKey.
void SetRestKeys(Lib3dsNode* n) {
    Lib3dsQuatKey* rotation = lib3ds_quat_key_new();
    rotation->tcb.frame = 0;
    rotation->axis[0] = 1.0f;
    rotation->angle = 0.0f;
    lib3ds_quat_track_insert(&n->data.object.rot_track, rotation);
    Lib3dsLin3Key* scale = lib3ds_lin3_key_new();
    scale->tcb.frame = 0;
    scale->value[0] = scale->value[1] = scale->value[2] = 1.0f;
    lib3ds_lin3_track_insert(&n->data.object.scl_track, scale);
    n->data.object.pos_track.flags = TRACK_FLAGS;
    n->data.object.rot_track.flags = TRACK_FLAGS;
    n->data.object.scl_track.flags = TRACK_FLAGS;
}

} // namespace

bool SceneExporter::PutKeyframerNodes(const EngineNode* first) {
    for (const EngineNode* node = first; node; node = node->NextSibling()) {
        if (!PutKeyframerNode(node) || !PutKeyframerNodes(node->FirstChild())) {
            return false;
        }
    }
    return true;
}

bool SceneExporter::PutKeyframerNode(const EngineNode* node) {
    // Always a new node: the database is fresh, and reusing one of the same name would drop a
    // node of a mesh whose nodes share a name.
    Lib3dsNode* n = lib3ds_node_new_object();
    if (!n) {
        return Fail(std::string("not enough memory for the keyframer node of ") + node->name);
    }
    // Valid only for nodes inside the clone's own node array.
    const size_t index = static_cast<size_t>(node - clone->Nodes());
    n->node_id = nextNodeId;
    nodeIds[index] = nextNodeId++;
    Lib3dsObjectData& object = n->data.object;
    if (node->faceCount > 0) {
        CopyCut(n->name, sizeof n->name, node->name);
    } else {
        // The real name goes into the instance field, which SceneImporter::ReadNodes prefers as
        // the engine name.
        CopyCut(n->name, sizeof n->name, "$$$DUMMY");
        CopyCut(object.instance, sizeof object.instance, node->name);
        for (int k = 0; k < 3; ++k) {
            object.bbox_min[k] = -EXPORT3DS_DUMMY_HALF_SIZE;
            object.bbox_max[k] = EXPORT3DS_DUMMY_HALF_SIZE;
        }
    }
    n->flags1 = NODE_FLAGS1;
    n->flags2 = 0;
    object.pivot[0] = object.pivot[1] = object.pivot[2] = 0.0f;
    float position[3];
    ToFileAxes(position, node->pivot[0], node->pivot[1], node->pivot[2]);
    n->parent_id = LIB3DS_NO_PARENT;
    if (const EngineNode* parent = node->Parent()) {
        n->parent_id = nodeIds[static_cast<size_t>(parent - clone->Nodes())];
        float base[3];
        ToFileAxes(base, parent->pivot[0], parent->pivot[1], parent->pivot[2]);
        // Pivots are absolute but the key is relative to the parent: pivots (4, 6, 3) and (1, 2,
        // 3) become (4, 3, 6) and (1, 3, 2) in file axes, giving the key (3, 0, 4).
        for (int k = 0; k < 3; ++k) {
            position[k] -= base[k];
        }
    }
    SetPositionKey(n, position);
    SetRestKeys(n);
    // Comes after parent_id is set, because lib3ds looks up the parent by that id while inserting.
    // The database owns the node from here.
    lib3ds_file_insert_node(database, n);
    return true;
}

bool SceneExporter::WriteFile(const std::string& path) {
    WriteBuffer buffer;
    Lib3dsIo* io =
        lib3ds_io_new(&buffer, BufferError, BufferSeek, BufferTell, BufferRead, BufferWrite);
    if (!io) {
        return Fail("not enough memory to write the file");
    }
    const bool built = lib3ds_file_write(database, io) && !buffer.failed;
    lib3ds_io_free(io);
    if (!built) {
        return Fail("lib3ds could not write the 3DS data");
    }
    FILE* file = OsOpenFile(path, "wb");
    if (!file) {
        return Fail("cannot create " + path);
    }
    const bool written =
        std::fwrite(buffer.bytes.data(), 1, buffer.bytes.size(), file) == buffer.bytes.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        OsRemoveFile(path);
        return Fail("cannot write " + path);
    }
    return true;
}

void SceneExporter::WriteLog() const {
    FILE* log = OsOpenFile(EXPORT3DS_LOG_FILE, "w");
    if (!log) {
        return;
    }
    for (const std::string& error : errors) {
        std::fprintf(log, "3DS export: %s\n", error.c_str());
    }
    std::fclose(log);
}
