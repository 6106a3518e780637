// The chosen device and the main window placement, kept in the profile. Placeholder until the
// device settings are built: it holds nothing and writes nothing.
#pragma once

class CWnd;

class DeviceSettings {
  public:
    bool Load() { return true; }
    bool Save() { return true; }
    void CaptureWindow(CWnd*) {}
};
