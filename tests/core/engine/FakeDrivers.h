// A folder of driver libraries for one test: copies of the fake and recording drivers under
// the names a test chooses, each configured through its own exports.
#pragma once

#include "core/engine/DriverManager.h"
#include "platform/os/Modules.h"
#include "platform/os/Paths.h"
#include "tests/core/TempFolder.h"
#include "tests/core/engine/fakedriver/KVXfake.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

inline KVXdeviceInfo MakeDevice(int kind, const char* name, int caps, int guidByte = 1) {
    KVXdeviceInfo d = {};
    d.driverKind = kind;
    std::memset(d.guid, guidByte, sizeof(d.guid));
    std::snprintf(d.name, sizeof(d.name), "%s", name);
    d.caps = caps;
    return d;
}

constexpr int CAPS_ALL =
    KVXcaps::hardwareAccelerated | KVXcaps::canRunWindowed | KVXcaps::canRunFullScreen;
constexpr int CAPS_SOFTWARE = KVXcaps::canRunWindowed | KVXcaps::canRunFullScreen;

class DriverFolder {
  public:
    DriverFolder() = default;
    ~DriverFolder() {
        for (OsModule m : modules) {
            OsFreeLibrary(m);
        }
        for (const std::string& d : subfolders) {
            ::rmdir(d.c_str());
        }
    }
    DriverFolder(const DriverFolder&) = delete;
    DriverFolder& operator=(const DriverFolder&) = delete;

    // The folder as the driver manager takes it.
    std::string SystemFolder() const { return OsToSystemPath(tmp.path) + "\\"; }

    // Copies a built library into the folder and keeps it loaded, so that what the test sets
    // in it stays while the driver manager loads and frees it.
    OsModule Add(const std::string& builtPath, const std::string& name) {
        const std::string copy = tmp.File(name);
        if (!WriteBytes(copy, ReadBytes(builtPath))) {
            return nullptr;
        }
        OsModule m = OsLoadLibrary(copy);
        modules.push_back(m);
        return m;
    }
    OsModule AddFake(const std::string& name, const std::vector<KVXdeviceInfo>& devices,
                     const char* variant = "KVXfake") {
        OsModule m = Add(std::string(ZORVEL_FAKE_DRIVER_DIR) + "/" + variant + ".so", name);
        if (auto set =
                reinterpret_cast<KVXfakeSetDevicesFunc>(OsGetProcAddress(m, "KVXfakeSetDevices"))) {
            set(devices.data(), static_cast<int>(devices.size()));
        }
        return m;
    }
    void AddText(const std::string& name) { WriteBytes(tmp.File(name), "not a library"); }
    void AddSubfolder(const std::string& name) {
        subfolders.push_back(tmp.File(name));
        ::mkdir(subfolders.back().c_str(), 0755);
    }

    TempFolder tmp;

  private:
    std::vector<OsModule> modules;
    std::vector<std::string> subfolders;
};

template <typename F> F Export(OsModule m, const char* name) {
    return reinterpret_cast<F>(OsGetProcAddress(m, name));
}
