// A check of the parts of a 3DS file that lib3ds 1.3 trusts without looking: face corners and
// material groups that name points and faces by index (lib3ds reads and writes whatever an
// index names), and keyframer nodes whose parent comes after them (lib3ds can then move nodes
// around its list forever).
// A file that fails is refused before lib3ds reads it.
#pragma once

#include <cstddef>
#include <cstdint>

// True when every chunk on the way to a mesh's faces is well formed, every face corner names a
// point of its mesh, every material group only faces of its face list, and every keyframer
// node's parent id names no node at or after it. Chunks lib3ds reads without such trust are left to
// it.
bool Check3dsChunks(const uint8_t* data, size_t size);
