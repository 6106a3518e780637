// The 16-byte names of meshes, mesh nodes and placed objects, and the one way they are compared:
// without regard to case, by ASCII letters only, so the user's locale never changes a match.
#pragma once

#include <cstddef>

constexpr size_t ENGINE_NAME_SIZE = 16; // 15 characters and the terminator

// Copies at most 15 characters of source (null gives the empty name) and terminates; the rest
// of the field is zeroed so that stored blocks carry no stale bytes.
void CopyEngineName(char (&name)[ENGINE_NAME_SIZE], const char* source);

// True when the two terminated names are equal without regard to ASCII case.
bool EngineNamesEqual(const char* a, const char* b);
