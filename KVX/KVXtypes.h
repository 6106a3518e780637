// The plain data of the driver contract: records that cross the library boundary, the
// render-state word and every enumeration shared by the host and the driver libraries.
#pragma once

#include <cstddef>
#include <cstdint>

// An image object of the image library. Its members become visible with the library's own
// interface; until then the drivers only pass it along.
struct PXMimage;

// The host's window as the driver receives it in KVXinit.
using KVXwindow = void*;

// Rectangle in pixels with the layout of the platform's RECT (four signed 32-bit words).
struct KVXrect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct KVXcaps {
    enum : int32_t {
        hardwareAccelerated = 1 << 0,
        canRunWindowed = 1 << 1,
        canRunFullScreen = 1 << 2,
    };
};

enum KVXdeviceKind : int32_t {
    KVX_DEVICE_HIDDEN = 0, // a record the host has hidden
    KVX_DEVICE_VOODOO2 = 1,
    KVX_DEVICE_VOODOO1 = 2,
    KVX_DEVICE_D3D = 8,
};

constexpr int KVX_DEVICE_GUID_BYTES = 32; // identifier handed back to KVXinit
constexpr int KVX_DEVICE_NAME_BYTES = 64; // zero-terminated, at most 63 characters

// The host hands arrays of these to the outside device chooser, so the layout is fixed.
struct KVXdeviceInfo {
    int32_t driverKind;
    int32_t deviceId;
    uint8_t guid[KVX_DEVICE_GUID_BYTES];
    char name[KVX_DEVICE_NAME_BYTES];
    int32_t caps;
    int32_t monitorX;
    int32_t monitorY;
};
static_assert(sizeof(KVXdeviceInfo) == 116, "KVXdeviceInfo crosses library boundaries");
static_assert(offsetof(KVXdeviceInfo, guid) == 8 && offsetof(KVXdeviceInfo, name) == 40 &&
                  offsetof(KVXdeviceInfo, caps) == 104 && offsetof(KVXdeviceInfo, monitorY) == 112,
              "KVXdeviceInfo field offsets");

// As a filter, a 0 word means "any".
struct KVXvideoMode {
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t refresh;
    int32_t redMask;
    int32_t greenMask;
    int32_t blueMask;
};
static_assert(sizeof(KVXvideoMode) == 28, "KVXvideoMode is seven 32-bit words");

enum KVXsurfaceKind : int32_t {
    KVX_SURFACE_LOCKED = 2,
    KVX_SURFACE_DESCRIBED = 3,
};

// Filled by the lock and describe operations. The three pointers are pointer-sized.
struct KVXsurfaceInfo {
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t pitch;
    uint32_t colorKey; // 0xRRGGBB as set, 0 when none
    int32_t clampU;
    int32_t clampV;
    int32_t minFilter;
    int32_t magFilter;
    void* pixels; // lock only
    void* palette; // Glide textures only
    const char* name; // the driver's own copy
    int32_t kind; // KVX_SURFACE_LOCKED or KVX_SURFACE_DESCRIBED
};

// Render-state word: 24 bits used; one setter per field.
using KVXrenderState = uint32_t;

// blendSrc = KVX_FACTOR_ONE, every other field 0: the word after the first screen opening.
constexpr KVXrenderState KVX_RENDERSTATE_DEFAULT = 0x80;
// The fill-to-blendDst bits select the drawing path of a primitive.
constexpr KVXrenderState KVX_RENDERSTATE_PATH_MASK = 0x1FFF;

enum KVXfill { KVX_FILL_PLAIN = 0, KVX_FILL_TEXTURED = 1 };
enum KVXcolorMode { KVX_COLOR_FLAT = 0, KVX_COLOR_ITERATED = 1 };
enum KVXcolorCombineMode {
    KVX_COLORCOMBINE_TEXTURE = 0,
    KVX_COLORCOMBINE_MODULATE = 1,
    KVX_COLORCOMBINE_BLEND = 2,
    KVX_COLORCOMBINE_ADD = 3,
};
enum KVXopacityMode { KVX_OPACITY_NONE = 0, KVX_OPACITY_COLORKEY = 1 };
enum KVXblendMode { KVX_BLEND_NONE = 0, KVX_BLEND_ENABLED = 1 };
enum KVXfactor {
    KVX_FACTOR_ZERO = 0,
    KVX_FACTOR_ONE = 1,
    KVX_FACTOR_SRCALPHA = 2,
    KVX_FACTOR_INVSRCALPHA = 3,
    KVX_FACTOR_SRCCOLOR = 4,
    KVX_FACTOR_INVSRCCOLOR = 5,
    KVX_FACTOR_DSTCOLOR = 6,
    KVX_FACTOR_INVDSTCOLOR = 7,
};
enum KVXdepthMode {
    KVX_DEPTH_NONE = 0,
    KVX_DEPTH_ALWAYS = 1,
    KVX_DEPTH_LESSER = 2,
    KVX_DEPTH_GREATER = 3,
    KVX_DEPTH_EQUAL = 4,
    KVX_DEPTH_LESSEREQUAL = 5,
    KVX_DEPTH_GREATEREQUAL = 6,
    KVX_DEPTH_NEVER = 7,
};
enum KVXbufferMask {
    KVX_BUFFER_NONE = 0,
    KVX_BUFFER_COLOR = 1,
    KVX_BUFFER_DEPTH = 2,
    KVX_BUFFER_BOTH = 3,
};
enum KVXcullMode { KVX_CULL_NONE = 0, KVX_CULL_NEGATIVE = 1, KVX_CULL_POSITIVE = 2 };
enum KVXtexCombineMode { KVX_TEXCOMBINE_MODULATE = 1 };
enum KVXfogMode { KVX_FOG_NONE = 0, KVX_FOG_VERTEX = 1, KVX_FOG_TABLE = 2 };

enum KVXtexFilterMode { KVX_TEXFILTER_NEAREST = 0, KVX_TEXFILTER_LINEAR = 1 };

enum KVXprimitiveType {
    KVX_PRIM_POINT = 0,
    KVX_PRIM_LINE = 1,
    KVX_PRIM_TRIANGLE = 2,
    KVX_PRIM_QUAD = 3, // drawn as a fan
};

enum KVXscreenMode {
    KVX_SCREEN_CLOSE = -1,
    KVX_SCREEN_FULL = 0,
    KVX_SCREEN_WINDOWED = 1,
};

// Source kinds of the create operations. KVX_SOURCE_IMAGE passes a PXMimage* as the source.
enum KVXsourceKind {
    KVX_SOURCE_IMAGE = 0,
    KVX_SOURCE_MEMORY = 2,
    KVX_SOURCE_FILE = 3,
};

// Memory pixel formats; the numbers are the image library's format numbers.
enum KVXpixelFormat {
    KVX_PIXFMT_PAL8 = 1, // indices, then a 768-byte palette of red, green, blue triples
    KVX_PIXFMT_GREY8 = 2, // textures only
    KVX_PIXFMT_RGB555 = 4,
    KVX_PIXFMT_RGB565 = 5,
    KVX_PIXFMT_RGB24 = 6,
    KVX_PIXFMT_RGB32 = 7,
};
constexpr int KVX_PAL8_PALETTE_BYTES = 768;

enum KVXbufferId { KVX_FRONT_BUFFER = 0, KVX_BACK_BUFFER = 1 };

enum KVXparamId {
    KVX_PARAM_TEXMEM_USED = 0,
    KVX_PARAM_TEXMEM_LARGEST = 1,
    KVX_PARAM_TEXMEM_FRAME = 2,
    KVX_PARAM_WINDOW = 3, // pointer-sized
    KVX_PARAM_WIDTH = 4,
    KVX_PARAM_HEIGHT = 5,
    KVX_PARAM_BPP = 6,
    KVX_PARAM_REFRESH = 7,
    KVX_PARAM_WINDOW_X = 8,
    KVX_PARAM_WINDOW_Y = 9,
    KVX_PARAM_CLIP_LEFT = 10,
    KVX_PARAM_CLIP_TOP = 11,
    KVX_PARAM_CLIP_RIGHT = 12,
    KVX_PARAM_CLIP_BOTTOM = 13,
    KVX_PARAM_CLIP_RECT = 14,
    KVX_PARAM_BACKCOLOR = 15,
    KVX_PARAM_TEXTURE = 16,
    KVX_PARAM_BUFFER = 17,
    KVX_PARAM_FILL = 18,
    KVX_PARAM_COLOR = 19,
    KVX_PARAM_DEPTH = 20,
    KVX_PARAM_FOG = 21,
    KVX_PARAM_FOGSTATE = 22,
    KVX_PARAM_FOGNEAR = 23,
    KVX_PARAM_FOGFAR = 24,
    KVX_PARAM_FOGEXTRA = 25,
    KVX_PARAM_BLEND = 26,
    KVX_PARAM_BLENDSRC = 27,
    KVX_PARAM_BLENDDST = 28,
    KVX_PARAM_COLORCOMBINE = 29,
    KVX_PARAM_TEXCOMBINE = 30,
    KVX_PARAM_OPACITY = 31,
    KVX_PARAM_CULL = 32,
};

// Host callbacks, plain C functions.
extern "C" {
typedef int (*KVXlogCallback)(int errorClass, const char* text, int critical);
// userValue is pointer-sized: the host passes the library's path through it.
typedef int (*KVXdeviceCallback)(const KVXdeviceInfo* device, intptr_t userValue);
typedef int (*KVXvideoModeCallback)(const KVXvideoMode* mode);
}
