// The Direct3D driver's primitives: the table of drawing routines indexed by the path bits of
// the state word, the routines that bring the device to the wanted state and draw, and the
// submission that rejects, culls, fogs and clips a primitive first.
#include "KVX/KVXd3d/KVXd3dDriver.h"

namespace {

// Submit hands over finished screen coordinates that it has clipped itself, so the device must
// neither clip nor light them.
constexpr uint32_t DRAW_FLAGS = D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT;

constexpr int FACTORS_USED = 6; // factors 6 and 7 draw nothing

// Sets the same fields as the state word uses, leaving the others zero, so a table index is simply
// a word with nothing but path bits in it.
KVXrenderState PathIndex(int fill, int color, int combine, int opacity, int blend, int source,
                         int destination) {
    KVXrenderState word = 0;
    word = KVXsetField(word, KVX_FIELD_FILL, fill);
    word = KVXsetField(word, KVX_FIELD_COLOR, color);
    word = KVXsetField(word, KVX_FIELD_COLORCOMBINE, combine);
    word = KVXsetField(word, KVX_FIELD_OPACITY, opacity);
    word = KVXsetField(word, KVX_FIELD_BLEND, blend);
    word = KVXsetField(word, KVX_FIELD_BLENDSRC, source);
    word = KVXsetField(word, KVX_FIELD_BLENDDST, destination);
    return word;
}

} // namespace

// Starts with DrawNothing everywhere and overwrites the combinations that can be drawn, so each
// skipped case below is a deliberate blank. One factor pair of the 36 is skipped, which leaves 35
// for each mix of the other fields.
void KVXd3dDriver::BuildRoutines() {
    routines.assign(KVXD3D_ROUTINES, &KVXd3dDriver::DrawNothing);
    // Indexed by the colour combine value, so the order must follow the KVX_COLORCOMBINE values.
    const KVXd3dRoutine textured[4] = {&KVXd3dDriver::DrawTexture, &KVXd3dDriver::DrawModulate,
                                       &KVXd3dDriver::DrawBlendPasses,
                                       &KVXd3dDriver::DrawAddPasses};
    for (int blend = 0; blend <= 1; ++blend) {
        for (int source = 0; source < FACTORS_USED; ++source) {
            for (int destination = 0; destination < FACTORS_USED; ++destination) {
                // Adding nothing to what is there changes nothing.
                if (source == KVX_FACTOR_ZERO && destination == KVX_FACTOR_ONE) {
                    continue;
                }
                for (int color = 0; color <= 1; ++color) {
                    for (int opacity = 0; opacity <= 1; ++opacity) {
                        // Plain fill ignores the combine value, so all five lead to DrawPlain.
                        // With a textured fill, value 4 has no routine and stays with DrawNothing.
                        for (int combine = 0; combine <= 4; ++combine) {
                            routines[PathIndex(KVX_FILL_PLAIN, color, combine, opacity, blend,
                                               source, destination)] = &KVXd3dDriver::DrawPlain;
                        }
                        for (int combine = 0; combine <= 3; ++combine) {
                            // NOTE: the added second pass would add over keyed-out texels.
                            if (combine == KVX_COLORCOMBINE_ADD && opacity == 1) {
                                continue;
                            }
                            routines[PathIndex(KVX_FILL_TEXTURED, color, combine, opacity, blend,
                                               source, destination)] = textured[combine];
                        }
                    }
                }
            }
        }
    }
}

void KVXd3dDriver::Draw(D3DTLVertex2* vertices, int count, D3DPrimitiveType type) {
    if (device != nullptr) {
        device->DrawPrimitive(type, D3DFVF_TLVERTEX2, vertices, static_cast<uint32_t>(count),
                              DRAW_FLAGS);
    }
}

// What every drawing routine does first: Gouraud shading, and the wanted blend factors when
// blending is on.
void KVXd3dDriver::BeginRoutine() {
    // Flat colour is made by copying the first vertex's colour, so the device always shades.
    if (AppliedField(KVX_FIELD_COLOR) != KVX_COLOR_ITERATED) {
        SetState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        SetApplied(KVX_FIELD_COLOR, KVX_COLOR_ITERATED);
    }
    // Brings in factors set since the last draw, and puts the wanted pair back after the second
    // pass of DrawTwoPasses has left its own.
    if (AppliedField(KVX_FIELD_BLEND) == KVX_BLEND_ENABLED) {
        ApplyBlendFactors(common.Field(KVX_FIELD_BLENDSRC), common.Field(KVX_FIELD_BLENDDST));
    }
}

// In the applied word this field holds the stage operation, 0 or 1, and not the combine mode.
// After DrawAddPasses it is 0 although the wanted word still asks for adding.
void KVXd3dDriver::SelectStageOperation(int modulate) {
    if (AppliedField(KVX_FIELD_COLORCOMBINE) != modulate) {
        SetStageState(0, D3DTSS_COLOROP, modulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
        SetApplied(KVX_FIELD_COLORCOMBINE, modulate);
    }
}

void KVXd3dDriver::DrawNothing(D3DTLVertex2*, int, D3DPrimitiveType) {}

void KVXd3dDriver::DrawPlain(D3DTLVertex2* vertices, int count, D3DPrimitiveType type) {
    BeginRoutine();
    // A texture left by an earlier textured draw has to go before the vertex colours are drawn
    // alone; the test saves the call when the stage is already empty.
    if (boundTexture[0] != -1) {
        Unbind(0);
    }
    Draw(vertices, count, type);
}

void KVXd3dDriver::DrawTexture(D3DTLVertex2* vertices, int count, D3DPrimitiveType type) {
    BeginRoutine();
    BindSelected();
    SelectStageOperation(0);
    Draw(vertices, count, type);
}

void KVXd3dDriver::DrawModulate(D3DTLVertex2* vertices, int count, D3DPrimitiveType type) {
    BeginRoutine();
    SelectStageOperation(1);
    BindSelected();
    Draw(vertices, count, type);
}

// Draws the same vertices twice, first with the texture alone, then with the vertex colours
// blended over it by the given factors.
void KVXd3dDriver::DrawTwoPasses(D3DTLVertex2* vertices, int count, D3DPrimitiveType type,
                                 int source, int destination) {
    BeginRoutine();
    const bool depthWrites = (AppliedField(KVX_FIELD_BUFFER) & KVX_BUFFER_DEPTH) != 0;
    // The first pass must not write depth. With a strict less-than comparison the second pass has
    // the same depths and would fail against the values the first one wrote.
    if (depthWrites) {
        SetState(D3DRS_ZWRITEENABLE, 0);
    }
    BindSelected();
    SelectStageOperation(0);
    Draw(vertices, count, type);
    if (depthWrites) {
        SetState(D3DRS_ZWRITEENABLE, 1);
    }
    Unbind(0);
    // The second pass needs blending even when the host has it off. The switch goes around the
    // applied word, which keeps the host's value, so it has to be undone after the draw.
    const bool blendWanted = common.Field(KVX_FIELD_BLEND) == KVX_BLEND_ENABLED;
    if (!blendWanted) {
        SetState(D3DRS_ALPHABLENDENABLE, 1);
    }
    ApplyBlendFactors(source, destination);
    Draw(vertices, count, type);
    if (!blendWanted) {
        SetState(D3DRS_ALPHABLENDENABLE, 0);
    }
}

// With a vertex alpha of about a quarter, the result is a quarter vertex colour and three quarters
// of what the first pass drew.
void KVXd3dDriver::DrawBlendPasses(D3DTLVertex2* vertices, int count, D3DPrimitiveType type) {
    // The vertex colours over the texture, weighted by the vertex alpha.
    DrawTwoPasses(vertices, count, type, KVX_FACTOR_SRCALPHA, KVX_FACTOR_INVSRCALPHA);
}

// Both factors are one, so the colours add up and stop at full: 200 from the first pass plus 100
// from the vertices gives 255.
void KVXd3dDriver::DrawAddPasses(D3DTLVertex2* vertices, int count, D3DPrimitiveType type) {
    DrawTwoPasses(vertices, count, type, KVX_FACTOR_ONE, KVX_FACTOR_ONE);
}

int KVXd3dDriver::KVXbeginPrimitive(int type) {
    int result = 0;
    common.BeginPrimitive(type, &result);
    return result;
}

int KVXd3dDriver::KVXvertex(float x, float y, float z, float w) {
    int result = 0;
    common.AddVertex(x, y, z, w, &result);
    return result;
}

int KVXd3dDriver::KVXendPrimitive() {
    int result = 0;
    bool complete = false;
    // Drawing needs both a successful end and a complete primitive. The host gets the result of
    // EndPrimitive, whatever Submit then does.
    if (common.EndPrimitive(&result, &complete) && complete) {
        Submit();
    }
    return result;
}

// Copies the collected vertices into vertexBuffer in the device's layout, clips them if needed and
// calls the routine for the wanted state. The cheap rejections come first, so a primitive that is
// dropped costs no copying and no state changes.
void KVXd3dDriver::Submit() {
    const int count = common.vertexNeeded;
    const KVXprimVertex* given = common.vertices;
    if (count < 2) {
        return; // points are not drawn
    }
    if (KVXrejected(given, count)) {
        return;
    }
    const bool line = count == 2;
    // A line has no facing side, so culling is skipped for it. The applied field is read because
    // KVXcull stores the mode there.
    if (!line && KVXculled(given, AppliedField(KVX_FIELD_CULL))) {
        return;
    }
    const int fogMode = common.Field(KVX_FIELD_FOG);
    uint32_t outcodes = 0;
    for (int i = 0; i < count; ++i) {
        const KVXprimVertex& p = given[i];
        D3DTLVertex2& v = vertexBuffer[i];
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        v.rhw = p.w;
        v.diffuse = KVXd3dPackColor(p.color);
        uint32_t fog = static_cast<uint32_t>(p.fog) & 0xFF;
        // Table fog replaces the vertex's own fog by a value looked up from its depth; lines keep
        // the vertex value.
        if (!line && fogMode == KVX_FOG_TABLE) {
            fog = KVXd3dTableFog(fogTable, p.z);
        }
        // Fog takes the top byte and the outcode the lowest, so fog 128 with outcode 5 gives
        // 0x80000005 and the outcode travels with the vertex into KVXd3dClip.
        v.specular = fog << 24 | (p.outcode & 0xFF);
        v.u0 = p.uv[0][0];
        v.v0 = p.uv[0][1];
        v.u1 = p.uv[1][0];
        v.v1 = p.uv[1][1];
        // Stays zero only if no vertex has an outcode bit set, and in that case clipping is
        // skipped.
        outcodes |= p.outcode;
    }
    const bool flat = common.Field(KVX_FIELD_COLOR) == KVX_COLOR_FLAT;
    int drawn = count;
    if (outcodes == 0) {
        // An unclipped flat primitive takes the first vertex's colour throughout; a clipped one
        // hands that colour to KVXd3dClip in flatColor.
        for (int i = 1; flat && i < count; ++i) {
            vertexBuffer[i].diffuse = vertexBuffer[0].diffuse;
        }
    } else {
        KVXd3dClipMode mode;
        mode.textured = common.Field(KVX_FIELD_FILL) == KVX_FILL_TEXTURED;
        mode.iterated = !flat;
        mode.fog = fogMode != KVX_FOG_NONE;
        mode.line = line;
        mode.flatColor = vertexBuffer[0].diffuse;
        drawn = KVXd3dClip(vertexBuffer, count, mode, common.ClipEdges());
        // Fewer than two points for a line or three for a polygon leave nothing to draw.
        if (drawn < (line ? 2 : 3)) {
            return;
        }
    }
    // Clipping can add corners: a triangle with one corner cut off has four, which a fan draws as
    // two triangles. Only an untouched triangle goes out as a list.
    D3DPrimitiveType type = D3DPT_TRIANGLEFAN;
    if (line) {
        type = D3DPT_LINELIST;
    } else if (count == 3 && outcodes == 0) {
        type = D3DPT_TRIANGLELIST;
    }
    (this->*RoutineFor(common.wanted))(vertexBuffer, drawn, type);
}
