// Loading, creating and destroying drivers, and the folder they are looked for in.
#include "core/engine/DriverManager_local.h"

#include "platform/os/Modules.h"
#include "platform/os/Paths.h"
#include "platform/pxm/Pxm.h"

#include <cstring>

namespace {

std::string defaultFolderOverride;
bool defaultFolderOverridden = false;

// The host path of the image library, found through one of its exports.
std::string ImageLibraryHostPath() {
    // The address of any function inside the library identifies its module, so the path is that of
    // the copy really loaded.
    return OsModulePathOf(reinterpret_cast<const void*>(&PXMopen));
}

} // namespace

DriverManagerState& TheDriverManager() {
    // Built on the first call, so both halves of the manager can use it whatever the order of
    // static initialisation.
    static DriverManagerState state;
    return state;
}

namespace DriverManager {

void SetDirectory(const char* dir) {
    DriverManagerState& s = TheDriverManager();
    // Cleared first, so that a null or too long dir leaves the folder empty. Null also returns
    // before FreeDevices, which keeps the devices already found.
    s.folder[0] = '\0';
    if (dir == nullptr) {
        return;
    }
    if (std::strlen(dir) < sizeof(s.folder)) {
        std::memcpy(s.folder, dir, std::strlen(dir) + 1);
    }
    FreeDevices();
}

std::string DefaultFolder() {
    if (defaultFolderOverridden) {
        return defaultFolderOverride;
    }
    const std::string path = OsToSystemPath(ImageLibraryHostPath());
    const size_t cut = path.find_last_of('\\');
    // The cut keeps the backslash, because callers append file names directly to the folder.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void SetDefaultFolderForTests(const char* dir) {
    defaultFolderOverridden = dir != nullptr;
    defaultFolderOverride = dir != nullptr ? dir : "";
}

KVXdriver* LoadDriver(const char* path) {
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    // NOTE: a path without a folder is refused by the loader, so a driver is never found
    // through the library search order.
    OsModule module = OsLoadLibrary(OsResolvePath(path));
    if (module == nullptr) {
        return nullptr;
    }
    auto checkVersion =
        reinterpret_cast<KVXcheckVersionFunc>(OsGetProcAddress(module, "KVXcheckVersion"));
    auto createDrv = reinterpret_cast<KVXcreateDrvFunc>(OsGetProcAddress(module, "KVXcreateDrv"));
    KVXdriver* driver = nullptr;
    // The version is checked before createDrv runs, so a library that rejects this interface
    // version is not asked for a driver.
    if (checkVersion != nullptr && checkVersion(KVX_VERSION_MAJOR, KVX_VERSION_MINOR) != 0 &&
        createDrv != nullptr) {
        driver = createDrv(&OnDriverMessage);
    }
    if (driver == nullptr) {
        OsFreeLibrary(module);
        return nullptr;
    }
    // DestroyDriver takes the library from this word, to find KVXdestroyDrv and to free the
    // module.
    driver->hostWord = module;
    return driver;
}

KVXdriver* CreateDriverByIndex(int index) {
    const DriverManagerState& s = TheDriverManager();
    // The index is a position in the full list, hidden entries included, the same number
    // OnDeviceFound stores as deviceId.
    if (!s.devices || index < 0 || index >= s.count || s.devices[index].path[0] == '\0') {
        return nullptr;
    }
    KVXdriver* driver = LoadDriver(s.devices[index].path);
    if (driver != nullptr) {
        driver->deviceIndex = index;
    }
    return driver;
}

bool DestroyDriver(KVXdriver* driver) {
    if (driver == nullptr) {
        return false;
    }
    if (driver->initialised == 1) {
        driver->KVXshutdown();
    }
    // Read before destroyDrv runs, since the driver's memory is gone afterwards.
    OsModule module = driver->hostWord;
    auto destroyDrv =
        reinterpret_cast<KVXdestroyDrvFunc>(OsGetProcAddress(module, "KVXdestroyDrv"));
    if (destroyDrv != nullptr) {
        destroyDrv(driver);
    }
    // Freed last: the code of destroyDrv lives in this library and must stay mapped until it
    // returns.
    OsFreeLibrary(module);
    return destroyDrv != nullptr;
}

void FreeDevices() {
    DriverManagerState& s = TheDriverManager();
    s.devices.reset();
    s.capacity = 0;
    // A count of 0 is what makes the next KVXenumDevice search the disk again.
    s.count = 0;
}

const DeviceRecord* Devices() {
    return TheDriverManager().devices.get();
}

int DeviceCount() {
    return TheDriverManager().count;
}

int DeviceCapacity() {
    return TheDriverManager().capacity;
}

int OnDriverMessage(int, const char*, int) {
    return 0;
}

} // namespace DriverManager
