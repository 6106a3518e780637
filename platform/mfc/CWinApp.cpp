// The application object and its message loop.
#include "platform/mfc/CWinApp.h"

#include "platform/mfc/CWnd.h"

namespace {
CWinApp* currentApp = nullptr;
constexpr int IDLE_WAIT_MS = 100; // how long the loop sleeps when no idle work is asked for
} // namespace

// Emptiness of m_strFileName doubles as the "not found yet" mark, so an empty argument leaves the
// place open for the next non-flag one.
void CCommandLineInfo::ParseParam(const char* param, bool isFlag, bool) {
    if (!isFlag && m_strFileName.IsEmpty()) {
        m_strFileName = param;
    }
}

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : "Zorvel") {
    currentApp = this;
}

CWinApp::~CWinApp() {
    // A later application object takes over the pointer, so the older one must leave it alone when
    // it is destroyed.
    if (currentApp == this) {
        currentApp = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return currentApp;
}

CWnd* AfxGetMainWnd() {
    return currentApp ? currentApp->m_pMainWnd : nullptr;
}

bool CWinApp::OnIdle(long count) {
    // True for count 0 and false for count 1, so by default the loop makes two idle calls and then
    // waits.
    return count < 1;
}

bool CWinApp::PreTranslateMessage(OsMessage*) {
    return false;
}

int CWinApp::ExitInstance() {
    return quitCode;
}

int CWinApp::Run() {
    long idleCount = 0;
    for (;;) {
        OsMessage msg;
        while (!OsPeekMessage(msg)) {
            // The count is the number of idle calls since the last message or wait. Resetting it
            // after the wait gives OnIdle a new round starting at 0 on each wake-up.
            if (!OnIdle(idleCount++)) {
                OsWaitMessage(IDLE_WAIT_MS);
                idleCount = 0;
            }
        }
        // WM_QUIT is taken out before PreTranslateMessage and reaches no window. Its wParam
        // becomes the exit code that the default ExitInstance returns.
        if (msg.message == WM_QUIT) {
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (!PreTranslateMessage(&msg)) {
            // The window may have been destroyed after the message was queued. The lookup then
            // gives null and the message is dropped.
            if (CWnd* target = CWnd::FromOsWindow(msg.window)) {
                target->WindowProc(msg);
            }
        }
        idleCount = 0;
    }
    return ExitInstance();
}

void CWinApp::SetRegistryKey(const char* company) {
    profile.Select(company ? company : "", m_pszAppName);
}

int CWinApp::GetProfileInt(const char* section, const char* entry, int def) const {
    return profile.GetInt(section, entry, def);
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* def) const {
    return CString(profile.GetString(section, entry, def));
}

bool CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
    return profile.WriteInt(section, entry, value);
}

bool CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    return profile.WriteString(section, entry, value);
}

void CWinApp::SetCommandLine(int argc, char** argv) {
    arguments.clear();
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // "-x a.txt" arrives as "x" with isFlag set, then "a.txt" with isLast set. A lone "-" is a
        // flag with an empty name.
        const bool isFlag = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
        const std::string param = isFlag ? arg.substr(1) : arg;
        info.ParseParam(param.c_str(), isFlag, i + 1 == arguments.size());
    }
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    // The application object must be constructed before this call, since its constructor is what
    // registers it.
    if (!app) {
        return 1;
    }
    app->SetCommandLine(argc, argv);
    if (!app->InitInstance()) {
        // A failed InitInstance may already have made the main window, so it is taken down before
        // ExitInstance runs. ExitInstance's own result is dropped in favour of 1.
        if (app->m_pMainWnd) {
            app->m_pMainWnd->DestroyWindow();
        }
        app->ExitInstance();
        return 1;
    }
    return app->Run();
}
