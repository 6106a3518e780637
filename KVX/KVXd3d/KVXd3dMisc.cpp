// The Direct3D driver's render states: the setters of the state word and the device states
// each one drives, the defaults of the first opening, the states kept across a reopening, the
// state stack and the fog table.
#include "KVX/KVXd3d/KVXd3dDriver.h"

namespace {

// ApplySamplers uses this list in step with its want and have arrays: entries 0 and 1 take an
// address mode, entry 2 a minifying filter and entry 3 a magnifying one. Reordering one of the
// three means reordering all of them.
const D3DTextureStageStateType SAMPLER_STATES[4] = {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV,
                                                    D3DTSS_MINFILTER, D3DTSS_MAGFILTER};

} // namespace

// With no device the value is dropped and nothing remembers it here. That is why setters such as
// KVXdepth and KVXblend test device themselves before they record a value as applied.
void KVXd3dDriver::SetState(D3DRenderStateType state, uint32_t value) {
    if (device != nullptr) {
        device->SetRenderState(state, value);
    }
}

void KVXd3dDriver::SetStageState(int stage, D3DTextureStageStateType state, uint32_t value) {
    if (device != nullptr) {
        device->SetTextureStageState(static_cast<uint32_t>(stage), state, value);
    }
}

// Puts the device and the driver's own records at the same starting point. OpenScreen uses it when
// no states were saved by an earlier screen.
void KVXd3dDriver::SetDefaultStates() {
    SetState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    SetState(D3DRS_DITHERENABLE, 0);
    SetState(D3DRS_ALPHABLENDENABLE, 0);
    SetState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    SetState(D3DRS_COLORKEYENABLE, 0);
    SetStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    SetStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    SetStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    SetStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    SetStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    SetStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    SetStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    SetStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    SetStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    if (device != nullptr) {
        device->SetTexture(0, nullptr);
    }
    SetStageState(1, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    SetState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetState(D3DRS_ZWRITEENABLE, 0);
    SetState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    SetState(D3DRS_PLANEMASK, 0);
    SetState(D3DRS_ZENABLE, 1);
    SetState(D3DRS_FILLMODE, D3DFILL_SOLID);
    SetState(D3DRS_DITHERENABLE, 1);
    SetState(D3DRS_ANTIALIAS, 0);
    SetState(D3DRS_SPECULARENABLE, 0);
    SetState(D3DRS_LASTPIXEL, 0);
    // The setters skip the device when applied already matches, so the states written above have
    // to agree with KVX_RENDERSTATE_DEFAULT. Changing a default in one place means changing it in
    // the other.
    common.wanted = applied = KVX_RENDERSTATE_DEFAULT;
    common.selectedTexture[0] = common.selectedTexture[1] = -1;
    // -1 means no texture is bound, which matches the SetTexture(0, nullptr) above.
    boundTexture[0] = boundTexture[1] = -1;
    stageSamplers[0] = stageSamplers[1] = KVXd3dStageSamplers();
}

// Must run while the old device still exists, so OpenScreen calls it before CloseScreen. Without a
// device or storage it leaves statesSaved and any earlier values as they were.
void KVXd3dDriver::SaveDeviceStates() {
    if (device == nullptr || !savedStates) {
        return;
    }
    for (int i = 0; i < KVXD3D_SAVED_RENDER_STATES; ++i) {
        device->GetRenderState(KVXD3D_SAVED_RENDER_STATE_LIST[i], &savedStates->render[i]);
    }
    for (int stage = 0; stage < KVXD3D_SAVED_STAGES; ++stage) {
        for (int i = 0; i < KVXD3D_SAVED_STAGE_STATES; ++i) {
            device->GetTextureStageState(static_cast<uint32_t>(stage),
                                         KVXD3D_SAVED_STAGE_STATE_LIST[i],
                                         &savedStates->stage[stage][i]);
        }
    }
    // Set only after both loops have run; from then on OpenScreen restores these values instead of
    // setting the defaults.
    statesSaved = true;
}

// Replays the saved lists onto a new device. savedStates is used without a test, so call this only
// when statesSaved is set. The applied word is left alone, since the replay brings the device back
// to what that word describes.
void KVXd3dDriver::RestoreDeviceStates() {
    for (int i = 0; i < KVXD3D_SAVED_RENDER_STATES; ++i) {
        SetState(KVXD3D_SAVED_RENDER_STATE_LIST[i], savedStates->render[i]);
    }
    for (int stage = 0; stage < KVXD3D_SAVED_STAGES; ++stage) {
        for (int i = 0; i < KVXD3D_SAVED_STAGE_STATES; ++i) {
            SetStageState(stage, KVXD3D_SAVED_STAGE_STATE_LIST[i], savedStates->stage[stage][i]);
        }
    }
    // The new device has no texture bound; the stage samplers are as restored, which the
    // next binding cannot know, so it sets them again.
    stageSamplers[0] = stageSamplers[1] = KVXd3dStageSamplers();
}

// Only the word changes; Submit picks the drawing routine from it, so the next primitive follows
// the new fill.
int KVXd3dDriver::KVXfill(int value) {
    common.SetField(KVX_FIELD_FILL, value);
    return 1;
}

// No device state is set, because flat colour is made in Submit by spreading the first vertex's
// colour.
int KVXd3dDriver::KVXcolor(int value) {
    common.SetField(KVX_FIELD_COLOR, value);
    return 1;
}

// Takes effect through the choice of routine in BuildRoutines; the stage operation itself changes
// in SelectStageOperation at drawing time.
int KVXd3dDriver::KVXcolorCombine(int value) {
    common.SetField(KVX_FIELD_COLORCOMBINE, value);
    return 1;
}

// The device gets the factor later, through ApplyBlendFactors, when blending is enabled or a
// primitive is drawn with it on. Factors changed while blending is off therefore cost no device
// call.
int KVXd3dDriver::KVXblendSrc(int value) {
    common.SetField(KVX_FIELD_BLENDSRC, value);
    return 1;
}

int KVXd3dDriver::KVXblendDst(int value) {
    common.SetField(KVX_FIELD_BLENDDST, value);
    return 1;
}

int KVXd3dDriver::KVXtexCombine(int value) {
    // Kept in the word and saved with it; the device has nothing it would drive.
    common.SetField(KVX_FIELD_TEXCOMBINE, value);
    return 1;
}

int KVXd3dDriver::KVXcull(int value) {
    // Culling is the driver's own; the device's cull mode stays none.
    common.SetField(KVX_FIELD_CULL, value);
    // Submit culls by the applied field, so the value has to be copied there for it to have an
    // effect, with or without a device.
    SetApplied(KVX_FIELD_CULL, common.Field(KVX_FIELD_CULL));
    return 1;
}

int KVXd3dDriver::KVXfog(int value) {
    common.SetField(KVX_FIELD_FOG, value);
    const int fog = common.Field(KVX_FIELD_FOG);
    // The device has one on/off switch for fog, so only a change between zero and nonzero reaches
    // it. Going from one nonzero mode to another skips the call, but the exact mode is still
    // recorded below.
    if (device != nullptr && (fog != 0) != (AppliedField(KVX_FIELD_FOG) != 0)) {
        SetState(D3DRS_FOGENABLE, fog != 0 ? 1 : 0);
    }
    if (device != nullptr) {
        SetApplied(KVX_FIELD_FOG, fog);
    }
    return 1;
}

int KVXd3dDriver::KVXdepth(int value) {
    common.SetField(KVX_FIELD_DEPTH, value);
    // Read back from the word, so that the value compared and recorded is the one the field holds
    // and not the raw argument.
    const int depth = common.Field(KVX_FIELD_DEPTH);
    if (device != nullptr && depth != AppliedField(KVX_FIELD_DEPTH)) {
        SetState(D3DRS_ZFUNC, KVXd3dDepthFunction(depth));
        SetApplied(KVX_FIELD_DEPTH, depth);
    }
    return 1;
}

int KVXd3dDriver::KVXbuffer(int mask) {
    common.SetField(KVX_FIELD_BUFFER, mask);
    const int buffer = common.Field(KVX_FIELD_BUFFER);
    const int old = AppliedField(KVX_FIELD_BUFFER);
    if (device == nullptr) {
        return 1;
    }
    // The exclusive or leaves just the bits that changed. Going from colour only to colour and
    // depth leaves the depth bit, so the plane mask is not touched and only ZWRITEENABLE is
    // written.
    if ((buffer ^ old) & KVX_BUFFER_COLOR) {
        SetState(D3DRS_PLANEMASK, (buffer & KVX_BUFFER_COLOR) ? 0xFFFFFFFFu : 0u);
    }
    if ((buffer ^ old) & KVX_BUFFER_DEPTH) {
        SetState(D3DRS_ZWRITEENABLE, (buffer & KVX_BUFFER_DEPTH) ? 1 : 0);
    }
    SetApplied(KVX_FIELD_BUFFER, buffer);
    return 1;
}

// The factors need not be the wanted ones: DrawTwoPasses passes its own, and applied then holds
// those until BeginRoutine or KVXblend asks for the wanted pair again.
void KVXd3dDriver::ApplyBlendFactors(int source, int destination) {
    if (source != AppliedField(KVX_FIELD_BLENDSRC)) {
        SetState(D3DRS_SRCBLEND, KVXd3dBlendFactor(source));
        SetApplied(KVX_FIELD_BLENDSRC, source);
    }
    if (destination != AppliedField(KVX_FIELD_BLENDDST)) {
        SetState(D3DRS_DESTBLEND, KVXd3dBlendFactor(destination));
        SetApplied(KVX_FIELD_BLENDDST, destination);
    }
}

int KVXd3dDriver::KVXblend(int value) {
    common.SetField(KVX_FIELD_BLEND, value);
    const int blend = common.Field(KVX_FIELD_BLEND);
    if (device == nullptr) {
        return 1;
    }
    if (blend != AppliedField(KVX_FIELD_BLEND)) {
        SetState(D3DRS_ALPHABLENDENABLE, static_cast<uint32_t>(blend));
        SetApplied(KVX_FIELD_BLEND, blend);
    }
    // Runs even when blending was already on, so factors set since the last call are sent now.
    if (blend == KVX_BLEND_ENABLED) {
        ApplyBlendFactors(common.Field(KVX_FIELD_BLENDSRC), common.Field(KVX_FIELD_BLENDDST));
    }
    return 1;
}

int KVXd3dDriver::KVXopacity(int value) {
    common.SetField(KVX_FIELD_OPACITY, value);
    const int opacity = common.Field(KVX_FIELD_OPACITY);
    if (device == nullptr || opacity == AppliedField(KVX_FIELD_OPACITY)) {
        return 1;
    }
    // NOTE: the keys of textures go on their surfaces at binding time; evicting and unbinding
    // makes the next binding put them on or take them off.
    if (d3d != nullptr) {
        d3d->EvictManagedTextures();
    }
    Unbind(0);
    SetState(D3DRS_COLORKEYENABLE, opacity == KVX_OPACITY_COLORKEY ? 1 : 0);
    SetApplied(KVX_FIELD_OPACITY, opacity);
    return 1;
}

// Records the selection; the textured routines call BindSelected before they draw.
int KVXd3dDriver::KVXselectTexture(int unit, int handle) {
    common.SelectTexture(unit, handle);
    return 1;
}

int KVXd3dDriver::KVXpushState() {
    return common.PushState();
}

int KVXd3dDriver::KVXpopState() {
    return common.PopState();
}

int KVXd3dDriver::KVXfogRange(float nearDepth, float farDepth) {
    // A refused range returns here, before fogNear and fogFar change. An accepted one needs no
    // device call, because Submit looks the fog up for each vertex.
    if (!KVXd3dBuildFogTable(nearDepth, farDepth, fogTable)) {
        return KVXD3D_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BOUNDING_VALUES, DD_OK);
    }
    fogNear = nearDepth;
    fogFar = farDepth;
    fogState = 0;
    return 1;
}

int KVXd3dDriver::KVXtexCoord(int unit, float u, float v) {
    common.TexCoord(unit, u, v);
    return 1;
}

int KVXd3dDriver::KVXvertexColor(float a, float r, float g, float b) {
    common.VertexColor(a, r, g, b);
    return 1;
}

int KVXd3dDriver::KVXvertexFog(int fog) {
    // Keeps the low byte, so 256 becomes 0 and -1 becomes 255; Submit puts this byte at the top of
    // the specular colour.
    common.VertexFog(fog & 0xFF);
    return 1;
}

int KVXd3dDriver::KVXtexClamp(int handle, int u, int v) {
    const int result = common.TexClamp(handle, u, v);
    if (result == 1) {
        // A texture already bound will not pass through a new binding, so its stage is updated at
        // once. Get's result is used untested, which makes result == 1 a precondition of this
        // loop.
        for (int stage = 0; stage < KVXD3D_STAGES; ++stage) {
            if (boundTexture[stage] == handle) {
                ApplySamplers(stage, *static_cast<KVXd3dTexture*>(common.textures.Get(handle)));
            }
        }
    }
    return result;
}

int KVXd3dDriver::KVXtexFilter(int handle, int min, int mag) {
    const int result = common.TexFilter(handle, min, mag);
    if (result == 1) {
        for (int stage = 0; stage < KVXD3D_STAGES; ++stage) {
            if (boundTexture[stage] == handle) {
                ApplySamplers(stage, *static_cast<KVXd3dTexture*>(common.textures.Get(handle)));
            }
        }
    }
    return result;
}

// Sends just the sampler states that differ from what the stage last received. If two textures
// differ only in magFilter, switching between them on a known stage writes D3DTSS_MAGFILTER alone.
void KVXd3dDriver::ApplySamplers(int stage, const KVXd3dTexture& texture) {
    KVXd3dStageSamplers& last = stageSamplers[stage];
    const int want[4] = {texture.clampU, texture.clampV, texture.minFilter, texture.magFilter};
    // These point into the stage's record, so storing through have in the loop updates
    // stageSamplers itself.
    int* have[4] = {&last.clampU, &last.clampV, &last.minFilter, &last.magFilter};
    for (int i = 0; i < 4; ++i) {
        // While the record is not known its values mean nothing, and all four states are written
        // whatever they hold.
        if (last.known && *have[i] == want[i]) {
            continue;
        }
        uint32_t value = 0;
        if (i < 2) {
            value = want[i] ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
        } else if (i == 2) {
            value = want[i] ? D3DTFN_LINEAR : D3DTFN_POINT;
        } else {
            value = want[i] ? D3DTFG_LINEAR : D3DTFG_POINT;
        }
        SetStageState(stage, SAMPLER_STATES[i], value);
        *have[i] = want[i];
    }
    last.known = true;
}
