// Material records and the table that holds them; textures shared between materials by name.
#include "core/scene/Material.h"

#include "KVX/KVXdriver.h"
#include "core/PathHelpers.h"
#include "core/engine/ActiveDriver.h"
#include "core/engine/RenderDevice.h"
#include "core/scene/EngineList.h"
#include "platform/os/Paths.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

MaterialRecord* MaterialList = nullptr;
// The number the next CopyFrom puts in the copy's name. It is shared by all tables and grows with
// each copy.
int32_t MaterialCopyCounter = 0;
// Construction only stores the capacity; the records are allocated when a slot is first asked for.
MaterialTable GlobalMaterials(MATERIAL_TABLE_CAPACITY);

namespace {

// The order is a, r, g, b, so this white has an alpha of 0.
constexpr MaterialColour WHITE = {0.0f, 1.0f, 1.0f, 1.0f};
constexpr MaterialColour FACTORS_ONE = {1.0f, 1.0f, 1.0f, 1.0f};

// Cuts the text to 63 characters and stores null as an empty name.
void SetName(char* name, const char* text) {
    std::snprintf(name, MATERIAL_NAME_CHARS, "%s", text ? text : "");
}

// Drops one reference and destroys the texture with its last one.
void Release(TextureObject*& texture) {
    if (DropTextureReference(texture)) {
        delete texture;
    }
    // The pointer is taken by reference so that the record's own field is cleared; a slot is
    // reused later and must not keep a pointer to a destroyed texture.
    texture = nullptr;
}

// Assembles the bits from little-endian bytes, so the source needs no alignment: 00 00 80 3F
// becomes 0x3F800000, which is 1.0.
float ReadFloat(const uint8_t* p) {
    const uint32_t bits =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

MaterialColour ReadColour(const uint8_t* p) {
    return {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8), ReadFloat(p + 12)};
}

TextureObject* FindTexture(const char* name) {
    for (TextureObject* t = TextureList; t; t = t->next) {
        if (::strcasecmp(t->name, name) == 0) {
            return t;
        }
    }
    return nullptr;
}

} // namespace

// Records link themselves on construction, so allocating a table puts all its slots on
// MaterialList, the unused ones included.
MaterialRecord::MaterialRecord() {
    LinkAtHead(MaterialList, this);
}

MaterialRecord::~MaterialRecord() {
    Release(texture);
    Unlink(MaterialList, this);
}

bool MaterialRecord::SetTexture(TextureObject* newTexture) {
    if (newTexture == texture) {
        return true;
    }
    // NOTE: the old texture is not destroyed here even at 0; its owner decides.
    DropTextureReference(texture);
    // The flag follows the pointer: attaching sets MATERIAL_TEXTURED and detaching clears it.
    texture = newTexture;
    if (texture) {
        ++texture->referenceCount;
        flags |= MATERIAL_TEXTURED;
    } else {
        flags &= ~MATERIAL_TEXTURED;
    }
    return true;
}

void MaterialRecord::CopyFrom(const MaterialRecord& other) {
    referenceNumber = other.referenceNumber;
    colour1 = other.colour1;
    colour2 = other.colour2;
    colour3 = other.colour3;
    factors = other.factors;
    flags = other.flags;
    param = other.param;
    // The copy shares the texture and takes its own reference. When both already use the same
    // texture, this record's reference is counted already and must not be added twice.
    if (texture != other.texture) {
        Release(texture);
        texture = other.texture;
        if (texture) {
            ++texture->referenceCount;
        }
    }
    static_assert(MATERIAL_NAME_CHARS == TEXTURE_NAME_CHARS, "one copy-name rule for both");
    SetCopyName(name, other.name, MaterialCopyCounter++);
}

bool MaterialRecord::MakeTextureUnique() {
    if (!(flags & MATERIAL_TEXTURED)) {
        return false;
    }
    if (!texture) {
        return true;
    }
    // SetTexture moves this record's reference from the shared texture to the duplicate, so other
    // materials keep the original.
    SetTexture(TextureObject::Duplicate(texture));
    return true;
}

MaterialTable::MaterialTable(int tableCapacity) : capacity(tableCapacity) {}

MaterialTable::~MaterialTable() {
    Clear();
}

// Destroying the records releases their textures and unlinks them from MaterialList. Pointers from
// Get become invalid, but the table can be filled again, since EnsureStorage allocates anew.
void MaterialTable::Clear() {
    records.reset();
    used.reset();
}

bool MaterialTable::EnsureStorage() {
    if (records) {
        return true;
    }
    records.reset(new (std::nothrow) MaterialRecord[size_t(capacity)]);
    used.reset(new (std::nothrow) uint8_t[size_t(capacity)]());
    // Either both arrays exist or neither does, which is why the lookups test only records before
    // they read used.
    if (!records || !used) {
        Clear();
        return false;
    }
    return true;
}

// Gives the lowest free slot without claiming it; the caller must set used. The result is -1 both
// when the table is full and when storage cannot be allocated.
int MaterialTable::FirstFree() {
    if (!EnsureStorage()) {
        return -1;
    }
    for (int i = 0; i < capacity; ++i) {
        if (!used[i]) {
            return i;
        }
    }
    return -1;
}

MaterialRecord* MaterialTable::Get(int id) {
    if (id < 0 || id >= capacity || !records || !used[id]) {
        return nullptr;
    }
    return &records[id];
}

// Ignores case and skips free slots, because Free leaves the old name in the record.
int MaterialTable::Find(const char* name) const {
    for (int i = 0; records && name && i < capacity; ++i) {
        if (used[i] && ::strcasecmp(records[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

int MaterialTable::IndexOf(const MaterialRecord* record) const {
    if (!records || record < &records[0] || record >= &records[0] + capacity) {
        return -1;
    }
    const int id = int(record - &records[0]);
    return used[id] ? id : -1;
}

// NOTE: a texture that loads neither as PCX nor as TGA is destroyed at once: left listed
// without a reference, a later material of the same texture would share its dead handle, and
// the first material's release would destroy it under the second.
void MaterialTable::AttachTexture(MaterialRecord& record, const char* textureName) {
    // The pointer is assigned directly, so record.texture must be null on entry; AddNamed releases
    // it first.
    if (TextureObject* shared = FindTexture(textureName)) {
        record.texture = shared;
        ++shared->referenceCount;
        return;
    }
    TextureObject* texture = new (std::nothrow) TextureObject(textureName);
    if (!texture) {
        record.flags &= ~MATERIAL_TEXTURED;
        return;
    }
    const std::string file = textureFolder + textureName;
    const std::string forms[] = {ReplacePathExtension(file, "PCX"),
                                 ReplacePathExtension(file, "TGA")};
    bool loaded = false;
    for (const std::string& form : forms) {
        EngineLogHold miss;
        loaded = texture->LoadFromFile(form.c_str());
        // A form that is not there is the lookup going on; a file there that does not load
        // keeps the driver's report.
        if (loaded || !OsFileExists(form)) {
            miss.Drop();
        }
        if (loaded) {
            break;
        }
    }
    if (!loaded) {
        EngineLog("Texture %s not found: neither %s nor %s could be loaded", textureName,
                  forms[0].c_str(), forms[1].c_str());
        delete texture;
        record.flags &= ~MATERIAL_TEXTURED;
        return;
    }
    record.texture = texture;
    ++texture->referenceCount;
    // The texture is listed under the name the material asked for, not the form that loaded,
    // because FindTexture compares requested names.
    SetTextureName(texture->name, textureName);
    if ((record.flags & MATERIAL_COLOR_KEY) && ActiveDriver) {
        ActiveDriver->KVXtexColorKey(texture->deviceHandle, MATERIAL_KEY_COLOUR);
    }
}

int MaterialTable::AddNamed(const char* name, const char* textureName,
                            const MaterialColour colours[3], uint32_t flags, float param,
                            uint32_t referenceNumber, bool slotAsReference) {
    // A material of that name is returned unchanged; the colours, flags and texture passed in are
    // then ignored.
    const int existing = Find(name);
    if (existing >= 0) {
        return existing;
    }
    const int id = FirstFree();
    if (id < 0) {
        return -1;
    }
    // From here on the add succeeds. A texture that cannot be attached only leaves the material
    // untextured.
    used[id] = 1;
    MaterialRecord& record = records[id];
    Release(record.texture);
    record.referenceNumber = slotAsReference ? uint32_t(id) : referenceNumber;
    record.colour1 = colours[0];
    record.colour2 = colours[1];
    record.colour3 = colours[2];
    record.factors = FACTORS_ONE;
    // Bits above 5 are dropped: 0x141 is stored as 0x01.
    record.flags = flags & MATERIAL_STORED_FLAGS;
    record.param = param;
    SetName(record.name, name);
    if (!(record.flags & MATERIAL_TEXTURED)) {
        return id;
    }
    // The textured flag must not stay set without a texture, so a missing name clears it.
    if (!textureName || !textureName[0]) {
        record.flags &= ~MATERIAL_TEXTURED;
        return id;
    }
    AttachTexture(record, textureName);
    return id;
}

int MaterialTable::AddOrFind(const MaterialImportEntry& entry, uint32_t referenceNumber) {
    return AddNamed(entry.name, entry.textureName, entry.colours, entry.flags, entry.param,
                    referenceNumber, false);
}

int MaterialTable::AddFromDescription(const char* name, const uint8_t* description,
                                      const char* textureName) {
    // Each colour takes 16 bytes, at offsets 4, 20 and 36; the flags follow at 68 and the
    // parameter at 72, so at least 76 bytes must be readable.
    const MaterialColour colours[3] = {ReadColour(description + 4), ReadColour(description + 20),
                                       ReadColour(description + 36)};
    char texture[TEXTURE_NAME_CHARS];
    std::snprintf(texture, sizeof texture, "%s", textureName ? textureName : "");
    return AddNamed(name, texture, colours, ReadU32(description + 68), ReadFloat(description + 72),
                    0, true);
}

// Does not look for an existing "Unnamed" record: each successful call takes another slot.
MaterialRecord* MaterialTable::AddDefault() {
    const int id = FirstFree();
    if (id < 0) {
        return nullptr;
    }
    used[id] = 1;
    MaterialRecord& record = records[id];
    Release(record.texture);
    record.colour1 = record.colour2 = record.colour3 = WHITE;
    record.factors = FACTORS_ONE;
    record.flags = MATERIAL_SMOOTH | MATERIAL_DEFAULT;
    record.param = 0.0f;
    SetName(record.name, "Unnamed");
    return &record;
}

MaterialRecord* MaterialTable::AddCopy(const MaterialRecord& source) {
    const int id = FirstFree();
    if (id < 0) {
        return nullptr;
    }
    used[id] = 1;
    // The source may belong to this table: finding a slot never moves existing records, and a used
    // source cannot be the slot chosen.
    records[id].CopyFrom(source);
    return &records[id];
}

bool MaterialTable::Free(int id) {
    MaterialRecord* record = Get(id);
    if (!record) {
        return false;
    }
    // Only the texture and the slot are given up. The record stays constructed and on
    // MaterialList, and a second Free of the same id returns false without dropping another
    // reference.
    Release(record->texture);
    used[id] = 0;
    return true;
}

void CopyImageToMaterialTexture(int id, const PlanarImage& image) {
    // An id that is out of range or names a free slot is ignored.
    if (MaterialRecord* record = GlobalMaterials.Get(id)) {
        CopyImageToTexture(record->texture, image);
    }
}
