// The host's side of the driver contract: finds the driver libraries beside the image library,
// checks and loads each one, collects the devices they report into one list, hides devices that
// another driver serves better, and loads and unloads the chosen driver.
#pragma once

#include "KVX/KVX.h"

#include <cstdint>
#include <string>

constexpr int DRIVER_FOLDER_BYTES = 264; // the folder of the driver libraries, ending in '\'
constexpr int DRIVER_PATH_BYTES = 260; // a library path kept with each device
constexpr int DEVICE_LIST_GROWTH = 16; // the device list starts with, and grows by, this many

// One device of the list: the driver's record, with deviceId := the entry's index and
// driverKind := KVX_DEVICE_HIDDEN when the entry is hidden, and the library it came from.
struct DeviceRecord {
    KVXdeviceInfo info;
    char path[DRIVER_PATH_BYTES];
};

// Called with each device kept; a result of 0 stops the report.
using DeviceRecordCallback = int (*)(const DeviceRecord* record);

// Fills the device list on first use (later calls report the kept list without touching the
// disk) and reports every device that is not hidden, in list order. 1 on success, 0 when the
// filter or callback is null, the image library's folder is unknown or no file matches "KVX*".
int KVXenumDevice(const KVXdeviceInfo* filter, DeviceRecordCallback callback);

namespace DriverManager {

// Null empties the folder. A folder (system form, ending in '\') of at most 263 characters is
// taken and the device list freed; a longer one leaves the folder empty.
void SetDirectory(const char* dir);

// The folder the libraries are looked for in when none is set: that of the image library, in
// system form ending in '\'; empty when it is unknown.
std::string DefaultFolder();

// Tests point the default folder elsewhere (system form, ending in '\'); null restores the
// image library's folder.
void SetDefaultFolderForTests(const char* dir);

// Loads the library at a full system path, checks its version and creates a driver whose host
// word holds the library. Null (the library freed again) when any step fails.
KVXdriver* LoadDriver(const char* path);

// A fresh driver from the library of list entry index, its device-index word := index; null
// for an index outside the list or an entry without a path. The caller owns the driver and
// gives it back through DestroyDriver.
KVXdriver* CreateDriverByIndex(int index);

// Shuts the driver down when it is initialised, destroys it through its library and frees the
// library. False for null or when the library has no KVXdestroyDrv.
bool DestroyDriver(KVXdriver* driver);

void FreeDevices();

// The list as it stands: its entries, their count and the room it has.
const DeviceRecord* Devices();
int DeviceCount();
int DeviceCapacity();

// Callbacks handed to the drivers during enumeration and creation.
int OnDriverMessage(int errorClass, const char* text, int critical);
int OnDeviceFound(const KVXdeviceInfo* record, intptr_t path);

} // namespace DriverManager
