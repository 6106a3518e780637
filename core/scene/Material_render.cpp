// Turning materials into driver render states, one triangle at a time: only what changed since
// the last material is sent.
#include "core/scene/Material.h"

#include "KVX/KVXdriver.h"
#include "core/engine/ActiveDriver.h"

// Sends a material's states to the driver, comparing flags and texture handle with the current
// ones so that selecting the same material again repeats no driver calls. Select takes over param,
// colour and factors each time, has ResetRenderState send the modes when the flags differ, then
// selects the texture if its handle changed. When Get finds no record, the previous material stays
// in force.
void MaterialTable::Select(int id) {
    const MaterialRecord* record = Get(id);
    if (!record) {
        return;
    }
    currentParam = record->param;
    currentColour = record->colour1;
    currentFactors = record->factors;
    if (record->flags != currentFlags) {
        // Stored before the call because ResetRenderState and the texture test below read
        // currentFlags, not the record.
        currentFlags = record->flags;
        ResetRenderState();
    }
    if ((currentFlags & MATERIAL_TEXTURED) && record->texture &&
        record->texture->deviceHandle != currentTextureHandle && ActiveDriver) {
        const int handle = record->texture->deviceHandle;
        ActiveDriver->KVXtexClamp(handle, 0, 0);
        ActiveDriver->KVXselectTexture(0, handle);
        ActiveDriver->KVXopacity((currentFlags & MATERIAL_COLOR_KEY) ? 1 : 0);
        // Remembered only once sent, so a selection made without a driver does not suppress a
        // later one.
        currentTextureHandle = handle;
    }
}

void MaterialTable::ResetRenderState() {
    KVXdriver* driver = ActiveDriver;
    if (!driver) {
        return;
    }
    driver->KVXblend(KVX_BLEND_NONE);
    driver->KVXcolorCombine(KVX_COLORCOMBINE_MODULATE);
    // Both branches set the same four states (opacity, fill, colour, texture combine), so none is
    // left over from the other kind of material.
    if (currentFlags & MATERIAL_TEXTURED) {
        driver->KVXfill(KVX_FILL_TEXTURED);
        driver->KVXcolor(KVX_COLOR_ITERATED);
        driver->KVXtexCombine(KVX_TEXCOMBINE_MODULATE);
        driver->KVXopacity((currentFlags & MATERIAL_COLOR_KEY) ? KVX_OPACITY_COLORKEY
                                                               : KVX_OPACITY_NONE);
    } else {
        driver->KVXopacity(KVX_OPACITY_NONE);
        driver->KVXfill(KVX_FILL_PLAIN);
        driver->KVXcolor(KVX_COLOR_FLAT);
        driver->KVXtexCombine(0);
    }
    driver->KVXcull((currentFlags & MATERIAL_TWO_SIDED) ? KVX_CULL_NONE : KVX_CULL_POSITIVE);
}
