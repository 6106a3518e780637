// The application class of the shell: initialisation, the message loop with idle time, exit,
// the application profile and command-line parsing.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/os/Profile.h"
#include "platform/window/Messages.h"

#include <string>
#include <vector>

class CWnd;

// Receives the command-line parameters one by one.
class CCommandLineInfo {
  public:
    virtual ~CCommandLineInfo() = default;
    // param has its leading '/' or '-' removed when isFlag is set.
    virtual void ParseParam(const char* param, bool isFlag, bool isLast);

    CString m_strFileName; // the first parameter that is not a flag
};

class CWinApp {
  public:
    // The one application object registers itself as the current application.
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();

    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual bool InitInstance() { return true; }
    // Called while no message waits; returning false makes the loop wait for one.
    virtual bool OnIdle(long count);
    // True when the message was handled and must not be dispatched.
    virtual bool PreTranslateMessage(OsMessage* msg);
    virtual int ExitInstance();
    // The message loop: returns ExitInstance's result when WM_QUIT arrives.
    virtual int Run();

    // Selects the profile $XDG_CONFIG_HOME/<company>/<application>.ini.
    void SetRegistryKey(const char* company);
    int GetProfileInt(const char* section, const char* entry, int def) const;
    CString GetProfileString(const char* section, const char* entry, const char* def = "") const;
    bool WriteProfileInt(const char* section, const char* entry, int value);
    bool WriteProfileString(const char* section, const char* entry, const char* value);

    void SetCommandLine(int argc, char** argv);
    void ParseCommandLine(CCommandLineInfo& info) const;

    CWnd* m_pMainWnd = nullptr;
    std::string m_pszAppName; // the application title, "Zorvel"

  protected:
    AppProfile profile;
    std::vector<std::string> arguments;
    int quitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The process entry: InitInstance, Run, or ExitInstance after a failed initialisation. Returns
// the exit code; a failed initialisation gives 1.
int AfxWinMain(int argc, char** argv);
