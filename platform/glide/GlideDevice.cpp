// Initialisation, the screen and its buffers, clears, swaps and frame-buffer locks.
#include "platform/glide/GlideDevice.h"

#include "platform/glide/GlideBoard.h"
#include "platform/raster/RasterBlit.h"

#include <algorithm>

namespace {

// Runs the board's screen from initialisation to shutdown. Init prepares texture memory and the
// start state, Open creates the buffers and attaches the presenter, and Close undoes that. The
// colour buffers form a ring: front is shown, the one after it is drawn into, and Swap moves front
// on and presents it. Swap, Clear and the locks are refused until Open has succeeded.
constexpr GrContext THE_CONTEXT = 1;
constexpr uint16_t FAR_DEPTH = 0xFFFF;

} // namespace

GlideDevice& TheGlideDevice() {
    static GlideDevice device;
    return device;
}

// Init and Shutdown pass 0 x 0, which leaves an empty clip window; Open passes the real size, so
// the clip covers the whole screen.
GlideState GlideStartState(int width, int height) {
    GlideState s = {};
    s.renderBuffer = GR_BUFFER_BACKBUFFER;
    s.clipMaxX = static_cast<uint32_t>(width);
    s.clipMaxY = static_cast<uint32_t>(height);
    s.ditherMode = GR_DITHER_4x4;
    s.depthMode = GR_DEPTHBUFFER_DISABLE;
    s.depthFunction = GR_CMP_LESS;
    s.depthMask = 0;
    s.colorMask = 1;
    s.alphaMask = 1;
    s.cullMode = GR_CULL_DISABLE;
    // The other input scaled by one, with the texture as that input, hands the texel on unchanged;
    // the alpha unit starts with the same setting.
    s.colorCombine = GlideCombine{GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE,
                                  GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, 0};
    s.alphaCombine = s.colorCombine;
    s.texRgbFunction = GR_COMBINE_FUNCTION_TMU_LOCAL;
    s.texRgbFactor = GR_COMBINE_FACTOR_TMU_ZERO;
    s.texAlphaFunction = GR_COMBINE_FUNCTION_TMU_LOCAL;
    s.texAlphaFactor = GR_COMBINE_FACTOR_TMU_ZERO;
    s.constantColor = 0xFFFFFFFF;
    s.alphaTestFunction = GR_CMP_ALWAYS;
    s.alphaTestReference = 0;
    s.blendRgbSrc = GR_BLEND_ONE;
    s.blendRgbDst = GR_BLEND_ZERO;
    s.blendAlphaSrc = GR_BLEND_ONE;
    s.blendAlphaDst = GR_BLEND_ZERO;
    s.fogMode = GR_FOG_DISABLE;
    s.fogColor = 0;
    // -1 marks a parameter the vertex records do not carry. PrepareDraw refuses to draw until
    // GR_PARAM_XY has an offset.
    std::fill(std::begin(s.paramOffset), std::end(s.paramOffset), -1);
    s.texSource.valid = false;
    s.clampS = s.clampT = GR_TEXTURECLAMP_WRAP;
    s.minFilter = s.magFilter = GR_TEXTUREFILTER_POINT_SAMPLED;
    s.mipMapMode = GR_MIPMAP_DISABLE;
    return s;
}

void GlideDevice::Init() {
    if (initialised) {
        return;
    }
    // Takes the result of the reset, so after a failure Open refuses and a later Init tries again.
    initialised = texMemory.Reset(GLIDE_TEXTURE_MEMORY);
    state = GlideStartState(0, 0);
    SetFogTable(state.fogTable);
    // A single two-byte texel, used by BuildRasterState when a textured draw has no usable source.
    whiteTexture.Wrap(&whiteTexel, 1, 1, 2, RASTER_FORMAT_RGB565);
}

void GlideDevice::Shutdown() {
    if (open) {
        Close(THE_CONTEXT);
    }
    texMemory.Reset(0);
    state = GlideStartState(0, 0);
    initialised = false;
}

GrContext GlideDevice::Open(GrWindow window, int32_t resolution, int32_t refresh,
                            int32_t colorFormat, int32_t origin, int32_t wantedBuffers,
                            int32_t auxBuffers) {
    if (!initialised || open || colorFormat != GR_COLORFORMAT_ARGB ||
        origin != GR_ORIGIN_UPPER_LEFT) {
        return 0;
    }
    // Settled before the mode check, so the mode tested has a definite rate.
    const int32_t rate = refresh == GR_REFRESH_ANY ? GLIDE_DEFAULT_REFRESH : refresh;
    int w = 0, h = 0;
    // The mode check also bounds wantedBuffers to 2 or 3, which keeps the loop below inside
    // buffers and the later modulo away from zero.
    if (!GlideBoardHasMode(GrResolution{resolution, rate, wantedBuffers, auxBuffers}) ||
        !GlideResolutionSize(resolution, &w, &h)) {
        return 0;
    }
    for (int i = 0; i < wantedBuffers; ++i) {
        if (!buffers[i].Create(w, h, RASTER_FORMAT_RGB565)) {
            return 0;
        }
    }
    if (auxBuffers > 0 && (!depth.Create(w, h, RASTER_FORMAT_DEPTH16) ||
                           !RasterFill(&depth, FAR_DEPTH, nullptr, 0))) {
        return 0;
    }
    if (!presenter.Attach(window)) {
        for (RasterSurface& b : buffers) {
            b.Release();
        }
        depth.Release();
        return 0;
    }
    // Full screen is the desktop-sized window showing the board's resolution.
    presenter.EnterFullScreen(w, h);
    width = w;
    height = h;
    colorBuffers = wantedBuffers;
    hasDepth = auxBuffers > 0;
    front = 0;
    lockCount = 0;
    // Replaces the rendering state, so settings made before opening do not carry over.
    state = GlideStartState(w, h);
    rasterStale = true;
    open = true;
    return THE_CONTEXT;
}

bool GlideDevice::Close(GrContext context) {
    if (!open || context != THE_CONTEXT) {
        return false;
    }
    presenter.LeaveFullScreen();
    presenter.Detach();
    for (RasterSurface& b : buffers) {
        b.Release();
    }
    depth.Release();
    // The rasterizer was given pointers to these surfaces; it must not keep them once they are
    // released.
    rasterizer.SetTarget(nullptr, nullptr);
    open = false;
    width = height = colorBuffers = 0;
    hasDepth = false;
    return true;
}

RasterSurface& GlideDevice::Target() {
    // Needs an open screen, as colorBuffers is 0 otherwise. With three buffers and front at 2,
    // back is (2 + 1) % 3 = 0.
    const int back = (front + 1) % colorBuffers;
    return buffers[state.renderBuffer == GR_BUFFER_FRONTBUFFER ? front : back];
}

void GlideDevice::Present() {
    presenter.Present(buffers[front], RasterRect{0, 0, width, height});
}

void GlideDevice::Swap() {
    if (!open) {
        return;
    }
    front = (front + 1) % colorBuffers;
    // Target now names another surface, and PrepareDraw hands it to the rasterizer only when the
    // state is stale.
    rasterStale = true;
    Present();
}

void GlideDevice::Clear(GrColor color, uint32_t depthValue) {
    if (!open) {
        return;
    }
    // The limits are applied while the values are unsigned: 0xFFFFFFFF becomes the screen's width
    // or height instead of a negative int.
    const RasterRect clip = {static_cast<int>(std::min<uint32_t>(state.clipMinX, width)),
                             static_cast<int>(std::min<uint32_t>(state.clipMinY, height)),
                             static_cast<int>(std::min<uint32_t>(state.clipMaxX, width)),
                             static_cast<int>(std::min<uint32_t>(state.clipMaxY, height))};
    if (clip.left >= clip.right || clip.top >= clip.bottom) {
        return;
    }
    if (state.colorMask) {
        RasterClearColor(&Target(), color, &clip, 1);
    }
    if (state.depthMask && hasDepth) {
        // Limited before narrowing, so 0x12345 becomes 0xFFFF and not 0x2345.
        RasterFill(&depth, static_cast<uint16_t>(std::min<uint32_t>(depthValue, FAR_DEPTH)), &clip,
                   1);
    }
}

bool GlideDevice::LockFrameBuffer(int32_t type, int32_t buffer, int32_t writeMode, int32_t origin,
                                  GrBool pixelPipeline, GrLfbInfo* info) {
    const bool knownType = type == GR_LFB_READ_ONLY || type == GR_LFB_WRITE_ONLY;
    const bool colorBuffer = buffer == GR_BUFFER_FRONTBUFFER || buffer == GR_BUFFER_BACKBUFFER;
    // Only 5-6-5 writes exist; reads always give the buffer's own 5-6-5 pixels.
    const bool mode = type == GR_LFB_READ_ONLY || writeMode == GR_LFBWRITEMODE_565;
    // Everything is checked before info is written, so a refused lock leaves it untouched. The
    // caller must fill in info->size beforehand.
    if (!open || !knownType || !colorBuffer || !mode || origin != GR_ORIGIN_UPPER_LEFT ||
        pixelPipeline || info == nullptr || info->size < static_cast<int32_t>(sizeof(GrLfbInfo))) {
        return false;
    }
    const int back = (front + 1) % colorBuffers;
    RasterSurface& surface = buffers[buffer == GR_BUFFER_FRONTBUFFER ? front : back];
    info->lfbPtr = surface.Bits();
    info->strideInBytes = static_cast<uint32_t>(surface.Pitch());
    info->writeMode = GR_LFBWRITEMODE_565;
    info->origin = GR_ORIGIN_UPPER_LEFT;
    ++lockCount;
    // Only writes to the front buffer need presenting on unlock; the back buffer is shown by a
    // later Swap.
    if (type == GR_LFB_WRITE_ONLY && buffer == GR_BUFFER_FRONTBUFFER) {
        frontWritten = true;
    }
    return true;
}

bool GlideDevice::UnlockFrameBuffer(int32_t type, int32_t buffer) {
    if (!open || lockCount == 0 || (type != GR_LFB_READ_ONLY && type != GR_LFB_WRITE_ONLY) ||
        (buffer != GR_BUFFER_FRONTBUFFER && buffer != GR_BUFFER_BACKBUFFER)) {
        return false;
    }
    --lockCount;
    // Writes into the shown buffer are seen at once, as on the board.
    if (lockCount == 0 && frontWritten) {
        // Cleared so that later read-only locks do not present again. With nested locks the
        // picture is presented once, at the last unlock.
        frontWritten = false;
        Present();
    }
    return true;
}
