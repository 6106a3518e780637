// The Glide stand-in's programming interface: the Glide 3 operations the Voodoo render drivers
// call, with the meaning they rely on, and nothing more. glide3x.so implements it over the
// software rasterizer and presents frames in the SDL2 window; the drivers load glide3x.so at run
// time from their own folder and reach everything through the one exported entry point at the
// end, so that tests can hand a driver a recording fake instead.
//
// The board. A machine without a 3dfx board is the normal case, so by default the stand-in has
// none: grGet(GR_NUM_BOARDS) answers 0 and grSstWinOpen fails. The environment variable
// ZORVEL_GLIDE_BOARD (read at grGet(GR_NUM_BOARDS), grGetString and grSstWinOpen) names the
// board: its value is the hardware string grGetString(GR_HARDWARE) answers, for example
// "Voodoo2", "Voodoo3 (tm)", "Banshee" or "Voodoo Graphics". Unset or empty: no board.
// GlideApi::UseBoard lets a test set it without touching the environment. Every board has
// 4 MB of texture memory on its one texture unit.
//
// Conventions that hold for every operation:
// - One board, one thread, nothing asynchronous: grBufferSwap and the frame-buffer locks return
//   when the work is done.
// - Screen coordinates are pixels with the origin in the upper left corner (the only origin the
//   drivers open with); x grows right, y grows down.
// - Colours written as 0xAARRGGBB are ARGB words (GR_COLORFORMAT_ARGB).
// - The colour buffers are 16-bit 5-6-5; the auxiliary buffer is a 16-bit w-buffer.
// - Operations that need an open screen do nothing without one (readers answer 0 / false).
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Plain values

using GrBool = int32_t; // 0 false, anything else true
using GrColor = uint32_t; // 0xAARRGGBB
using GrAlpha = uint8_t;
using GrContext = uintptr_t; // 0: no context
using GrWindow = void*; // the SDL_Window* of the window (platform/window's OsWindow::Native())
using GrChipId = int32_t;

// grGet's questions. Each answer is a run of 32-bit values.
enum GrGetName : uint32_t {
    GR_NUM_BOARDS = 1, // 1 value: boards present (0 without a board)
    GR_GLIDE_STATE_SIZE = 2, // 1 value: bytes grGlideGetState writes
    GR_FOG_TABLE_ENTRIES = 3, // 1 value: entries (bytes) of a fog table
    GR_MEMORY_TMU = 4, // 1 value: bytes of texture memory on the texture unit
};

// grGetString's questions.
enum GrStringName : uint32_t {
    GR_HARDWARE = 1, // the board's name (see "The board" above); "" without a board
    GR_VERSION = 2,
};

// The texture unit. The drivers use only the first.
enum : GrChipId { GR_TMU0 = 0, GR_TMU1 = 1 };

// Screen resolutions, index = value (the order of the drivers' table of sizes).
enum GrScreenResolution : int32_t {
    GR_RESOLUTION_320x200 = 0,
    GR_RESOLUTION_320x240 = 1,
    GR_RESOLUTION_400x256 = 2,
    GR_RESOLUTION_512x384 = 3,
    GR_RESOLUTION_640x200 = 4,
    GR_RESOLUTION_640x350 = 5,
    GR_RESOLUTION_640x400 = 6,
    GR_RESOLUTION_640x480 = 7,
    GR_RESOLUTION_800x600 = 8,
    GR_RESOLUTION_960x720 = 9,
    GR_RESOLUTION_856x480 = 10,
    GR_RESOLUTION_512x256 = 11,
    GR_RESOLUTION_1024x768 = 12,
    GR_RESOLUTION_1280x1024 = 13,
    GR_RESOLUTION_1600x1200 = 14,
    GR_RESOLUTION_COUNT = 15,
    GR_RESOLUTION_ANY = -1, // in a grQueryResolutions template: every resolution
};

// Refresh rates, index = value: 60, 70, 72, 75, 80, 90, 100, 85, 120 Hz.
enum GrScreenRefresh : int32_t {
    GR_REFRESH_60Hz = 0,
    GR_REFRESH_70Hz = 1,
    GR_REFRESH_72Hz = 2,
    GR_REFRESH_75Hz = 3,
    GR_REFRESH_80Hz = 4,
    GR_REFRESH_90Hz = 5,
    GR_REFRESH_100Hz = 6,
    GR_REFRESH_85Hz = 7,
    GR_REFRESH_120Hz = 8,
    GR_REFRESH_COUNT = 9,
    GR_REFRESH_ANY = -1, // in a template or for grSstWinOpen: any rate the board has
};

enum GrColorFormat : int32_t { GR_COLORFORMAT_ARGB = 0 };
enum GrOriginLocation : int32_t { GR_ORIGIN_UPPER_LEFT = 0 };

// One display mode of the board, as grQueryResolutions lists it (16 bytes). In a template,
// -1 in any field matches every value.
struct GrResolution {
    int32_t resolution; // GrScreenResolution
    int32_t refresh; // GrScreenRefresh
    int32_t numColorBuffers;
    int32_t numAuxBuffers;
};

enum GrBuffer : int32_t {
    GR_BUFFER_FRONTBUFFER = 0, // the one shown
    GR_BUFFER_BACKBUFFER = 1, // the one drawn into; grBufferSwap shows it
    GR_BUFFER_AUXBUFFER = 2, // the depth buffer
};

// Depth and alpha test functions: the new value passes when (new OP stored) holds; for the
// alpha test "stored" is the reference value.
enum GrCmpFnc : int32_t {
    GR_CMP_NEVER = 0,
    GR_CMP_LESS = 1,
    GR_CMP_EQUAL = 2,
    GR_CMP_LEQUAL = 3,
    GR_CMP_GREATER = 4,
    GR_CMP_NOTEQUAL = 5,
    GR_CMP_GEQUAL = 6,
    GR_CMP_ALWAYS = 7,
};

// Depth buffering. With the w-buffer the depth of a pixel comes from its w (1 / q of the
// vertices, interpolated as 1 / q is): smaller is nearer; grBufferClear's 0xFFFF is farthest.
enum GrDepthBufferMode : int32_t {
    GR_DEPTHBUFFER_DISABLE = 0,
    GR_DEPTHBUFFER_WBUFFER = 1,
};

enum GrDitherMode : int32_t { GR_DITHER_DISABLE = 0, GR_DITHER_2x2 = 1, GR_DITHER_4x4 = 2 };
enum GrCullMode : int32_t { GR_CULL_DISABLE = 0, GR_CULL_NEGATIVE = 1, GR_CULL_POSITIVE = 2 };

// Blend factors of grAlphaBlendFunction: the written colour is
// source x srcFactor + destination x dstFactor, each channel limited to 0..255. As a source
// factor, SRC_COLOR and ONE_MINUS_SRC_COLOR read the destination's colour (the board has no
// source-colour source factor).
enum GrAlphaBlendFnc : int32_t {
    GR_BLEND_ZERO = 0,
    GR_BLEND_ONE = 1,
    GR_BLEND_SRC_ALPHA = 2,
    GR_BLEND_ONE_MINUS_SRC_ALPHA = 3,
    GR_BLEND_SRC_COLOR = 4,
    GR_BLEND_DST_COLOR = GR_BLEND_SRC_COLOR,
    GR_BLEND_ONE_MINUS_SRC_COLOR = 5,
    GR_BLEND_ONE_MINUS_DST_COLOR = GR_BLEND_ONE_MINUS_SRC_COLOR,
};

// The colour and alpha combine units. Each has a local and an other input and a factor; the
// function gives (values 0..255, the result limited to 0..255):
enum GrCombineFunction : int32_t {
    GR_COMBINE_FUNCTION_ZERO = 0, // 0
    GR_COMBINE_FUNCTION_LOCAL = 1, // local
    GR_COMBINE_FUNCTION_SCALE_OTHER = 2, // factor x other
    GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL = 3, // factor x other + local
    GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL = 4, // factor x (other - local)
    GR_COMBINE_FUNCTION_BLEND = 5, // factor x (other - local) + local
};

// The factor, as a fraction of 255.
enum GrCombineFactor : int32_t {
    GR_COMBINE_FACTOR_ZERO = 0,
    GR_COMBINE_FACTOR_LOCAL = 1, // the local input itself (per channel)
    GR_COMBINE_FACTOR_LOCAL_ALPHA = 2, // the iterated (vertex) alpha
    GR_COMBINE_FACTOR_ONE = 3,
};

enum GrCombineLocal : int32_t {
    GR_COMBINE_LOCAL_ITERATED = 0, // the vertex colour / alpha, interpolated
    GR_COMBINE_LOCAL_CONSTANT = 1, // grConstantColorValue's colour (white unless set)
};

enum GrCombineOther : int32_t {
    GR_COMBINE_OTHER_ITERATED = 0,
    GR_COMBINE_OTHER_TEXTURE = 1, // the texture unit's output (opaque white with no source)
    GR_COMBINE_OTHER_CONSTANT = 2,
};

// grTexCombine's functions and factors; the drivers use LOCAL with factor ZERO: the texture
// unit outputs its texel as it is.
enum : int32_t {
    GR_COMBINE_FUNCTION_TMU_LOCAL = GR_COMBINE_FUNCTION_LOCAL,
    GR_COMBINE_FACTOR_TMU_ZERO = GR_COMBINE_FACTOR_ZERO,
};

enum GrFogMode : int32_t {
    GR_FOG_DISABLE = 0,
    // The fog table, indexed by the pixel's w, blends the pixel towards the fog colour: entry i
    // holds the amount (0 none .. 255 all fog colour) at w = 2^(i / 4) x (1 + (i % 4) / 4),
    // linear between entries.
    GR_FOG_WITH_TABLE_ON_Q = 1,
};

enum GrTextureFilterMode : int32_t {
    GR_TEXTUREFILTER_POINT_SAMPLED = 0,
    GR_TEXTUREFILTER_BILINEAR = 1,
};

enum GrTextureClampMode : int32_t {
    GR_TEXTURECLAMP_WRAP = 0,
    GR_TEXTURECLAMP_CLAMP = 1,
};

enum GrMipMapMode : int32_t { GR_MIPMAP_DISABLE = 0 };

// Which levels of a texture a download or a source covers; the drivers keep one level.
enum : uint32_t { GR_MIPMAPLEVELMASK_BOTH = 3 };

// Texel formats (the bits of each, high to low).
enum GrTextureFormat : int32_t {
    GR_TEXFMT_ALPHA_8 = 0, // 8 bits: alpha, and the same value as grey
    GR_TEXFMT_RGB_565 = 1, // 16 bits: 5 red, 6 green, 5 blue; opaque
    GR_TEXFMT_ARGB_1555 = 2, // 16 bits: 1 alpha (set: opaque), 5 red, 5 green, 5 blue
    GR_TEXFMT_ARGB_4444 = 3, // 16 bits: 4 each of alpha, red, green, blue
};

// Log2 of a texture's longer side (4 .. 256 texels) and of width / height (8 .. 1/8).
using GrLOD = int32_t;
using GrAspectRatio = int32_t;

// A texture of one level, rows packed, the first row at the top.
struct GrTexInfo {
    GrLOD smallLodLog2; // the drivers give the same level for both
    GrLOD largeLodLog2;
    GrAspectRatio aspectRatioLog2; // log2(width / height), -3 .. 3
    int32_t format; // GrTextureFormat
    void* data; // the texels for a download; not read by grTexSource
};

enum GrTexTable : int32_t { GR_TEXTABLE_PALETTE = 0 };

// Vertex layout: which parameters a vertex record carries and at which byte offset. Every
// field is a 32-bit float:
// - XY: x, y in screen pixels (two floats);
// - Q: 1 / w, for perspective and the w-buffer;
// - RGB: red, green, blue 0..255 (three floats); A: alpha 0..255;
// - ST0, ST1: s, t of texture unit 0 / 1, both already multiplied by q; s / q = 256 spans the
//   texture's longer side, the shorter side spans 256 / 2^|aspect|.
enum GrVertexParam : uint32_t {
    GR_PARAM_XY = 1,
    GR_PARAM_Q = 2,
    GR_PARAM_RGB = 3,
    GR_PARAM_A = 4,
    GR_PARAM_ST0 = 5,
    GR_PARAM_ST1 = 6,
};
enum GrParamMode : uint32_t { GR_PARAM_DISABLE = 0, GR_PARAM_ENABLE = 1 };

// grReset: GR_VERTEX_PARAMETER forgets the vertex layout (every parameter disabled).
enum GrResetWhat : uint32_t { GR_VERTEX_PARAMETER = 1 };

enum GrPrimitiveMode : uint32_t {
    GR_TRIANGLE_FAN = 0, // vertex 0 with each following pair
};

// Linear frame buffer access.
enum GrLock : int32_t { GR_LFB_READ_ONLY = 0, GR_LFB_WRITE_ONLY = 1 };
enum GrLfbWriteMode : int32_t { GR_LFBWRITEMODE_565 = 0 };

struct GrLfbInfo {
    int32_t size; // sizeof(GrLfbInfo), set by the caller
    void* lfbPtr; // pixel (0, 0) of the buffer
    uint32_t strideInBytes;
    int32_t writeMode; // GrLfbWriteMode
    int32_t origin; // GrOriginLocation
};

// ---------------------------------------------------------------------------------------------
// The operations

struct GlideApi {
    uint32_t size; // sizeof(GlideApi)

    // Board and library
    // Writes up to plength bytes of answers; returns the bytes written, 0 for an unknown name
    // or too small a buffer. GR_NUM_BOARDS works before grGlideInit.
    uint32_t (*grGet)(uint32_t pname, uint32_t plength, int32_t* params);
    // A string that lives as long as the library; never null.
    const char* (*grGetString)(uint32_t pname);
    void (*grGlideInit)();
    // Closes an open screen and forgets every state; grGlideInit starts again.
    void (*grGlideShutdown)();
    void (*grSstSelect)(int32_t board); // the board later calls work on; only 0 exists
    // Lists the modes matching the template into list (when not null); returns the bytes the
    // whole list needs (16 a mode), 0 when nothing matches or there is no board.
    int32_t (*grQueryResolutions)(const GrResolution* templ, GrResolution* list);

    // Screen
    // Opens the board's full-screen output in the window at a resolution (GR_REFRESH_ANY: the
    // board's choice) with colour buffers and an auxiliary (depth) buffer. Fails (0) without a
    // board, for a mode the board lacks, or when a screen is open. The new buffers are black
    // and far; every rendering state starts as listed with each setter.
    GrContext (*grSstWinOpen)(GrWindow window, int32_t resolution, int32_t refresh,
                              int32_t colorFormat, int32_t origin, int32_t numColorBuffers,
                              int32_t numAuxBuffers);
    GrBool (*grSstWinClose)(GrContext context);
    // Shows the back buffer after swapInterval vertical retraces (0: at once); the shown one
    // becomes the back buffer.
    void (*grBufferSwap)(uint32_t swapInterval);
    // Fills the render buffer's clip window with color (under the colour mask) and the
    // auxiliary buffer with depth (under the depth mask).
    void (*grBufferClear)(GrColor color, GrAlpha alpha, uint32_t depth);
    // The buffer drawing goes to (start: the back buffer).
    void (*grRenderBuffer)(int32_t buffer);
    // Pixels outside the window (right and bottom exclusive) are not drawn (start: the screen).
    void (*grClipWindow)(uint32_t minx, uint32_t miny, uint32_t maxx, uint32_t maxy);
    // Copies every rendering state set through this table (GR_GLIDE_STATE_SIZE bytes) out of
    // or back into the library; the buffer may outlive a close and reopening.
    void (*grGlideGetState)(void* state);
    void (*grGlideSetState)(const void* state);

    // Pixel pipeline (start values first)
    void (*grDitherMode)(int32_t mode); // GR_DITHER_4x4
    void (*grDepthBufferMode)(int32_t mode); // GR_DEPTHBUFFER_DISABLE
    void (*grDepthBufferFunction)(int32_t function); // GR_CMP_LESS
    void (*grDepthMask)(GrBool write); // false: depth is not written
    void (*grColorMask)(GrBool rgb, GrBool alpha); // true, true: colour is written
    void (*grCullMode)(int32_t mode); // GR_CULL_DISABLE
    // Colour combine: (SCALE_OTHER, ONE, ITERATED, TEXTURE, false); invert: 255 - result.
    void (*grColorCombine)(int32_t function, int32_t factor, int32_t local, int32_t other,
                           GrBool invert);
    // Alpha combine: the same inputs, on alpha; start (SCALE_OTHER, ONE, ITERATED, TEXTURE).
    void (*grAlphaCombine)(int32_t function, int32_t factor, int32_t local, int32_t other,
                           GrBool invert);
    // Texture unit combine: start and only use (TMU_LOCAL, TMU_ZERO, TMU_LOCAL, TMU_ZERO).
    void (*grTexCombine)(GrChipId tmu, int32_t rgbFunction, int32_t rgbFactor,
                         int32_t alphaFunction, int32_t alphaFactor, GrBool rgbInvert,
                         GrBool alphaInvert);
    void (*grConstantColorValue)(GrColor color); // 0xFFFFFFFF
    // Pixels whose combined alpha fails (alpha OP reference) are not drawn at all.
    void (*grAlphaTestFunction)(int32_t function); // GR_CMP_ALWAYS
    void (*grAlphaTestReferenceValue)(GrAlpha value); // 0
    // (rgbSrc, rgbDst, alphaSrc, alphaDst): start (ONE, ZERO, ONE, ZERO), no blending.
    void (*grAlphaBlendFunction)(int32_t rgbSrc, int32_t rgbDst, int32_t alphaSrc,
                                 int32_t alphaDst);
    void (*grFogMode)(int32_t mode); // GR_FOG_DISABLE
    void (*grFogColorValue)(GrColor color); // 0
    // GR_FOG_TABLE_ENTRIES bytes; start all zero.
    void (*grFogTable)(const uint8_t* table);

    // Vertices and primitives
    // The layout of the vertex records handed to the draws (start: nothing enabled).
    void (*grVertexLayout)(uint32_t param, int32_t offset, uint32_t mode);
    void (*grReset)(uint32_t what);
    // Each vertex is a record in the current layout. Nothing is clipped but to the clip window
    // and the screen; triangles are drawn whichever way round they are (culling disabled).
    void (*grDrawPoint)(const void* point);
    void (*grDrawLine)(const void* a, const void* b); // one pixel wide, both ends drawn
    void (*grDrawTriangle)(const void* a, const void* b, const void* c);
    // count records, stride bytes apart, starting at vertices.
    void (*grDrawVertexArrayContiguous)(uint32_t mode, uint32_t count, const void* vertices,
                                        uint32_t stride);

    // Linear frame buffer
    // Locks a colour buffer for direct access in 5-6-5 pixels (info filled, its size set by the
    // caller); false when it cannot. Writes through the pointer land in the buffer, with no
    // depth, blending or clip (pixelPipeline must be false).
    GrBool (*grLfbLock)(int32_t type, int32_t buffer, int32_t writeMode, int32_t origin,
                        GrBool pixelPipeline, GrLfbInfo* info);
    GrBool (*grLfbUnlock)(int32_t type, int32_t buffer);

    // Texture memory. Addresses are byte offsets into the unit's texture memory, from
    // grTexMinAddress (0) up to grTexMaxAddress (its size); a texture of one level takes
    // bytes-per-texel x width x height bytes from its start address.
    // As on the board, a texture starts on an 8-byte boundary and does not cross a 2 MB
    // boundary of the memory (which comes in 2 MB banks); a download or source breaking either
    // rule is ignored like one past the end (the unit keeps the source it had).
    uint32_t (*grTexMinAddress)(GrChipId tmu);
    uint32_t (*grTexMaxAddress)(GrChipId tmu);
    // Copies info's texels into texture memory at startAddress; a download that would pass the
    // end of memory writes nothing.
    void (*grTexDownloadMipMap)(GrChipId tmu, uint32_t startAddress, uint32_t evenOdd,
                                const GrTexInfo* info);
    // Textured drawing reads the texture described by info from startAddress (whatever the
    // memory holds there now).
    void (*grTexSource)(GrChipId tmu, uint32_t startAddress, uint32_t evenOdd,
                        const GrTexInfo* info);
    void (*grTexDownloadTable)(int32_t type, const void* data); // palettes: unused by formats here
    void (*grTexClampMode)(GrChipId tmu, int32_t sMode, int32_t tMode); // WRAP, WRAP
    void (*grTexFilterMode)(GrChipId tmu, int32_t minFilter, int32_t magFilter); // POINT, POINT
    void (*grTexMipMapMode)(GrChipId tmu, int32_t mode, GrBool lodBlend); // DISABLE

    // For tests: the board's hardware string in place of ZORVEL_GLIDE_BOARD; null goes back to
    // the setting, "" is no board.
    void (*UseBoard)(const char* hardware);
};

// The one export of glide3x.so, resolved by this name.
#define GLIDE_ENTRY_POINT "GlideGetApi"
extern "C" const GlideApi* GlideGetApi();
using GlideGetApiFunc = const GlideApi* (*)();
