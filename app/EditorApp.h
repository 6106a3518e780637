// The application object: reads the ini file, starts the window, the engine and the scene,
// ticks the engine on every idle turn, routes mouse buttons and shuts down in order.
#pragma once

#include "app/AppCore.h"
#include "app/DdeServer.h"
#include "app/FramePacer.h"
#include "platform/mfc/CWinApp.h"
#include "platform/os/Input.h"

constexpr int INI_VALUE_CHARS = 128; // the ini values are read into buffers of this size
constexpr int CLIENT_WIDTH = 640; // the client rectangle the frame is sized from
constexpr int CLIENT_HEIGHT = 480;

// The ini file's two settings, with their defaults.
struct IniSettings {
    CString dataPath; // always ends in '\'
    CString sceneFileName; // relative to the data path
};

// Reads ".\orvistan.ini" (section "Orvistan", keys "DataPath" and "DataFile") relative to the
// working folder given in system form.
IniSettings ReadIniSettings(const std::string& workingFolder);

// The main window's outer rectangle: 640 x 480 client adjusted for the frame style with a menu
// bar counted, centred on the screen.
OsRect MainWindowRect();

class CEditorApp : public CWinApp {
  public:
    CEditorApp();

    bool InitInstance() override;
    bool OnIdle(long count) override;
    bool PreTranslateMessage(OsMessage* msg) override;
    int ExitInstance() override;

    AppCore core;
    DdeServer dde; // after the core: destroyed first
    CString dataPath;
    CString sceneFileName;
    FramePacer pacer; // one frame per fixed step, sleeping in between
};

// The one application object.
CEditorApp& TheEditorApp();
