// Slot lookup and naming rules of the bitmap and texture tables.
#include "KVX/KVXtable.h"

#include "KVX/KVXtypes.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

// The first marker in the name counts. "tex+HANDLE 12x" gives "tex" and 12, "tex+HANDLE -3" gives
// -1, and a marker with no digits after it gives slot 0, as atoi would.
void KVXsplitObjectName(const char* name, std::string* baseName, int* forcedSlot) {
    *forcedSlot = -1;
    const char* marker = std::strstr(name, KVX_HANDLE_MARKER);
    if (marker == nullptr) {
        *baseName = name;
        return;
    }
    baseName->assign(name, static_cast<size_t>(marker - name));
    // atoi's reading, without its undefined result on overflow: digits beyond a slot's size
    // make no slot anyway.
    const char* p = marker + std::strlen(KVX_HANDLE_MARKER);
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long value = 0;
    // Stopping once the value reaches 1024 keeps it at 10239 or less, so the long cannot overflow.
    // "5000" runs through 5, 50, 500 and 5000 and is then refused below.
    while (*p >= '0' && *p <= '9' && value < KVX_TABLE_SLOTS) {
        value = value * 10 + (*p - '0');
        ++p;
    }
    if (!negative && value < KVX_TABLE_SLOTS) {
        *forcedSlot = static_cast<int>(value);
    }
}

// The table keeps ownership; the pointer is good only as long as the record lives.
KVXobject* KVXobjectTable::Get(int handle) const {
    if (handle < 0 || handle >= KVX_TABLE_SLOTS) {
        return nullptr;
    }
    return slots[handle].get();
}

// Scans upwards, so of two records with the same name the lower slot wins.
int KVXobjectTable::Find(const std::string& name) const {
    for (int i = 0; i < KVX_TABLE_SLOTS; ++i) {
        if (slots[i] && slots[i]->name == name) {
            return i;
        }
    }
    return -1;
}

// An empty table answers 1023, then 1022 once that slot is filled.
int KVXobjectTable::HighestFree() const {
    for (int i = KVX_TABLE_SLOTS - 1; i >= 0; --i) {
        if (!slots[i]) {
            return i;
        }
    }
    return -1;
}

int KVXobjectTable::Count() const {
    int count = 0;
    for (const auto& slot : slots) {
        count += slot ? 1 : 0;
    }
    return count;
}

std::unique_ptr<KVXobject> KVXobjectTable::Take(int handle) {
    if (handle < 0 || handle >= KVX_TABLE_SLOTS) {
        return nullptr;
    }
    // Moving from the unique_ptr leaves it null, which is the mark of a free slot for HighestFree
    // and Put. A slot already free gives null.
    return std::move(slots[handle]);
}

void KVXobjectTable::Put(int handle, std::unique_ptr<KVXobject> record) {
    assert(handle >= 0 && handle < KVX_TABLE_SLOTS && !slots[handle]);
    // Assigning over an occupied slot would destroy its record on the spot, hence the
    // precondition.
    slots[handle] = std::move(record);
}

// The palette that follows the indices of KVX_PIXFMT_PAL8 is not part of its one byte per pixel.
int KVXmemoryPixelBytes(int format, bool texture) {
    switch (format) {
    case KVX_PIXFMT_PAL8:
        return 1;
    case KVX_PIXFMT_GREY8:
        return texture ? 1 : 0;
    case KVX_PIXFMT_RGB555:
    case KVX_PIXFMT_RGB565:
        return 2;
    case KVX_PIXFMT_RGB24:
        return 3;
    case KVX_PIXFMT_RGB32:
        return 4;
    default:
        return 0;
    }
}
