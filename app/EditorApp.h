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

// The main window's outer rectangle: a 640 x 480 client area inside the given frame (the
// thickness of each side, as the window system draws it; the frame has no menu bar), centred on
// the screen.
OsRect MainWindowRect(const OsRect& frame);

// How long start-up waits for a window manager to frame the shown window before centring it.
constexpr int FRAME_WAIT_MS = 300;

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
