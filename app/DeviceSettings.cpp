// Device settings in the profile section "KVX Engine" and the installed data path.
#include "app/DeviceSettings.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/os/Profile.h"

// Moves the device choice and window placement between this object, the application profile and a
// live window. Save writes all six profile values at once, so an object that was never loaded
// would replace the stored device with its defaults: load first, then capture or change, then
// save. The client fields come from CaptureWindow alone and are not stored.
void DeviceSettings::Load() {
    std::string path;
    registryDataPath.Empty();
    if (OsRegQueryMachineString(INSTALL_REGISTRY_KEY, "PATH", path)) {
        // Keeps one byte for a terminator: a path of 1024 characters or more is cut to 1023.
        if (path.size() >= REGISTRY_PATH_BYTES) {
            path.resize(REGISTRY_PATH_BYTES - 1);
        }
        registryDataPath.Format("%s\\", path.c_str());
    }
    const CWinApp* app = AfxGetApp();
    // The data path read above stays set even when there is no application to read the profile
    // from.
    if (!app) {
        return;
    }
    deviceName = app->GetProfileString(DEVICE_SETTINGS_SECTION, "Device", DEVICE_NAME_NONE);
    caps = app->GetProfileInt(DEVICE_SETTINGS_SECTION, "Caps", 0);
    x = app->GetProfileInt(DEVICE_SETTINGS_SECTION, "x", 0);
    y = app->GetProfileInt(DEVICE_SETTINGS_SECTION, "y", 0);
    cx = app->GetProfileInt(DEVICE_SETTINGS_SECTION, "cx", 0);
    cy = app->GetProfileInt(DEVICE_SETTINGS_SECTION, "cy", 0);
}

void DeviceSettings::Save() const {
    CWinApp* app = AfxGetApp();
    if (!app) {
        return;
    }
    app->WriteProfileString(DEVICE_SETTINGS_SECTION, "Device", deviceName);
    app->WriteProfileInt(DEVICE_SETTINGS_SECTION, "Caps", caps);
    app->WriteProfileInt(DEVICE_SETTINGS_SECTION, "x", x);
    app->WriteProfileInt(DEVICE_SETTINGS_SECTION, "y", y);
    app->WriteProfileInt(DEVICE_SETTINGS_SECTION, "cx", cx);
    app->WriteProfileInt(DEVICE_SETTINGS_SECTION, "cy", cy);
}

void DeviceSettings::CaptureWindow(const CWnd* window) {
    if (!window) {
        return;
    }
    const OsRect outer = window->GetWindowRect();
    x = outer.left;
    y = outer.top;
    // The profile holds a size, not the far corner: left 100 and right 740 give cx 640.
    cx = outer.right - outer.left;
    cy = outer.bottom - outer.top;
    const OsRect client = window->GetClientRect();
    clientLeft = client.left;
    clientTop = client.top;
    clientRight = client.right;
    clientBottom = client.bottom;
    const OsPoint origin = window->ClientToScreen(OsPoint{client.left, client.top});
    clientOriginX = origin.x;
    clientOriginY = origin.y;
}
