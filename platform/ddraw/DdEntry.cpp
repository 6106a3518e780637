// The one export of ddraw.so: the table of its entry points, and the adapter enumeration and
// monitor service behind them.
#include "platform/ddraw/DdObjects.h"

#include <cstring>
#include <new>

namespace {

// The one monitor's handle: any non-null value the service recognises.
int theMonitor = 0;

bool IsOurAdapter(const DDGuid* guid) {
    return guid == nullptr ||
           std::memcmp(guid->bytes, DD_ADAPTER_IDENTIFIER.bytes, sizeof guid->bytes) == 0;
}

DDResult Create(const DDGuid* guid, DDrawObject** out) {
    if (out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (!IsOurAdapter(guid)) {
        return DDERR_NOTFOUND;
    }
    DdRefreshDesktop();
    DdDirectDraw* made = new (std::nothrow) DdDirectDraw();
    if (made == nullptr) {
        return DDERR_OUTOFMEMORY;
    }
    *out = made;
    return DD_OK;
}

DDResult Enumerate(DDEnumCallback callback, void* context) {
    if (callback == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // The primary display adapter is named by a null identifier, as on the real platform.
    callback(nullptr, DD_ADAPTER_DESCRIPTION, "display", context);
    return DD_OK;
}

DDResult EnumerateEx(DDEnumExCallback callback, void* context, uint32_t) {
    if (callback == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    callback(nullptr, DD_ADAPTER_DESCRIPTION, "display", context, &theMonitor);
    return DD_OK;
}

DDResult GetMonitorInfo(DDMonitor monitor, DDMonitorInfo* out) {
    if (monitor != &theMonitor || out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    DdRefreshDesktop();
    const DdDisplay& display = TheDisplay();
    out->monitor = DDRect{0, 0, display.desktopWidth, display.desktopHeight};
    out->work = out->monitor;
    out->primary = 1;
    return DD_OK;
}

void LoseSurfaces() {
    DdLoseSurfaces();
}

const DDrawApi API = {sizeof(DDrawApi), Create,         Enumerate,
                      EnumerateEx,      GetMonitorInfo, LoseSurfaces};

} // namespace

extern "C" __attribute__((visibility("default"))) const DDrawApi* DDrawGetApi() {
    return &API;
}
