// Bookkeeping every object of the stand-in shares: reference counts, the pixel formats it
// speaks, and the one display that all adapters' objects present on.
#pragma once

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DdPresenter.h"
#include "platform/raster/RasterTypes.h"

#include <cstdint>

// The counting half of every interface. Derived classes name it as their DDrawUnknown
// overriders; the object deletes itself at 0.
template <typename Interface> class DdCounted : public Interface {
  public:
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override {
        const uint32_t left = --references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  protected:
    ~DdCounted() override = default;

  private:
    uint32_t references = 1;
};

// The sizes of the display modes the stand-in offers, all at DD_REFRESH_RATE Hz in 5-6-5.
constexpr int DD_MODE_COUNT = 3;
constexpr int DD_MODE_SIZES[DD_MODE_COUNT][2] = {{640, 480}, {800, 600}, {1024, 768}};
constexpr int DD_REFRESH_RATE = 60;
// The desktop when SDL video is not running (no window to present in).
constexpr int DD_DEFAULT_DESKTOP_WIDTH = 1024;
constexpr int DD_DEFAULT_DESKTOP_HEIGHT = 768;
// Largest texture side; textures are powers of two up to this.
constexpr int DD_MAX_TEXTURE_SIDE = 256;
// DrawPrimitive takes at most this many vertices a call.
constexpr int DD_MAX_PRIMITIVE_VERTICES = 64;

// The pixel formats surfaces can have, as the interface describes them.
DDPixelFormat DdPixelFormatOf(RasterFormat format);
// The raster format of a described pixel format; false for one the stand-in cannot hold.
bool DdRasterFormatOf(const DDPixelFormat& format, RasterFormat* out);

// The display shared by every adapter object: the desktop, the mode set by the exclusive
// owner, and the window frames are presented in.
struct DdDisplay {
    int desktopWidth = 0;
    int desktopHeight = 0;
    // The mode set by SetDisplayMode, 0 x 0 while the desktop shows.
    int modeWidth = 0;
    int modeHeight = 0;
    bool exclusive = false;
    const void* exclusiveOwner = nullptr;
    DdPresenter presenter;
};
DdDisplay& TheDisplay();
// Reads the desktop size (SDL may have started since the last time).
void DdRefreshDesktop();

// Every surface that exists, so that a mode change or LoseSurfaces can mark them lost.
class DdSurface;
void DdRegisterSurface(DdSurface* surface);
void DdUnregisterSurface(DdSurface* surface);
// Marks every surface in display memory lost: primaries, flip chains, render targets and depth.
void DdLoseSurfaces();
