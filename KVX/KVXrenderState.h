// Fields of the render-state word and the 256-level state stack every driver keeps.
#pragma once

#include "KVX/KVXtypes.h"

class KVXdriver;

enum KVXstateField {
    KVX_FIELD_FILL,
    KVX_FIELD_COLOR,
    KVX_FIELD_COLORCOMBINE,
    KVX_FIELD_OPACITY,
    KVX_FIELD_BLEND,
    KVX_FIELD_BLENDSRC,
    KVX_FIELD_BLENDDST,
    KVX_FIELD_DEPTH,
    KVX_FIELD_BUFFER,
    KVX_FIELD_CULL,
    KVX_FIELD_TEXCOMBINE,
    KVX_FIELD_FOG,
    KVX_FIELD_COUNT
};

// The value of one field of the word.
int KVXgetField(KVXrenderState word, KVXstateField field);
// The word with one field replaced; the value is cut to the field's width.
KVXrenderState KVXsetField(KVXrenderState word, KVXstateField field, int value);

constexpr int KVX_STATE_STACK_DEPTH = 256; // pushes beyond this save nothing
constexpr int KVX_TEXTURE_UNITS = 2; // the units KVXselectTexture and KVXtexCoord know

struct KVXstateEntry {
    KVXrenderState state;
    int texture[KVX_TEXTURE_UNITS];
};

// The depth counts every push and pop, also those beyond the stack, so that pops match pushes.
class KVXstateStack {
  public:
    void Reset() { depth = 0; }
    int Depth() const { return depth; }
    void Push(const KVXstateEntry& entry);
    // Lowers the depth; true with the saved entry when the new depth holds one.
    bool Pop(KVXstateEntry* entry);

  private:
    KVXstateEntry entries[KVX_STATE_STACK_DEPTH] = {};
    int depth = 0;
};

// Restores an entry through the driver's own operations in the contract's order (the two
// selections, then buffer, fill, color, depth, fog, blend, colorCombine, texCombine, opacity,
// cull, blendSrc, blendDst). Returns the last setter's result.
int KVXrestoreState(KVXdriver& driver, const KVXstateEntry& entry);
