// The chosen 3D device and the main window's placement, remembered between runs in the
// application profile, with the installed data path from the machine registry. Each user makes
// one on the stack, loads it, uses or changes it, and saves it when needed.
#pragma once

#include "platform/mfc/CString.h"

class CWnd;

constexpr const char* DEVICE_SETTINGS_SECTION = "KVX Engine";
constexpr const char* DEVICE_NAME_NONE = "no Name"; // no device stored yet
constexpr const char* INSTALL_REGISTRY_KEY = "SOFTWARE\\Vantor\\ORVISTAN\\1.0";
constexpr int REGISTRY_PATH_BYTES = 1024; // the "PATH" value is read into this many bytes

class DeviceSettings {
  public:
    DeviceSettings() = default;
    virtual ~DeviceSettings() = default;

    // The registry data path, then the six profile values (defaults when missing).
    void Load();
    // Writes the six profile values.
    void Save() const;
    // Fills the placement fields from a window.
    void CaptureWindow(const CWnd* window);

    CString deviceName = DEVICE_NAME_NONE;
    int caps = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    int clientOriginX = 0;
    int clientOriginY = 0;
    int clientLeft = 0;
    int clientTop = 0;
    int clientRight = 640;
    int clientBottom = 480;
    CString registryDataPath;
};
