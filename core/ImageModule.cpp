// The image module's tables, built once at start-up, and its processor check.
#include "core/ImageModule.h"

#include "core/ImageCache.h"

#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

// Keeps the two blend tables and the MMX flag as globals for the pixel code. InitImageModule
// allocates and fills the tables when either is missing, then empties the image cache and sets the
// flag. FreeImageModule drops the cache and both tables, and also cleans up when an allocation
// fails. The table pointers are null before the first successful start and after a free.
uint8_t* MultiplyTable = nullptr;
uint8_t* ShadeTable = nullptr;
uint8_t HasMMX = 0;

namespace {

constexpr size_t BLEND_TABLE_BYTES = BLEND_TABLE_SIDE * BLEND_TABLE_SIDE;
constexpr std::align_val_t BLEND_TABLE_ALIGNMENT{64};

uint8_t* NewTable() {
    return static_cast<uint8_t*>(
        ::operator new[](BLEND_TABLE_BYTES, BLEND_TABLE_ALIGNMENT, std::nothrow));
}

// The alignment must match the one used in NewTable. Null is accepted and the pointer is reset, so
// freeing twice does no harm.
void DeleteTable(uint8_t*& table) {
    ::operator delete[](table, BLEND_TABLE_ALIGNMENT);
    table = nullptr;
}

bool ProcessorHasMMX() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid returns 0 when the processor lacks the leaf, and edx is then not tested.
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 23)) != 0;
#else
    return false;
#endif
}

// NOTE: the tables are these 32-bit float expressions truncated, evaluated in this order;
// they equal floor(r * c / 255) and floor((0.05 + 0.95 * r / 255) * c) for every entry.
void BuildTables() {
    const float inverse = 1.0f / 255.0f;
    for (int r = 0; r < BLEND_TABLE_SIDE; ++r) {
        for (int c = 0; c < BLEND_TABLE_SIDE; ++c) {
            const float row = float(r) * inverse;
            const float column = float(c) * inverse;
            // For r = c = 128 this is 16384 / 255 = 64.25, stored as 64.
            MultiplyTable[r * BLEND_TABLE_SIDE + c] = uint8_t(row * column * 255.0f);
            // Row 0 still keeps 5 %: column 255 gives 12.75, stored as 12.
            ShadeTable[r * BLEND_TABLE_SIDE + c] = uint8_t((row * 0.95f + 0.05f) * column * 255.0f);
        }
    }
}

} // namespace

bool InitImageModule() {
    if (!MultiplyTable || !ShadeTable) {
        // One table may exist without the other; freeing both first avoids leaking it.
        FreeImageModule();
        MultiplyTable = NewTable();
        ShadeTable = NewTable();
        if (!MultiplyTable || !ShadeTable) {
            FreeImageModule();
            return false;
        }
        BuildTables();
    }
    ImageCache::Clear();
    HasMMX = ProcessorHasMMX() ? 1 : 0;
    return true;
}

void FreeImageModule() {
    ImageCache::Clear();
    DeleteTable(MultiplyTable);
    DeleteTable(ShadeTable);
}
