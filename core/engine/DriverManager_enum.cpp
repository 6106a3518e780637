// The device search: every "KVX*" library beside the image library reports its devices into
// one list, duplicates dropped, and devices another driver serves better hidden.
#include "core/engine/DriverManager_local.h"

#include "platform/os/Modules.h"
#include "platform/os/Paths.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr const char* IMAGE_LIBRARY_NAME = "Pxm.so";

// The name within its 64 bytes, even when a driver filled them all.
std::string NameOf(const KVXdeviceInfo& info) {
    return std::string(info.name, strnlen(info.name, sizeof(info.name)));
}

std::string UpperName(const KVXdeviceInfo& info) {
    std::string name = NameOf(info);
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

bool HasKind(const DriverManagerState& s, int kind) {
    for (int i = 0; i < s.count; ++i) {
        if (s.devices[i].info.driverKind == kind) {
            return true;
        }
    }
    return false;
}

void HideDirect3DNamed(DriverManagerState& s, const char* word) {
    for (int i = 0; i < s.count; ++i) {
        KVXdeviceInfo& info = s.devices[i].info;
        if (info.driverKind == KVX_DEVICE_D3D && UpperName(info).find(word) != std::string::npos) {
            info.driverKind = KVX_DEVICE_HIDDEN;
        }
    }
}

bool IsHardwareDirect3D(const KVXdeviceInfo& info) {
    return info.driverKind == KVX_DEVICE_D3D && (info.caps & KVXcaps::hardwareAccelerated) != 0;
}

void FilterDevices(DriverManagerState& s) {
    // The software twins of a hardware Direct3D device disappear.
    for (int i = 0; i < s.count; ++i) {
        if (!IsHardwareDirect3D(s.devices[i].info)) {
            continue;
        }
        const std::string name = UpperName(s.devices[i].info);
        for (int j = 0; j < s.count; ++j) {
            KVXdeviceInfo& other = s.devices[j].info;
            if (j != i && other.driverKind == KVX_DEVICE_D3D &&
                (other.caps & KVXcaps::hardwareAccelerated) == 0 && UpperName(other) == name) {
                other.driverKind = KVX_DEVICE_HIDDEN;
            }
        }
    }
    // A board that Glide serves is not offered again through Direct3D.
    if (HasKind(s, KVX_DEVICE_VOODOO2)) {
        HideDirect3DNamed(s, "VOODOO2");
    }
    if (HasKind(s, KVX_DEVICE_VOODOO1)) {
        HideDirect3DNamed(s, "VOODOO");
    }
}

void ReportDevices(const DriverManagerState& s) {
    for (int i = 0; i < s.count; ++i) {
        if (s.devices[i].info.driverKind != KVX_DEVICE_HIDDEN && s.callback(&s.devices[i]) == 0) {
            break;
        }
    }
}

// The image library's path in system form: beside the folder when one is set.
std::string ImageLibraryPath(const DriverManagerState& s) {
    const std::string folder = s.folder[0] != '\0' ? s.folder : DriverManager::DefaultFolder();
    return folder.empty() ? std::string() : folder + IMAGE_LIBRARY_NAME;
}

// Loads one library, lets it report its devices and unloads it again. False when the
// library's KVXgetInfo failed, which ends the search.
bool SearchLibrary(const std::string& path, const KVXdeviceInfo* filter) {
    KVXdriver* driver = DriverManager::LoadDriver(path.c_str());
    if (driver == nullptr) {
        return true; // not a driver of this interface: skipped
    }
    // NOTE: a library without KVXgetInfo reports nothing but does not end the search.
    int result = 1;
    auto getInfo = reinterpret_cast<KVXgetInfoFunc>(
        OsGetProcAddress(static_cast<OsModule>(driver->hostWord), "KVXgetInfo"));
    if (getInfo != nullptr) {
        result = getInfo(driver, &DriverManager::OnDeviceFound, filter,
                         reinterpret_cast<intptr_t>(path.c_str()));
    }
    DriverManager::DestroyDriver(driver);
    return result == 1;
}

} // namespace

int KVXenumDevice(const KVXdeviceInfo* filter, DeviceRecordCallback callback) {
    if (filter == nullptr || callback == nullptr) {
        return 0;
    }
    DriverManagerState& s = TheDriverManager();
    s.callback = callback;
    if (s.count > 0) {
        ReportDevices(s);
        return 1;
    }
    const std::string imagePath = ImageLibraryPath(s);
    const size_t cut = imagePath.find_last_of('\\');
    if (cut == std::string::npos) {
        return 0;
    }
    const std::string folder = imagePath.substr(0, cut + 1);
    const size_t dot = imagePath.find_last_of('.');
    const std::string extension =
        dot != std::string::npos && dot > cut ? imagePath.substr(dot) : std::string();
    const std::vector<std::string> names = OsFindFiles(folder + "KVX*" + extension, true);
    if (names.empty()) {
        return 0;
    }
    for (const std::string& name : names) {
        const std::string path = folder + name;
        // A path the device record cannot hold could not be loaded again.
        if (OsDirectoryExists(path) || path.size() >= DRIVER_PATH_BYTES) {
            continue;
        }
        if (!SearchLibrary(path, filter)) {
            break;
        }
    }
    FilterDevices(s);
    ReportDevices(s);
    return 1;
}

namespace DriverManager {

int OnDeviceFound(const KVXdeviceInfo* record, intptr_t path) {
    if (record == nullptr) {
        return 1;
    }
    DriverManagerState& s = TheDriverManager();
    if (s.count >= s.capacity) {
        const int grown = s.capacity + DEVICE_LIST_GROWTH;
        std::unique_ptr<DeviceRecord[]> list(new (std::nothrow) DeviceRecord[grown]());
        if (!list) {
            return 0;
        }
        for (int i = 0; i < s.count; ++i) {
            list[i] = s.devices[i];
        }
        s.devices = std::move(list);
        s.capacity = grown;
    }
    DeviceRecord& entry = s.devices[s.count];
    entry.info = *record;
    entry.info.deviceId = s.count;
    // NOTE: the chooser and the logs print the name; it is kept terminated.
    entry.info.name[sizeof(entry.info.name) - 1] = '\0';
    for (int i = 0; i < s.count; ++i) {
        const KVXdeviceInfo& earlier = s.devices[i].info;
        if (earlier.driverKind == entry.info.driverKind && earlier.caps == entry.info.caps &&
            std::memcmp(earlier.guid, entry.info.guid, sizeof(earlier.guid)) == 0) {
            return 1;
        }
    }
    const char* text = reinterpret_cast<const char*>(path);
    entry.path[0] = '\0';
    if (text != nullptr) {
        std::snprintf(entry.path, sizeof(entry.path), "%s", text);
    }
    ++s.count;
    return 1;
}

} // namespace DriverManager
