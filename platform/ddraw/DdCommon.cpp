// The display, the live-surface list and the pixel formats of the stand-in.
#include "platform/ddraw/DdCommon.h"

#include "platform/ddraw/DdSurface.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {

// One row of the format table. Both converters below read these rows, so a format added to the
// table works in both directions.
struct FormatMasks {
    RasterFormat format;
    uint32_t flags, bits, red, green, blue, alpha;
};

// The RGB555 and ARGB1555 rows share their colour masks, and only DDPF_ALPHAPIXELS and the alpha
// mask tell them apart.
const FormatMasks FORMATS[] = {
    {RASTER_FORMAT_RGB565, DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0},
    {RASTER_FORMAT_RGB555, DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {RASTER_FORMAT_ARGB1555, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {RASTER_FORMAT_ARGB4444, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {RASTER_FORMAT_DEPTH16, DDPF_ZBUFFER, 16, 0xFFFF, 0, 0, 0},
};

// Holds plain pointers and owns nothing. The function-local static is built on first call, so
// registration works even during static initialisation.
std::vector<DdSurface*>& LiveSurfaces() {
    static std::vector<DdSurface*> surfaces;
    return surfaces;
}

} // namespace

// A format with no row in the table comes back with only size set and the rest zero.
DDPixelFormat DdPixelFormatOf(RasterFormat format) {
    DDPixelFormat pf = {};
    pf.size = sizeof pf;
    for (const FormatMasks& f : FORMATS) {
        if (f.format == format) {
            pf.flags = f.flags;
            pf.bitCount = f.bits;
            pf.redMask = f.red;
            pf.greenMask = f.green;
            pf.blueMask = f.blue;
            pf.alphaMask = f.alpha;
        }
    }
    return pf;
}

bool DdRasterFormatOf(const DDPixelFormat& pf, RasterFormat* out) {
    for (const FormatMasks& f : FORMATS) {
        const bool alpha = (pf.flags & DDPF_ALPHAPIXELS) != 0;
        // Other flag bits are ignored. The stencil bit is kept so that a depth-stencil request
        // matches no row and is refused.
        const uint32_t kind = pf.flags & (DDPF_RGB | DDPF_ZBUFFER | DDPF_STENCILBUFFER);
        // The alpha mask counts only when the alpha flag is set: 16 bits with 7C00/03E0/001F and
        // no flag gives RGB555, whatever alphaMask holds.
        if (kind == (f.flags & ~DDPF_ALPHAPIXELS) && alpha == ((f.flags & DDPF_ALPHAPIXELS) != 0) &&
            pf.bitCount == f.bits && pf.redMask == f.red && pf.greenMask == f.green &&
            pf.blueMask == f.blue && (!alpha || pf.alphaMask == f.alpha)) {
            *out = f.format;
            return true;
        }
    }
    // On failure *out is left untouched, so callers must check the result.
    return false;
}

DdDisplay& TheDisplay() {
    static DdDisplay display;
    return display;
}

void DdRefreshDesktop() {
    DdDisplay& display = TheDisplay();
    SDL_DisplayMode mode;
    // The defaults apply if SDL video is not running, the query fails or a side is not positive.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 &&
        mode.h > 0) {
        display.desktopWidth = std::min(mode.w, RASTER_MAX_SIDE);
        display.desktopHeight = std::min(mode.h, RASTER_MAX_SIDE);
    } else {
        display.desktopWidth = DD_DEFAULT_DESKTOP_WIDTH;
        display.desktopHeight = DD_DEFAULT_DESKTOP_HEIGHT;
    }
}

void DdRegisterSurface(DdSurface* surface) {
    LiveSurfaces().push_back(surface);
}

void DdUnregisterSurface(DdSurface* surface) {
    std::vector<DdSurface*>& all = LiveSurfaces();
    // Removes every copy of the pointer, and does nothing if it was not registered.
    all.erase(std::remove(all.begin(), all.end(), surface), all.end());
}

void DdLoseSurfaces() {
    // Each pointer is dereferenced here, so a surface must unregister before it dies. MarkLost
    // must not register or unregister surfaces, as that would invalidate this loop.
    for (DdSurface* s : LiveSurfaces()) {
        // Managed textures and the caller's own memory survive whatever the display does.
        const DdSurfaceKind k = s->Kind();
        if (k != DD_SURFACE_TEXTURE && k != DD_SURFACE_CLIENT) {
            s->MarkLost();
        }
    }
}
