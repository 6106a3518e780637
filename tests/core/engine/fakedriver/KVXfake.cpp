// A driver library that reports what the test sets: its devices, its video modes and the
// answer of KVXgetInfo. Built three times: as it is, without KVXgetInfo, and refusing the
// interface version.
#include "KVXfake.h"

namespace {

// Answers the host's device and mode queries from tables that a test fills beforehand through the
// KVXfakeSet functions. The tables belong to the library, not to a driver object, so they outlast
// each driver and stay until they are set again. Drivers are created and destroyed through the
// exported pair, which keeps a count of live ones.
KVXdeviceInfo devices[KVX_FAKE_MAX_DEVICES];
int deviceCount = 0;
KVXvideoMode modes[KVX_FAKE_MAX_MODES];
int modeCount = 0;
int infoResult = 1;
int liveDrivers = 0;

class KVXfakeDriver : public KVXdriver {
  public:
    explicit KVXfakeDriver(KVXlogCallback log) {
        logCallback = log;
        ++liveDrivers;
    }
    ~KVXfakeDriver() override { --liveDrivers; }

    int KVXinit(const void*, KVXwindow) override {
        initialised = 1;
        return 1;
    }
    int KVXshutdown() override {
        initialised = 0;
        return 1;
    }
    int KVXenumVideoModes(const KVXvideoMode*, KVXvideoModeCallback callback) override {
        // All the work is in the condition: the callback gets each mode in turn until it returns
        // 0.
        for (int i = 0; i < modeCount && callback(&modes[i]) != 0; ++i) {
        }
        return 1;
    }
    int KVXopenScreen(int, int, int, int, int mode) override {
        screenOpen = 1;
        screenMode = mode;
        return 1;
    }
    int KVXsetLogCallback(KVXlogCallback callback) override {
        logCallback = callback;
        return 1;
    }
};

} // namespace

KVX_EXPORT int KVXcheckVersion(int major, int minor) {
#ifdef KVX_FAKE_OLD_VERSION
    // Asks for one minor version more than the host did, which makes this build refuse.
    return KVXversionAccepted(major, minor + 1);
#else
    return KVXversionAccepted(major, minor);
#endif
}

KVX_EXPORT KVXdriver* KVXcreateDrv(KVXlogCallback log) {
    return new KVXfakeDriver(log);
}

KVX_EXPORT void KVXdestroyDrv(KVXdriver* driver) {
    // The virtual destructor lowers the live count.
    delete driver;
}

#ifndef KVX_FAKE_NO_GETINFO
KVX_EXPORT int KVXgetInfo(KVXdriver*, KVXdeviceCallback callback, const KVXdeviceInfo* filter,
                          intptr_t userValue) {
    for (int i = 0; i < deviceCount; ++i) {
        // A filtered-out device is skipped without ending the loop. A callback answer other than 1
        // ends it, unlike the mode list, which any non-zero answer continues. The filter is
        // dereferenced and must not be null.
        if (KVXdevicePassesFilter(devices[i], *filter) && callback(&devices[i], userValue) != 1) {
            break;
        }
    }
    // Independent of what was listed, so a test can pair devices with a failure.
    return infoResult;
}
#endif

KVX_EXPORT const uint8_t* KVXsetInfo() {
    return KVXbuildTag();
}

KVX_EXPORT void KVXfakeSetDevices(const KVXdeviceInfo* list, int count) {
    // Extra entries are dropped silently; the rest are copied, so the caller's list may go away.
    deviceCount = count < KVX_FAKE_MAX_DEVICES ? count : KVX_FAKE_MAX_DEVICES;
    for (int i = 0; i < deviceCount; ++i) {
        devices[i] = list[i];
    }
}

KVX_EXPORT void KVXfakeSetModes(const KVXvideoMode* list, int count) {
    modeCount = count < KVX_FAKE_MAX_MODES ? count : KVX_FAKE_MAX_MODES;
    for (int i = 0; i < modeCount; ++i) {
        modes[i] = list[i];
    }
}

KVX_EXPORT void KVXfakeSetInfoResult(int result) {
    infoResult = result;
}

KVX_EXPORT int KVXfakeLiveDrivers() {
    // Back at its earlier value once every driver created since has been destroyed.
    return liveDrivers;
}
