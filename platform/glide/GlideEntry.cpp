// The one export of glide3x.so: the table of the Glide operations, each handing its arguments
// to the board.
#include "platform/glide/GlideBoard.h"
#include "platform/glide/GlideDevice.h"

#include <cstring>
#include <set>
#include <string>

namespace {

// Exposes the board as a table of plain functions, handed out by GlideGetApi. Drawing, screen and
// lock entries forward to the one GlideDevice, while setting entries edit its GlideState through
// Change and leave the conversion to the next draw. Combine, compare and blend values are stored
// unchecked; one the rasterizer cannot express can make later draws do nothing. Texture downloads
// and settings apply to GR_TMU0 alone.
GlideDevice& Board() {
    return TheGlideDevice();
}

// Changes the state through fn and lets the board know.
template <typename Fn> void Change(Fn fn) {
    fn(Board().State());
    // PrepareDraw rebuilds the rasterizer state only when it is stale; without this call, draws
    // would go on under the old settings.
    Board().StateChanged();
}

// Returns the bytes written, 4 for a known name; a null pointer, a short buffer or an unknown name
// gives 0 and writes nothing.
uint32_t Get(uint32_t pname, uint32_t plength, int32_t* params) {
    if (params == nullptr || plength < sizeof(int32_t)) {
        return 0;
    }
    switch (pname) {
    case GR_NUM_BOARDS:
        *params = GlideBoardPresent() ? 1 : 0;
        break;
    // The room a caller must provide for GlideGetState, which copies the structure whole.
    case GR_GLIDE_STATE_SIZE:
        *params = static_cast<int32_t>(sizeof(GlideState));
        break;
    case GR_FOG_TABLE_ENTRIES:
        *params = GLIDE_FOG_ENTRIES;
        break;
    case GR_MEMORY_TMU:
        *params = static_cast<int32_t>(GLIDE_TEXTURE_MEMORY);
        break;
    default:
        return 0;
    }
    return sizeof(int32_t);
}

const char* GetString(uint32_t pname) {
    // Every answer stays where it is for as long as the library is loaded.
    static std::set<std::string> answers;
    switch (pname) {
    case GR_HARDWARE:
        // Set elements do not move when others are inserted, so earlier pointers stay valid after
        // the board name changes; a repeated name reuses its entry.
        return answers.insert(GlideBoardName()).first->c_str();
    case GR_VERSION:
        return "3.0";
    default:
        return "";
    }
}

// Reports no result: a failed initialisation shows when SstWinOpen returns 0.
void GlideInit() {
    Board().Init();
}

// Closes a screen left open as well; GlideInit is needed before the next SstWinOpen.
void GlideShutdown() {
    Board().Shutdown();
}

void SstSelect(int32_t) {
    // One board: nothing to choose.
}

int32_t QueryResolutions(const GrResolution* templ, GrResolution* list) {
    if (templ == nullptr) {
        return 0;
    }
    // The result is a size in bytes, not a count: 80 matching modes give 80 *
    // sizeof(GrResolution). A null list asks for the size alone.
    return GlideListModes(*templ, list) * static_cast<int32_t>(sizeof(GrResolution));
}

GrContext SstWinOpen(GrWindow window, int32_t resolution, int32_t refresh, int32_t colorFormat,
                     int32_t origin, int32_t colorBuffers, int32_t auxBuffers) {
    return Board().Open(window, resolution, refresh, colorFormat, origin, colorBuffers, auxBuffers);
}

GrBool SstWinClose(GrContext context) {
    return Board().Close(context) ? 1 : 0;
}

void BufferSwap(uint32_t) {
    // Nothing waits for a retrace: presenting is done when the call returns.
    Board().Swap();
}

void BufferClear(GrColor color, GrAlpha, uint32_t depth) {
    // The colour buffers have no alpha to clear.
    Board().Clear(color, depth);
}

void RenderBuffer(int32_t buffer) {
    // Other values leave the previous choice in place; Target would otherwise treat them as the
    // back buffer.
    if (buffer == GR_BUFFER_FRONTBUFFER || buffer == GR_BUFFER_BACKBUFFER) {
        Change([buffer](GlideState& s) { s.renderBuffer = buffer; });
    }
}

// Stored as given and limited only where used. A window whose minimum reaches its maximum makes
// BufferClear do nothing.
void ClipWindow(uint32_t minx, uint32_t miny, uint32_t maxx, uint32_t maxy) {
    Change([=](GlideState& s) {
        s.clipMinX = minx;
        s.clipMinY = miny;
        s.clipMaxX = maxx;
        s.clipMaxY = maxy;
    });
}

// The copy holds settings, fog table, vertex offsets and the texture source's description, but not
// the texels in texture memory.
void GlideGetState(void* state) {
    if (state != nullptr) {
        std::memcpy(state, &Board().State(), sizeof(GlideState));
    }
}

void GlideSetState(const void* state) {
    if (state == nullptr) {
        return;
    }
    GlideState restored;
    // Copied bytewise into a local, so the caller's buffer needs no alignment. The contents are
    // not checked and should come from GlideGetState.
    std::memcpy(&restored, state, sizeof restored);
    Board().State() = restored;
    // The rasterizer's fog table lies outside GlideState and has to be derived again; the call
    // also marks the state stale, which is why Change is not used.
    Board().SetFogTable(restored.fogTable);
}

void DitherMode(int32_t mode) {
    // Kept for the state only: the rasterizer writes undithered pixels.
    Change([mode](GlideState& s) { s.ditherMode = mode; });
}

// Only GR_DEPTHBUFFER_WBUFFER turns depth on, and only on a screen opened with a depth buffer.
void DepthBufferMode(int32_t mode) {
    Change([mode](GlideState& s) { s.depthMode = mode; });
}

void DepthBufferFunction(int32_t function) {
    Change([function](GlideState& s) { s.depthFunction = function; });
}

// Governs the depth part of BufferClear as well as draws. It starts at 0, so it must be set before
// a clear can reach the depth buffer.
void DepthMask(GrBool write) {
    Change([write](GlideState& s) { s.depthMask = write; });
}

// The rgb mask also decides whether BufferClear touches colour; the alpha mask is not read when
// the raster state is built.
void ColorMask(GrBool rgb, GrBool alpha) {
    Change([=](GlideState& s) {
        s.colorMask = rgb;
        s.alphaMask = alpha;
    });
}

// The sign is that of the area on a screen with y down: (0,0), (10,0), (0,10) gives +100, so
// GR_CULL_NEGATIVE keeps it. Triangles of zero area are not culled.
void CullMode(int32_t mode) {
    Change([mode](GlideState& s) { s.cullMode = mode; });
}

// SCALE_OTHER with factor LOCAL and the texture as other becomes a modulate. An inverted unit has
// no counterpart, so nothing is drawn.
void ColorCombine(int32_t function, int32_t factor, int32_t local, int32_t other, GrBool invert) {
    Change([=](GlideState& s) {
        s.colorCombine = GlideCombine{function, factor, local, other, invert};
    });
}

// If this unit yields a constant, a colour unit that blends by vertex alpha cannot be drawn, as
// the constant replaces that alpha.
void AlphaCombine(int32_t function, int32_t factor, int32_t local, int32_t other, GrBool invert) {
    Change([=](GlideState& s) {
        s.alphaCombine = GlideCombine{function, factor, local, other, invert};
    });
}

void TexCombine(GrChipId tmu, int32_t rgbFunction, int32_t rgbFactor, int32_t alphaFunction,
                int32_t alphaFactor, GrBool rgbInvert, GrBool alphaInvert) {
    if (tmu != GR_TMU0) {
        return;
    }
    // Draws need GR_COMBINE_FUNCTION_TMU_LOCAL in both functions and no inversion; the factors are
    // stored but not consulted.
    Change([=](GlideState& s) {
        s.texRgbFunction = rgbFunction;
        s.texRgbFactor = rgbFactor;
        s.texAlphaFunction = alphaFunction;
        s.texAlphaFactor = alphaFactor;
        s.texRgbInvert = rgbInvert;
        s.texAlphaInvert = alphaInvert;
    });
}

// The top byte serves the alpha unit and the rest the colour unit: 0x80FF0000 gives alpha 128 and
// pure red.
void ConstantColorValue(GrColor color) {
    Change([color](GlideState& s) { s.constantColor = color; });
}

void AlphaTestFunction(int32_t function) {
    Change([function](GlideState& s) { s.alphaTestFunction = function; });
}

void AlphaTestReferenceValue(GrAlpha value) {
    Change([value](GlideState& s) { s.alphaTestReference = value; });
}

// Only the rgb pair takes effect in drawing; ONE with ZERO switches blending off.
void AlphaBlendFunction(int32_t rgbSrc, int32_t rgbDst, int32_t alphaSrc, int32_t alphaDst) {
    Change([=](GlideState& s) {
        s.blendRgbSrc = rgbSrc;
        s.blendRgbDst = rgbDst;
        s.blendAlphaSrc = alphaSrc;
        s.blendAlphaDst = alphaDst;
    });
}

// Any mode but GR_FOG_WITH_TABLE_ON_Q draws without fog.
void FogMode(int32_t mode) {
    Change([mode](GlideState& s) { s.fogMode = mode; });
}

void FogColorValue(GrColor color) {
    Change([color](GlideState& s) { s.fogColor = color; });
}

void FogTable(const uint8_t* table) {
    if (table != nullptr) {
        // SetFogTable reads GLIDE_FOG_ENTRIES bytes and marks the state stale itself, so this does
        // not go through Change.
        Board().SetFogTable(table);
    }
}

void VertexLayout(uint32_t param, int32_t offset, uint32_t mode) {
    // Keeps param inside paramOffset. A negative offset is refused even when the call would
    // disable the parameter.
    if (param < GR_PARAM_XY || param > static_cast<uint32_t>(GLIDE_PARAM_LAST) || offset < 0) {
        return;
    }
    // Offsets count bytes from the start of a record: GR_PARAM_RGB at 12 makes Fetch read floats
    // at 12, 16 and 20.
    Change([=](GlideState& s) { s.paramOffset[param] = mode == GR_PARAM_ENABLE ? offset : -1; });
}

// Afterwards nothing is drawn until GR_PARAM_XY is enabled again.
void Reset(uint32_t what) {
    if (what == GR_VERTEX_PARAMETER) {
        Change([](GlideState& s) {
            for (int32_t& offset : s.paramOffset) {
                offset = -1;
            }
        });
    }
}

// Vertex offsets are in bytes, hence the byte pointer. Null passes through and is caught by the
// draw methods.
const uint8_t* Record(const void* v) {
    return static_cast<const uint8_t*>(v);
}

void DrawPoint(const void* point) {
    Board().DrawPoint(Record(point));
}

void DrawLine(const void* a, const void* b) {
    Board().DrawLine(Record(a), Record(b));
}

void DrawTriangle(const void* a, const void* b, const void* c) {
    Board().DrawTriangle(Record(a), Record(b), Record(c));
}

void DrawVertexArrayContiguous(uint32_t mode, uint32_t count, const void* vertices,
                               uint32_t stride) {
    // The stride is in bytes. Five vertices make three triangles that share the first; other modes
    // draw nothing.
    if (mode == GR_TRIANGLE_FAN) {
        Board().DrawFan(Record(vertices), count, stride);
    }
}

GrBool LfbLock(int32_t type, int32_t buffer, int32_t writeMode, int32_t origin,
               GrBool pixelPipeline, GrLfbInfo* info) {
    return Board().LockFrameBuffer(type, buffer, writeMode, origin, pixelPipeline, info) ? 1 : 0;
}

GrBool LfbUnlock(int32_t type, int32_t buffer) {
    return Board().UnlockFrameBuffer(type, buffer) ? 1 : 0;
}

uint32_t TexMinAddress(GrChipId) {
    return 0;
}

// Other units report 0 at both ends, so they show no room for textures.
uint32_t TexMaxAddress(GrChipId tmu) {
    return tmu == GR_TMU0 ? Board().TexMemory().Size() : 0;
}

void TexDownloadMipMap(GrChipId tmu, uint32_t startAddress, uint32_t evenOdd,
                       const GrTexInfo* info) {
    GlideTexShape shape;
    // The byte count comes from the described shape, so info->data must hold at least shape.bytes;
    // a description without a shape is dropped before any write.
    if (tmu != GR_TMU0 || evenOdd != GR_MIPMAPLEVELMASK_BOTH || info == nullptr ||
        !GlideTexShapeOf(info->smallLodLog2, info->largeLodLog2, info->aspectRatioLog2,
                         info->format, &shape)) {
        return;
    }
    Board().TexMemory().Write(startAddress, info->data, shape.bytes);
}

void TexSource(GrChipId tmu, uint32_t startAddress, uint32_t evenOdd, const GrTexInfo* info) {
    GlideTexShape shape;
    if (tmu != GR_TMU0 || evenOdd != GR_MIPMAPLEVELMASK_BOTH || info == nullptr ||
        !GlideTexShapeOf(info->smallLodLog2, info->largeLodLog2, info->aspectRatioLog2,
                         info->format, &shape) ||
        !Board().TexMemory().Fits(startAddress, shape.bytes)) {
        // The unit keeps the source it had.
        return;
    }
    Change([&](GlideState& s) {
        // Only the address and description are kept; BuildRasterState works the shape out from
        // them again.
        s.texSource = GlideTexSource{true,
                                     startAddress,
                                     info->smallLodLog2,
                                     info->largeLodLog2,
                                     info->aspectRatioLog2,
                                     info->format};
    });
}

void TexDownloadTable(int32_t, const void*) {
    // No texel format here reads a palette.
}

// For drawing, every mode except GR_TEXTURECLAMP_CLAMP counts as wrapping.
void TexClampMode(GrChipId tmu, int32_t sMode, int32_t tMode) {
    if (tmu == GR_TMU0) {
        Change([=](GlideState& s) {
            s.clampS = sMode;
            s.clampT = tMode;
        });
    }
}

// Any filter other than GR_TEXTUREFILTER_BILINEAR is drawn as point sampling.
void TexFilterMode(GrChipId tmu, int32_t minFilter, int32_t magFilter) {
    if (tmu == GR_TMU0) {
        Change([=](GlideState& s) {
            s.minFilter = minFilter;
            s.magFilter = magFilter;
        });
    }
}

void TexMipMapMode(GrChipId tmu, int32_t mode, GrBool lodBlend) {
    // Kept for the state only: textures have one level.
    if (tmu == GR_TMU0) {
        Change([=](GlideState& s) {
            s.mipMapMode = mode;
            s.lodBlend = lodBlend;
        });
    }
}

// Affects later queries and openings; a screen already open stays as it is.
void UseBoard(const char* hardware) {
    GlideOverrideBoard(hardware);
}

// Filled by position, so the order must follow the members of GlideApi. Entries with equal
// signatures, such as DitherMode and CullMode, could be swapped without a compile error.
const GlideApi API = {sizeof(GlideApi),
                      Get,
                      GetString,
                      GlideInit,
                      GlideShutdown,
                      SstSelect,
                      QueryResolutions,
                      SstWinOpen,
                      SstWinClose,
                      BufferSwap,
                      BufferClear,
                      RenderBuffer,
                      ClipWindow,
                      GlideGetState,
                      GlideSetState,
                      DitherMode,
                      DepthBufferMode,
                      DepthBufferFunction,
                      DepthMask,
                      ColorMask,
                      CullMode,
                      ColorCombine,
                      AlphaCombine,
                      TexCombine,
                      ConstantColorValue,
                      AlphaTestFunction,
                      AlphaTestReferenceValue,
                      AlphaBlendFunction,
                      FogMode,
                      FogColorValue,
                      FogTable,
                      VertexLayout,
                      Reset,
                      DrawPoint,
                      DrawLine,
                      DrawTriangle,
                      DrawVertexArrayContiguous,
                      LfbLock,
                      LfbUnlock,
                      TexMinAddress,
                      TexMaxAddress,
                      TexDownloadMipMap,
                      TexSource,
                      TexDownloadTable,
                      TexClampMode,
                      TexFilterMode,
                      TexMipMapMode,
                      UseBoard};

} // namespace

// C linkage keeps the name unmangled for lookup by name, and default visibility exports it even
// when the library hides its other symbols.
extern "C" __attribute__((visibility("default"))) const GlideApi* GlideGetApi() {
    return &API;
}
