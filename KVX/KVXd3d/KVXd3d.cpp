// The Direct3D driver's main module: the object's creation and its checks of the stand-in,
// the walk over display adapters that reports devices and binds one, initialisation, shutdown
// and the operations on the object itself.
#include "KVX/KVXd3d/KVXd3dDriver.h"

#include "KVX/KVXd3d/KVXd3dResultNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// GetInfo reports this many bytes and Bind compares as many, so the two must use the same length
// for a reported device to be found again.
constexpr int ADAPTER_IDENTIFIER_BYTES = 16; // what the driver keeps of the 32-byte identifier
constexpr const char* DEVICE_NAME_PREFIX = "Direct3D ";

// Setting the pointer to null makes a second release do nothing, which the repeated calls of
// ReleaseAdapter depend on.
template <typename T> void ReleaseInto(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// Full screen is granted to every adapter; the other two bits depend on what the hardware caps
// say.
int CapsOf(const DDCaps& hardware) {
    int caps = KVXcaps::canRunFullScreen;
    if (hardware.caps & DDCAPS_3D) {
        caps |= KVXcaps::hardwareAccelerated;
    }
    if (hardware.caps2 & DDCAPS2_CANRENDERWINDOWED) {
        caps |= KVXcaps::canRunWindowed;
    }
    return caps;
}

constexpr int ADAPTER_CAPS =
    KVXcaps::hardwareAccelerated | KVXcaps::canRunWindowed | KVXcaps::canRunFullScreen;

} // namespace

// Only the driver's address is handed to common, as the object is still under construction. The
// far offset of 1.0 suits the inclusive clip: a right edge of 639 cuts at 640.
KVXd3dDriver::KVXd3dDriver(KVXlogCallback log)
    : common(*this, {KVX_REPORT_API, KVX_DEPTHRANGE_Z, 1.0f}) {
    tag = KVX_TAG_D3D;
    logCallback = log;
    // Each entry gets a routine that draws nothing, so the table has no null pointer to call.
    routines.assign(KVXD3D_ROUTINES, &KVXd3dDriver::DrawNothing);
    common.onFree = [this](KVXobjectKind kind, int handle, KVXobject&) {
        if (kind == KVX_OBJECT_TEXTURE) {
            OnTextureFreed(handle);
        }
    };
}

// The callback is removed first, so that the frees no longer call back into a driver being
// destroyed. The library goes last, because ReleaseAdapter still calls objects that came from it.
KVXd3dDriver::~KVXd3dDriver() {
    common.onFree = nullptr;
    common.FreeAll();
    ReleaseAdapter();
    KVXd3dFreeLibrary(&library);
}

// Adds the name of the API result to the shared report; callers pass DD_OK when no API call was
// what failed.
int KVXd3dDriver::Report(int errorClass, int code, DDResult apiResult, const char* file, int line) {
    return common.reporter.Report(errorClass, code, file, line, KVXd3dResultName(apiResult));
}

// Each failure is reported here, so the caller only has to give up on false. No adapter is kept:
// the objects made here serve the check alone, and KVXinit binds its own later.
bool KVXd3dDriver::Load() {
    switch (KVXd3dLoadLibrary(&library)) {
    case KVXD3D_NO_LIBRARY:
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_CANNOT_FIND_LOW_LEVEL_DLL, DD_OK);
        return false;
    case KVXD3D_NO_ENTRY:
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_FUNC_RELOCATION, DD_OK);
        return false;
    case KVXD3D_LOADED:
        break;
    }
    // The version check: the primary adapter's object must give the second interface.
    DDrawObject* first = nullptr;
    // The null identifier stands for the primary display adapter.
    const DDResult created = library.api->Create(nullptr, &first);
    if (created != DD_OK || first == nullptr) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_ERROR, created);
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_VERSION, created);
        return false;
    }
    DDrawObject4* second = nullptr;
    const DDResult queried = first->GetObject4(&second);
    // Both objects are released before the result is looked at, so neither path leaks them;
    // ReleaseInto copes with a second one that was never given.
    ReleaseInto(second);
    ReleaseInto(first);
    if (queried != DD_OK) {
        KVXD3D_REPORT(KVX_ERRCLASS_API, KVX_ERR_LOW_LEVEL_API_VERSION, queried);
        return false;
    }
    // The nothrow form yields null when memory runs out, so the failure becomes a report rather
    // than an exception crossing the C exports.
    savedStates.reset(new (std::nothrow) KVXd3dSavedStates());
    if (!savedStates) {
        KVXD3D_REPORT(KVX_ERRCLASS_RESOURCE, KVX_ERR_PRIVATE_DATAS, DD_OK);
        return false;
    }
    return true;
}

// One walk over the adapters: either reporting their devices or binding the first that fits.
struct KVXd3dAdapterWalk {
    KVXd3dDriver* driver;
    // Chooses what Visit does with an adapter: hand it to the driver, or report its devices to the
    // host.
    bool binding;
    // Either of these two flags ends the walk: bound when an adapter has been taken, stopped when
    // the host's callback has asked for no more.
    bool bound = false;
    bool stopped = false;
    KVXdeviceCallback callback = nullptr;
    const KVXdeviceInfo* filter = nullptr;
    intptr_t userValue = 0;
    // Holds the part common to all devices of the current adapter; OnDevice works on a copy of it.
    KVXdeviceInfo record = {};
    const D3DDeviceDesc* hardwareDesc = nullptr;

    // The older enumeration knows no monitors, so null is passed on and the adapter's origin comes
    // out as (0, 0).
    static int32_t OnAdapter(const DDGuid* guid, const char* description, const char* driverName,
                             void* context) {
        return OnAdapterEx(guid, description, driverName, context, nullptr);
    }

    static int32_t OnAdapterEx(const DDGuid* guid, const char*, const char*, void* context,
                               DDMonitor monitor) {
        // The API calls back a plain function, so the walk travels through the context pointer.
        auto* walk = static_cast<KVXd3dAdapterWalk*>(context);
        walk->Visit(guid, monitor);
        return walk->bound || walk->stopped ? DDENUMRET_CANCEL : DDENUMRET_OK;
    }

    static int32_t OnDevice(const DDGuid*, D3DDeviceType type, const char*, const char*,
                            const D3DDeviceDesc* hardware, const D3DDeviceDesc*, void* context) {
        auto* walk = static_cast<KVXd3dAdapterWalk*>(context);
        // The copy keeps the caps set for one device from leaking into the next one of the same
        // adapter.
        KVXdeviceInfo device = walk->record;
        if (type == D3DDEVTYPE_HAL) {
            // A hardware device that cannot texture triangles is of no use to the engine.
            if (hardware == nullptr || hardware->triTextureCaps == 0) {
                return DDENUMRET_OK;
            }
            device.caps |= KVXcaps::hardwareAccelerated;
        } else {
            // The adapter's bit does not hold for its software devices. With a filter asking for
            // hardware acceleration, a 3D adapter passes in Report, yet its software device loses
            // the bit here and is refused below.
            device.caps &= ~KVXcaps::hardwareAccelerated;
        }
        // The callback gets a pointer to a local copy, valid only during the call. Any answer but
        // 1 ends this enumeration, and through the stopped flag the adapter walk as well.
        if (KVXdevicePassesFilter(device, *walk->filter) &&
            walk->callback(&device, walk->userValue) != 1) {
            walk->stopped = true;
            return DDENUMRET_CANCEL;
        }
        return DDENUMRET_OK;
    }

    // An adapter that fails at any step is passed over without a report, and the walk goes on.
    // Each early return gives back the interfaces obtained so far.
    void Visit(const DDGuid* guid, DDMonitor monitor) {
        const DDrawApi* api = driver->library.api;
        DDrawObject* object = nullptr;
        if (api->Create(guid, &object) != DD_OK || object == nullptr) {
            return;
        }
        DDrawObject4* object4 = nullptr;
        if (object->GetObject4(&object4) != DD_OK || object4 == nullptr) {
            object->Release();
            return;
        }
        DDDeviceIdentifier identifier = {};
        if (object4->GetDeviceIdentifier(&identifier, 0) != DD_OK) {
            object4->Release();
            object->Release();
            return;
        }
        // Bind takes over both references, either keeping them in the driver or releasing them
        // itself; Report only borrows them, so they are released here.
        if (binding) {
            Bind(object, object4, identifier, monitor);
        } else {
            Report(object4, identifier, monitor);
            object4->Release();
            object->Release();
        }
    }

    void Bind(DDrawObject* object, DDrawObject4* object4, const DDDeviceIdentifier& identifier,
              DDMonitor monitor) {
        // Once anyAdapter is set the identifier no longer matters, and the first adapter that gets
        // this far is taken.
        if (!driver->anyAdapter &&
            std::memcmp(identifier.deviceIdentifier.bytes, driver->deviceIdentifier,
                        ADAPTER_IDENTIFIER_BYTES) != 0) {
            object4->Release();
            object->Release();
            return;
        }
        // The old pointers are overwritten without being released, so ReleaseAdapter must have run
        // before, as it does in KVXinit.
        driver->ddraw = object;
        driver->ddraw4 = object4;
        driver->monitor = monitor;
        // DirectDraw expects the structure's size in its first field before the call.
        DDCaps hardware = {sizeof(DDCaps), 0, 0, 0, 0};
        DDCaps emulation = {sizeof(DDCaps), 0, 0, 0, 0};
        // Failing to read the caps does not prevent binding; the adapter then counts as able to
        // run full screen and nothing more.
        driver->adapterCaps = object4->GetCaps(&hardware, &emulation) == DD_OK
                                  ? CapsOf(hardware)
                                  : KVXcaps::canRunFullScreen;
        bound = true;
    }

    void Report(DDrawObject4* object4, const DDDeviceIdentifier& identifier, DDMonitor monitor) {
        DDCaps hardware = {sizeof(DDCaps), 0, 0, 0, 0};
        DDCaps emulation = {sizeof(DDCaps), 0, 0, 0, 0};
        // Unlike in Bind, an adapter whose caps cannot be read is dropped, since the filter would
        // have nothing to judge.
        if (object4->GetCaps(&hardware, &emulation) != DD_OK) {
            return;
        }
        record = {};
        record.driverKind = KVX_DEVICE_D3D;
        std::memcpy(record.guid, identifier.deviceIdentifier.bytes, ADAPTER_IDENTIFIER_BYTES);
        // One byte longer than the source, so that a description filling its whole array still
        // ends in a zero.
        char description[sizeof(identifier.description) + 1];
        std::memcpy(description, identifier.description, sizeof(identifier.description));
        description[sizeof(identifier.description)] = '\0';
        // "Direct3D " and the description, cut to the 63 characters the record holds.
        const size_t prefix = std::strlen(DEVICE_NAME_PREFIX);
        // With 63 characters to hold and 9 taken by the prefix, 54 remain for the description.
        const size_t room = sizeof(record.name) - 1 - prefix;
        const size_t length = std::min(std::strlen(description), room);
        std::memcpy(record.name, DEVICE_NAME_PREFIX, prefix);
        std::memcpy(record.name + prefix, description, length);
        record.name[prefix + length] = '\0';
        driver->MonitorOrigin(monitor, &record.monitorX, &record.monitorY);
        // NOTE: the filter's bits above the three device caps carry over; the three are the
        // adapter's own, so that the filter can refuse an adapter that lacks one.
        record.caps = (filter->caps & ~ADAPTER_CAPS) | CapsOf(hardware);
        // Logged before the filter is applied, so the log also names adapters that the host is
        // never offered.
        if (driver->logCallback != nullptr) {
            char line[KVX_REPORT_LINE_BYTES];
            std::snprintf(line, sizeof(line), "Device = %.480s\r\n", description);
            driver->logCallback(KVX_ERRCLASS_NONE, line, 0);
        }
        // First of two filter checks, made on the adapter as a whole; it saves creating a Direct3D
        // object for an adapter that cannot fit.
        if (!KVXdevicePassesFilter(record, *filter)) {
            return;
        }
        D3DObject* d3d = nullptr;
        if (object4->GetDirect3D(&d3d) != DD_OK || d3d == nullptr) {
            return;
        }
        // The devices are called back before this returns, so passing the walk itself as context
        // and releasing the object right after is fine.
        d3d->EnumDevices(&OnDevice, this);
        d3d->Release();
    }

    void Run() {
        const DDrawApi* api = driver->library.api;
        // The extended enumeration also finds secondary displays and tells their monitors; where
        // the library lacks it, the plain one is used.
        if (api->EnumerateEx != nullptr) {
            api->EnumerateEx(&OnAdapterEx, this,
                             DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES |
                                 DDENUM_NONDISPLAYDEVICES);
        } else {
            api->Enumerate(&OnAdapter, this);
        }
    }
};

void KVXd3dDriver::MonitorOrigin(DDMonitor of, int32_t* x, int32_t* y) const {
    *x = *y = 0;
    // Without a monitor, without the entry point or when the call fails, the origin stays (0, 0).
    DDMonitorInfo info = {};
    if (of != nullptr && library.api->GetMonitorInfo != nullptr &&
        library.api->GetMonitorInfo(of, &info) == DD_OK) {
        *x = info.monitor.left;
        *y = info.monitor.top;
    }
}

// Only null arguments give 0. The result is 1 even when no device passed the filter or the
// callback stopped the walk, so the host must count its own callbacks.
int KVXd3dDriver::GetInfo(KVXdeviceCallback callback, const KVXdeviceInfo* filter,
                          intptr_t userValue) {
    if (callback == nullptr || filter == nullptr) {
        return 0;
    }
    KVXd3dAdapterWalk walk{this, false};
    walk.callback = callback;
    walk.filter = filter;
    walk.userValue = userValue;
    walk.Run();
    return 1;
}

// Tries the requested identifier first; if no adapter carries it, a second walk takes the first
// usable one. The anyAdapter flag then stays set until the next KVXinit clears it.
bool KVXd3dDriver::BindAdapter() {
    KVXd3dAdapterWalk first{this, true};
    first.Run();
    if (!first.bound && !anyAdapter) {
        anyAdapter = true;
        KVXd3dAdapterWalk any{this, true};
        any.Run();
        return any.bound;
    }
    return first.bound;
}

void KVXd3dDriver::ReleaseAdapter() {
    // Released in the reverse of the order in which they were obtained, the one derived last going
    // first.
    ReleaseInto(d3d);
    ReleaseInto(ddraw4);
    ReleaseInto(ddraw);
}

int KVXd3dDriver::KVXinit(const void* identifier, KVXwindow window) {
    // A repeated call is reported but still returns 1, and the running setup stays as it is, with
    // its old adapter and window.
    if (initialised) {
        KVXD3D_REPORT(KVX_ERRCLASS_STATE, KVX_ERR_ALREADY_INITIALIZED, DD_OK);
        return 1;
    }
    // A screen left open must be closed while its adapter still exists, hence before
    // ReleaseAdapter.
    if (screenOpen) {
        CloseScreen();
    }
    ReleaseAdapter();
    common.Reset();
    screenMode = KVX_SCREEN_CLOSE;
    screenOpen = 0;
    monitorX = monitorY = 0;
    monitor = nullptr;
    adapterCaps = 0;
    anyAdapter = false;
    desktopWidth = desktopHeight = 0;
    originX = originY = 0;
    screenFormat = KVXd3dScreenFormat();
    bufferHasKey[0] = bufferHasKey[1] = false;
    applied = 0;
    boundTexture[0] = boundTexture[1] = -1;
    stageSamplers[0] = stageSamplers[1] = KVXd3dStageSamplers();
    statesSaved = false;
    fogState = 0;
    std::memset(deviceIdentifier, 0, sizeof(deviceIdentifier));
    if (identifier != nullptr) {
        // The identifier is read as 16 raw bytes, so the host must pass at least that many.
        std::memcpy(deviceIdentifier, identifier, ADAPTER_IDENTIFIER_BYTES);
    }
    initialised = 1;
    if (!BindAdapter()) {
        // The flag is cleared before the shutdown, which then undoes whatever the failed attempt
        // has set; the host may call KVXinit again.
        initialised = 0;
        KVXshutdown();
        return 0;
    }
    // Only possible now, since the monitor was stored by the binding. The window likewise has to
    // follow common.Reset, which clears it.
    MonitorOrigin(monitor, &monitorX, &monitorY);
    common.window = window;
    return 1;
}

// Also runs from a failed KVXinit and may be called with nothing open: each step copes with having
// nothing to release, and the result is 1 in every case.
int KVXd3dDriver::KVXshutdown() {
    // Textures first, while the device that may hold them is still there to evict them.
    FreeTextures();
    if (screenOpen) {
        CloseScreen();
    }
    // Takes the records still in the tables, after the screen has closed but before the adapter's
    // interfaces go.
    common.FreeAll();
    ReleaseAdapter();
    monitor = nullptr;
    std::memset(deviceIdentifier, 0, sizeof(deviceIdentifier));
    common.window = nullptr;
    initialised = 0;
    return 1;
}

int KVXd3dDriver::KVXsetLogCallback(KVXlogCallback callback) {
    // Null is ignored rather than stored, so a callback can be replaced but not removed.
    if (callback != nullptr) {
        logCallback = callback;
    }
    return 1;
}

int KVXd3dDriver::KVXclearError() {
    return KVXclearErrorOf(*this);
}

int KVXd3dDriver::KVXgetParam(int id, int flag, void* out) {
    if (out == nullptr) {
        return 0;
    }
    int32_t word = 0;
    float value = 0.0f;
    switch (id) {
    // These ids are known but have no value of their own here, so they answer 0 with success.
    case KVX_PARAM_TEXMEM_USED:
    case KVX_PARAM_TEXMEM_LARGEST:
    case KVX_PARAM_TEXMEM_FRAME:
    case KVX_PARAM_FOGEXTRA:
        std::memcpy(out, &word, sizeof(word));
        return 1;
    case KVX_PARAM_WINDOW_X:
    case KVX_PARAM_WINDOW_Y:
        word = id == KVX_PARAM_WINDOW_X ? originX : originY;
        std::memcpy(out, &word, sizeof(word));
        return 1;
    case KVX_PARAM_FOGSTATE:
        word = fogState;
        std::memcpy(out, &word, sizeof(word));
        return 1;
    case KVX_PARAM_FOGNEAR:
    case KVX_PARAM_FOGFAR:
        // NOTE: the flag asks for a second value that no operation sets.
        if (flag == 0) {
            value = id == KVX_PARAM_FOGNEAR ? fogNear : fogFar;
        }
        std::memcpy(out, &value, sizeof(value));
        return 1;
    default:
        // Ids not handled above go to the shared answers; 0 means that those do not know the id
        // either, and nothing was written.
        return common.GetParam(id, flag, out) ? 1 : 0;
    }
}

// Every request succeeds with an empty string, so a non-null buffer needs room for at least one
// byte.
int KVXd3dDriver::KVXgetString(int, int, int, char* out) {
    if (out != nullptr) {
        out[0] = '\0';
    }
    return 1;
}
