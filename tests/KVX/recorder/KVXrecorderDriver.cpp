// The recording driver's screen, render state and primitives. It follows the Direct3D
// library's rules where the libraries differ (scene checks, clip edges, z as the depth range).
#include "KVXrecorderDriver.h"

#include "KVXrecorder.h"

#include <cstdio>
#include <cstring>

namespace {

// Each call goes through the rules in common (scene checks, state word, clip rectangle, vertex
// gathering), while the screen buffers, window origin, fog values and bound device are kept here.
// Logged or KVXrecorderLogLine writes a call's line after its work is done, so the "draw" and
// "blit" lines a call causes stand above the line of that call. KVXinit binds a device, and
// KVXopenScreen then sizes the buffers that KVXclear, KVXflip and Flush work on. Vertices gathered
// after KVXbeginPrimitive come out at KVXendPrimitive as text; primitives never change a pixel.
const KVXbackEndTraits RECORDER_TRAITS = {KVX_REPORT_API, KVX_DEPTHRANGE_Z, 1.0f};

// The display modes it offers, all 16-bit 5-6-5.
const KVXvideoMode MODES[] = {
    {640, 480, 16, 60, 0xF800, 0x07E0, 0x001F},  {640, 480, 16, 72, 0xF800, 0x07E0, 0x001F},
    {640, 480, 16, 85, 0xF800, 0x07E0, 0x001F},  {800, 600, 16, 60, 0xF800, 0x07E0, 0x001F},
    {1024, 768, 16, 60, 0xF800, 0x07E0, 0x001F},
};

// Shorter than the 1024 bytes of a log line, so a call text cut at 767 characters still leaves
// room for " = " and its result.
constexpr int CALL_TEXT_BYTES = 768;

// Logs "call = result" and passes the result on.
int Logged(int result, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats the arguments first and adds the result in a second step, so that one helper serves
// calls with any arguments. The result is an ordinary argument and is worked out before the body
// runs, so lines written while computing it come earlier in the log.
int Logged(int result, const char* format, ...) {
    char call[CALL_TEXT_BYTES];
    va_list args;
    va_start(args, format);
    std::vsnprintf(call, sizeof(call), format, args);
    va_end(args);
    KVXrecorderLogLine("%s = %d", call, result);
    return result;
}

// Zero in a filter field means any value. A filter of 640, 480 and zeros elsewhere therefore
// selects the three 640 x 480 modes at 60, 72 and 85 Hz.
bool Matches(int filter, int value) {
    return filter == 0 || filter == value;
}

// Indexed by the number of vertices less one: a triangle needs 3, so it is entry 2.
const char* const PRIMITIVE_NAMES[] = {"point", "line", "triangle", "quad"};

} // namespace

// Takes red, green and blue as 0xRRGGBB and keeps their top 5, 6 and 5 bits; the masks drop bits
// 24 to 31, so an ARGB value works too. For 0xFF8040 the parts are 0xF800, 0x0400 and 0x0008,
// giving 0xFC08.
uint16_t KVXrecorderPixel(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) |
                                 ((rgb >> 3) & 0x001F));
}

KVXrecorderDriver::KVXrecorderDriver(KVXlogCallback log) : common(*this, RECORDER_TRAITS) {
    // KVXdestroyDrv compares this tag before it shuts down or deletes an object.
    tag = KVX_TAG_RECORDER;
    logCallback = log;
}

// Leaves a line that proves the object was really deleted; it follows the lines of KVXdestroyDrv
// and, if the driver was still initialised, KVXshutdown.
KVXrecorderDriver::~KVXrecorderDriver() {
    KVXrecorderLogLine("~KVXdriver()");
}

// The pointer must be fetched again after the screen is closed or reopened, since CloseScreen
// gives the storage back. Not logged, so looking at pixels does not disturb the call log.
const uint16_t* KVXrecorderDriver::Buffer(int buffer) const {
    if (!screenOpen || buffer < 0 || buffer >= KVX_DRAW_BUFFERS) {
        return nullptr;
    }
    return buffers[buffer].data();
}

int KVXrecorderDriver::KVXinit(const void* identifier, KVXwindow window) {
    // A second KVXinit reports the error but still answers 1, and leaves the device and the open
    // screen as they were. Binding another device takes a KVXshutdown first.
    if (initialised) {
        KVX_REPORT(common.reporter, KVX_ERRCLASS_STATE, KVX_ERR_ALREADY_INITIALIZED);
        return Logged(1, "KVXinit()");
    }
    // Old state is dropped before the device is looked up, so a failed bind leaves a closed screen
    // and a driver that is still not initialised.
    CloseScreen();
    common.Reset();
    openedBefore = false;
    originX = originY = 0;
    std::memset(deviceIdentifier, 0, sizeof(deviceIdentifier));
    // A non-null identifier must have as many readable bytes as deviceIdentifier holds.
    if (identifier != nullptr) {
        std::memcpy(deviceIdentifier, identifier, sizeof(deviceIdentifier));
    }
    // Null is passed on as null rather than as the zeroed copy, so that the first device is taken
    // without comparing identifiers.
    if (!KVXrecorderBindDevice(identifier != nullptr ? deviceIdentifier : nullptr, &device)) {
        return Logged(0, "KVXinit()");
    }
    common.window = window;
    initialised = 1;
    return Logged(1, "KVXinit(%s)", device.name);
}

// Does not ask whether the driver was initialised, so a repeated call also succeeds. openedBefore
// is left alone here, because KVXinit resets it before the next screen can count as the first.
int KVXrecorderDriver::KVXshutdown() {
    CloseScreen();
    common.Reset();
    std::memset(deviceIdentifier, 0, sizeof(deviceIdentifier));
    initialised = 0;
    return Logged(1, "KVXshutdown()");
}

int KVXrecorderDriver::KVXenumVideoModes(const KVXvideoMode* filter,
                                         KVXvideoModeCallback callback) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return Logged(result, "KVXenumVideoModes()");
    }
    if (callback == nullptr) {
        return Logged(
            KVX_REPORT(common.reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_CALLBACK_FUNC),
            "KVXenumVideoModes()");
    }
    // A null filter becomes a mode of zeros, which Matches accepts for each entry.
    const KVXvideoMode any = {};
    const KVXvideoMode& f = filter != nullptr ? *filter : any;
    for (const KVXvideoMode& m : MODES) {
        // The callback stands last in the chain, so it runs just for modes that passed each field.
        // Its return of 0 ends the enumeration, and the call still answers 1.
        if (Matches(f.width, m.width) && Matches(f.height, m.height) && Matches(f.depth, m.depth) &&
            Matches(f.refresh, m.refresh) && Matches(f.redMask, m.redMask) &&
            Matches(f.greenMask, m.greenMask) && Matches(f.blueMask, m.blueMask) &&
            callback(&m) == 0) {
            break;
        }
    }
    return Logged(1, "KVXenumVideoModes()");
}

// Queued entries are dropped unperformed, so that none outlives the buffers it names. The size in
// common is kept for a later KVXopenScreen with zeros.
void KVXrecorderDriver::CloseScreen() {
    common.drawList.Clear();
    for (auto& b : buffers) {
        b.clear();
        // Clearing a vector keeps its capacity; this asks for the memory itself to be released.
        b.shrink_to_fit();
    }
    screenOpen = 0;
    screenMode = KVX_SCREEN_CLOSE;
}

int KVXrecorderDriver::KVXopenScreen(int width, int height, int depth, int refresh, int mode) {
    int result = 0;
    if (!common.OutsideScene(&result)) {
        return Logged(result, "KVXopenScreen(%d, %d, %d, %d, %d)", width, height, depth, refresh,
                      mode);
    }
    // Zero keeps the value of the last successful opening: after 640 x 480, a request for 800 x 0
    // opens 800 x 480. With no earlier value the size can stay zero and is refused below.
    const int w = width != 0 ? width : common.width;
    const int h = height != 0 ? height : common.height;
    const int d = depth != 0 ? depth : common.depth;
    const int r = refresh != 0 ? refresh : common.refresh;
    // The old screen goes before the request is checked, so a refused opening leaves no screen at
    // all.
    CloseScreen();
    // KVX_SCREEN_CLOSE matches none of the branches below and ends with this 1, the screen having
    // been closed above.
    result = 1;
    // Device abilities are tested before the size, so a windowed request on a full-screen-only
    // device gets that error even if its size is bad too.
    if (mode == KVX_SCREEN_WINDOWED && !(device.caps & KVXcaps::canRunWindowed)) {
        result = KVX_REPORT(common.reporter, KVX_ERRCLASS_STATE, KVX_ERR_CANNOT_RUN_WINDOWED);
    } else if (mode == KVX_SCREEN_FULL && !(device.caps & KVXcaps::canRunFullScreen)) {
        result = KVX_REPORT(common.reporter, KVX_ERRCLASS_STATE, KVX_ERR_CANNOT_RUN_FULL_SCREEN);
    } else if (mode != KVX_SCREEN_CLOSE &&
               ((mode != KVX_SCREEN_FULL && mode != KVX_SCREEN_WINDOWED) || w <= 0 || h <= 0 ||
                w > KVX_RECORDER_MAX_SIDE || h > KVX_RECORDER_MAX_SIDE)) {
        // Reached for an unknown mode or a side outside 1 to 4096. The size is not compared with
        // the modes that KVXenumVideoModes offers.
        result = KVX_REPORT(common.reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_DISPLAY_MODE);
    } else if (mode != KVX_SCREEN_CLOSE) {
        common.width = w;
        common.height = h;
        // Depth falls back to 16 when neither this call nor an earlier one named it. The buffers
        // hold 16-bit pixels whatever depth is stored.
        common.depth = d != 0 ? d : 16;
        common.refresh = r;
        for (auto& b : buffers) {
            // New buffers start as zero, which is black in 5-6-5. Widening before the
            // multiplication keeps the product out of int.
            b.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        }
        screenOpen = 1;
        screenMode = mode;
        // The first opening after KVXinit sets the default render state; a later one, such as a
        // switch from window to full screen, keeps what the caller had set.
        if (!openedBefore) {
            common.wanted = KVX_RENDERSTATE_DEFAULT;
        }
        // Must come before openedBefore changes, since the clip rectangle also depends on whether
        // this is the first opening.
        common.ClipForOpening(!openedBefore);
        openedBefore = true;
    }
    return Logged(result, "KVXopenScreen(%d, %d, %d, %d, %d)", width, height, depth, refresh, mode);
}

// Stores the position relative to the monitor: with monitorX at 1920, an x of 2000 gives an
// originX of 80. Outside windowed mode nothing is stored and the answer is 0. KVXgetParam hands
// the values back.
int KVXrecorderDriver::KVXwindowOrigin(int x, int y) {
    int result = 0;
    if (screenMode == KVX_SCREEN_WINDOWED) {
        originX = x - monitorX;
        originY = y - monitorY;
        result = 1;
    }
    return Logged(result, "KVXwindowOrigin(%d, %d)", x, y);
}

int KVXrecorderDriver::KVXisScreenOpen() {
    return Logged(screenOpen, "KVXisScreenOpen()");
}

int KVXrecorderDriver::KVXgetScreenMode() {
    return Logged(screenMode, "KVXgetScreenMode()");
}

int KVXrecorderDriver::KVXgetMonitorOrigin(int* x, int* y) {
    if (x != nullptr) {
        *x = monitorX;
    }
    if (y != nullptr) {
        *y = monitorY;
    }
    return Logged(1, "KVXgetMonitorOrigin()");
}

// Copies rather than swaps, so the back buffer still holds the same picture afterwards. With no
// open screen both buffers are empty and the copy does nothing.
int KVXrecorderDriver::KVXflip() {
    int result = 0;
    if (common.OutsideScene(&result)) {
        buffers[KVX_FRONT_BUFFER] = buffers[KVX_BACK_BUFFER];
        result = 0; // the API's success
    }
    return Logged(result, "KVXflip()");
}

int KVXrecorderDriver::KVXclear() {
    int result = 0;
    if (common.OutsideScene(&result)) {
        // Without the colour bit in the buffer field no pixel changes, yet the call still
        // succeeds. The fill covers the whole back buffer and takes no notice of the clip
        // rectangle.
        if (common.Field(KVX_FIELD_BUFFER) & KVX_BUFFER_COLOR) {
            const uint16_t pixel = KVXrecorderPixel(common.backColorRgb);
            for (uint16_t& p : buffers[KVX_BACK_BUFFER]) {
                p = pixel;
            }
        }
        result = 0; // the API's success
    }
    return Logged(result, "KVXclear()");
}

// Moves no pixels; the call is recorded with its two buffer numbers and answers 0.
int KVXrecorderDriver::KVXcopyRect(int dstBuffer, const KVXrect*, int srcBuffer, const KVXrect*) {
    return Logged(0, "KVXcopyRect(%d, %d)", dstBuffer, srcBuffer);
}

int KVXrecorderDriver::KVXclearBufferColorKey(int buffer) {
    return Logged(1, "KVXclearBufferColorKey(%d)", buffer);
}

int KVXrecorderDriver::KVXbufferColorKey(int buffer, uint32_t rgb) {
    return Logged(1, "KVXbufferColorKey(%d, 0x%06X)", buffer, rgb);
}

int KVXrecorderDriver::KVXbackColor(float a, float r, float g, float b) {
    common.BackColor(a, r, g, b);
    return Logged(1, "KVXbackColor(%g, %g, %g, %g)", a, r, g, b);
}

int KVXrecorderDriver::KVXclipRectNorm(float left, float top, float right, float bottom) {
    return Logged(common.ClipRectNorm(left, top, right, bottom), "KVXclipRectNorm(%g, %g, %g, %g)",
                  left, top, right, bottom);
}

// The null case has a log text of its own because the other one reads the four fields of the
// rectangle.
int KVXrecorderDriver::KVXclipRect(const KVXrect* r) {
    const int result = common.ClipRect(r);
    if (r == nullptr) {
        return Logged(result, "KVXclipRect(null)");
    }
    return Logged(result, "KVXclipRect(%d, %d, %d, %d)", r->left, r->top, r->right, r->bottom);
}

// The reserved entries change no state: each leaves a line without arguments and answers 0.
int KVXrecorderDriver::KVXreserved21(int) {
    return Logged(0, "KVXreserved21()");
}
int KVXrecorderDriver::KVXreserved43(int) {
    return Logged(0, "KVXreserved43()");
}
int KVXrecorderDriver::KVXreserved44(int) {
    return Logged(0, "KVXreserved44()");
}
int KVXrecorderDriver::KVXreserved55() {
    return Logged(0, "KVXreserved55()");
}
int KVXrecorderDriver::KVXreserved62(int) {
    return Logged(0, "KVXreserved62()");
}
int KVXrecorderDriver::KVXreserved67(int) {
    return Logged(0, "KVXreserved67()");
}
int KVXrecorderDriver::KVXreserved68(int, int, int) {
    return Logged(0, "KVXreserved68()");
}

int KVXrecorderDriver::KVXpushState() {
    return Logged(common.PushState(), "KVXpushState()");
}

int KVXrecorderDriver::KVXpopState() {
    return Logged(common.PopState(), "KVXpopState()");
}

// Answers 1 whatever the handle is. The choice for unit 0 shows up later in the "draw" lines.
int KVXrecorderDriver::KVXselectTexture(int unit, int handle) {
    common.SelectTexture(unit, handle);
    return Logged(1, "KVXselectTexture(%d, %d)", unit, handle);
}

// Shared by the setters below, which differ in name and field. The log shows the value as the
// caller gave it, while the packed state word appears in the "draw" lines.
int KVXrecorderDriver::SetField(const char* name, KVXstateField field, int value) {
    common.SetField(field, value);
    return Logged(1, "%s(%d)", name, value);
}

int KVXrecorderDriver::KVXbuffer(int mask) {
    return SetField("KVXbuffer", KVX_FIELD_BUFFER, mask);
}
int KVXrecorderDriver::KVXfill(int v) {
    return SetField("KVXfill", KVX_FIELD_FILL, v);
}
int KVXrecorderDriver::KVXcolor(int v) {
    return SetField("KVXcolor", KVX_FIELD_COLOR, v);
}
int KVXrecorderDriver::KVXdepth(int v) {
    return SetField("KVXdepth", KVX_FIELD_DEPTH, v);
}
int KVXrecorderDriver::KVXfog(int v) {
    return SetField("KVXfog", KVX_FIELD_FOG, v);
}
int KVXrecorderDriver::KVXblend(int v) {
    return SetField("KVXblend", KVX_FIELD_BLEND, v);
}
int KVXrecorderDriver::KVXblendSrc(int v) {
    return SetField("KVXblendSrc", KVX_FIELD_BLENDSRC, v);
}
int KVXrecorderDriver::KVXblendDst(int v) {
    return SetField("KVXblendDst", KVX_FIELD_BLENDDST, v);
}
int KVXrecorderDriver::KVXcolorCombine(int v) {
    return SetField("KVXcolorCombine", KVX_FIELD_COLORCOMBINE, v);
}
int KVXrecorderDriver::KVXtexCombine(int v) {
    return SetField("KVXtexCombine", KVX_FIELD_TEXCOMBINE, v);
}
int KVXrecorderDriver::KVXopacity(int v) {
    return SetField("KVXopacity", KVX_FIELD_OPACITY, v);
}
int KVXrecorderDriver::KVXcull(int v) {
    return SetField("KVXcull", KVX_FIELD_CULL, v);
}

int KVXrecorderDriver::KVXfogRange(float nearDepth, float farDepth) {
    int result = 1;
    // Written as a negated condition so that a NaN, which fails each comparison, is reported too.
    // 0 to 1 is accepted, 0.5 to 0.5 is not, and a refused range leaves the old one in place.
    if (!(nearDepth >= 0.0f && farDepth <= 1.0f && nearDepth < farDepth)) {
        result = KVX_REPORT(common.reporter, KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_BOUNDING_VALUES);
    } else {
        fogNear = nearDepth;
        fogFar = farDepth;
    }
    return Logged(result, "KVXfogRange(%g, %g)", nearDepth, farDepth);
}

// Alpha comes first, in the argument order, and values are stored without a range check.
int KVXrecorderDriver::KVXfogColor(float a, float r, float g, float b) {
    fogColor[0] = a;
    fogColor[1] = r;
    fogColor[2] = g;
    fogColor[3] = b;
    return Logged(1, "KVXfogColor(%g, %g, %g, %g)", a, r, g, b);
}

int KVXrecorderDriver::KVXbeginScene() {
    int result = 0;
    common.BeginScene(&result);
    return Logged(result, "KVXbeginScene()");
}

int KVXrecorderDriver::KVXendScene() {
    int result = 0;
    // When the scene ends properly, the queued bitmaps are performed and the answer is their
    // number instead of the value from common.
    if (common.EndScene(&result)) {
        result = Flush();
    }
    return Logged(result, "KVXendScene()");
}

int KVXrecorderDriver::KVXbeginObject(int) {
    int result = 0;
    common.BeginObject(&result);
    return Logged(result, "KVXbeginObject()");
}

int KVXrecorderDriver::KVXendObject() {
    int result = 0;
    common.EndObject(&result);
    return Logged(result, "KVXendObject()");
}

int KVXrecorderDriver::KVXbeginPrimitive(int type) {
    int result = 0;
    common.BeginPrimitive(type, &result);
    return Logged(result, "KVXbeginPrimitive(%d)", type);
}

int KVXrecorderDriver::KVXvertex(float x, float y, float z, float w) {
    int result = 0;
    common.AddVertex(x, y, z, w, &result);
    return Logged(result, "KVXvertex(%g, %g, %g, %g)", x, y, z, w);
}

int KVXrecorderDriver::KVXtexCoord(int unit, float u, float v) {
    common.TexCoord(unit, u, v);
    return Logged(1, "KVXtexCoord(%d, %g, %g)", unit, u, v);
}

int KVXrecorderDriver::KVXvertexColor(float a, float r, float g, float b) {
    common.VertexColor(a, r, g, b);
    return Logged(1, "KVXvertexColor(%g, %g, %g, %g)", a, r, g, b);
}

int KVXrecorderDriver::KVXvertexFog(int fog) {
    common.VertexFog(fog);
    return Logged(1, "KVXvertexFog(%d)", fog);
}

int KVXrecorderDriver::KVXendPrimitive() {
    int result = 0;
    bool complete = false;
    // Both conditions are needed: a primitive that ended but is not complete draws nothing.
    if (common.EndPrimitive(&result, &complete) && complete) {
        DrawPrimitive();
    }
    return Logged(result, "KVXendPrimitive()");
}

// Rejects, culls and clips as the Direct3D library does, then logs what would be drawn: the
// primitive, its vertex count after clipping, the state word, the texture and the positions.
void KVXrecorderDriver::DrawPrimitive() {
    const int count = common.vertexNeeded;
    const int type = count - 1;
    // Rejection is tested before culling, so a primitive that fails both tests is logged as
    // "reject".
    if (KVXrejected(common.vertices, count)) {
        KVXrecorderLogLine("reject %s", PRIMITIVE_NAMES[type]);
        return;
    }
    // Points and lines have no facing, so culling starts at three vertices.
    if (count >= 3 && KVXculled(common.vertices, common.Field(KVX_FIELD_CULL))) {
        KVXrecorderLogLine("cull %s", PRIMITIVE_NAMES[type]);
        return;
    }
    // Cutting a corner off a polygon adds a vertex, so these arrays must hold more than the four
    // vertices of a quad. The polygon clipper gets the second array as its work space.
    KVXclipVertex poly[KVX_CLIP_VERTICES];
    KVXclipVertex work[KVX_CLIP_VERTICES];
    for (int i = 0; i < count; ++i) {
        const KVXprimVertex& v = common.vertices[i];
        // The attributes start as zero and then take the vertex colour; texture coordinates are
        // not carried along, as the log line prints positions alone.
        poly[i] = {v.x, v.y, v.z, v.w, {}, v.outcode};
        std::memcpy(poly[i].attr, v.color, sizeof(v.color));
    }
    // A point keeps its count of 1, because it passes through neither clipper.
    int drawn = count;
    const KVXclipEdges edges = common.ClipEdges();
    if (count == 2) {
        drawn = KVXclipLine(poly, edges);
    } else if (count >= 3) {
        drawn = KVXclipPolygon(poly, count, work, edges);
    }
    if (drawn == 0) {
        KVXrecorderLogLine("clip away %s", PRIMITIVE_NAMES[type]);
        return;
    }
    char text[CALL_TEXT_BYTES];
    int used =
        std::snprintf(text, sizeof(text), "draw %s %d state 0x%06X texture %d",
                      PRIMITIVE_NAMES[type], drawn, common.wanted, common.selectedTexture[0]);
    // snprintf returns the length it wanted, not the length it wrote, so used can pass the end of
    // the array. The test stops the loop before the remaining size would wrap round: at 760 used,
    // a 12-character pair makes 772 and the text ends cut at 767.
    for (int i = 0; i < drawn && used > 0 && used < static_cast<int>(sizeof(text)); ++i) {
        used += std::snprintf(text + used, sizeof(text) - static_cast<size_t>(used), " (%g, %g)",
                              poly[i].x, poly[i].y);
    }
    KVXrecorderLogLine("%s", text);
}

int KVXrecorderDriver::KVXtextOut(int x, int y, const char* format, ...) {
    int result = 0;
    char text[256]; // the contract formats at most 255 characters
    // Gives the log line an empty text when the call is refused or the format is null.
    text[0] = '\0';
    if (common.OutsideScene(&result) && format != nullptr) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        result = 1;
    }
    return Logged(result, "KVXtextOut(%d, %d, \"%s\")", x, y, text);
}

int KVXrecorderDriver::KVXsetLogCallback(KVXlogCallback callback) {
    // Null keeps the present callback, and the call still answers 1.
    if (callback != nullptr) {
        logCallback = callback;
    }
    return Logged(1, "KVXsetLogCallback()");
}

int KVXrecorderDriver::KVXclearError() {
    return Logged(KVXclearErrorOf(*this), "KVXclearError()");
}

int KVXrecorderDriver::KVXgetParam(int id, int flag, void* out) {
    // Parameters that common answers are finished here; the switch below serves the rest, and an
    // id unknown to both writes nothing and answers 0.
    if (common.GetParam(id, flag, out)) {
        return Logged(1, "KVXgetParam(%d, %d)", id, flag);
    }
    int result = 0;
    if (out != nullptr) {
        int32_t word = 0;
        float value = 0.0f;
        result = 1;
        switch (id) {
        // These share the word as it was set above, so each reads as zero. The copy is made
        // bytewise because out has no type of its own.
        case KVX_PARAM_TEXMEM_USED:
        case KVX_PARAM_TEXMEM_LARGEST:
        case KVX_PARAM_TEXMEM_FRAME:
        case KVX_PARAM_FOGSTATE:
        case KVX_PARAM_FOGEXTRA:
            std::memcpy(out, &word, sizeof(word));
            break;
        case KVX_PARAM_WINDOW_X:
        case KVX_PARAM_WINDOW_Y:
            word = id == KVX_PARAM_WINDOW_X ? originX : originY;
            std::memcpy(out, &word, sizeof(word));
            break;
        case KVX_PARAM_FOGNEAR:
        case KVX_PARAM_FOGFAR:
            // A non-zero flag asks for a second value that no operation sets.
            value = flag != 0 ? 0.0f : (id == KVX_PARAM_FOGNEAR ? fogNear : fogFar);
            std::memcpy(out, &value, sizeof(value));
            break;
        default:
            result = 0;
            break;
        }
    }
    return Logged(result, "KVXgetParam(%d, %d)", id, flag);
}

int KVXrecorderDriver::KVXgetString(int, int, int, char* out) {
    if (out != nullptr) {
        out[0] = '\0';
    }
    return Logged(1, "KVXgetString()");
}
