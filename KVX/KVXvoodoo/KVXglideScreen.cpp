// The Glide driver's screen: the board's resolutions, opening full screen (the Glide state
// surviving a reopening in the work area), closing, presentation, clearing, text and the scene
// brackets.
#include "KVX/KVXvoodoo/KVXglideDriver.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

namespace {

// Glide's resolutions and refresh rates, index = the Glide value.
const int RESOLUTIONS[GR_RESOLUTION_COUNT][2] = {{320, 200},  {320, 240},   {400, 256},  {512, 384},
                                                 {640, 200},  {640, 350},   {640, 400},  {640, 480},
                                                 {800, 600},  {960, 720},   {856, 480},  {512, 256},
                                                 {1024, 768}, {1280, 1024}, {1600, 1200}};
// The order is Glide's and not ascending: 85 stands at index 7, after 100. Comparing two indices
// therefore says nothing about which rate is higher.
const int REFRESH_RATES[GR_REFRESH_COUNT] = {60, 70, 72, 75, 80, 90, 100, 85, 120};
constexpr int HIGHEST_PREFERRED_RATE = 120; // a free choice of rate stays below this

// The same buffer counts go into the mode queries and into grSstWinOpen, so a mode is offered only
// if it can be had with two colour buffers and the depth buffer.
constexpr int COLOR_BUFFERS = 2;
constexpr int AUX_BUFFERS = 1;

int ResolutionIndex(int width, int height) {
    for (int i = 0; i < GR_RESOLUTION_COUNT; ++i) {
        if (RESOLUTIONS[i][0] == width && RESOLUTIONS[i][1] == height) {
            return i;
        }
    }
    return -1;
}

// A rate that is not in the table, 0 included, is no error: it becomes GR_REFRESH_ANY, and
// OpenScreen then chooses among what the board offers.
int RefreshIndex(int rate) {
    for (int i = 0; i < GR_REFRESH_COUNT; ++i) {
        if (REFRESH_RATES[i] == rate) {
            return i;
        }
    }
    return GR_REFRESH_ANY;
}

// An index outside the table gives 0, which OpenScreen skips when it looks for the lowest rate.
int RateOf(int index) {
    return index >= 0 && index < GR_REFRESH_COUNT ? REFRESH_RATES[index] : 0;
}

// The fraction is cut off: 0.5 gives 127, whereas the fog colour's PackColor rounds it to 128.
uint32_t ColorByte(float value) {
    return static_cast<uint32_t>(value * 255.0f);
}

} // namespace

// Glide is asked twice: with a null list it returns the size in bytes, then it fills an array of
// that size. The result is 1 even if no mode matched or the callback stopped the walk; only a
// failed allocation gives 0.
int KVXglideDriver::KVXenumVideoModes(const KVXvideoMode* filter, KVXvideoModeCallback callback) {
    const GrResolution any = {GR_RESOLUTION_ANY, GR_REFRESH_ANY, COLOR_BUFFERS, AUX_BUFFERS};
    const int bytes = gr.grQueryResolutions(&any, nullptr);
    const int count = bytes > 0 ? bytes / static_cast<int>(sizeof(GrResolution)) : 0;
    std::unique_ptr<GrResolution[]> list(new (std::nothrow) GrResolution[count > 0 ? count : 1]);
    if (!list) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_PRIVATE_DATAS);
        return 0;
    }
    if (count > 0) {
        gr.grQueryResolutions(&any, list.get());
    }
    for (int i = 0; i < count; ++i) {
        const int resolution = list[i].resolution;
        // This check must precede the table lookup below, which uses the value as its index.
        if (resolution < 0 || resolution >= GR_RESOLUTION_COUNT) {
            continue;
        }
        const KVXvideoMode mode = {RESOLUTIONS[resolution][0],
                                   RESOLUTIONS[resolution][1],
                                   KVXGLIDE_DEPTH,
                                   RateOf(list[i].refresh),
                                   0,
                                   0,
                                   0};
        // A zero in the filter matches anything: 640, 0 and 60 let through 640x480 and 640x200 at
        // 60 Hz, but not 640x480 at 75 Hz. The filter's depth is not looked at.
        if (filter != nullptr && ((filter->width != 0 && filter->width != mode.width) ||
                                  (filter->height != 0 && filter->height != mode.height) ||
                                  (filter->refresh != 0 && filter->refresh != mode.refresh))) {
            continue;
        }
        // NOTE: a null callback would have nothing to tell; the walk ends as if it said stop.
        if (callback == nullptr || callback(&mode) == 0) {
            break;
        }
    }
    return 1;
}

// Opens, reopens or closes the screen, depending on mode. An open screen is always closed first,
// and KVX_SCREEN_CLOSE stops there, returning 1 even if nothing was open. The depth argument is
// ignored.
int KVXglideDriver::KVXopenScreen(int width, int height, int, int refresh, int mode) {
    if (common.inScene) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_INVALID_OPERATION_FOR_SCENE);
        return 0;
    }
    if (mode == KVX_SCREEN_WINDOWED) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_CANNOT_RUN_WINDOWED);
        return 0;
    }
    // Zeros stand for the current values. They must be filled in before CloseScreen, which sets
    // all three to 0.
    width = width != 0 ? width : common.width;
    height = height != 0 ? height : common.height;
    refresh = refresh != 0 ? refresh : common.refresh;
    // Textures are evicted and Glide's state is saved while the board is still open, because
    // CloseScreen shuts Glide down. OpenScreen puts the state back from stateBuffer.
    if (screenOpen) {
        EvictAll(true);
        if (stateBuffer != nullptr) {
            gr.grGlideGetState(stateBuffer);
        }
        CloseScreen();
    }
    if (mode == KVX_SCREEN_CLOSE) {
        return 1;
    }
    return OpenScreen(width, height, refresh);
}

// CloseScreen shuts Glide down, so each reopening initialises it again. The failures before
// grSstWinOpen leave Glide initialised with no screen open, and the next attempt then skips
// InitGlide.
int KVXglideDriver::OpenScreen(int width, int height, int refresh) {
    if (!glideInitialised) {
        InitGlide();
    }
    const int resolution = ResolutionIndex(width, height);
    if (resolution < 0) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_VALUE, KVX_ERR_INVALID_VIDEO_MODE);
        return 0;
    }
    // The request is kept apart from rate, which the search below may replace, because the end of
    // the opening must know whether the caller's own rate was used.
    const int requested = RefreshIndex(refresh);
    int rate = requested;
    const GrResolution wanted = {resolution, rate, COLOR_BUFFERS, AUX_BUFFERS};
    const int bytes = gr.grQueryResolutions(&wanted, nullptr);
    const int count = bytes / static_cast<int>(sizeof(GrResolution));
    if (count <= 0) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_ENUMERATE_VIDEO_MODES);
        return 0;
    }
    if (count > 1) {
        std::unique_ptr<GrResolution[]> answers(new (std::nothrow) GrResolution[count]);
        if (!answers) {
            KVXGLIDE_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_PRIVATE_DATAS);
            return 0;
        }
        gr.grQueryResolutions(&wanted, answers.get());
        // The lowest known rate wins: 85, 60 and 75 Hz give 60. The comparison is strict, so if
        // 120 Hz is all there is, rate stays as requested.
        int lowest = HIGHEST_PREFERRED_RATE;
        for (int i = 0; i < count; ++i) {
            const int hz = RateOf(answers[i].refresh);
            if (hz != 0 && hz < lowest) {
                lowest = hz;
                rate = answers[i].refresh;
            }
        }
    }
    context = gr.grSstWinOpen(common.window, resolution, rate, GR_COLORFORMAT_ARGB,
                              GR_ORIGIN_UPPER_LEFT, COLOR_BUFFERS, AUX_BUFFERS);
    // CloseScreen also serves a half-finished opening: with no context it skips the window and
    // only shuts Glide down and resets the screen's fields.
    if (context == 0) {
        KVXGLIDE_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_CREATE_RENDERING_SURFACE);
        CloseScreen();
        return 0;
    }
    common.width = width;
    common.height = height;
    common.depth = KVXGLIDE_DEPTH;
    // Nothing is resident between screens, so the memory is taken again from the board that
    // is now open (KVXinit may have asked while Glide was shut down).
    texMemory.Reset(gr.grTexMaxAddress(GR_TMU0));
    // What was bound or set up belonged to the previous screen, so it is forgotten before anything
    // is loaded or drawn on this one.
    boundTexture = -1;
    samplersKnown = false;
    // The defaults are sent only at the first successful opening. Later ones restore the saved
    // state, which keeps Glide in step with the applied word; that word is not reset here, and
    // setters called while the screen was closed left it alone.
    if (!stateKept) {
        stateKept = true;
        SetDefaultStates();
        common.ClipForOpening(true);
    } else {
        gr.grGlideSetState(stateBuffer);
        ReloadMarked();
        common.ClipForOpening(false);
    }
    colorBuffers = COLOR_BUFFERS;
    screenOpen = 1;
    screenMode = KVX_SCREEN_FULL;
    // A freely chosen rate is recorded as 0, so a reopening with refresh 0 chooses freely again. A
    // request for 75 is remembered as 75, one for 76 as 0.
    common.refresh = requested != GR_REFRESH_ANY ? refresh : 0;
    return 1;
}

// The window is closed before Glide is shut down. stateKept and stateBuffer are left alone, since
// the next opening needs them.
void KVXglideDriver::CloseScreen() {
    if (context != 0) {
        gr.grSstWinClose(context);
        context = 0;
    }
    if (glideInitialised) {
        gr.grGlideShutdown();
        glideInitialised = false;
    }
    screenMode = KVX_SCREEN_CLOSE;
    common.refresh = 0;
    colorBuffers = 0;
    common.width = common.height = 0;
    screenOpen = 0;
}

int KVXglideDriver::KVXwindowOrigin(int, int) {
    return 0;
}

int KVXglideDriver::KVXisScreenOpen() {
    return screenOpen;
}

int KVXglideDriver::KVXgetScreenMode() {
    return screenMode;
}

int KVXglideDriver::KVXgetMonitorOrigin(int* x, int* y) {
    if (x != nullptr) {
        *x = 0;
    }
    if (y != nullptr) {
        *y = 0;
    }
    return 1;
}

// The swap waits for one vertical retrace. Texture ageing and the count of downloaded texels go by
// frames, so both move on here, and the new frame number is returned.
int KVXglideDriver::KVXflip() {
    gr.grBufferSwap(1);
    AgeTextures();
    texelsDownloaded = 0;
    return ++frameCounter;
}

// Depth is cleared to 0xFFFF, the far end of the w-buffer. Glide clears only what its colour and
// depth masks allow, so KVXbuffer decides which buffers are affected. The back colour's alpha is
// not used.
int KVXglideDriver::KVXclear() {
    const uint32_t color = ColorByte(common.backColor[1]) << 16 |
                           ColorByte(common.backColor[2]) << 8 | ColorByte(common.backColor[3]);
    gr.grBufferClear(color, 0, 0xFFFF);
    return 1;
}

int KVXglideDriver::KVXbackColor(float a, float r, float g, float b) {
    common.BackColor(a, r, g, b);
    return 1;
}

int KVXglideDriver::KVXclipRectNorm(float left, float top, float right, float bottom) {
    return common.ClipRectNorm(left, top, right, bottom);
}

int KVXglideDriver::KVXclipRect(const KVXrect* r) {
    return common.ClipRect(r);
}

int KVXglideDriver::KVXtextOut(int, int, const char* format, ...) {
    char text[KVXGLIDE_TEXT_CHARS];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit the buffer. va_end stays outside this test because va_start has
    // already run, even for a null format.
    if (format != nullptr) {
        std::vsnprintf(text, sizeof(text), format, args);
    }
    va_end(args);
    // NOTE: the text goes on the window's own device context, which the window stand-in does
    // not offer a plug-in; without one the operation fails, as it does for a window without.
    return 0;
}

int KVXglideDriver::KVXbeginScene() {
    int result = 0;
    common.BeginScene(&result);
    return result;
}

// If the shared state refuses, its result is returned and no bitmaps are flushed; otherwise the
// flush decides the result.
int KVXglideDriver::KVXendScene() {
    int result = 0;
    if (!common.EndScene(&result)) {
        return result;
    }
    return KVXflushBitmaps();
}

int KVXglideDriver::KVXbeginObject(int) {
    int result = 0;
    common.BeginObject(&result);
    return result;
}

int KVXglideDriver::KVXendObject() {
    int result = 0;
    common.EndObject(&result);
    return result;
}
