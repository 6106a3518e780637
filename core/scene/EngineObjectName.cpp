// Copying and comparing the fixed-size names of meshes, nodes and objects.
#include "core/scene/EngineObjectName.h"

#include <cstring>

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

void CopyEngineName(char (&name)[ENGINE_NAME_SIZE], const char* source) {
    std::memset(name, 0, sizeof(name));
    if (!source) {
        return;
    }
    // The bound i + 1 stops the copy at index 14, so byte 15 keeps its zero from the memset: a
    // 20-character source is cut to 15.
    for (size_t i = 0; i + 1 < ENGINE_NAME_SIZE && source[i] != '\0'; ++i) {
        name[i] = source[i];
    }
}

bool EngineNamesEqual(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) {
            return false;
        }
        // Both characters matched, so a ends here only if b does too.
        if (*a == '\0') {
            return true;
        }
    }
}
