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

OsRect MainWindowRect(const OsRect& frame) {
    // NOTE: the client area is exactly 640 x 480; the window system's own frame is added
    // around it, so the picture fills the client area one to one.
    const int w = CLIENT_WIDTH + frame.left + frame.right;
    const int h = CLIENT_HEIGHT + frame.top + frame.bottom;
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
    // A wrong setting would start a black, empty scene without a word.
    for (const std::string& problem : StartupSettingsProblems(cwd, dataPath.str())) {
        core.errorLog.Tell(problem);
    }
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

    OsWindow* window = frame->GetOsWindow();
    const OsRect rect = MainWindowRect(window->FrameInsets());
    frame->SetWindowPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        SWP_SHOWWINDOW);
    // A window manager frames the window only once it is shown: centre it again in that frame.
    const OsRect framed = MainWindowRect(window->WaitForFrame(FRAME_WAIT_MS));
    if (framed.left != rect.left || framed.top != rect.top || framed.right != rect.right ||
        framed.bottom != rect.bottom) {
        frame->SetWindowPos(framed.left, framed.top, framed.right - framed.left,
                            framed.bottom - framed.top, 0);
    }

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
    if (m_pMainWnd) {
        m_pMainWnd->DestroyWindow(); // while the frame is whole, so that it saves its placement
    }
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
}
