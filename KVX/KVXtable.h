// The 1024-slot tables of named, reference-counted bitmaps and textures. A handle is the slot.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

constexpr int KVX_TABLE_SLOTS = 1024; // handles 0..1023; a full table refuses with code 52

// The record part every back-end shares; a back-end derives its own record and frees its
// surface or texture memory in the destructor.
struct KVXobject {
    KVXobject() = default;
    KVXobject(const KVXobject&) = delete;
    KVXobject& operator=(const KVXobject&) = delete;
    virtual ~KVXobject() = default;

    std::string name; // the driver's own copy
    int width = 0;
    int height = 0;
    int format = 0;
    int refCount = 1;
    bool locked = false;
    bool hasColorKey = false;
    uint32_t colorKey = 0; // as given, 0xRRGGBB
    uint32_t colorKeyPixel = 0; // in the record's pixel format
    // Textures only: 0 wrap, 1 clamp; KVX_TEXFILTER_ values.
    int clampU = 0;
    int clampV = 0;
    int minFilter = 0;
    int magFilter = 0;
};

// The marker that forces a slot: "name+HANDLE 5" is the object "name" in slot 5.
constexpr const char* KVX_HANDLE_MARKER = "+HANDLE ";

// Splits a create name: the text before the marker, and the forced slot after it (as atoi
// reads it), or -1 when there is no marker or the number is no slot.
void KVXsplitObjectName(const char* name, std::string* baseName, int* forcedSlot);

class KVXobjectTable {
  public:
    // The record of a handle in use, else null (also for handles outside the table).
    KVXobject* Get(int handle) const;
    // The handle of the record with exactly this name (case-sensitive), or -1.
    int Find(const std::string& name) const;
    // The highest-numbered free slot, or -1 when the table is full.
    int HighestFree() const;
    int Count() const;
    // Takes the record out of its slot, leaving the slot free.
    std::unique_ptr<KVXobject> Take(int handle);
    // NOTE: the slot must be free; a replacement goes through Take first so that its owner can
    // release what the old record holds.
    void Put(int handle, std::unique_ptr<KVXobject> record);

  private:
    std::array<std::unique_ptr<KVXobject>, KVX_TABLE_SLOTS> slots;
};

// Bytes one pixel of a memory format takes (KVX_SOURCE_MEMORY), 0 for a format the kind does
// not take: grey is for textures only.
int KVXmemoryPixelBytes(int format, bool texture);

using KVXbitmapTable = KVXobjectTable;
using KVXtextureTable = KVXobjectTable;
