// Main frame handlers.
#include "app/MainFrame.h"

#include "app/DeviceSettings.h"
#include "app/EditorApp.h"
#include "core/engine/RenderView.h"
#include "platform/os/SystemMetrics.h"

CMainFrame::CMainFrame() {
    CreateEx(0, "QRN", WS_OVERLAPPEDWINDOW, 0, 0, MAIN_FRAME_INITIAL_WIDTH,
             MAIN_FRAME_INITIAL_HEIGHT);
}

int CMainFrame::OnCreate() {
    return 0;
}

bool CMainFrame::ViewIsWindowed() const {
    return renderView && renderView->windowed;
}

void CMainFrame::SetRenderView(RenderView* view) {
    renderView = view;
    if (!ViewIsWindowed()) {
        return;
    }
    const OsRect client = GetClientRect();
    const OsPoint origin = ClientToScreen(OsPoint{client.left, client.top});
    renderView->Move(origin.x, origin.y);
    renderView->Resize(0, 0, client.right - client.left, client.bottom - client.top);
}

void CMainFrame::OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
    if (SceneRoot* root = TheEditorApp().core.GetSceneRoot()) {
        root->KeyDown(vk, repeat, flags);
    }
    Default();
}

void CMainFrame::OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) {
    if (SceneRoot* root = TheEditorApp().core.GetSceneRoot()) {
        root->KeyUp(vk, repeat, flags);
    }
    Default();
}

void CMainFrame::OnMove(int, int) {
    Default();
    if (ViewIsWindowed()) {
        const OsPoint origin = ClientToScreen(OsPoint{0, 0});
        renderView->Move(origin.x, origin.y);
    }
}

void CMainFrame::OnSize(unsigned type, int cx, int cy) {
    if (!ViewIsWindowed()) {
        return; // a full-screen view ignores the message entirely
    }
    const int evenWidth = cx & ~1;
    CFrameWnd::OnSize(type, evenWidth, cy);
    renderView->Resize(0, 0, evenWidth, cy);
}

bool CMainFrame::OnEraseBkgnd() {
    if (ViewIsWindowed()) {
        return true;
    }
    return CFrameWnd::OnEraseBkgnd();
}

void CMainFrame::OnDestroy() {
    CFrameWnd::OnDestroy();
    DeviceSettings settings;
    settings.Load();
    settings.CaptureWindow(this);
    settings.Save();
}

void CMainFrame::OnClose() {
    CWinApp* app = AfxGetApp();
    if (!app || app->m_pMainWnd != this) {
        CFrameWnd::OnClose();
        return;
    }
    // NOTE: closing the main window ends the message loop but keeps the window until the
    // application's exit has shut the engine down: the end screen is shown in it and waits for
    // a key or a click there. The exit then destroys it, which saves its placement.
    OsPostQuitMessage(0);
}

void MinimizeMainWindow() {
    if (CWnd* main = AfxGetMainWnd()) {
        main->ShowWindow(SW_MINIMIZE);
    }
}
