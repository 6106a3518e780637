// Rasterizer state, targets, kernel choice and the span runner shared by every primitive kind.
#include "platform/raster/Rasterizer.h"

#include "platform/raster/RasterPixel.h"
#include "platform/raster/RasterSurface.h"
#include "platform/raster/Rasterizer_span.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

using namespace raster_span;

// A failed allocation leaves work null instead of throwing, and BeginDraw then refuses every draw.
// Applying the default state fills in the kernels from the start.
Rasterizer::Rasterizer() : work(new (std::nothrow) RasterWork()) {
    SetState(RasterState());
}

Rasterizer::~Rasterizer() = default;

bool Rasterizer::SetTarget(RasterSurface* color, RasterSurface* depth) {
    colorTarget = color;
    depthTarget = depth;
    // Without a colour target BeginDraw draws nothing, so there are no kernels to choose.
    if (color == nullptr) {
        return false;
    }
    const RasterFormat f = color->Format();
    if (f != RASTER_FORMAT_RGB565 && f != RASTER_FORMAT_RGB555) {
        colorTarget = nullptr;
        return false;
    }
    if (depth != nullptr && depth->Format() != RASTER_FORMAT_DEPTH16) {
        depthTarget = nullptr;
        return false;
    }
    // The kernels depend on the target's format and on whether there is a depth surface, so the
    // current state is applied again. The result is therefore also false when that state is
    // invalid.
    return SetState(state);
}

static bool IsTextureFormat(RasterFormat f) {
    return f == RASTER_FORMAT_RGB565 || f == RASTER_FORMAT_RGB555 || f == RASTER_FORMAT_ARGB1555 ||
           f == RASTER_FORMAT_ARGB4444 || f == RASTER_FORMAT_A8;
}

void Rasterizer::SetKernelSet(RasterKernelSet set) {
    kernelSet = set;
    SetState(state);
}

bool Rasterizer::SetState(const RasterState& s) {
    // The state is recorded even if it turns out invalid, but stateGood stays false on each early
    // return, which blocks drawing until a valid state is set. Clearing the kernels makes null
    // mean that RunShading skips the step.
    state = s;
    stateGood = false;
    kernels = RasterKernels();
    if (s.depthFunc >= RASTER_CMP_COUNT || s.alphaFunc >= RASTER_CMP_COUNT ||
        s.blendSrc >= RASTER_BLEND_COUNT || s.blendDst >= RASTER_BLEND_COUNT ||
        s.colorOp >= RASTER_COLOR_OP_COUNT || s.alphaOp >= RASTER_ALPHA_OP_COUNT ||
        s.depthMode > RASTER_DEPTH_W || s.minFilter > RASTER_FILTER_BILINEAR ||
        s.magFilter > RASTER_FILTER_BILINEAR || s.addressU > RASTER_ADDRESS_CLAMP ||
        s.addressV > RASTER_ADDRESS_CLAMP || s.shade > RASTER_SHADE_GOURAUD ||
        s.fog > RASTER_FOG_TABLE) {
        return false;
    }
    if (s.fog == RASTER_FOG_TABLE && s.fogTable == nullptr) {
        return false;
    }
    // A texture is demanded only when an operation uses more than the diffuse colour; otherwise a
    // null texture is accepted.
    const bool texOps = s.colorOp != RASTER_COLOR_DIFFUSE || s.alphaOp != RASTER_ALPHA_DIFFUSE;
    if (texOps && (s.texture == nullptr || !IsTextureFormat(s.texture->Format()))) {
        return false;
    }
    const bool haveDepth = depthTarget != nullptr;
    // With no depth surface there is nothing to compare against, so every pixel passes and depth
    // writes are off.
    const RasterCompare depthFunc = haveDepth ? s.depthFunc : RASTER_CMP_ALWAYS;
    kernels.depthWrite = haveDepth && s.depthWrite;
    kernels.alpha = RasterSelectAlphaTest(s.alphaFunc);
    // The alpha test needs the combined colour even when colour is not written, because it decides
    // which pixels may still write depth.
    const bool needColor = s.colorWrite || kernels.alpha != nullptr;
    if (needColor) {
        kernels.color = RasterSelectColor(s.colorOp, s.alphaOp, kernelSet);
        kernels.fog = s.colorWrite ? RasterSelectFog(s.fog) : nullptr;
    }
    // A colour key needs the texture sampled even if no colour is wanted, since keyed pixels drop
    // out of the list before depth is written.
    usesTexture = texOps && (needColor || s.colorKey);
    if (usesTexture) {
        SelectTextureKernels(s.texture->Format());
    }
    // Table fog needs the depth values even when nothing is written to the depth surface.
    const bool needDepthValues = kernels.depthWrite || (s.colorWrite && s.fog == RASTER_FOG_TABLE);
    kernels.depth = RasterSelectDepth(depthFunc, s.depthMode, needDepthValues, kernelSet);
    if (s.colorWrite && colorTarget != nullptr) {
        SelectWriteKernel(colorTarget->Format());
    }
    // ALWAYS and NEVER give their answer without looking at depth, so they alone do not require it
    // to be interpolated.
    const bool needZ =
        needDepthValues || (depthFunc != RASTER_CMP_ALWAYS && depthFunc != RASTER_CMP_NEVER);
    neededAttrs = 0;
    if (needZ) {
        neededAttrs |= 1u << (s.depthMode == RASTER_DEPTH_Z ? RASTER_ATTR_Z : RASTER_ATTR_RHW);
    }
    if (usesTexture) {
        // The samplers divide uw and vw by rhw at each pixel, so the three are needed together.
        neededAttrs |= 1u << RASTER_ATTR_RHW | 1u << RASTER_ATTR_UW | 1u << RASTER_ATTR_VW;
    }
    if (kernels.color != nullptr) {
        neededAttrs |=
            1u << RASTER_ATTR_R | 1u << RASTER_ATTR_G | 1u << RASTER_ATTR_B | 1u << RASTER_ATTR_A;
    }
    if (kernels.fog != nullptr && s.fog == RASTER_FOG_VERTEX) {
        neededAttrs |= 1u << RASTER_ATTR_FOG;
    }
    // Has to follow the other choices, as it reads the texture, alpha, fog and write kernels and
    // their formats.
    SelectShadeKernels();
    pixel.alphaRef = s.alphaRef;
    pixel.fogColor = s.fogColor & 0xFFFFFF;
    pixel.fogTable = s.fogTable;
    stateGood = true;
    return true;
}

// Chooses for both filters at once, so SelectTextureFilter can switch between them without a new
// selection. The format is remembered so that BeginDraw notices when the texture has changed to
// another.
void Rasterizer::SelectTextureKernels(RasterFormat format) {
    const RasterState& s = state;
    kernels.texMin =
        RasterSelectTexture(format, s.minFilter, s.addressU, s.addressV, s.colorKey, kernelSet);
    kernels.texMag =
        RasterSelectTexture(format, s.magFilter, s.addressU, s.addressV, s.colorKey, kernelSet);
    textureFormat = format;
}

void Rasterizer::SelectWriteKernel(RasterFormat format) {
    kernels.write =
        RasterSelectWrite(format, state.blend, state.blendSrc, state.blendDst, kernelSet);
    writeFormat = format;
}

void Rasterizer::SelectShadeKernels() {
    const RasterState& s = state;
    kernels.shadeMin = kernels.shadeMag = nullptr;
    // Blending with ONE and ZERO yields the source unchanged, so it counts as no blending.
    const bool replace =
        !s.blend || (s.blendSrc == RASTER_BLEND_ONE && s.blendDst == RASTER_BLEND_ZERO);
    const bool wide = kernelSet == RASTER_KERNELS_FAST || kernelSet == RASTER_KERNELS_AVX2;
    // A combined kernel goes from texel to stored pixel in one call, so any step in between rules
    // it out: key, alpha test, fog or blending. alphaOp is not examined, because under these
    // conditions nothing uses the resulting alpha.
    if (!wide || !RasterHasAvx2() || !usesTexture || !s.colorWrite || !replace ||
        s.colorOp != RASTER_COLOR_MODULATE || s.colorKey || kernels.alpha != nullptr ||
        kernels.fog != nullptr || kernels.write == nullptr || writeFormat != RASTER_FORMAT_RGB565) {
        return;
    }
    // Sixteen pixels a step where the processor has AVX-512, else eight.
    const auto select = kernelSet == RASTER_KERNELS_FAST && RasterHasAvx512()
                            ? RasterSelectShadeAvx512
                            : RasterSelectShadeAvx2;
    kernels.shadeMin = select(textureFormat, s.minFilter, s.addressU, s.addressV);
    kernels.shadeMag = select(textureFormat, s.magFilter, s.addressU, s.addressV);
}

// Repeats the checks that depend on the surfaces before each draw, then sets the clip rectangle
// and the texture setup used by the spans. The draw calls must stop when it returns false.
bool Rasterizer::BeginDraw() {
    if (!stateGood || work == nullptr || colorTarget == nullptr || colorTarget->IsEmpty()) {
        return false;
    }
    const RasterFormat cf = colorTarget->Format();
    if (cf != RASTER_FORMAT_RGB565 && cf != RASTER_FORMAT_RGB555) {
        return false;
    }
    // The surfaces may have been recreated in another format since the kernels were chosen.
    if (state.colorWrite && (kernels.write == nullptr || writeFormat != cf)) {
        SelectWriteKernel(cf);
        // Reads the write kernel and its format, so it comes after SelectWriteKernel.
        SelectShadeKernels();
    }
    const RasterSurface* depth = depthTarget;
    // The clip rectangle is taken from the colour target alone, so a smaller depth surface would
    // be addressed outside its bounds. A larger one is accepted.
    if (depth != nullptr &&
        (depth->IsEmpty() || depth->Format() != RASTER_FORMAT_DEPTH16 ||
         depth->Width() < colorTarget->Width() || depth->Height() < colorTarget->Height())) {
        return false;
    }
    // Right and bottom are exclusive. A scissor that misses the target leaves an empty rectangle,
    // and nothing is drawn.
    clipLeft = std::max(0, state.scissor.left);
    clipTop = std::max(0, state.scissor.top);
    clipRight = std::min(colorTarget->Width(), state.scissor.right);
    clipBottom = std::min(colorTarget->Height(), state.scissor.bottom);
    if (clipLeft >= clipRight || clipTop >= clipBottom) {
        return false;
    }
    if (usesTexture) {
        const RasterSurface* t = state.texture;
        // The samplers wrap with size - 1 as a bit mask, which works only for powers of two: 64
        // gives mask 63.
        if (t->IsEmpty() || !t->IsPowerOfTwo() || !IsTextureFormat(t->Format())) {
            return false;
        }
        if (t->Format() != textureFormat) {
            SelectTextureKernels(t->Format());
            SelectShadeKernels();
        }
        tex.bits = t->Bits();
        tex.pitch = t->Pitch();
        tex.widthMask = t->Width() - 1;
        tex.heightMask = t->Height() - 1;
        tex.keyMask = RasterKeyMask(t->Format());
        // Texels are masked with keyMask before the comparison, so the key must be masked too, or
        // a stray bit in it would prevent any match.
        tex.key = state.colorKeyValue & tex.keyMask;
        // Starts with the magnifying filter, so texFn, shadeFn and the scales are set before any
        // span is run.
        SelectTextureFilter(false);
    }
    return true;
}

// Kernel and scale must change together, since the bilinear kernels expect coordinates 256 times
// larger. For a texture 64 wide, scaleU is 64 for point sampling and 16384 for bilinear. An odd
// pitch leaves shadeFn null, and RunShading takes the separate steps.
void Rasterizer::SelectTextureFilter(bool minify) {
    const RasterFilter filter = minify ? state.minFilter : state.magFilter;
    texFn = minify ? kernels.texMin : kernels.texMag;
    shadeFn = tex.pitch % 2 == 0 ? (minify ? kernels.shadeMin : kernels.shadeMag) : nullptr;
    // Bilinear kernels take coordinates with 8 bits of fraction.
    const float sub = filter == RASTER_FILTER_BILINEAR ? 256.0f : 1.0f;
    tex.scaleU = static_cast<float>(tex.widthMask + 1) * sub;
    tex.scaleV = static_cast<float>(tex.heightMask + 1) * sub;
}

// u and v are multiplied by rhw because the products, unlike u and v, are linear across the
// screen; the samplers divide again. Colour and fog come from flat, so passing v for both gives
// each vertex its own, while one shared vertex gives a constant colour.
void RasterVertexAttrs(const RasterVertex& v, const RasterVertex& flat,
                       float out[RASTER_ATTR_COUNT]) {
    out[RASTER_ATTR_Z] = v.z;
    out[RASTER_ATTR_RHW] = v.rhw;
    out[RASTER_ATTR_UW] = v.u * v.rhw;
    out[RASTER_ATTR_VW] = v.v * v.rhw;
    out[RASTER_ATTR_R] = static_cast<float>((flat.diffuse >> 16) & 0xFF);
    out[RASTER_ATTR_G] = static_cast<float>((flat.diffuse >> 8) & 0xFF);
    out[RASTER_ATTR_B] = static_cast<float>(flat.diffuse & 0xFF);
    out[RASTER_ATTR_A] = static_cast<float>(flat.diffuse >> 24);
    out[RASTER_ATTR_FOG] = static_cast<float>(flat.specular >> 24);
}

// Call after PlanAttributes, whose fixedColourLanes decide which colour lanes receive a step.
void Rasterizer::SetFixedSteps(const float* step) {
    for (int k = 0; k < 6; ++k) {
        const int attr = FIXED_ATTRS[k];
        const float scale = attr == RASTER_ATTR_Z ? FIXED_SCALE_Z : FIXED_SCALE_COLOR;
        const float limit =
            static_cast<float>(attr == RASTER_ATTR_Z ? FIXED_LIMIT_Z : FIXED_LIMIT_COLOR);
        float v = step[attr] * scale;
        // Written so that NaN fails the first comparison and becomes -limit. Converting NaN or an
        // out-of-range float to an integer would be undefined.
        v = v > -limit ? (v < limit ? v : limit) : -limit;
        fixedStep[k] = static_cast<int64_t>(v);
    }
    for (int lane = 0; lane < 4; ++lane) {
        // Entries 1 to 4 of fixedStep are used as the colour lanes, which ties this to the order
        // of FIXED_ATTRS. A lane that does not vary gets step 0 and keeps its constant.
        fixedColourSteps[lane] =
            fixedColourLanes[lane] != 0 ? static_cast<int32_t>(fixedStep[1 + lane]) : 0;
    }
}

// Splits the needed attributes into those stepped along a span and those held at the first
// vertex's value. Needed attributes that are equal at all vertices cost no stepping, except the
// three float ones.
void Rasterizer::PlanAttributes(const float (*attrs)[RASTER_ATTR_COUNT], int vertexCount) {
    varyingAttrs = 0;
    activeCount = 0;
    for (int k = 0; k < RASTER_ATTR_COUNT; ++k) {
        if (!(neededAttrs & (1u << k))) {
            continue;
        }
        bool varies = false;
        for (int i = 1; i < vertexCount; ++i) {
            varies = varies || attrs[i][k] != attrs[0][k];
        }
        // The float attributes are stepped whenever needed: the kernels read them from the span.
        if (varies || k == RASTER_ATTR_RHW || k == RASTER_ATTR_UW || k == RASTER_ATTR_VW) {
            varyingAttrs |= 1u << k;
            active[activeCount++] = static_cast<uint8_t>(k);
        }
    }
    // The integer attributes: the value of the ones not stepped.
    for (int k = 0; k < 6; ++k) {
        const int attr = FIXED_ATTRS[k];
        const bool isZ = attr == RASTER_ATTR_Z;
        fixedConst[k] = static_cast<uint32_t>(FixedValue(attrs[0][attr],
                                                         isZ ? FIXED_SCALE_Z : FIXED_SCALE_COLOR,
                                                         isZ ? FIXED_LIMIT_Z : FIXED_LIMIT_COLOR));
    }
    fixedColourMask = 0;
    for (int lane = 0; lane < 4; ++lane) {
        // Relies on R, G, B and A having consecutive attribute numbers. The result is kept twice,
        // as a full-width mask per lane and as one bit per lane.
        const bool varies = (varyingAttrs & (1u << (RASTER_ATTR_R + lane))) != 0;
        fixedColourLanes[lane] = varies ? 0xFFFFFFFFu : 0;
        fixedColourMask |= varies ? 1u << lane : 0;
    }
}

// Runs the chosen kernels over the listed pixels. Keying and the alpha test shorten the list, so
// the later steps touch only the survivors; depth is written last, and rejected pixels leave it
// unchanged.
void Rasterizer::RunShading(RasterSpan& span) {
    RasterWork& w = *work;
    // The combined kernel replaces texture, colour and write; SelectShadeKernels offers it only
    // where key, alpha test and fog are absent, so depth is all that remains.
    if (shadeFn != nullptr && usesTexture) {
        shadeFn(span, w, tex);
        if (kernels.depthWrite) {
            RasterWriteDepth(span, w);
        }
        return;
    }
    if (texFn != nullptr && usesTexture) {
        texFn(span, w, tex);
        if (w.count == 0) {
            return;
        }
    }
    if (kernels.color != nullptr) {
        kernels.color(span, w);
    }
    // The alpha kernel returns how many entries are left; at zero neither colour nor depth is
    // written.
    if (kernels.alpha != nullptr && kernels.alpha(w, pixel) == 0) {
        return;
    }
    if (kernels.fog != nullptr) {
        kernels.fog(span, w, pixel);
    }
    if (kernels.write != nullptr) {
        kernels.write(span, w);
    }
    if (kernels.depthWrite) {
        RasterWriteDepth(span, w);
    }
}

void Rasterizer::DrawPoints(const RasterVertex* v, int count) {
    if (v == nullptr || count <= 0 || !BeginDraw()) {
        return;
    }
    float attrs[1][RASTER_ATTR_COUNT];
    const float none[RASTER_ATTR_COUNT] = {};
    for (int i = 0; i < count; ++i) {
        // The pixel that contains the point.
        if (!(std::fabs(v[i].x) < RASTER_GUARD_BAND && std::fabs(v[i].y) < RASTER_GUARD_BAND)) {
            continue;
        }
        // floor, not a plain cast: -0.5 must become -1 and be clipped, while a cast would pull it
        // into column 0.
        const int x = static_cast<int>(std::floor(v[i].x));
        const int y = static_cast<int>(std::floor(v[i].y));
        if (x < clipLeft || x >= clipRight || y < clipTop || y >= clipBottom) {
            continue;
        }
        RasterVertexAttrs(v[i], v[i], attrs[0]);
        // A single vertex cannot vary, so the integer attributes become constants here, and the
        // zero steps suit a span of one pixel.
        PlanAttributes(attrs, 1);
        SetFixedSteps(none);
        EmitSpan(y, x, 1, attrs[0], none);
    }
}

void Rasterizer::DrawLines(const RasterVertex* v, int count) {
    if (v == nullptr || count < 2 || !BeginDraw()) {
        return;
    }
    // Vertices are taken in separate pairs; an odd one at the end is ignored.
    for (int i = 0; i + 1 < count; i += 2) {
        DrawLine(v[i], v[i + 1]);
    }
}

void Rasterizer::DrawTriangles(const RasterVertex* v, int count) {
    if (v == nullptr || count < 3 || !BeginDraw()) {
        return;
    }
    // Takes separate triples and ignores an incomplete one at the end: 7 vertices give 2
    // triangles.
    for (int i = 0; i + 2 < count; i += 3) {
        DrawTriangle(v[i], v[i + 1], v[i + 2]);
    }
}

void Rasterizer::DrawFan(const RasterVertex* v, int count) {
    if (v == nullptr || count < 3 || !BeginDraw()) {
        return;
    }
    // Every triangle shares v[0] and reuses the previous one's last vertex, so 5 vertices give 3
    // triangles.
    for (int i = 1; i + 1 < count; ++i) {
        DrawTriangle(v[0], v[i], v[i + 1]);
    }
}
