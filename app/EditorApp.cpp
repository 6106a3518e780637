// Application start-up, idle loop, mouse routing and exit.
#include "app/EditorApp.h"

#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "core/engine/RenderView.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/os/Profile.h"
#include "platform/os/SystemMetrics.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Messages.h"

#include <cassert>

IniSettings ReadIniSettings(const std::string& workingFolder) {
    const std::string iniPath = workingFolder + "\\orvistan.ini";
    char buffer[INI_VALUE_CHARS];
    IniSettings settings;
    OsGetPrivateProfileString("Orvistan", "DataPath", workingFolder.c_str(), buffer, sizeof buffer,
                              iniPath);
    settings.dataPath = CString(buffer) + "\\";
    OsGetPrivateProfileString("Orvistan", "DataFile", "Orvi.scn", buffer, sizeof buffer, iniPath);
    settings.sceneFileName = buffer;
    return settings;
}

OsRect MainWindowRect() {
    OsRect rect{0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    OsAdjustWindowRect(rect, WS_OVERLAPPEDWINDOW, true);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const int x = (OsGetSystemMetrics(SM_CXSCREEN) - w) / 2;
    const int y = (OsGetSystemMetrics(SM_CYSCREEN) - h) / 2;
    return OsRect{x, y, x + w, y + h};
}

CEditorApp::CEditorApp() : CWinApp(nullptr) {
    // NOTE: the working folder is limited to 255 characters, as the system reads it.
    std::string cwd = OsGetCurrentDirectory();
    if (cwd.size() > 255) {
        cwd.resize(255);
    }
    const IniSettings ini = ReadIniSettings(cwd);
    dataPath = ini.dataPath;
    sceneFileName = ini.sceneFileName;
}

CEditorApp& TheEditorApp() {
    auto* app = dynamic_cast<CEditorApp*>(AfxGetApp());
    assert(app && "the editor runs with one CEditorApp");
    return *app;
}

bool CEditorApp::InitInstance() {
    SetRegistryKey("Zentavo");

    CAppCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    core.askForDevice = commandLine.askForDevice;

    auto* frame = new CMainFrame();
    m_pMainWnd = frame;
    if (!frame->Created()) {
        // The frame is the render target: without it there is nothing to run.
        OsMessageBox("Zorvel cannot create its main window: " + frame->LastError(), "Zorvel",
                     MB_OK | MB_ICONERROR);
        delete frame;
        m_pMainWnd = nullptr;
        return false;
    }
    frame->SetWindowText("Zorvel");
    frame->UpdateWindow();
    OsInstallCloseSignals(frame->GetOsWindow());

    const OsRect rect = MainWindowRect();
    frame->SetWindowPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        SWP_SHOWWINDOW);

    const CString scenePath = dataPath + sceneFileName;
    if (!core.Init(scenePath)) {
        return false;
    }
    core.StartUp(scenePath);
    dde.Start();
    return true;
}

bool CEditorApp::OnIdle(long count) {
    CWinApp::OnIdle(count);
    // NOTE: a frame per idle turn would run the fixed steps as fast as frames can be drawn and
    // keep a core busy; frames come once per step and the loop sleeps in between.
    pacer.Idle(
        OsGetTickCount(), OsWindowIsMinimized(m_pMainWnd ? m_pMainWnd->GetOsWindow() : nullptr),
        [this] { core.Tick(); }, OsWaitMessage);
    return true;
}

bool CEditorApp::PreTranslateMessage(OsMessage* msg) {
    RenderView* view = core.GetView();
    SceneRoot* root = core.GetSceneRoot();
    switch (msg->message) {
    case WM_LBUTTONDOWN:
        if (view) {
            view->skipDrawing = true;
        }
        if (root) {
            root->MouseDown(MOUSE_LEFT);
        }
        break;
    case WM_LBUTTONUP:
        if (root) {
            root->MouseUp(MOUSE_LEFT);
        }
        break;
    case WM_RBUTTONDOWN:
        if (view) {
            view->skipDrawing = true;
        }
        if (root) {
            root->MouseDown(MOUSE_RIGHT);
        }
        break;
    case WM_RBUTTONUP:
        if (root) {
            root->MouseUp(MOUSE_RIGHT);
        }
        break;
    default:
        break;
    }
    return CWinApp::PreTranslateMessage(msg);
}

int CEditorApp::ExitInstance() {
    core.Shutdown();
    dde.Stop();
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
}
