// The recording Glide stand-in.
#include "FakeGlide.h"

#include <cstring>
#include <sstream>

namespace {

// Fills a GlideApi table with functions that log calls as text and keep just enough state for the
// driver to run: the open flag, colour buffers, a state word and lists of draws and texture
// downloads. The table holds plain function pointers without a user argument, so the handlers
// reach the single FakeGlide object through F(). Reset rebuilds that object and its table and must
// run before the driver uses them. Tests then search the log with Called and Count or read the
// lists directly. Queries such as grGet and grQueryResolutions leave no log entry.
FakeGlide& F() {
    return FakeGlide::Get();
}

// Builds the exact text that Called compares: Record("grLfbLock", 0, 1, 0) logs
// "grLfbLock(0,1,0)", and no arguments give "grGlideInit()". The index puts a comma before every
// argument but the first.
template <typename... Args> void Record(const char* name, Args... args) {
    std::ostringstream line;
    line << name << "(";
    int index = 0;
    ((line << (index++ > 0 ? "," : "") << args), ...);
    line << ")";
    F().calls.push_back(line.str());
}

// Returns the number of bytes written, as grGet does: 4 for a known name, 0 for an unknown one, a
// short buffer or a null pointer.
uint32_t GetValue(uint32_t name, uint32_t length, int32_t* params) {
    if (length < 4 || params == nullptr) {
        return 0;
    }
    switch (name) {
    case GR_NUM_BOARDS:
        *params = F().boards;
        return 4;
    case GR_GLIDE_STATE_SIZE:
        *params = static_cast<int32_t>(F().stateSize);
        return 4;
    case GR_FOG_TABLE_ENTRIES:
        *params = static_cast<int32_t>(F().fogEntries);
        return 4;
    default:
        return 0;
    }
}

// The name asked for is ignored, so every string query gets the hardware string. The pointer holds
// only until that string changes.
const char* GetString(uint32_t) {
    return F().hardware.c_str();
}

// Works in two passes: a null list only yields the size in bytes, and a second call fills a list
// the caller has sized from it. A field of -1 in the template matches anything, so 640 x 480 with
// refresh -1 finds four of the default modes.
int32_t QueryResolutions(const GrResolution* templ, GrResolution* list) {
    int count = 0;
    for (const GrResolution& mode : F().modes) {
        if ((templ->resolution == -1 || templ->resolution == mode.resolution) &&
            (templ->refresh == -1 || templ->refresh == mode.refresh)) {
            if (list != nullptr) {
                list[count] = mode;
            }
            ++count;
        }
    }
    return count * static_cast<int32_t>(sizeof(GrResolution));
}

GrContext WinOpen(GrWindow, int32_t resolution, int32_t refresh, int32_t, int32_t, int32_t colors,
                  int32_t aux) {
    // Logged before the checks, so refused attempts count too.
    Record("grSstWinOpen", resolution, refresh, colors, aux);
    // A second open without a close or shutdown between them fails, and 0 is the failure result.
    if (F().openFails || F().open) {
        return 0;
    }
    F().open = true;
    F().openResolution = resolution;
    F().openRefresh = refresh;
    return 0x5151;
}

GrBool WinClose(GrContext context) {
    Record("grSstWinClose", context);
    F().open = false;
    return 1;
}

void GetState(void* state) {
    Record("grGlideGetState");
    // Only the first int of the caller's buffer is written. A test can change stateWord between
    // saves and later see from restoredState which snapshot came back.
    std::memcpy(state, &F().stateWord, sizeof(int));
}

void SetState(const void* state) {
    Record("grGlideSetState");
    std::memcpy(&F().restoredState, state, sizeof(int));
}

// Copies the vertices, since the driver may reuse their memory after the call. The log entry is
// the kind, not the Glide name: a triangle appears as "triangle()".
void Draw(const char* kind, std::initializer_list<const void*> vertices) {
    FakeDraw draw{kind, {}};
    for (const void* v : vertices) {
        draw.vertices.push_back(*static_cast<const KVXglideVertex*>(v));
    }
    F().draws.push_back(draw);
    Record(kind);
}

GrBool LfbLock(int32_t type, int32_t buffer, int32_t mode, int32_t, GrBool, GrLfbInfo* info) {
    Record("grLfbLock", type, buffer, mode);
    // Only 0 (front) and 1 (back) have memory here; any other buffer fails like a refused lock.
    if (F().lockFails || buffer < 0 || buffer > 1) {
        return 0;
    }
    // The driver writes straight into the array tests read. The array must keep its size while
    // locked, or this pointer dangles.
    info->lfbPtr = F().buffers[buffer].data();
    // In bytes: 1024 pixels of 2 bytes make 2048, whatever resolution is open.
    info->strideInBytes = FAKE_BUFFER_WIDTH * 2;
    info->writeMode = mode;
    info->origin = GR_ORIGIN_UPPER_LEFT;
    return 1;
}

// Size of the largest level alone. The aspect's sign tells which side is longer and its magnitude
// how many halvings separate them: size log 8 and aspect -2 give 256 x 64 texels, 32768 bytes at 2
// bytes each or 16384 for ALPHA_8.
uint32_t TexelBytes(const GrTexInfo& info) {
    const int longer = 1 << info.largeLodLog2;
    const int aspect = info.aspectRatioLog2;
    const int shorter = longer >> (aspect < 0 ? -aspect : aspect);
    return static_cast<uint32_t>(longer * shorter * (info.format == GR_TEXFMT_ALPHA_8 ? 1 : 2));
}

} // namespace

// Built on first use and kept for the whole process, so state carries over between tests until
// Reset.
FakeGlide& FakeGlide::Get() {
    static FakeGlide fake;
    return fake;
}

// A bare function name counts its calls whatever the arguments, but a prefix also catches longer
// names: "grDepthBuffer" counts both the mode and the function calls.
int FakeGlide::Count(const std::string& prefix) const {
    int count = 0;
    for (const std::string& call : calls) {
        count += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

// Needs the whole text, arguments and brackets included.
bool FakeGlide::Called(const std::string& call) const {
    for (const std::string& c : calls) {
        if (c == call) {
            return true;
        }
    }
    return false;
}

// Assigning a fresh object restores all defaults and empties the lists, the buffers and the table,
// so everything below must be filled in again. The object stays at its address, so a pointer from
// Api() still points at the table.
void FakeGlide::Reset() {
    *this = FakeGlide();
    hardware = "Voodoo2";
    for (int resolution : {GR_RESOLUTION_640x480, GR_RESOLUTION_800x600, GR_RESOLUTION_1024x768}) {
        for (int refresh : {GR_REFRESH_72Hz, GR_REFRESH_85Hz, GR_REFRESH_60Hz, GR_REFRESH_120Hz}) {
            // Two colour buffers and one auxiliary buffer per mode. Rates are not sorted, with 72
            // Hz ahead of 60, so the first match is not the lowest.
            modes.push_back({resolution, refresh, 2, 1});
        }
    }
    for (auto& buffer : buffers) {
        // Sized for the largest mode, so row and column arithmetic is the same at every
        // resolution.
        buffer.assign(static_cast<size_t>(FAKE_BUFFER_WIDTH) * FAKE_BUFFER_HEIGHT, 0);
    }
    GlideApi& a = api;
    a.size = sizeof(GlideApi);
    a.grGet = &GetValue;
    a.grGetString = &GetString;
    a.grGlideInit = [] { Record("grGlideInit"); };
    a.grGlideShutdown = [] {
        Record("grGlideShutdown");
        // Shutdown also closes the window, so a later open succeeds without grSstWinClose.
        F().open = false;
    };
    a.grSstSelect = [](int32_t board) { Record("grSstSelect", board); };
    a.grQueryResolutions = &QueryResolutions;
    a.grSstWinOpen = &WinOpen;
    a.grSstWinClose = &WinClose;
    a.grBufferSwap = [](uint32_t interval) { Record("grBufferSwap", interval); };
    a.grBufferClear = [](GrColor color, GrAlpha alpha, uint32_t depth) {
        // The cast makes alpha print as a number; a byte type would go into the stream as a
        // character.
        Record("grBufferClear", color, static_cast<int>(alpha), depth);
    };
    a.grRenderBuffer = [](int32_t buffer) { Record("grRenderBuffer", buffer); };
    a.grClipWindow = [](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        Record("grClipWindow", x0, y0, x1, y1);
    };
    a.grGlideGetState = &GetState;
    a.grGlideSetState = &SetState;
    a.grDitherMode = [](int32_t mode) { Record("grDitherMode", mode); };
    a.grDepthBufferMode = [](int32_t mode) { Record("grDepthBufferMode", mode); };
    a.grDepthBufferFunction = [](int32_t f) { Record("grDepthBufferFunction", f); };
    a.grDepthMask = [](GrBool on) { Record("grDepthMask", on); };
    a.grColorMask = [](GrBool rgb, GrBool alpha) { Record("grColorMask", rgb, alpha); };
    a.grCullMode = [](int32_t mode) { Record("grCullMode", mode); };
    a.grColorCombine = [](int32_t f, int32_t factor, int32_t local, int32_t other, GrBool inv) {
        Record("grColorCombine", f, factor, local, other, inv);
    };
    a.grAlphaCombine = [](int32_t f, int32_t factor, int32_t local, int32_t other, GrBool inv) {
        Record("grAlphaCombine", f, factor, local, other, inv);
    };
    // The chip and the two inversion flags are left out, so the logged text has four numbers.
    a.grTexCombine = [](GrChipId, int32_t rf, int32_t rfa, int32_t af, int32_t afa, GrBool,
                        GrBool) { Record("grTexCombine", rf, rfa, af, afa); };
    a.grConstantColorValue = [](GrColor c) { Record("grConstantColorValue", c); };
    a.grAlphaTestFunction = [](int32_t f) { Record("grAlphaTestFunction", f); };
    a.grAlphaTestReferenceValue = [](GrAlpha v) {
        Record("grAlphaTestReferenceValue", static_cast<int>(v));
    };
    a.grAlphaBlendFunction = [](int32_t s, int32_t d, int32_t as, int32_t ad) {
        Record("grAlphaBlendFunction", s, d, as, ad);
    };
    a.grFogMode = [](int32_t mode) { Record("grFogMode", mode); };
    a.grFogColorValue = [](GrColor c) { Record("grFogColorValue", c); };
    a.grFogTable = [](const uint8_t*) { Record("grFogTable"); };
    a.grVertexLayout = [](uint32_t p, int32_t offset, uint32_t mode) {
        Record("grVertexLayout", p, offset, mode);
    };
    a.grReset = [](uint32_t what) { Record("grReset", what); };
    a.grDrawPoint = [](const void* p) { Draw("point", {p}); };
    a.grDrawLine = [](const void* p, const void* q) { Draw("line", {p, q}); };
    a.grDrawTriangle = [](const void* p, const void* q, const void* r) {
        Draw("triangle", {p, q, r});
    };
    // Logged under its Glide name but stored with kind "fan" whatever the mode. The stride is in
    // bytes, hence the char pointer: vertex i starts i * stride bytes after v.
    a.grDrawVertexArrayContiguous = [](uint32_t mode, uint32_t count, const void* v,
                                       uint32_t stride) {
        FakeDraw draw{"fan", {}};
        for (uint32_t i = 0; i < count; ++i) {
            draw.vertices.push_back(
                *reinterpret_cast<const KVXglideVertex*>(static_cast<const char*>(v) + i * stride));
        }
        F().draws.push_back(draw);
        Record("grDrawVertexArrayContiguous", mode, count, stride);
    };
    a.grLfbLock = &LfbLock;
    a.grLfbUnlock = [](int32_t type, int32_t buffer) -> GrBool {
        Record("grLfbUnlock", type, buffer);
        return 1;
    };
    a.grTexMinAddress = [](GrChipId) -> uint32_t { return 0; };
    // Read on each call, so a test can shrink textureMemory after Reset and before the driver
    // asks.
    a.grTexMaxAddress = [](GrChipId) -> uint32_t { return F().textureMemory; };
    a.grTexDownloadMipMap = [](GrChipId, uint32_t address, uint32_t, const GrTexInfo* info) {
        // The log shows only the address; the format and byte count are kept here.
        F().downloads.push_back({address, *info, TexelBytes(*info)});
        Record("grTexDownloadMipMap", address);
    };
    a.grTexSource = [](GrChipId, uint32_t address, uint32_t, const GrTexInfo*) {
        F().sources.push_back(address);
        Record("grTexSource", address);
    };
    a.grTexDownloadTable = [](int32_t, const void*) { Record("grTexDownloadTable"); };
    a.grTexClampMode = [](GrChipId, int32_t s, int32_t t) { Record("grTexClampMode", s, t); };
    a.grTexFilterMode = [](GrChipId, int32_t mn, int32_t mg) { Record("grTexFilterMode", mn, mg); };
    a.grTexMipMapMode = [](GrChipId, int32_t mode, GrBool) { Record("grTexMipMapMode", mode); };
    // Null becomes an empty string, because a std::string must not be assigned from a null
    // pointer.
    a.UseBoard = [](const char* hardware) { F().hardware = hardware != nullptr ? hardware : ""; };
}
