// The Glide driver's render states: the defaults of the first opening, the setters (some reach
// Glide at once), and the lazy application of the 13 path bits before every draw.
#include "KVX/KVXvoodoo/KVXglideDriver.h"

#include <cmath>

namespace {

// The contract's depth field as a Glide compare function.
const int32_t DEPTH_FUNCTIONS[8] = {GR_CMP_ALWAYS, GR_CMP_ALWAYS, GR_CMP_LESS,   GR_CMP_GREATER,
                                    GR_CMP_EQUAL,  GR_CMP_LEQUAL, GR_CMP_GEQUAL, GR_CMP_NEVER};

// The contract's blend factors as Glide's. NOTE: the board has no entry for the destination
// colour and its inverse (6, 7); as source factors Glide's SRC_COLOR pair reads exactly those,
// so they take that pair (the host never sets them).
const int32_t BLEND_FACTORS[8] = {GR_BLEND_ZERO,      GR_BLEND_ONE,
                                  GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA,
                                  GR_BLEND_SRC_COLOR, GR_BLEND_ONE_MINUS_SRC_COLOR,
                                  GR_BLEND_DST_COLOR, GR_BLEND_ONE_MINUS_DST_COLOR};

uint32_t PackColor(float a, float r, float g, float b) {
    auto byte = [](float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<uint32_t>(std::lround(v * 255.0f));
    };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

} // namespace

void KVXglideDriver::SetDefaultStates() {
    gr.grDitherMode(GR_DITHER_4x4);
    // Depth is the board's w-buffer fed by q, so z plays no part.
    gr.grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
    gr.grDepthBufferFunction(GR_CMP_ALWAYS);
    gr.grColorMask(0, 0);
    gr.grDepthMask(0);
    gr.grCullMode(GR_CULL_DISABLE);
    gr.grRenderBuffer(GR_BUFFER_BACKBUFFER);
    gr.grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
    gr.grTexMipMapMode(GR_TMU0, GR_MIPMAP_DISABLE, 0);
    gr.grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_TMU_LOCAL, GR_COMBINE_FACTOR_TMU_ZERO,
                    GR_COMBINE_FUNCTION_TMU_LOCAL, GR_COMBINE_FACTOR_TMU_ZERO, 0, 0);
    // Alpha is the texture's alpha times the vertex alpha; colour the plain vertex colour.
    gr.grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                      GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
    gr.grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, GR_COMBINE_LOCAL_ITERATED,
                      GR_COMBINE_OTHER_CONSTANT, 0);
    gr.grAlphaTestReferenceValue(1);
    gr.grAlphaTestFunction(GR_CMP_ALWAYS);
    gr.grReset(GR_VERTEX_PARAMETER);
    gr.grVertexLayout(GR_PARAM_XY, offsetof(KVXglideVertex, x), GR_PARAM_ENABLE);
    gr.grVertexLayout(GR_PARAM_Q, offsetof(KVXglideVertex, q), GR_PARAM_ENABLE);
    gr.grVertexLayout(GR_PARAM_RGB, offsetof(KVXglideVertex, r), GR_PARAM_ENABLE);
    gr.grVertexLayout(GR_PARAM_A, offsetof(KVXglideVertex, a), GR_PARAM_ENABLE);
    gr.grVertexLayout(GR_PARAM_ST0, offsetof(KVXglideVertex, s0), GR_PARAM_ENABLE);
    gr.grVertexLayout(GR_PARAM_ST1, offsetof(KVXglideVertex, s1), GR_PARAM_ENABLE);
}

int KVXglideDriver::KVXfill(int value) {
    common.SetField(KVX_FIELD_FILL, value);
    return 1;
}

int KVXglideDriver::KVXcolor(int value) {
    common.SetField(KVX_FIELD_COLOR, value);
    return 1;
}

int KVXglideDriver::KVXcolorCombine(int value) {
    common.SetField(KVX_FIELD_COLORCOMBINE, value);
    return 1;
}

int KVXglideDriver::KVXblend(int value) {
    common.SetField(KVX_FIELD_BLEND, value);
    return 1;
}

int KVXglideDriver::KVXblendSrc(int value) {
    common.SetField(KVX_FIELD_BLENDSRC, value);
    return 1;
}

int KVXglideDriver::KVXblendDst(int value) {
    common.SetField(KVX_FIELD_BLENDDST, value);
    return 1;
}

int KVXglideDriver::KVXopacity(int value) {
    common.SetField(KVX_FIELD_OPACITY, value);
    return 1;
}

int KVXglideDriver::KVXtexCombine(int value) {
    // Kept in the word and saved with it; nothing on the board follows it.
    common.SetField(KVX_FIELD_TEXCOMBINE, value);
    return 1;
}

int KVXglideDriver::KVXcull(int value) {
    // Culling is the driver's own; Glide's cull mode stays disabled.
    common.SetField(KVX_FIELD_CULL, value);
    SetApplied(KVX_FIELD_CULL, common.Field(KVX_FIELD_CULL));
    return 1;
}

// NOTE: the setters that reach Glide at once do so only with a screen open; before it the
// applied word keeps what the opening's defaults set, so the first setter after it still
// differs and is sent.
int KVXglideDriver::KVXdepth(int value) {
    common.SetField(KVX_FIELD_DEPTH, value);
    const int depth = common.Field(KVX_FIELD_DEPTH);
    if (screenOpen && depth != AppliedField(KVX_FIELD_DEPTH)) {
        gr.grDepthBufferFunction(DEPTH_FUNCTIONS[depth & 7]);
        SetApplied(KVX_FIELD_DEPTH, depth);
    }
    return 1;
}

int KVXglideDriver::KVXbuffer(int mask) {
    common.SetField(KVX_FIELD_BUFFER, mask);
    const int buffer = common.Field(KVX_FIELD_BUFFER);
    const int old = AppliedField(KVX_FIELD_BUFFER);
    if (!screenOpen || buffer == old) {
        return 1;
    }
    if ((buffer ^ old) & KVX_BUFFER_COLOR) {
        const GrBool color = (buffer & KVX_BUFFER_COLOR) != 0;
        gr.grColorMask(color, color);
    }
    if ((buffer ^ old) & KVX_BUFFER_DEPTH) {
        gr.grDepthMask((buffer & KVX_BUFFER_DEPTH) != 0);
    }
    SetApplied(KVX_FIELD_BUFFER, buffer);
    return 1;
}

int KVXglideDriver::KVXfog(int value) {
    common.SetField(KVX_FIELD_FOG, value);
    const int fog = common.Field(KVX_FIELD_FOG);
    if (!screenOpen || fog == AppliedField(KVX_FIELD_FOG)) {
        return 1;
    }
    if (fog == KVX_FOG_NONE || fog == KVX_FOG_VERTEX) {
        gr.grFogMode(GR_FOG_DISABLE);
    } else if (fog == KVX_FOG_TABLE) {
        gr.grFogMode(GR_FOG_WITH_TABLE_ON_Q);
    }
    SetApplied(KVX_FIELD_FOG, fog);
    return 1;
}

int KVXglideDriver::KVXfogColor(float a, float r, float g, float b) {
    if (screenOpen) {
        gr.grFogColorValue(PackColor(a, r, g, b));
    }
    return 1;
}

int KVXglideDriver::KVXfogRange(float nearDepth, float farDepth) {
    if (!(nearDepth >= 0.0f && nearDepth <= 1.0f && farDepth >= 0.0f && farDepth <= 1.0f)) {
        return KVXGLIDE_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BOUNDING_VALUES);
    }
    // The table stays as KVXinit left it (zero): table fog shows nothing on this board.
    if (screenOpen && fogTable != nullptr) {
        gr.grFogTable(fogTable);
    }
    return 1;
}

int KVXglideDriver::KVXpushState() {
    return common.PushState();
}

int KVXglideDriver::KVXpopState() {
    return common.PopState();
}

int KVXglideDriver::KVXtexCoord(int unit, float u, float v) {
    common.TexCoord(unit, u, v);
    return 1;
}

int KVXglideDriver::KVXvertexColor(float a, float r, float g, float b) {
    common.VertexColor(a, r, g, b);
    return 1;
}

int KVXglideDriver::KVXvertexFog(int fog) {
    common.VertexFog(fog & 0xFF);
    return 1;
}

void KVXglideDriver::ApplyColorCombine(int combine) {
    switch (combine) {
    case KVX_COLORCOMBINE_TEXTURE:
        gr.grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE,
                          GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
        break;
    case KVX_COLORCOMBINE_MODULATE:
        gr.grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                          GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
        break;
    case KVX_COLORCOMBINE_BLEND:
        // texture x vertex alpha + vertex colour x (1 - vertex alpha)
        gr.grColorCombine(GR_COMBINE_FUNCTION_BLEND, GR_COMBINE_FACTOR_LOCAL_ALPHA,
                          GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
        break;
    case KVX_COLORCOMBINE_ADD:
        gr.grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL, GR_COMBINE_FACTOR_ONE,
                          GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
        break;
    default:
        gr.grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL, GR_COMBINE_FACTOR_ONE,
                          GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0);
        break;
    }
}

void KVXglideDriver::ApplyBlendFunction(bool on) {
    if (on) {
        gr.grAlphaBlendFunction(BLEND_FACTORS[common.Field(KVX_FIELD_BLENDSRC) & 7],
                                BLEND_FACTORS[common.Field(KVX_FIELD_BLENDDST) & 7], GR_BLEND_ONE,
                                GR_BLEND_ZERO);
    } else {
        gr.grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
    }
}

void KVXglideDriver::ApplyStates() {
    const KVXrenderState wanted = common.wanted;
    auto differs = [&](KVXstateField field) {
        return KVXgetField(wanted, field) != AppliedField(field);
    };
    const bool textured = KVXgetField(wanted, KVX_FIELD_FILL) == KVX_FILL_TEXTURED;
    bool combineDone = false;
    if (differs(KVX_FIELD_FILL)) {
        if (!textured) {
            gr.grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO,
                              GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_CONSTANT, 0);
            if (AppliedField(KVX_FIELD_OPACITY) != 0) {
                gr.grAlphaTestFunction(GR_CMP_ALWAYS);
            }
        } else {
            ApplyColorCombine(KVXgetField(wanted, KVX_FIELD_COLORCOMBINE));
        }
        combineDone = true;
    }
    if (!combineDone && differs(KVX_FIELD_COLORCOMBINE) && textured) {
        ApplyColorCombine(KVXgetField(wanted, KVX_FIELD_COLORCOMBINE));
    }
    const bool blend = KVXgetField(wanted, KVX_FIELD_BLEND) == KVX_BLEND_ENABLED;
    if (differs(KVX_FIELD_BLEND)) {
        ApplyBlendFunction(blend);
    } else if (blend && (differs(KVX_FIELD_BLENDSRC) || differs(KVX_FIELD_BLENDDST))) {
        ApplyBlendFunction(true);
    }
    if (textured && differs(KVX_FIELD_OPACITY)) {
        // With the reference 1, texels whose key left them alpha 0 are not drawn.
        gr.grAlphaTestFunction(KVXgetField(wanted, KVX_FIELD_OPACITY) == KVX_OPACITY_COLORKEY
                                   ? GR_CMP_GEQUAL
                                   : GR_CMP_ALWAYS);
    }
    // NOTE: only the path bits: the fields that reach Glide through their setters are applied
    // there, and a setter called before the screen opened has not reached it yet.
    applied = (applied & ~KVX_RENDERSTATE_PATH_MASK) | (wanted & KVX_RENDERSTATE_PATH_MASK);
    if (textured) {
        BindSelected();
    } else {
        // The alpha test is set again when textures come back.
        SetApplied(KVX_FIELD_OPACITY, 0);
    }
}
