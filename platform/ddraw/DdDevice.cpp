// Device states: initial values, setters and getters, viewports, texture binding, and the
// translation of Direct3D's states into the rasterizer's.
#include "platform/ddraw/DdDevice.h"

#include "platform/ddraw/DdObjects.h"
#include "platform/ddraw/DdSurface.h"
#include "platform/raster/RasterPixel.h"

#include <algorithm>
#include <new>

namespace {

// D3DBLEND_ values (1..10) to the rasterizer's factors. The targets have no alpha, so their
// alpha counts as 1.
const RasterBlend BLEND_FACTORS[] = {
    RASTER_BLEND_COUNT,       RASTER_BLEND_ZERO,        RASTER_BLEND_ONE,
    RASTER_BLEND_SRCCOLOR,    RASTER_BLEND_INVSRCCOLOR, RASTER_BLEND_SRCALPHA,
    RASTER_BLEND_INVSRCALPHA, RASTER_BLEND_ONE,         RASTER_BLEND_ZERO,
    RASTER_BLEND_DSTCOLOR,    RASTER_BLEND_INVDSTCOLOR,
};

// D3DCMP_ values (1..8) to the rasterizer's comparisons.
const RasterCompare COMPARES[] = {
    RASTER_CMP_COUNT,    RASTER_CMP_NEVER,        RASTER_CMP_LESS,
    RASTER_CMP_EQUAL,    RASTER_CMP_LESSEQUAL,    RASTER_CMP_GREATER,
    RASTER_CMP_NOTEQUAL, RASTER_CMP_GREATEREQUAL, RASTER_CMP_ALWAYS,
};

// A number outside the table gives RASTER_BLEND_COUNT, as the unused entry 0 does, which is no
// real factor. SetRenderState stores values unchecked, so the bounds check here keeps a wild one
// from reading past the table. For example 5 gives RASTER_BLEND_SRCALPHA and 11 gives
// RASTER_BLEND_COUNT.
RasterBlend BlendOf(uint32_t d3d) {
    return d3d < sizeof BLEND_FACTORS / sizeof BLEND_FACTORS[0] ? BLEND_FACTORS[d3d]
                                                                : RASTER_BLEND_COUNT;
}

// Works as BlendOf does, with RASTER_CMP_COUNT for a number that names no comparison: 4 gives
// RASTER_CMP_LESSEQUAL, 0 and 9 give the count value.
RasterCompare CompareOf(uint32_t d3d) {
    return d3d < sizeof COMPARES / sizeof COMPARES[0] ? COMPARES[d3d] : RASTER_CMP_COUNT;
}

// What one stage argument stands for, with a texture bound.
enum ArgSource { ARG_DIFFUSE, ARG_TEXTURE, ARG_OTHER };

// CURRENT counts as diffuse because BuildState translates stage 0 alone, and at the first stage
// the current colour is still the diffuse one. An argument with modifier bits added matches no
// case and becomes ARG_OTHER.
ArgSource SourceOf(uint32_t arg) {
    switch (arg) {
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT:
        return ARG_DIFFUSE;
    case D3DTA_TEXTURE:
        return ARG_TEXTURE;
    default:
        return ARG_OTHER;
    }
}

// The combined source of one operation over two arguments: diffuse, texture, their product, or
// something the rasterizer cannot make.
enum OpResult { OP_DIFFUSE, OP_TEXTURE, OP_MODULATE, OP_UNSUPPORTED };

// Colour and alpha go through the same reduction. BuildState uses the result as an index into its
// operation tables, so the order of OpResult and of those tables must stay the same. With the
// initial arguments TEXTURE and CURRENT, MODULATE gives OP_MODULATE and SELECTARG1 gives
// OP_TEXTURE.
OpResult Combine(uint32_t op, uint32_t arg1, uint32_t arg2, bool textured) {
    // NOTE: a stage without a texture passes the diffuse colour on whatever its operation: the
    // driver unbinds the texture for plain primitives and leaves the operation as it was.
    if (!textured || op == D3DTOP_DISABLE) {
        return OP_DIFFUSE;
    }
    const ArgSource a = SourceOf(arg1), b = SourceOf(arg2);
    switch (op) {
    case D3DTOP_SELECTARG1:
        // Only the selected argument has to be one the rasterizer knows; the other may be
        // ARG_OTHER without harm to the result.
        return a == ARG_OTHER ? OP_UNSUPPORTED : (a == ARG_TEXTURE ? OP_TEXTURE : OP_DIFFUSE);
    case D3DTOP_SELECTARG2:
        return b == ARG_OTHER ? OP_UNSUPPORTED : (b == ARG_TEXTURE ? OP_TEXTURE : OP_DIFFUSE);
    case D3DTOP_MODULATE:
        // Texture times texture or colour times colour are not drawn by the rasterizer.
        return a == ARG_OTHER || b == ARG_OTHER || a == b ? OP_UNSUPPORTED : OP_MODULATE;
    default:
        return OP_UNSUPPORTED;
    }
}

} // namespace

// The initial states are written straight into the arrays. No setter is needed, because stateDirty
// starts true and the first draw translates them. States not named here stay 0, which leaves
// blending, fog and colour keying off until they are set.
DdDevice* DdDevice::Create(DdSurface* target) {
    DdDevice* d = new (std::nothrow) DdDevice();
    if (d == nullptr) {
        return nullptr;
    }
    target->AddRef();
    d->target = target;
    uint32_t* rs = d->renderStates;
    rs[D3DRS_TEXTUREPERSPECTIVE] = 1;
    // Depth starts enabled only if a depth surface is attached by now. One attached later is used
    // once ZENABLE is set, because PrepareRaster asks the target for it at every draw.
    rs[D3DRS_ZENABLE] = target->AttachedDepth() != nullptr ? 1 : 0;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_PLANEMASK] = 0xFFFFFFFF;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    for (uint32_t stage = 0; stage < DD_STAGE_COUNT; ++stage) {
        uint32_t* ss = d->stageStates[stage];
        ss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ss[D3DTSS_TEXCOORDINDEX] = stage;
        ss[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
        ss[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        ss[D3DTSS_MINFILTER] = D3DTFN_POINT;
        ss[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    }
    return d;
}

DdDevice::~DdDevice() {
    for (DdViewport* v : viewports) {
        // The back pointer is cleared before the reference is dropped: a viewport the application
        // still holds outlives the device and must not point to it.
        v->SetDevice(nullptr);
        v->Release();
    }
    for (DdTexture*& t : textures) {
        if (t != nullptr) {
            t->Release();
        }
    }
    target->Release();
}

DDResult DdDevice::AddViewport(D3DViewport* given) {
    DdViewport* v = dynamic_cast<DdViewport*>(given);
    if (v == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // This test has to come before the one for an owner, since a viewport in the list already has
    // this device as its owner and would be refused there. Adding it again succeeds without a
    // second reference.
    if (std::find(viewports.begin(), viewports.end(), v) != viewports.end()) {
        return DD_OK;
    }
    if (v->Device() != nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    v->AddRef();
    v->SetDevice(this);
    viewports.push_back(v);
    return DD_OK;
}

DDResult DdDevice::SetCurrentViewport(D3DViewport* given) {
    DdViewport* v = dynamic_cast<DdViewport*>(given);
    if (v == nullptr || v->Device() != this) {
        return DDERR_INVALIDPARAMS;
    }
    // No reference is taken here. The viewport must have been added to this device, and the list
    // holds it until the destructor. The state becomes dirty because the scissor is taken from the
    // current viewport.
    current = v;
    stateDirty = true;
    return DD_OK;
}

DDResult DdDevice::SetRenderState(D3DRenderStateType state, uint32_t value) {
    if (state < 0 || state >= DD_RENDER_STATE_COUNT) {
        return DDERR_INVALIDPARAMS;
    }
    // The value is kept even if the rasterizer cannot draw it, and GetRenderState returns it
    // unchanged. It is judged at the next draw, so several states can pass through an unsupported
    // combination on the way to a good one.
    renderStates[state] = value;
    stateDirty = true;
    return DD_OK;
}

DDResult DdDevice::GetRenderState(D3DRenderStateType state, uint32_t* value) {
    if (state < 0 || state >= DD_RENDER_STATE_COUNT || value == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *value = renderStates[state];
    return DD_OK;
}

DDResult DdDevice::SetTextureStageState(uint32_t stage, D3DTextureStageStateType state,
                                        uint32_t value) {
    if (stage >= DD_STAGE_COUNT || state < 0 || state >= DD_STAGE_STATE_COUNT) {
        return DDERR_INVALIDPARAMS;
    }
    stageStates[stage][state] = value;
    // ADDRESS sets both directions at once, and BuildState reads just the U and V entries. Setting
    // ADDRESS to CLAMP and then ADDRESSU to WRAP leaves U wrapping and V clamped, while ADDRESS
    // itself still reads back as CLAMP.
    if (state == D3DTSS_ADDRESS) {
        stageStates[stage][D3DTSS_ADDRESSU] = value;
        stageStates[stage][D3DTSS_ADDRESSV] = value;
    }
    stateDirty = true;
    return DD_OK;
}

DDResult DdDevice::GetTextureStageState(uint32_t stage, D3DTextureStageStateType state,
                                        uint32_t* value) {
    if (stage >= DD_STAGE_COUNT || state < 0 || state >= DD_STAGE_STATE_COUNT || value == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *value = stageStates[stage][state];
    return DD_OK;
}

DDResult DdDevice::SetTexture(uint32_t stage, D3DTexture* given) {
    if (stage >= DD_STAGE_COUNT) {
        return DDERR_INVALIDPARAMS;
    }
    DdTexture* t = nullptr;
    if (given != nullptr) {
        // An object of another class is refused before the old binding is touched, so a failed
        // call leaves the stage as it was. A null texture skips this and unbinds.
        t = dynamic_cast<DdTexture*>(given);
        if (t == nullptr) {
            return DDERR_INVALIDOBJECT;
        }
        t->AddRef();
    }
    // The old reference is dropped only after the new one is taken. In the other order, binding
    // the texture that is already bound could destroy it in between.
    if (textures[stage] != nullptr) {
        textures[stage]->Release();
    }
    textures[stage] = t;
    stateDirty = true;
    return DD_OK;
}

DDResult DdDevice::EnumTextureFormats(DDEnumPixelFormatCallback callback, void* context) {
    if (callback == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    const RasterFormat formats[] = {RASTER_FORMAT_RGB565, RASTER_FORMAT_RGB555,
                                    RASTER_FORMAT_ARGB1555, RASTER_FORMAT_ARGB4444};
    // The description is a local of the loop, so the callback must copy what it wants to keep. A
    // cancelled enumeration still counts as success.
    for (RasterFormat f : formats) {
        const DDPixelFormat pf = DdPixelFormatOf(f);
        if (callback(&pf, context) == DDENUMRET_CANCEL) {
            break;
        }
    }
    return DD_OK;
}

// PrepareRaster calls this when the state is dirty. It reports no failure itself: what has no
// counterpart becomes a count value in the result, and raster.SetState gives the verdict. Only
// stage 0 is translated.
RasterState DdDevice::BuildState() const {
    const uint32_t* rs = renderStates;
    const uint32_t* ss = stageStates[0];
    RasterState s;
    s.depthFunc = CompareOf(rs[D3DRS_ZFUNC]);
    s.depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
    // Colour writing is all or nothing here: a plane mask with any bit set turns it on.
    s.colorWrite = rs[D3DRS_PLANEMASK] != 0;
    s.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    // The factors are translated only while blending is on, so an unsupported factor left in the
    // states does not affect an unblended draw.
    if (s.blend) {
        s.blendSrc = BlendOf(rs[D3DRS_SRCBLEND]);
        s.blendDst = BlendOf(rs[D3DRS_DESTBLEND]);
    }
    s.alphaFunc = CompareOf(rs[D3DRS_ALPHAFUNC]);
    // The limit is applied before the cast, which would otherwise wrap: 256 becomes 255 and not 0.
    s.alphaRef = static_cast<uint8_t>(std::min<uint32_t>(rs[D3DRS_ALPHAREF], 255));
    s.shade = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? RASTER_SHADE_FLAT : RASTER_SHADE_GOURAUD;
    if (rs[D3DRS_FOGENABLE] != 0) {
        s.fog = RASTER_FOG_VERTEX;
        s.fogColor = rs[D3DRS_FOGCOLOR] & 0xFFFFFF;
    }
    const DdSurface* texture = textures[0] != nullptr ? textures[0]->Surface() : nullptr;
    const bool textured = texture != nullptr;
    const OpResult color =
        Combine(ss[D3DTSS_COLOROP], ss[D3DTSS_COLORARG1], ss[D3DTSS_COLORARG2], textured);
    // A disabled colour operation disables the alpha operation of the stage too.
    const OpResult alpha =
        ss[D3DTSS_COLOROP] == D3DTOP_DISABLE
            ? OP_DIFFUSE
            : Combine(ss[D3DTSS_ALPHAOP], ss[D3DTSS_ALPHAARG1], ss[D3DTSS_ALPHAARG2], textured);
    // Both tables are indexed by OpResult, and the last entry is what OP_UNSUPPORTED turns into.
    const RasterColorOp colorOps[] = {RASTER_COLOR_DIFFUSE, RASTER_COLOR_TEXTURE,
                                      RASTER_COLOR_MODULATE, RASTER_COLOR_OP_COUNT};
    const RasterAlphaOp alphaOps[] = {RASTER_ALPHA_DIFFUSE, RASTER_ALPHA_TEXTURE,
                                      RASTER_ALPHA_MODULATE, RASTER_ALPHA_OP_COUNT};
    s.colorOp = colorOps[color];
    s.alphaOp = alphaOps[alpha];
    // The texture is handed over only if colour or alpha reads it. Otherwise filters, addressing
    // and colour key keep their defaults, so a bound texture that neither operation uses does not
    // key out pixels.
    if (textured && (color == OP_TEXTURE || color == OP_MODULATE || alpha == OP_TEXTURE ||
                     alpha == OP_MODULATE)) {
        DdSurface* t = textures[0]->Surface();
        s.texture = &t->Pixels();
        // Any filter other than LINEAR falls back to point sampling, and below any address mode
        // other than CLAMP falls back to wrapping.
        s.magFilter =
            ss[D3DTSS_MAGFILTER] == D3DTFG_LINEAR ? RASTER_FILTER_BILINEAR : RASTER_FILTER_POINT;
        s.minFilter =
            ss[D3DTSS_MINFILTER] == D3DTFN_LINEAR ? RASTER_FILTER_BILINEAR : RASTER_FILTER_POINT;
        s.addressU =
            ss[D3DTSS_ADDRESSU] == D3DTADDRESS_CLAMP ? RASTER_ADDRESS_CLAMP : RASTER_ADDRESS_WRAP;
        s.addressV =
            ss[D3DTSS_ADDRESSV] == D3DTADDRESS_CLAMP ? RASTER_ADDRESS_CLAMP : RASTER_ADDRESS_WRAP;
        // Keying needs both the render state and a key on the surface. The key is copied into the
        // state here, which is why PrepareRaster watches for a later change of it.
        if (rs[D3DRS_COLORKEYENABLE] != 0 && t->HasSourceKey()) {
            s.colorKey = true;
            s.colorKeyValue =
                static_cast<uint16_t>(t->SourceKey() & RasterKeyMask(t->Pixels().Format()));
        }
    }
    if (current != nullptr) {
        s.scissor = current->Rect();
    }
    return s;
}
