#include "core/scene/Lib3dsChunkLevel.h"

#include <lib3ds/chunk.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t LEVEL_BYTES = 128;

// lib3ds_chunk_read_end begins: mov %rdi,%r8; mov %rsi,%rdi; lea level(%rip),%rsi.
constexpr uint8_t READ_END_PREFIX[] = {0x49, 0x89, 0xF8, 0x48, 0x89, 0xF7, 0x48, 0x8D, 0x35};
// lib3ds_chunk_read_start, after the header is read: mov $128,%edx; lea "  "(%rip),%rsi;
// lea level(%rip),%rdi; call __strcat_chk.
constexpr size_t READ_START_AT = 0x20;
constexpr uint8_t READ_START_SIZE[] = {0xBA, 0x80, 0x00, 0x00, 0x00, 0x48, 0x8D, 0x35};
constexpr uint8_t READ_START_LEA[] = {0x48, 0x8D, 0x3D};
constexpr size_t LEA_BYTES = 7; // opcode (3) and displacement (4)

template <typename Function> const uint8_t* CodeOf(Function* function) {
    return reinterpret_cast<const uint8_t*>(function);
}

// The address a rip-relative lea at code loads.
uintptr_t LeaTarget(const uint8_t* lea) {
    int32_t displacement;
    std::memcpy(&displacement, lea + 3, sizeof displacement);
    return reinterpret_cast<uintptr_t>(lea) + LEA_BYTES + intptr_t(displacement);
}

char* FindLevel() {
    const uint8_t* end = CodeOf(&lib3ds_chunk_read_end);
    const uint8_t* start = CodeOf(&lib3ds_chunk_read_start) + READ_START_AT;
    if (std::memcmp(end, READ_END_PREFIX, sizeof READ_END_PREFIX) != 0 ||
        std::memcmp(start, READ_START_SIZE, sizeof READ_START_SIZE) != 0 ||
        std::memcmp(start + 5 + LEA_BYTES, READ_START_LEA, sizeof READ_START_LEA) != 0) {
        return nullptr;
    }
    const uintptr_t level = LeaTarget(end + 6);
    if (level != LeaTarget(start + 5 + LEA_BYTES)) {
        return nullptr;
    }
    return reinterpret_cast<char*>(level);
}

} // namespace

bool ResetLib3dsChunkLevel() {
    static char* const level = FindLevel();
    if (!level) {
        return false;
    }
    // Only ever spaces; anything else means this is not the text we think it is.
    for (size_t i = 0; i < LEVEL_BYTES && level[i]; ++i) {
        if (level[i] != ' ') {
            return false;
        }
    }
    level[0] = '\0';
    return true;
}
