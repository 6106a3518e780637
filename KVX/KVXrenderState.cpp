// The render-state word's bit fields, and saving and restoring it on the state stack.
#include "KVX/KVXrenderState.h"

#include "KVX/KVXdriver.h"

#include <cassert>

namespace {

// shift is the field's lowest bit and width its bit count. The rows pack the fields without gaps,
// the last ending at bit 23.
struct FieldBits {
    int shift;
    int width;
};

// Indexed by KVXstateField, so the rows must keep the enum's order. KVX_RENDERSTATE_DEFAULT (0x80
// is blendSrc 1 at shift 7) and KVX_RENDERSTATE_PATH_MASK (bits 0 to 12, fill to blendDst) depend
// on these positions too.
const FieldBits FIELD_BITS[KVX_FIELD_COUNT] = {
    {0, 1}, // fill
    {1, 1}, // color
    {2, 3}, // colorCombine
    {5, 1}, // opacity
    {6, 1}, // blend
    {7, 3}, // blendSrc
    {10, 3}, // blendDst
    {13, 3}, // depth
    {16, 2}, // buffer
    {18, 2}, // cull
    {20, 2}, // texCombine
    {22, 2}, // fog
};

// For depth {13, 3} this is 7 << 13 = 0xE000.
KVXrenderState FieldMask(KVXstateField field) {
    return ((1u << FIELD_BITS[field].width) - 1u) << FIELD_BITS[field].shift;
}

} // namespace

int KVXgetField(KVXrenderState word, KVXstateField field) {
    assert(field >= 0 && field < KVX_FIELD_COUNT);
    return static_cast<int>((word & FieldMask(field)) >> FIELD_BITS[field].shift);
}

KVXrenderState KVXsetField(KVXrenderState word, KVXstateField field, int value) {
    assert(field >= 0 && field < KVX_FIELD_COUNT);
    // The cast makes the shift unsigned, so a negative value is well defined; the mask then keeps
    // neighbouring fields intact. Storing 9 in the 3-bit blendSrc leaves 1.
    KVXrenderState bits = static_cast<KVXrenderState>(value) << FIELD_BITS[field].shift;
    return (word & ~FieldMask(field)) | (bits & FieldMask(field));
}

// The 257th push overwrites nothing; its pop returns false and the pop after that yields entry
// 255.
void KVXstateStack::Push(const KVXstateEntry& entry) {
    if (depth >= 0 && depth < KVX_STATE_STACK_DEPTH) {
        entries[depth] = entry;
    }
    ++depth;
}

bool KVXstateStack::Pop(KVXstateEntry* entry) {
    // On an empty stack the depth becomes -1 and *entry stays untouched; the next push then saves
    // nothing and only brings the depth back to 0.
    --depth;
    if (depth < 0 || depth >= KVX_STATE_STACK_DEPTH) {
        return false;
    }
    *entry = entries[depth];
    return true;
}

int KVXrestoreState(KVXdriver& driver, const KVXstateEntry& entry) {
    const KVXrenderState s = entry.state;
    driver.KVXselectTexture(0, entry.texture[0]);
    driver.KVXselectTexture(1, entry.texture[1]);
    driver.KVXbuffer(KVXgetField(s, KVX_FIELD_BUFFER));
    driver.KVXfill(KVXgetField(s, KVX_FIELD_FILL));
    driver.KVXcolor(KVXgetField(s, KVX_FIELD_COLOR));
    driver.KVXdepth(KVXgetField(s, KVX_FIELD_DEPTH));
    driver.KVXfog(KVXgetField(s, KVX_FIELD_FOG));
    driver.KVXblend(KVXgetField(s, KVX_FIELD_BLEND));
    driver.KVXcolorCombine(KVXgetField(s, KVX_FIELD_COLORCOMBINE));
    driver.KVXtexCombine(KVXgetField(s, KVX_FIELD_TEXCOMBINE));
    driver.KVXopacity(KVXgetField(s, KVX_FIELD_OPACITY));
    driver.KVXcull(KVXgetField(s, KVX_FIELD_CULL));
    driver.KVXblendSrc(KVXgetField(s, KVX_FIELD_BLENDSRC));
    return driver.KVXblendDst(KVXgetField(s, KVX_FIELD_BLENDDST));
}
