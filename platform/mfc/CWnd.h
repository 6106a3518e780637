// Window classes of the shell: CWnd with the message handlers the frame overrides, and
// CFrameWnd, the top-level frame.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <memory>

constexpr unsigned SWP_SHOWWINDOW = 0x0040;

class CWnd {
  public:
    CWnd() = default;
    virtual ~CWnd();

    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates the window and sends it WM_CREATE; false when the window system refuses or
    // OnCreate returns -1. The reason is kept for LastError().
    bool CreateEx(unsigned exStyle, const char* title, unsigned style, int x, int y, int width,
                  int height);
    // Sends WM_DESTROY and removes the window; the main window's destruction ends the loop.
    void DestroyWindow();

    bool HasWindow() const { return window != nullptr; }
    OsWindow* GetOsWindow() const { return window.get(); }
    const std::string& LastError() const { return lastError; }

    void SetWindowText(const char* text);
    CString GetWindowText() const;
    void ShowWindow(int command);
    void UpdateWindow() {}
    void SetWindowPos(int x, int y, int width, int height, unsigned flags);
    OsRect GetClientRect() const;
    OsRect GetWindowRect() const;
    OsPoint ClientToScreen(OsPoint p) const;

    // Dispatches one message to its handler.
    virtual void WindowProc(const OsMessage& msg);

    // The window a message is for; null when none of ours.
    static CWnd* FromOsWindow(OsWindow* window);

  protected:
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnClose() { DestroyWindow(); }
    virtual void OnKeyDown(unsigned, unsigned, unsigned) {}
    virtual void OnKeyUp(unsigned, unsigned, unsigned) {}
    virtual void OnMove(int, int) {}
    virtual void OnSize(unsigned, int, int) {}
    virtual bool OnEraseBkgnd() { return true; }
    // The default processing of the message being handled.
    void Default() {}

  private:
    std::unique_ptr<OsWindow> window;
    std::string lastError;
};

class CFrameWnd : public CWnd {};
