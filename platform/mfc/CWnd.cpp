// Window creation, destruction and message dispatch.
#include "platform/mfc/CWnd.h"

#include "platform/mfc/CWinApp.h"

#include <map>

namespace {
// Maps each live system window to its CWnd without owning either. Being a local static, it is
// built on first use and so does not depend on the order in which globals are initialised.
std::map<OsWindow*, CWnd*>& Registry() {
    static std::map<OsWindow*, CWnd*> registry;
    return registry;
}
} // namespace

CWnd::~CWnd() {
    // By now the derived part is gone, so the OnDestroy reached from here is CWnd's empty one. A
    // derived class that needs its own handler to run must have DestroyWindow called earlier.
    DestroyWindow();
}

CWnd* CWnd::FromOsWindow(OsWindow* window) {
    // The pointer is only compared as a key and not dereferenced, so null or an already destroyed
    // window simply finds nothing.
    const auto it = Registry().find(window);
    return it == Registry().end() ? nullptr : it->second;
}

bool CWnd::CreateEx(unsigned, const char* title, unsigned style, int x, int y, int width,
                    int height) {
    window = OsWindow::Create(title ? title : "", style, x, y, width, height, lastError);
    if (!window) {
        return false;
    }
    // Registered before OnCreate so that FromOsWindow already finds this object while the handler
    // runs.
    Registry()[window.get()] = this;
    // A refusal undoes the registration and the window here, without OnDestroy and without posting
    // a quit message.
    if (OnCreate() == -1) {
        lastError = "the window refused its creation";
        Registry().erase(window.get());
        window.reset();
        return false;
    }
    return true;
}

void CWnd::DestroyWindow() {
    // Makes a repeated call harmless, as when the destructor runs after OnClose has already
    // destroyed the window.
    if (!window) {
        return;
    }
    // The handler runs first, while the window still exists and is registered, so it can still
    // query size, position or title.
    OnDestroy();
    CWinApp* app = AfxGetApp();
    // Only the main window ends the loop: Run meets the WM_QUIT posted here and leaves with code
    // 0. m_pMainWnd must still point to this object at this moment.
    if (app && app->m_pMainWnd == this) {
        OsInstallCloseSignals(nullptr);
        OsPostQuitMessage(0);
    }
    Registry().erase(window.get());
    window.reset();
}

void CWnd::SetWindowText(const char* text) {
    if (window) {
        window->SetTitle(text ? text : "");
    }
}

CString CWnd::GetWindowText() const {
    return window ? CString(window->Title()) : CString();
}

void CWnd::ShowWindow(int command) {
    if (window) {
        window->Show(command);
    }
}

void CWnd::SetWindowPos(int x, int y, int width, int height, unsigned flags) {
    if (!window) {
        return;
    }
    // The old size and position are kept because only real changes are reported. Moving the client
    // origin from (10, 10) to (50, 10) at the same size sends WM_MOVE but no WM_SIZE.
    const OsRect before = window->ClientRect();
    const OsPoint beforeAt = window->ClientToScreen(OsPoint{0, 0});
    window->SetOuterRect(x, y, width, height);
    if (flags & SWP_SHOWWINDOW) {
        window->Show(SW_SHOW);
    }
    // As on the original platform, the move and the size reach the window before the call returns.
    const OsRect after = window->ClientRect();
    const OsPoint afterAt = window->ClientToScreen(OsPoint{0, 0});
    if (afterAt.x != beforeAt.x || afterAt.y != beforeAt.y) {
        WindowProc(OsMessage{window.get(), WM_MOVE, 0, MakeLParam(afterAt.x, afterAt.y)});
    }
    // The client rectangle's right and bottom serve as the client width and height here and in the
    // message.
    if (after.right != before.right || after.bottom != before.bottom) {
        WindowProc(
            OsMessage{window.get(), WM_SIZE, SIZE_RESTORED, MakeLParam(after.right, after.bottom)});
    }
}

OsRect CWnd::GetClientRect() const {
    return window ? window->ClientRect() : OsRect{};
}

OsRect CWnd::GetWindowRect() const {
    return window ? window->WindowRect() : OsRect{};
}

OsPoint CWnd::ClientToScreen(OsPoint p) const {
    // Without a window there is no offset to add, so the point comes back unchanged.
    return window ? window->ClientToScreen(p) : p;
}

void CWnd::WindowProc(const OsMessage& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
        OnKeyDown(static_cast<unsigned>(msg.wParam), static_cast<unsigned>(LowWord(msg.lParam)),
                  static_cast<unsigned>(HighWord(msg.lParam)));
        break;
    case WM_KEYUP:
        OnKeyUp(static_cast<unsigned>(msg.wParam), static_cast<unsigned>(LowWord(msg.lParam)),
                static_cast<unsigned>(HighWord(msg.lParam)));
        break;
    case WM_MOVE:
        // Positions are read as signed, since a window left of or above the screen origin has
        // negative coordinates. Sizes below are not.
        OnMove(LowSigned(msg.lParam), HighSigned(msg.lParam));
        break;
    case WM_SIZE:
        OnSize(static_cast<unsigned>(msg.wParam), LowWord(msg.lParam), HighWord(msg.lParam));
        break;
    case WM_ERASEBKGND:
        OnEraseBkgnd();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    // Anything else is ignored. Creation and destruction do not pass through here: CreateEx and
    // DestroyWindow call their handlers directly.
    default:
        break;
    }
}
