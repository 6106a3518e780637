// Value tables and the fog table of the Direct3D driver.
#include "KVX/KVXd3d/KVXd3dStates.h"

#include "KVX/KVXclip.h"

namespace {

// Constant tables turn small field values into Direct3D constants, with masked indices so that no
// value reads past a table. The two lists name device states to carry over a screen reopening, and
// the fog functions fill a table of 8-bit factors and look a depth up in it.
const uint32_t BLEND_FACTORS[8] = {
    D3DBLEND_ZERO,     D3DBLEND_ONE,         D3DBLEND_SRCALPHA,  D3DBLEND_INVSRCALPHA,
    D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
};

// NOTE: "none" and "always" both pass every pixel.
const uint32_t DEPTH_FUNCTIONS[8] = {
    D3DCMP_ALWAYS, D3DCMP_ALWAYS,    D3DCMP_LESS,         D3DCMP_GREATER,
    D3DCMP_EQUAL,  D3DCMP_LESSEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_NEVER,
};

// Bit 0 of the index stands for the colour target and bit 1 for the depth buffer, so 3 clears
// both.
const uint32_t CLEAR_FLAGS[4] = {0, D3DCLEAR_TARGET, D3DCLEAR_ZBUFFER,
                                 D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER};

} // namespace

// The length comes from the constant in the header, so the two change together: with too few
// entries here the remaining ones would silently be zero.
const D3DRenderStateType KVXD3D_SAVED_RENDER_STATE_LIST[KVXD3D_SAVED_RENDER_STATES] = {
    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,       D3DRS_DESTBLEND, D3DRS_PLANEMASK,
    D3DRS_ZWRITEENABLE,     D3DRS_ZFUNC,          D3DRS_SHADEMODE, D3DRS_COLORKEYENABLE,
    D3DRS_TEXTUREFACTOR,    D3DRS_DITHERENABLE,   D3DRS_CULLMODE,  D3DRS_FILLMODE,
    D3DRS_ANTIALIAS,        D3DRS_SPECULARENABLE, D3DRS_FOGCOLOR,  D3DRS_FOGENABLE,
};

const D3DTextureStageStateType KVXD3D_SAVED_STAGE_STATE_LIST[KVXD3D_SAVED_STAGE_STATES] = {
    D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2,     D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX, D3DTSS_ADDRESS,
    D3DTSS_ADDRESSU,  D3DTSS_ADDRESSV,  D3DTSS_BORDERCOLOR,   D3DTSS_MAGFILTER,
    D3DTSS_MINFILTER, D3DTSS_MIPFILTER, D3DTSS_MIPMAPLODBIAS, D3DTSS_MAXMIPLEVEL,
};

// Only the low three bits count: 9 selects entry 1, D3DBLEND_ONE.
uint32_t KVXd3dBlendFactor(int factor) {
    return BLEND_FACTORS[factor & 7];
}

uint32_t KVXd3dDepthFunction(int depth) {
    return DEPTH_FUNCTIONS[depth & 7];
}

uint32_t KVXd3dClearFlags(int buffer) {
    return CLEAR_FLAGS[buffer & 3];
}

bool KVXd3dBuildFogTable(float nearDepth, float farDepth, uint8_t* table) {
    // Written as a negated condition so that a NaN in either depth is refused too, as comparisons
    // with NaN are false.
    if (!(nearDepth >= 0.0f && farDepth <= 1.0f && nearDepth < farDepth)) {
        return false;
    }
    const int start = KVXround(nearDepth * 2048.0f);
    const int end = KVXround(farDepth * 2048.0f);
    int i = 0;
    int last = 255;
    for (; i < start && i < KVXD3D_FOG_ENTRIES; ++i) {
        table[i] = 255;
    }
    // Two close depths can round to the same entry. The ramp is then skipped, last is still 255,
    // and the whole table becomes 255.
    if (end > start) {
        const float step = 255.0f / static_cast<float>(end - start);
        // Starting half a step down samples the middle of each step. Depths 0.5 and 0.75 give
        // entries 1024 to 1535 and a step of about 0.498, running from 254.75, stored as 255, to
        // about 0.25, stored as 0.
        float value = 255.0f - step / 2.0f;
        for (; i < end && i < KVXD3D_FOG_ENTRIES; ++i) {
            last = value > 0.0f ? KVXround(value) : 0;
            table[i] = static_cast<uint8_t>(last > 255 ? 255 : last);
            value -= step;
        }
    }
    for (; i < KVXD3D_FOG_ENTRIES; ++i) {
        table[i] = static_cast<uint8_t>(last);
    }
    return true;
}

uint8_t KVXd3dTableFog(const uint8_t* table, float z) {
    int index = KVXround(z * static_cast<float>(KVXD3D_FOG_INDEX_SCALE));
    // Depths outside 0 to 1 are held to the ends of the table: -0.1 reads entry 0, and 1.01 would
    // give 2067 but reads entry 2051.
    if (index < 0) {
        index = 0;
    } else if (index >= KVXD3D_FOG_ENTRIES) {
        index = KVXD3D_FOG_ENTRIES - 1;
    }
    return table[index];
}
