// Drawing: the rendering state as rasterizer state, vertex records as rasterizer vertices, and
// the primitives. The rasterizer has fixed colour operations, so the combine units are matched
// against the combinations that have one; a combination without one draws nothing.
#include "platform/glide/GlideDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// How a combine unit's result is made, in rasterizer terms: from the texel, the vertex value or
// both, with the vertex value replaced by a fixed one where the unit reads the constant colour.
struct CombinePlan {
    int op = 0; // RasterColorOp or RasterAlphaOp
    bool substitute = false;
    uint32_t value = 0; // the replacing colour (0xRRGGBB) or alpha
};

constexpr int TEXTURE_SPAN = 256; // s / q spans the longer side over 256 units

bool ReadsTexture(int32_t source) {
    return source == GR_COMBINE_OTHER_TEXTURE;
}

// The rasterizer operation that takes the vertex value, the texel or their product, for the
// colour or the alpha unit.
int VertexOp(bool color) {
    return color ? int{RASTER_COLOR_DIFFUSE} : int{RASTER_ALPHA_DIFFUSE};
}
int TexelOp(bool color) {
    return color ? int{RASTER_COLOR_TEXTURE} : int{RASTER_ALPHA_TEXTURE};
}
int ModulateOp(bool color) {
    return color ? int{RASTER_COLOR_MODULATE} : int{RASTER_ALPHA_MODULATE};
}

// One input of a combine unit as a plan of its own: the vertex value, the constant or the texel.
bool InputPlan(bool other, int32_t source, uint32_t constant, bool color, CombinePlan* out) {
    const int vertex = VertexOp(color);
    const int texel = TexelOp(color);
    const int32_t constantSource =
        other ? int32_t{GR_COMBINE_OTHER_CONSTANT} : int32_t{GR_COMBINE_LOCAL_CONSTANT};
    if (source == GR_COMBINE_LOCAL_ITERATED) { // ITERATED is 0 for both inputs
        *out = CombinePlan{vertex, false, 0};
    } else if (source == constantSource) {
        *out = CombinePlan{vertex, true, constant};
    } else if (other && ReadsTexture(source)) {
        *out = CombinePlan{texel, false, 0};
    } else {
        return false;
    }
    return true;
}

// The plan of a colour (color true) or alpha combine unit; false when the rasterizer has no
// operation for it.
bool PlanCombine(const GlideCombine& c, uint32_t constant, bool color, CombinePlan* out) {
    if (c.invert) {
        return false;
    }
    CombinePlan local, other;
    if (!InputPlan(false, c.local, constant, color, &local) ||
        !InputPlan(true, c.other, constant, color, &other)) {
        return false;
    }
    // The functions reduce to one input when the factor is 0 or 1.
    const bool one = c.factor == GR_COMBINE_FACTOR_ONE;
    const bool zero = c.factor == GR_COMBINE_FACTOR_ZERO;
    switch (c.function) {
    case GR_COMBINE_FUNCTION_ZERO:
        *out = CombinePlan{VertexOp(color), true, 0};
        return true;
    case GR_COMBINE_FUNCTION_LOCAL:
        *out = local;
        return true;
    case GR_COMBINE_FUNCTION_BLEND:
        if (one || zero) {
            *out = one ? other : local;
            return true;
        }
        // factor x texel + (1 - factor) x vertex colour, the factor being the vertex alpha.
        if (color && c.factor == GR_COMBINE_FACTOR_LOCAL_ALPHA && !local.substitute &&
            other.op == RASTER_COLOR_TEXTURE) {
            *out = CombinePlan{RASTER_COLOR_BLEND, false, 0};
            return true;
        }
        return false;
    case GR_COMBINE_FUNCTION_SCALE_OTHER:
        if (zero) {
            *out = CombinePlan{VertexOp(color), true, 0};
            return true;
        }
        if (one) {
            *out = other;
            return true;
        }
        // local x texel; for alpha the local alpha is the vertex alpha either way.
        if ((c.factor == GR_COMBINE_FACTOR_LOCAL ||
             (!color && c.factor == GR_COMBINE_FACTOR_LOCAL_ALPHA && !local.substitute)) &&
            other.op == TexelOp(color)) {
            *out = local;
            out->op = ModulateOp(color);
            return true;
        }
        return false;
    case GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL:
    case GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL:
        if (c.function == GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL && zero) {
            *out = local;
            return true;
        }
        if (color && one && other.op == RASTER_COLOR_TEXTURE) {
            *out = local;
            out->op = c.function == GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL
                          ? RASTER_COLOR_ADD
                          : RASTER_COLOR_SUBTRACT;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool RasterCompareOf(int32_t glide, RasterCompare* out) {
    static const RasterCompare MAP[] = {
        RASTER_CMP_NEVER,   RASTER_CMP_LESS,     RASTER_CMP_EQUAL,        RASTER_CMP_LESSEQUAL,
        RASTER_CMP_GREATER, RASTER_CMP_NOTEQUAL, RASTER_CMP_GREATEREQUAL, RASTER_CMP_ALWAYS};
    if (glide < GR_CMP_NEVER || glide > GR_CMP_ALWAYS) {
        return false;
    }
    *out = MAP[glide - GR_CMP_NEVER];
    return true;
}

// As a source factor the colour factors read the destination (Glide.h).
bool RasterBlendOf(int32_t glide, bool source, RasterBlend* out) {
    switch (glide) {
    case GR_BLEND_ZERO:
        *out = RASTER_BLEND_ZERO;
        return true;
    case GR_BLEND_ONE:
        *out = RASTER_BLEND_ONE;
        return true;
    case GR_BLEND_SRC_ALPHA:
        *out = RASTER_BLEND_SRCALPHA;
        return true;
    case GR_BLEND_ONE_MINUS_SRC_ALPHA:
        *out = RASTER_BLEND_INVSRCALPHA;
        return true;
    case GR_BLEND_SRC_COLOR:
        *out = source ? RASTER_BLEND_DSTCOLOR : RASTER_BLEND_SRCCOLOR;
        return true;
    case GR_BLEND_ONE_MINUS_SRC_COLOR:
        *out = source ? RASTER_BLEND_INVDSTCOLOR : RASTER_BLEND_INVSRCCOLOR;
        return true;
    default:
        return false;
    }
}

float ReadFloat(const uint8_t* record, int32_t offset) {
    float v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

// A colour channel of a vertex (0..255 as a float) as the board takes it: the integer part,
// limited to the range.
uint32_t Channel(float v) {
    return v > 0.0f ? (v < 255.0f ? static_cast<uint32_t>(v) : 255u) : 0u;
}

double FogEntryW(int i) {
    return std::ldexp(1.0 + (i % 4) / 4.0, i / 4);
}

} // namespace

void GlideRasterFogTable(const uint8_t glide[GLIDE_FOG_ENTRIES],
                         uint8_t raster[RASTER_FOG_TABLE_SIZE]) {
    for (int k = 0; k < RASTER_FOG_TABLE_SIZE; ++k) {
        // Entry k of the rasterizer covers the w-buffer values with these top 8 bits: exponent
        // k / 16 and the top 4 bits of the mantissa; its middle stands for all of them.
        const double w = std::ldexp(1.0 + ((k % 16) + 0.5) / 16.0, k / 16);
        double amount = glide[GLIDE_FOG_ENTRIES - 1];
        if (w <= FogEntryW(0)) {
            amount = glide[0];
        } else {
            for (int i = 0; i + 1 < GLIDE_FOG_ENTRIES; ++i) {
                const double w0 = FogEntryW(i), w1 = FogEntryW(i + 1);
                if (w >= w0 && w < w1) {
                    amount = glide[i] + (glide[i + 1] - glide[i]) * (w - w0) / (w1 - w0);
                    break;
                }
            }
        }
        raster[k] = static_cast<uint8_t>(255 - static_cast<int>(std::lround(amount)));
    }
}

void GlideDevice::SetFogTable(const uint8_t* table) {
    std::memcpy(state.fogTable, table, GLIDE_FOG_ENTRIES);
    GlideRasterFogTable(state.fogTable, rasterFog);
    StateChanged();
}

bool GlideDevice::BuildRasterState(RasterState* out) {
    const GlideState& s = state;
    RasterState r;
    const bool depthOn = hasDepth && s.depthMode == GR_DEPTHBUFFER_WBUFFER;
    r.depthMode = RASTER_DEPTH_W;
    if (depthOn && !RasterCompareOf(s.depthFunction, &r.depthFunc)) {
        return false;
    }
    r.depthWrite = depthOn && s.depthMask;
    r.colorWrite = s.colorMask != 0;

    r.blend = !(s.blendRgbSrc == GR_BLEND_ONE && s.blendRgbDst == GR_BLEND_ZERO);
    if (r.blend && (!RasterBlendOf(s.blendRgbSrc, true, &r.blendSrc) ||
                    !RasterBlendOf(s.blendRgbDst, false, &r.blendDst))) {
        return false;
    }
    if (!RasterCompareOf(s.alphaTestFunction, &r.alphaFunc)) {
        return false;
    }
    r.alphaRef = s.alphaTestReference;

    // The texture unit passes its texel on unchanged: the one combination it has here.
    if (s.texRgbFunction != GR_COMBINE_FUNCTION_TMU_LOCAL ||
        s.texAlphaFunction != GR_COMBINE_FUNCTION_TMU_LOCAL || s.texRgbInvert || s.texAlphaInvert) {
        return false;
    }
    CombinePlan color, alpha;
    if (!PlanCombine(s.colorCombine, s.constantColor & 0xFFFFFF, true, &color) ||
        !PlanCombine(s.alphaCombine, s.constantColor >> 24, false, &alpha)) {
        return false;
    }
    // The colour blend reads the vertex alpha, which a substituted alpha would hide.
    if (color.op == RASTER_COLOR_BLEND && alpha.substitute) {
        return false;
    }
    r.colorOp = static_cast<RasterColorOp>(color.op);
    r.alphaOp = static_cast<RasterAlphaOp>(alpha.op);
    constantRgb = color.substitute;
    constantAlpha = alpha.substitute;
    substituteRgb = color.value;
    substituteAlpha = alpha.value;

    textured = r.colorOp != RASTER_COLOR_DIFFUSE || r.alphaOp != RASTER_ALPHA_DIFFUSE;
    if (textured) {
        GlideTexShape shape;
        const GlideTexSource& t = s.texSource;
        if (t.valid && GlideTexShapeOf(t.smallLod, t.largeLod, t.aspect, t.format, &shape) &&
            texMemory.View(t.address, shape, &textureView)) {
            const float longer = static_cast<float>(std::max(shape.width, shape.height));
            texScaleS = longer / (TEXTURE_SPAN * static_cast<float>(shape.width));
            texScaleT = longer / (TEXTURE_SPAN * static_cast<float>(shape.height));
            r.texture = &textureView;
        } else {
            // Without a source the unit gives opaque white.
            texScaleS = texScaleT = 0;
            r.texture = &whiteTexture;
        }
        r.minFilter =
            s.minFilter == GR_TEXTUREFILTER_BILINEAR ? RASTER_FILTER_BILINEAR : RASTER_FILTER_POINT;
        r.magFilter =
            s.magFilter == GR_TEXTUREFILTER_BILINEAR ? RASTER_FILTER_BILINEAR : RASTER_FILTER_POINT;
        r.addressU = s.clampS == GR_TEXTURECLAMP_CLAMP ? RASTER_ADDRESS_CLAMP : RASTER_ADDRESS_WRAP;
        r.addressV = s.clampT == GR_TEXTURECLAMP_CLAMP ? RASTER_ADDRESS_CLAMP : RASTER_ADDRESS_WRAP;
    }
    r.shade = RASTER_SHADE_GOURAUD;
    if (s.fogMode == GR_FOG_WITH_TABLE_ON_Q) {
        r.fog = RASTER_FOG_TABLE;
        r.fogTable = rasterFog;
        r.fogColor = s.fogColor & 0xFFFFFF;
    }
    r.scissor = RasterRect{static_cast<int>(std::min<uint32_t>(s.clipMinX, RASTER_MAX_SIDE)),
                           static_cast<int>(std::min<uint32_t>(s.clipMinY, RASTER_MAX_SIDE)),
                           static_cast<int>(std::min<uint32_t>(s.clipMaxX, RASTER_MAX_SIDE)),
                           static_cast<int>(std::min<uint32_t>(s.clipMaxY, RASTER_MAX_SIDE))};
    *out = r;
    return true;
}

bool GlideDevice::PrepareDraw() {
    if (!open) {
        return false;
    }
    if (rasterStale) {
        rasterStale = false;
        RasterState r;
        rasterGood = BuildRasterState(&r);
        if (rasterGood) {
            const bool depthOn = hasDepth && state.depthMode == GR_DEPTHBUFFER_WBUFFER;
            rasterGood = rasterizer.SetTarget(&Target(), depthOn ? &depth : nullptr) &&
                         rasterizer.SetState(r);
        }
    }
    return rasterGood && state.paramOffset[GR_PARAM_XY] >= 0;
}

RasterVertex GlideDevice::Fetch(const uint8_t* record) const {
    const int32_t* at = state.paramOffset;
    RasterVertex v = {};
    v.x = ReadFloat(record, at[GR_PARAM_XY]);
    v.y = ReadFloat(record, at[GR_PARAM_XY] + 4);
    v.rhw = at[GR_PARAM_Q] >= 0 ? ReadFloat(record, at[GR_PARAM_Q]) : 1.0f;
    // Colours a record does not carry are opaque white.
    uint32_t rgb = 0xFFFFFF;
    if (at[GR_PARAM_RGB] >= 0) {
        rgb = Channel(ReadFloat(record, at[GR_PARAM_RGB])) << 16 |
              Channel(ReadFloat(record, at[GR_PARAM_RGB] + 4)) << 8 |
              Channel(ReadFloat(record, at[GR_PARAM_RGB] + 8));
    }
    uint32_t alpha = at[GR_PARAM_A] >= 0 ? Channel(ReadFloat(record, at[GR_PARAM_A])) : 255u;
    if (constantRgb) {
        rgb = substituteRgb;
    }
    if (constantAlpha) {
        alpha = substituteAlpha;
    }
    v.diffuse = alpha << 24 | rgb;
    v.specular = 0xFF000000u;
    if (textured && at[GR_PARAM_ST0] >= 0 && v.rhw != 0.0f) {
        // s and t come multiplied by q; the rasterizer wants fractions of the texture's sides.
        v.u = ReadFloat(record, at[GR_PARAM_ST0]) / v.rhw * texScaleS;
        v.v = ReadFloat(record, at[GR_PARAM_ST0] + 4) / v.rhw * texScaleT;
    }
    return v;
}

bool GlideDevice::Culled(const RasterVertex& a, const RasterVertex& b,
                         const RasterVertex& c) const {
    if (state.cullMode == GR_CULL_DISABLE) {
        return false;
    }
    // Signed area on the screen (y down): positive for a clockwise triangle.
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    return state.cullMode == GR_CULL_NEGATIVE ? area < 0.0f : area > 0.0f;
}

void GlideDevice::DrawPoint(const uint8_t* record) {
    if (record == nullptr || !PrepareDraw()) {
        return;
    }
    const RasterVertex v = Fetch(record);
    rasterizer.DrawPoints(&v, 1);
}

void GlideDevice::DrawLine(const uint8_t* a, const uint8_t* b) {
    if (a == nullptr || b == nullptr || !PrepareDraw()) {
        return;
    }
    const RasterVertex v[2] = {Fetch(a), Fetch(b)};
    rasterizer.DrawLines(v, 2);
    // The rasterizer leaves out a line's last pixel, the board draws it: the pixel holding the
    // end point, unless the line already reached it along its longer axis.
    const float dx = v[1].x - v[0].x, dy = v[1].y - v[0].y;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const float end = xMajor ? v[1].x : v[1].y;
    const float delta = xMajor ? dx : dy;
    const float fraction = end - std::floor(end);
    const bool reached = delta > 0.0f ? fraction > 0.5f : (delta < 0.0f && fraction < 0.5f);
    if (!reached) {
        rasterizer.DrawPoints(&v[1], 1);
    }
}

void GlideDevice::DrawTriangle(const uint8_t* a, const uint8_t* b, const uint8_t* c) {
    if (a == nullptr || b == nullptr || c == nullptr || !PrepareDraw()) {
        return;
    }
    const RasterVertex v[3] = {Fetch(a), Fetch(b), Fetch(c)};
    if (!Culled(v[0], v[1], v[2])) {
        rasterizer.DrawTriangles(v, 3);
    }
}

void GlideDevice::DrawFan(const uint8_t* first, uint32_t count, uint32_t stride) {
    if (first == nullptr || count < 3 || !PrepareDraw()) {
        return;
    }
    const RasterVertex hub = Fetch(first);
    RasterVertex previous = Fetch(first + stride);
    for (uint32_t i = 2; i < count; ++i) {
        const RasterVertex next = Fetch(first + static_cast<size_t>(i) * stride);
        if (!Culled(hub, previous, next)) {
            const RasterVertex v[3] = {hub, previous, next};
            rasterizer.DrawTriangles(v, 3);
        }
        previous = next;
    }
}
