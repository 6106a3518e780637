// The recorder library's exports, its call log and the devices it reports.
#include "KVXrecorder.h"

#include "KVXrecorderDriver.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Keeps one log and one device list for the whole process, so both carry over from one driver
// object to the next until a test clears or replaces them. KVXcreateDrv remembers its object as
// the live driver, through which KVXrecorderBuffer finds the pixels. Devices are filled in on
// first need: KVXgetInfo and KVXinit both go through EnsureDevices before reading the list.
std::string callLog;
KVXdeviceInfo devices[KVX_RECORDER_MAX_DEVICES];
// Zero differs from -1: it is a real empty list, with which KVXinit fails.
int deviceCount = -1; // -1: the default device
KVXrecorderDriver* liveDriver = nullptr; // the library makes one object at a time

constexpr int LOG_LINE_BYTES = 1024; // the longest line a call writes

KVXdeviceInfo DefaultDevice() {
    KVXdeviceInfo d = {};
    d.driverKind = KVX_DEVICE_D3D;
    for (int i = 0; i < 16; ++i) {
        d.guid[i] = static_cast<uint8_t>(0xA0 + i);
    }
    std::snprintf(d.name, sizeof(d.name), "%s", "Recorder");
    d.caps = KVXcaps::hardwareAccelerated | KVXcaps::canRunWindowed | KVXcaps::canRunFullScreen;
    return d;
}

// Turns the -1 mark into a list of one; a list set by a test, even an empty one, is left alone.
void EnsureDevices() {
    if (deviceCount < 0) {
        devices[0] = DefaultDevice();
        deviceCount = 1;
    }
}

} // namespace

void KVXrecorderLogLine(const char* format, ...) {
    char line[LOG_LINE_BYTES];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // Appending may move the text, so a pointer from KVXrecorderLog holds good just until the next
    // line is logged or the log is cleared.
    callLog += line;
    callLog += '\n';
}

bool KVXrecorderBindDevice(const uint8_t* identifier, KVXdeviceInfo* bound) {
    EnsureDevices();
    if (deviceCount == 0) {
        return false;
    }
    *bound = devices[0];
    // The first device is already chosen as the fallback, so a null or unknown identifier still
    // succeeds.
    for (int i = 0; identifier != nullptr && i < deviceCount; ++i) {
        if (std::memcmp(devices[i].guid, identifier, KVX_DEVICE_GUID_BYTES) == 0) {
            *bound = devices[i];
            break;
        }
    }
    return true;
}

KVX_EXPORT int KVXcheckVersion(int major, int minor) {
    const int accepted = KVXversionAccepted(major, minor);
    KVXrecorderLogLine("KVXcheckVersion(%d, %d) = %d", major, minor, accepted);
    return accepted;
}

KVX_EXPORT KVXdriver* KVXcreateDrv(KVXlogCallback log) {
    KVXrecorderDriver* driver = new (std::nothrow) KVXrecorderDriver(log);
    if (driver == nullptr) {
        KVXreportAllocationFailure(log);
    }
    liveDriver = driver;
    KVXrecorderLogLine("KVXcreateDrv() = %s", driver != nullptr ? "object" : "null");
    return driver;
}

KVX_EXPORT void KVXdestroyDrv(KVXdriver* driver) {
    KVXrecorderLogLine("KVXdestroyDrv(%s)", driver != nullptr ? "object" : "null");
    if (driver == nullptr) {
        return;
    }
    // An object with another tag is reported and then left alone, neither shut down nor deleted.
    if (driver->tag != KVX_TAG_RECORDER) {
        KVX_REPORT((KVXreporter{driver, KVX_REPORT_API}), KVX_ERRCLASS_API, KVX_ERR_INVALID_OBJECT);
        return;
    }
    // Shutdown runs while the object is still whole, and its line appears before that of the
    // destructor.
    if (driver->initialised == 1) {
        driver->KVXshutdown();
    }
    // Cleared so that KVXrecorderBuffer answers null instead of reaching into a deleted object.
    if (driver == liveDriver) {
        liveDriver = nullptr;
    }
    delete driver;
}

KVX_EXPORT int KVXgetInfo(KVXdriver* driver, KVXdeviceCallback callback,
                          const KVXdeviceInfo* filter, intptr_t userValue) {
    (void)driver;
    int result = 0;
    if (callback != nullptr && filter != nullptr) {
        EnsureDevices();
        result = 1;
        for (int i = 0; i < deviceCount; ++i) {
            // The callback must return 1 to be given the next device; stopping early still counts
            // as success.
            if (KVXdevicePassesFilter(devices[i], *filter) &&
                callback(&devices[i], userValue) != 1) {
                break;
            }
        }
    }
    KVXrecorderLogLine("KVXgetInfo(caps %d) = %d", filter != nullptr ? filter->caps : -1, result);
    return result;
}

KVX_EXPORT const uint8_t* KVXsetInfo() {
    return KVXbuildTag();
}

KVX_EXPORT const char* KVXrecorderLog() {
    return callLog.c_str();
}

KVX_EXPORT void KVXrecorderClearLog() {
    callLog.clear();
}

KVX_EXPORT void KVXrecorderSetDevices(const KVXdeviceInfo* list, int count) {
    // A negative count restores the default device as a null list does; a count of 20 is cut to
    // 16.
    if (list == nullptr || count < 0) {
        deviceCount = -1;
        return;
    }
    deviceCount = count < KVX_RECORDER_MAX_DEVICES ? count : KVX_RECORDER_MAX_DEVICES;
    for (int i = 0; i < deviceCount; ++i) {
        devices[i] = list[i];
    }
}

KVX_EXPORT const uint16_t* KVXrecorderBuffer(int buffer) {
    return liveDriver != nullptr ? liveDriver->Buffer(buffer) : nullptr;
}
