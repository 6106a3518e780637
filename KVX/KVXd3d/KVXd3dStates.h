// How the contract's render-state values map onto device states, which device states survive a
// screen reopening, and the fog table.
#pragma once

#include "platform/ddraw/DDraw.h"

#include <cstdint>

// Blend factor 0..7 -> D3DBLEND_, depth field 0..7 -> D3DCMP_, buffer field 0..3 -> clear flags.
uint32_t KVXd3dBlendFactor(int factor);
uint32_t KVXd3dDepthFunction(int depth);
uint32_t KVXd3dClearFlags(int buffer);

// The device states read before a screen closes and written back after it opens again.
constexpr int KVXD3D_SAVED_RENDER_STATES = 16;
constexpr int KVXD3D_SAVED_STAGE_STATES = 16;
constexpr int KVXD3D_SAVED_STAGES = 2;
extern const D3DRenderStateType KVXD3D_SAVED_RENDER_STATE_LIST[KVXD3D_SAVED_RENDER_STATES];
extern const D3DTextureStageStateType KVXD3D_SAVED_STAGE_STATE_LIST[KVXD3D_SAVED_STAGE_STATES];

struct KVXd3dSavedStates {
    uint32_t render[KVXD3D_SAVED_RENDER_STATES];
    uint32_t stage[KVXD3D_SAVED_STAGES][KVXD3D_SAVED_STAGE_STATES];
};

// Fog table: indexed by round(z x 2047); 2052 entries so that every depth up to 1 has one.
constexpr int KVXD3D_FOG_ENTRIES = 2052;
constexpr int KVXD3D_FOG_INDEX_SCALE = 2047;

// 0 <= near < far <= 1, else false and the table unchanged. Entries below round(near x 2048)
// are 255; from there to round(far x 2048) - 1 a ramp falls from 255 - d / 2 by d = 255 / span
// a step, never below 0; the rest repeat the last value written.
bool KVXd3dBuildFogTable(float nearDepth, float farDepth, uint8_t* table);
// The table entry of a depth (0..1).
uint8_t KVXd3dTableFog(const uint8_t* table, float z);
