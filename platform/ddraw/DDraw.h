// The DirectDraw/Direct3D stand-in's programming interface: the operations the Direct3D render
// driver calls, with the meaning it relies on, and nothing more. ddraw.so implements it over the
// software rasterizer and presents frames in the SDL2 window; the driver loads ddraw.so at run
// time and reaches everything through the one exported entry point below, so that tests can
// hand the driver a recording fake instead.
//
// Conventions that hold for every operation:
// - Results are DDResult codes: DD_OK (0) on success, one of the DDERR_ codes otherwise. An out
//   pointer is written only on success.
// - Objects are reference counted. Creating or querying an object gives one reference; Release
//   drops one and answers the number left, so a caller can tell when something else still holds
//   the object. An object goes away when its count reaches 0 (a surface also keeps its attached
//   surfaces alive, a device its render target, a texture interface its surface).
// - Nothing holds a reference on the DirectDraw or Direct3D object that made it: surfaces,
//   clippers, devices, viewports and textures stay usable after their maker is released, and
//   a texture made through one DirectDraw object of an adapter can be bound on a device made
//   through a later one of the same adapter (managed textures outlive a screen's objects).
// - Rectangles have exclusive right and bottom edges. A null rectangle means the whole surface.
// - Colours written as 0xAARRGGBB are ARGB words; pixel values are raw surface pixels.
// - Everything runs on the caller's thread; nothing is asynchronous, so the wait flags are
//   accepted and change nothing, and "busy" or "still drawing" are never answered.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Results

using DDResult = int32_t;

enum : DDResult {
    DD_OK = 0,
    DDERR_GENERIC = 1,
    DDERR_INVALIDPARAMS = 2, // a null or malformed argument
    DDERR_INVALIDOBJECT = 3, // an object of another stand-in, or one already gone
    DDERR_OUTOFMEMORY = 4,
    DDERR_UNSUPPORTED = 5, // the stand-in does not do what was asked (format, flag, mode)
    DDERR_NOTFOUND = 6, // no such attached surface, adapter or interface
    DDERR_INVALIDMODE = 7, // SetDisplayMode with a mode the display does not have
    DDERR_INVALIDPIXELFORMAT = 8,
    DDERR_NOCOOPERATIVELEVELSET = 9, // a primary surface or mode change before SetCooperativeLevel
    DDERR_EXCLUSIVEMODEALREADYSET = 10,
    DDERR_NOEXCLUSIVEMODE = 11, // SetDisplayMode without full-screen exclusive level
    DDERR_PRIMARYSURFACEALREADYEXISTS = 12,
    DDERR_SURFACELOST = 13, // the surface's memory was taken away; Restore gives it back
    DDERR_SURFACEBUSY = 14, // locked, or its context is out
    DDERR_WASSTILLDRAWING = 15,
    DDERR_NOTLOCKED = 16,
    DDERR_NOCLIPPERATTACHED = 17,
    DDERR_NOHWND = 18, // a clipper without a window
    DDERR_NOTFLIPPABLE = 19, // Flip on a surface that is not the front of a flip chain
    DDERR_NODC = 20,
    DDERR_DCALREADYCREATED = 21,
    DDERR_NOCOLORKEY = 22,
    DDERR_NOZBUFFERHW = 23,
    DDERR_OUTOFVIDEOMEMORY = 24,
    D3DERR_INVALID_DEVICE = 100, // CreateDevice with a device type this adapter does not have
    D3DERR_INITFAILED = 101,
    D3DERR_VIEWPORTHASNODEVICE = 102, // Clear2 on a viewport that no device has added
    D3DERR_NOCURRENTVIEWPORT = 103, // DrawPrimitive before SetCurrentViewport
    D3DERR_INVALIDVERTEXFORMAT = 104,
    D3DERR_INVALIDPRIMITIVETYPE = 105,
    D3DERR_INVALIDRAMPTEXTURE = 106,
    D3DERR_TEXTURE_BADSIZE = 107, // a texture side that is not a power of two from 1 to 256
    D3DERR_ZBUFFER_NOTPRESENT = 108, // Clear2 of depth without an attached depth surface
    D3DERR_SCENE_IN_SCENE = 109,
    D3DERR_SCENE_NOT_IN_SCENE = 110,
};

// ---------------------------------------------------------------------------------------------
// Plain records

// A 16-byte identifier: of an adapter (its DirectDraw object, its device identifier) or of a
// Direct3D device type.
struct DDGuid {
    uint8_t bytes[16];
};

// The SDL_Window* of the window to present in (platform/window's OsWindow::Native()).
using DDWindow = void*;

// Stands in for a monitor handle; null for an adapter that is not attached to a monitor.
using DDMonitor = void*;

struct DDRect {
    int32_t left;
    int32_t top;
    int32_t right; // exclusive
    int32_t bottom; // exclusive
};

// Pixel format: 32 bytes, as the driver keeps it. For a depth format bitCount is the depth's
// bits and redMask the depth bits' mask.
enum : uint32_t {
    DDPF_ALPHAPIXELS = 0x00000001,
    DDPF_RGB = 0x00000040,
    DDPF_ZBUFFER = 0x00000400,
    DDPF_STENCILBUFFER = 0x00004000, // with DDPF_ZBUFFER: a depth format that also has stencil
};

struct DDPixelFormat {
    uint32_t size; // sizeof(DDPixelFormat)
    uint32_t flags; // DDPF_
    uint32_t fourCC; // always 0
    uint32_t bitCount; // bits a pixel (16, 24, 32), or the depth bits
    uint32_t redMask; // or the depth mask
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask; // 0 without DDPF_ALPHAPIXELS
};
static_assert(sizeof(DDPixelFormat) == 32, "the driver keeps the 32-byte pixel format");

// A colour key: pixels p with low <= p <= high (raw pixels of the surface's format) match.
struct DDColorKey {
    uint32_t low;
    uint32_t high;
};

// Surface capabilities (DDSCaps::caps).
enum : uint32_t {
    DDSCAPS_BACKBUFFER = 0x00000004,
    DDSCAPS_COMPLEX = 0x00000008, // creates the whole flip chain at once
    DDSCAPS_FLIP = 0x00000010,
    DDSCAPS_FRONTBUFFER = 0x00000020,
    DDSCAPS_OFFSCREENPLAIN = 0x00000040,
    DDSCAPS_PRIMARYSURFACE = 0x00000200,
    DDSCAPS_SYSTEMMEMORY = 0x00000800,
    DDSCAPS_TEXTURE = 0x00001000,
    DDSCAPS_3DDEVICE = 0x00002000, // usable as a Direct3D render target
    DDSCAPS_VIDEOMEMORY = 0x00004000,
    DDSCAPS_ZBUFFER = 0x00020000,
};
// DDSCaps::caps2.
enum : uint32_t {
    DDSCAPS2_TEXTUREMANAGE = 0x00000010, // a texture whose contents the system keeps
};

struct DDSCaps {
    uint32_t caps;
    uint32_t caps2;
};

// Which fields of a DDSurfaceDesc are meaningful (given to CreateSurface, filled elsewhere).
enum : uint32_t {
    DDSD_CAPS = 0x00000001,
    DDSD_HEIGHT = 0x00000002,
    DDSD_WIDTH = 0x00000004,
    DDSD_PITCH = 0x00000008,
    DDSD_BACKBUFFERCOUNT = 0x00000020,
    DDSD_LPSURFACE = 0x00000800,
    DDSD_PIXELFORMAT = 0x00001000,
    DDSD_CKSRCBLT = 0x00010000,
    DDSD_REFRESHRATE = 0x00040000,
};

struct DDSurfaceDesc {
    uint32_t size; // sizeof(DDSurfaceDesc)
    uint32_t flags; // DDSD_
    int32_t width;
    int32_t height;
    int32_t pitch; // bytes from one row to the next
    uint32_t backBufferCount;
    uint32_t refreshRate; // Hz; 0 the default rate
    void* surface; // the pixels: given for a client-memory surface, filled by Lock
    DDColorKey srcBltKey;
    DDPixelFormat pixelFormat;
    DDSCaps caps;
};

// Adapter capabilities (GetCaps). Only the bits the driver reads are given.
enum : uint32_t {
    DDCAPS_3D = 0x00000001, // DDCaps::caps: the adapter has 3D acceleration
};
enum : uint32_t {
    DDCAPS2_CANRENDERWINDOWED = 0x00080000, // DDCaps::caps2: 3D rendering into a window works
};

struct DDCaps {
    uint32_t size;
    uint32_t caps;
    uint32_t caps2;
    uint32_t videoMemoryTotal; // bytes
    uint32_t videoMemoryFree;
};

// GetDeviceIdentifier: the adapter's description (for people) and the identifier that stays
// the same for the same adapter from one run to the next.
struct DDDeviceIdentifier {
    char driver[512];
    char description[512];
    uint32_t vendorId;
    uint32_t deviceId;
    DDGuid deviceIdentifier;
};

// The desktop rectangle of a monitor.
struct DDMonitorInfo {
    DDRect monitor;
    DDRect work; // the monitor less its task bars
    uint32_t primary; // 1 for the primary monitor
};

// Cooperative levels.
enum : uint32_t {
    DDSCL_FULLSCREEN = 0x00000001,
    DDSCL_NOWINDOWCHANGES = 0x00000004,
    DDSCL_NORMAL = 0x00000008, // windowed: share the desktop
    DDSCL_EXCLUSIVE = 0x00000010, // with DDSCL_FULLSCREEN: own the display
};

// Adapter enumeration flags (DDrawApi::EnumerateEx).
enum : uint32_t {
    DDENUM_ATTACHEDSECONDARYDEVICES = 0x00000001,
    DDENUM_DETACHEDSECONDARYDEVICES = 0x00000002,
    DDENUM_NONDISPLAYDEVICES = 0x00000004,
};

// Callback results of every enumeration.
enum : int32_t { DDENUMRET_CANCEL = 0, DDENUMRET_OK = 1 };

// Blit flags.
enum : uint32_t {
    DDBLT_KEYDEST = 0x00002000, // only destination pixels that match the destination's
                                // destination key are written
    DDBLT_KEYSRC = 0x00008000, // source pixels that match the source's source key are skipped
    DDBLT_WAIT = 0x01000000,
};

enum : uint32_t { DDFLIP_WAIT = 0x00000001 };
enum : uint32_t { DDLOCK_WAIT = 0x00000001 };

// Which key SetColorKey sets.
enum : uint32_t {
    DDCKEY_DESTBLT = 0x00000002, // the destination key: used when the surface is the
                                 // destination of a DDBLT_KEYDEST blit
    DDCKEY_SRCBLT = 0x00000008, // the source key: used when the surface is the source of a
                                // DDBLT_KEYSRC blit, and by textures under COLORKEYENABLE
};

// ---------------------------------------------------------------------------------------------
// Direct3D records

// The device types. A hardware adapter offers both; the RGB device is the software one and
// draws into system-memory surfaces.
enum D3DDeviceType : int32_t {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_RGB = 2,
};

// Triangle texture capabilities (D3DDeviceDesc::triTextureCaps).
enum : uint32_t {
    D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001,
    D3DPTEXTURECAPS_POW2 = 0x00000002,
    D3DPTEXTURECAPS_TRANSPARENCY = 0x00000020, // colour-keyed texels
};

struct D3DDeviceDesc {
    uint32_t size;
    uint32_t deviceCaps;
    uint32_t triTextureCaps; // 0: the device cannot texture triangles
    uint32_t triShadeCaps;
    uint32_t renderBitDepths; // bit 10 (0x400): 16 bits, bit 8: 24, bit 9: 32
    uint32_t zBufferBitDepths;
    uint32_t minTextureWidth;
    uint32_t minTextureHeight;
    uint32_t maxTextureWidth;
    uint32_t maxTextureHeight;
};

// Viewport: the pixel rectangle drawn into and the clip volume. The driver gives transformed
// vertices with DONOTCLIP, so only the pixel rectangle and the depth range matter for drawing.
struct D3DViewportDesc {
    uint32_t size;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    float clipX;
    float clipY;
    float clipWidth;
    float clipHeight;
    float minZ;
    float maxZ;
};

// Clear2 flags.
enum : uint32_t {
    D3DCLEAR_TARGET = 0x00000001, // the render target, to the colour
    D3DCLEAR_ZBUFFER = 0x00000002, // the attached depth surface, to the depth
    D3DCLEAR_STENCIL = 0x00000004,
};

// Render states. Each keeps its value until set again; GetRenderState answers the value last
// set (or the initial one given).
enum D3DRenderStateType : int32_t {
    D3DRS_ANTIALIAS = 2, // 0 off (the only value the stand-in draws with)
    D3DRS_TEXTUREPERSPECTIVE = 4, // 1 (initial): textures are perspective-correct
    D3DRS_ZENABLE = 7, // 1: depth test and write use the attached depth surface (initial 1
                       // when the target has a depth surface at CreateDevice)
    D3DRS_FILLMODE = 8, // D3DFILL_; initial SOLID
    D3DRS_SHADEMODE = 9, // D3DSHADE_; initial GOURAUD
    D3DRS_PLANEMASK = 11, // colour write mask: 0 writes no colour, 0xFFFFFFFF all (initial)
    D3DRS_ZWRITEENABLE = 14, // 1 (initial): passing pixels write their depth
    D3DRS_LASTPIXEL = 16, // 1 (initial): a line's last pixel is drawn; 0: it is not
    D3DRS_SRCBLEND = 19, // D3DBLEND_; initial ONE
    D3DRS_DESTBLEND = 20, // D3DBLEND_; initial ZERO
    D3DRS_CULLMODE = 22, // D3DCULL_; initial CCW
    D3DRS_ZFUNC = 23, // D3DCMP_; initial LESSEQUAL
    D3DRS_ALPHAREF = 24, // 0..255; initial 0
    D3DRS_ALPHAFUNC = 25, // D3DCMP_; initial ALWAYS
    D3DRS_DITHERENABLE = 26, // accepted; the stand-in does not dither
    D3DRS_ALPHABLENDENABLE = 27, // 1: colour = src x SRCBLEND + dest x DESTBLEND; initial 0
    D3DRS_FOGENABLE = 28, // 1: vertex fog (below); initial 0
    D3DRS_SPECULARENABLE = 29, // 1: the specular RGB is added; initial 0
    D3DRS_FOGCOLOR = 34, // 0x00RRGGBB; initial 0
    D3DRS_COLORKEYENABLE = 41, // 1: texels matching the bound texture's source key are not
                               // drawn (no colour, no depth); initial 0
    D3DRS_TEXTUREFACTOR = 60, // ARGB; accepted and kept, used by no stage operation here
};

enum : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 }; // flat: the first vertex's colours
enum : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 }; // CW: clockwise on screen

// Comparison functions: the test passes when new compare stored (depth) or alpha compare ref.
enum : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

// Blend factors (per channel, 0..1; "src" the incoming pixel, "dest" the target's pixel; the
// target has no alpha, so dest alpha is 1).
enum : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

// Texture-stage states (stages 0 and 1 exist; stage 1 is accepted and kept, and with COLOROP
// DISABLE, its initial value, it takes no part in drawing).
enum D3DTextureStageStateType : int32_t {
    D3DTSS_COLOROP = 1, // D3DTOP_; initial stage 0 MODULATE, stage 1 DISABLE
    D3DTSS_COLORARG1 = 2, // D3DTA_; initial TEXTURE
    D3DTSS_COLORARG2 = 3, // D3DTA_; initial CURRENT (for stage 0 the diffuse colour)
    D3DTSS_ALPHAOP = 4, // D3DTOP_; initial stage 0 SELECTARG1, stage 1 DISABLE
    D3DTSS_ALPHAARG1 = 5, // initial TEXTURE
    D3DTSS_ALPHAARG2 = 6, // initial CURRENT
    D3DTSS_TEXCOORDINDEX = 11, // which vertex coordinate set; initial the stage's number
    D3DTSS_ADDRESS = 12, // sets ADDRESSU and ADDRESSV at once
    D3DTSS_ADDRESSU = 13, // D3DTADDRESS_; initial WRAP
    D3DTSS_ADDRESSV = 14,
    D3DTSS_BORDERCOLOR = 15, // accepted and kept
    D3DTSS_MAGFILTER = 16, // D3DTFG_; initial POINT
    D3DTSS_MINFILTER = 17, // D3DTFN_; initial POINT
    D3DTSS_MIPFILTER = 18, // accepted and kept (textures have one level)
    D3DTSS_MIPMAPLODBIAS = 19, // accepted and kept
    D3DTSS_MAXMIPLEVEL = 20, // accepted and kept
};

// Stage operations. A stage without a bound texture passes its input on unchanged (for stage 0
// the diffuse colour and alpha), whatever its operation.
enum : uint32_t {
    D3DTOP_DISABLE = 1, // this stage and the ones after it do nothing; the colour is the diffuse
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4, // arg1 x arg2 per channel
};
enum : uint32_t {
    D3DTA_DIFFUSE = 0, // the vertex diffuse colour (Gouraud or flat)
    D3DTA_CURRENT = 1, // the previous stage's result; the diffuse colour for stage 0
    D3DTA_TEXTURE = 2, // the stage's texel
};
enum : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3 };
// Sampling: texel i of a side of n spans u from i / n to (i + 1) / n. POINT takes the texel that
// holds u; LINEAR blends the four texels around u x n - 0.5 (wrapping or clamping at the edges).
enum : uint32_t { D3DTFG_POINT = 1, D3DTFG_LINEAR = 2 };
enum : uint32_t { D3DTFN_POINT = 1, D3DTFN_LINEAR = 2 };
enum : uint32_t { D3DTFP_NONE = 1 };

// Primitive types of DrawPrimitive.
enum D3DPrimitiveType : int32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2, // vertices 0-1, 2-3, ...
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4, // vertices 0-1-2, 3-4-5, ...
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6, // vertices 0-1-2, 0-2-3, ...
};

// Vertex format bits: the only format drawn is transformed and lit, with a diffuse and a
// specular colour and two coordinate sets, D3DFVF_TLVERTEX2 (D3DTLVertex2 below).
enum : uint32_t {
    D3DFVF_XYZRHW = 0x004,
    D3DFVF_DIFFUSE = 0x040,
    D3DFVF_SPECULAR = 0x080,
    D3DFVF_TEX2 = 0x200,
    D3DFVF_TLVERTEX2 = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2,
};

// DrawPrimitive flags. The stand-in never transforms, lights or clips to the clip volume: it
// draws what lies inside the viewport's pixel rectangle and cuts the rest at the pixel edges.
enum : uint32_t {
    D3DDP_WAIT = 0x00000001,
    D3DDP_DONOTCLIP = 0x00000004,
    D3DDP_DONOTUPDATEEXTENTS = 0x00000008,
    D3DDP_DONOTLIGHT = 0x00000010,
};

// A transformed and lit vertex (40 bytes).
// x, y: pixels; a pixel is covered when its centre (its integer coordinates) lies inside the
// triangle, edges that are top or left counting as inside.
// z: depth 0..1 compared with the depth surface (cleared to 1.0 as "far").
// rhw: 1 / eye depth; attributes are interpolated perspective-correct with it.
// diffuse: ARGB; interpolated under GOURAUD, the first vertex's under FLAT.
// specular: ARGB; its alpha is the fog factor under FOGENABLE (255 no fog, 0 all fog colour:
//   colour = c x f + fogColor x (1 - f), after blending's source colour is made, i.e. applied to
//   the incoming colour before it is blended); its RGB is added only under SPECULARENABLE.
// u0, v0: texture coordinates of set 0; u1, v1: of set 1.
struct D3DTLVertex2 {
    float x;
    float y;
    float z;
    float rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u0;
    float v0;
    float u1;
    float v1;
};
static_assert(sizeof(D3DTLVertex2) == 40, "the driver's vertex buffer has 40-byte vertices");

// ---------------------------------------------------------------------------------------------
// Interfaces

class DDrawSurface;
class DDrawClipper;
class DDrawObject4;
class D3DObject;
class D3DDevice;
class D3DViewport;
class D3DTexture;
class DDrawDC;

class DDrawUnknown {
  public:
    virtual uint32_t AddRef() = 0;
    // The references left; 0 means the object is gone.
    virtual uint32_t Release() = 0;

  protected:
    virtual ~DDrawUnknown() = default;
};

using DDEnumModesCallback = int32_t (*)(const DDSurfaceDesc* mode, void* context);
using DDEnumPixelFormatCallback = int32_t (*)(const DDPixelFormat* format, void* context);
// guid: the device type's identifier; type: which device it is.
using D3DEnumDevicesCallback = int32_t (*)(const DDGuid* guid, D3DDeviceType type,
                                           const char* description, const char* name,
                                           const D3DDeviceDesc* hardware,
                                           const D3DDeviceDesc* software, void* context);

// The first object made for an adapter; everything else is reached through its second version.
class DDrawObject : public DDrawUnknown {
  public:
    // The IDirectDraw4-shaped interface of the same adapter (a new reference).
    virtual DDResult GetObject4(DDrawObject4** out) = 0;
};

class DDrawObject4 : public DDrawUnknown {
  public:
    // flags: 0.
    virtual DDResult GetDeviceIdentifier(DDDeviceIdentifier* out, uint32_t flags) = 0;
    // Either pointer may be null. The emulation caps are those of the software path.
    virtual DDResult GetCaps(DDCaps* hardware, DDCaps* emulation) = 0;
    // Every display mode (width, height, refreshRate, pixelFormat), in no promised order; a
    // filter, when given, passes only modes whose set fields (flags) equal its own. flags: 0.
    // The callback's DDENUMRET_CANCEL stops the walk.
    virtual DDResult EnumDisplayModes(uint32_t flags, const DDSurfaceDesc* filter, void* context,
                                      DDEnumModesCallback callback) = 0;
    // The mode the display shows now (the desktop mode while no full-screen mode is set).
    virtual DDResult GetDisplayMode(DDSurfaceDesc* out) = 0;
    // DDSCL_NORMAL: windowed on the desktop. DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE: the window
    // owns the display (the stand-in makes it desktop-sized, with the mode as its logical
    // size). window: the SDL window frames are presented in.
    virtual DDResult SetCooperativeLevel(DDWindow window, uint32_t flags) = 0;
    // Needs the exclusive level. refresh 0: the mode's default rate; an unknown rate or mode
    // gives DDERR_INVALIDMODE. Surfaces made before it are lost.
    virtual DDResult SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel,
                                    int32_t refresh, uint32_t flags) = 0;
    virtual DDResult RestoreDisplayMode() = 0;
    // The surfaces the driver makes (caps in desc->caps, other fields by desc->flags):
    // - PRIMARYSURFACE: the display. Windowed it is desktop-sized in the desktop format and
    //   needs a clipper bound to the window; a Blt into it lands in that window's client area
    //   (destination minus the client area's desktop origin, cut to the client area) and is
    //   presented at once. With FLIP | COMPLEX and backBufferCount 1 (full screen) it is the
    //   front of a flip chain in the display mode's size and format, the back buffer attached.
    // - OFFSCREENPLAIN | 3DDEVICE with width and height: a render target in the display's
    //   format (16 bits a pixel, 5-6-5).
    // - ZBUFFER with pixelFormat (one of EnumZBufferFormats) and size: a depth surface, to be
    //   attached to a render target with AddAttachedSurface.
    // - OFFSCREENPLAIN | SYSTEMMEMORY with LPSURFACE, PITCH, width, height and pixelFormat:
    //   a surface over the caller's memory, which must outlive it. The memory is read and
    //   written where it is, at the time of each blit or lock, never copied.
    // - TEXTURE (caps2 TEXTUREMANAGE) with width, height and a pixelFormat of
    //   EnumTextureFormats: a managed texture, sides powers of two up to 256; never lost.
    // CKSRCBLT in flags sets the source key at once.
    virtual DDResult CreateSurface(const DDSurfaceDesc* desc, DDrawSurface** out) = 0;
    // flags: 0.
    virtual DDResult CreateClipper(uint32_t flags, DDrawClipper** out) = 0;
    // The adapter's Direct3D (the IDirect3D3-shaped interface; a new reference).
    virtual DDResult GetDirect3D(D3DObject** out) = 0;
};

class DDrawClipper : public DDrawUnknown {
  public:
    // Blits into a primary surface that has this clipper are cut to the window's client area.
    // flags: 0.
    virtual DDResult SetHWnd(uint32_t flags, DDWindow window) = 0;
};

// A device context for text on a surface, from DDrawSurface::GetDC. GDI's defaults otherwise:
// opaque background, text origin at the top-left of the first character cell.
class DDrawDC {
  public:
    // Colours as 0x00BBGGRR (a GDI colour reference). Each answers the previous colour.
    virtual uint32_t SetBkColor(uint32_t bgr) = 0;
    virtual uint32_t SetTextColor(uint32_t bgr) = 0;
    // Draws length characters of text (not zero-terminated) with the stand-in's built-in
    // bitmap font (8 x 16 cells): each cell's background in the background colour, its glyph
    // in the text colour, cut to the surface. False when nothing could be drawn.
    virtual bool TextOut(int x, int y, const char* text, int length) = 0;

  protected:
    virtual ~DDrawDC() = default;
};

class DDrawSurface : public DDrawUnknown {
  public:
    // The attached surface with every cap in caps (caps.caps DDSCAPS_BACKBUFFER: the flip
    // chain's back buffer; DDSCAPS_ZBUFFER: the depth surface); a new reference.
    virtual DDResult GetAttachedSurface(const DDSCaps* caps, DDrawSurface** out) = 0;
    // Attaches a depth surface of the same size to a render target (the target holds a
    // reference to it).
    virtual DDResult AddAttachedSurface(DDrawSurface* attached) = 0;
    // null removes the clipper.
    virtual DDResult SetClipper(DDrawClipper* clipper) = 0;
    virtual DDResult GetPixelFormat(DDPixelFormat* out) = 0;
    // width, height, pitch, pixelFormat and caps (surface is null).
    virtual DDResult GetSurfaceDesc(DDSurfaceDesc* out) = 0;
    // Front of a flip chain: shows the back buffer and exchanges the two (the back buffer
    // afterwards holds the previous frame). target: null. Presents in the window.
    virtual DDResult Flip(DDrawSurface* target, uint32_t flags) = 0;
    // Copies source's sourceRect into this surface's destRect, stretching (nearest pixel) when
    // the sizes differ; both surfaces in the same pixel format. Parts outside either surface
    // are cut, and the other side adjusted in proportion. DDBLT_KEYSRC skips source pixels
    // that match the source's source key; DDBLT_KEYDEST writes only over destination pixels
    // that match this surface's destination key. A key flag whose key is not set is
    // DDERR_NOCOLORKEY. A null source is DDERR_INVALIDPARAMS.
    virtual DDResult Blt(const DDRect* destRect, DDrawSurface* source, const DDRect* sourceRect,
                         uint32_t flags) = 0;
    // DD_OK, or DDERR_SURFACELOST when the surface's memory was taken (a display mode change,
    // or the stand-in's LoseSurfaces). A lost surface refuses blits, locks and drawing with
    // DDERR_SURFACELOST until restored.
    virtual DDResult IsLost() = 0;
    // Gives a lost surface its memory back (contents undefined); DD_OK when not lost.
    virtual DDResult Restore() = 0;
    // The context for text output; the surface counts as locked until ReleaseDC.
    virtual DDResult GetDC(DDrawDC** out) = 0;
    virtual DDResult ReleaseDC(DDrawDC* dc) = 0;
    // DDCKEY_SRCBLT or DDCKEY_DESTBLT: sets that key; key null removes it.
    virtual DDResult SetColorKey(uint32_t flags, const DDColorKey* key) = 0;
    // rect null: the whole surface. Fills out's width, height, pitch, pixelFormat and surface
    // (the first pixel of rect). Locks do not nest: a second Lock gives DDERR_SURFACEBUSY.
    virtual DDResult Lock(const DDRect* rect, DDSurfaceDesc* out, uint32_t flags) = 0;
    // rect: null (as given to Lock).
    virtual DDResult Unlock(const DDRect* rect) = 0;
    // The texture interface of a TEXTURE surface (IDirect3DTexture2-shaped; a new reference).
    virtual DDResult GetTexture(D3DTexture** out) = 0;
};

class D3DObject : public DDrawUnknown {
  public:
    // The adapter's device types: the hardware one first (when the adapter has 3D
    // acceleration), then the RGB software one. DDENUMRET_CANCEL stops.
    virtual DDResult EnumDevices(D3DEnumDevicesCallback callback, void* context) = 0;
    // The depth formats a device type can draw with (bitCount and redMask the depth bits).
    virtual DDResult EnumZBufferFormats(D3DDeviceType type, DDEnumPixelFormatCallback callback,
                                        void* context) = 0;
    // A device drawing into target (a 3DDEVICE surface, its attached depth surface used for
    // depth). The render and stage states start at the initial values listed above.
    virtual DDResult CreateDevice(D3DDeviceType type, DDrawSurface* target, D3DDevice** out) = 0;
    virtual DDResult CreateViewport(D3DViewport** out) = 0;
    // Drops the system's copies of managed textures; their contents stay, so nothing changes
    // for the caller but the time the next use takes.
    virtual DDResult EvictManagedTextures() = 0;
};

class D3DViewport : public DDrawUnknown {
  public:
    // Takes the pixel rectangle and the depth range. Needs a device that added the viewport.
    virtual DDResult SetViewport2(const D3DViewportDesc* desc) = 0;
    // Clears count rectangles of the device's render target (flags D3DCLEAR_TARGET, to the
    // colour 0xAARRGGBB converted to the target's format) and of its depth surface
    // (D3DCLEAR_ZBUFFER, to z), each cut to the viewport.
    virtual DDResult Clear2(uint32_t count, const DDRect* rects, uint32_t flags, uint32_t color,
                            float z, uint32_t stencil) = 0;
};

class D3DTexture : public DDrawUnknown {
    // Only handed to D3DDevice::SetTexture; the pixels are reached through the surface.
};

class D3DDevice : public DDrawUnknown {
  public:
    // Brackets the drawing of a frame. DrawPrimitive outside them, a second BeginScene or an
    // EndScene without one gives D3DERR_SCENE_NOT_IN_SCENE / D3DERR_SCENE_IN_SCENE.
    virtual DDResult BeginScene() = 0;
    virtual DDResult EndScene() = 0;
    virtual DDResult AddViewport(D3DViewport* viewport) = 0;
    // The viewport drawing is cut to.
    virtual DDResult SetCurrentViewport(D3DViewport* viewport) = 0;
    virtual DDResult SetRenderState(D3DRenderStateType state, uint32_t value) = 0;
    virtual DDResult GetRenderState(D3DRenderStateType state, uint32_t* value) = 0;
    virtual DDResult SetTextureStageState(uint32_t stage, D3DTextureStageStateType state,
                                          uint32_t value) = 0;
    virtual DDResult GetTextureStageState(uint32_t stage, D3DTextureStageStateType state,
                                          uint32_t* value) = 0;
    // null unbinds. The device holds a reference to a bound texture.
    virtual DDResult SetTexture(uint32_t stage, D3DTexture* texture) = 0;
    // The texture formats the device draws from, each once (16-bit ones: 5-6-5, 5-5-5 and
    // 1-5-5-5 with alpha; 4-4-4-4).
    virtual DDResult EnumTextureFormats(DDEnumPixelFormatCallback callback, void* context) = 0;
    // Draws count vertices (at most 64) of the primitive type; vertexFormat must be
    // D3DFVF_TLVERTEX2 and vertices point at D3DTLVertex2 records. Per pixel, in order: the
    // stage colour (stage 0 operation over its texture and the diffuse colour; alpha from the
    // stage's alpha operation), colour-key test, specular add, fog, depth test (ZENABLE, ZFUNC),
    // blending (ALPHABLENDENABLE), colour write under PLANEMASK, depth write (ZWRITEENABLE).
    // Culling follows CULLMODE. Lines are one pixel wide.
    virtual DDResult DrawPrimitive(D3DPrimitiveType type, uint32_t vertexFormat,
                                   const void* vertices, uint32_t count, uint32_t flags) = 0;
};

// ---------------------------------------------------------------------------------------------
// The entry point

// DirectDrawEnumerateA-shaped: guid null stands for the primary display adapter.
using DDEnumCallback = int32_t (*)(const DDGuid* guid, const char* description,
                                   const char* driverName, void* context);
// DirectDrawEnumerateExA-shaped: with the adapter's monitor (null: not attached).
using DDEnumExCallback = int32_t (*)(const DDGuid* guid, const char* description,
                                     const char* driverName, void* context, DDMonitor monitor);

// What the library offers. A null entry stands for an export the library lacks.
struct DDrawApi {
    uint32_t size; // sizeof(DDrawApi)
    // guid: an adapter's guid from an enumeration, or null for the primary display adapter.
    DDResult (*Create)(const DDGuid* guid, DDrawObject** out);
    // Every adapter of the display, once each; DDENUMRET_CANCEL stops.
    DDResult (*Enumerate)(DDEnumCallback callback, void* context);
    // The same with monitors; flags DDENUM_ add secondary and non-display adapters.
    DDResult (*EnumerateEx)(DDEnumExCallback callback, void* context, uint32_t flags);
    // The desktop rectangle of a monitor (the multiple-monitor service). Null entry: the one
    // monitor is at (0, 0).
    DDResult (*GetMonitorInfo)(DDMonitor monitor, DDMonitorInfo* out);
    // For tests: every primary, back and depth surface becomes lost, as when another program
    // takes the display.
    void (*LoseSurfaces)();
};

// The one export of ddraw.so, resolved by this name.
#define DDRAW_ENTRY_POINT "DDrawGetApi"
extern "C" const DDrawApi* DDrawGetApi();
using DDrawGetApiFunc = const DDrawApi* (*)();
