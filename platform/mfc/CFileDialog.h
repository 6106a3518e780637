// The system's open and save file dialog. With a display it is a button box offering the files
// of the initial folder that match the filter; headless a setting names the chosen file, and
// without the setting the dialog is cancelled, so that a batch run never waits for an answer.
#pragma once

#include "platform/mfc/CString.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;

// Flags (the Win32 values); the stand-in accepts them and reads none.
constexpr unsigned long OFN_OVERWRITEPROMPT = 0x00000002;
constexpr unsigned long OFN_HIDEREADONLY = 0x00000004;
constexpr unsigned long OFN_FILEMUSTEXIST = 0x00001000;

constexpr int FILE_DIALOG_MAX_CHOICES = 12; // files offered at once in the button box
constexpr const char* FILE_DIALOG_SETTING = "ZORVEL_FILE_DIALOG_ANSWER";

// What the dialog asks, as an answerer sees it.
struct FileDialogRequest {
    bool open = true; // false for a save dialog
    std::string initialName; // system path
    std::vector<std::string> patterns; // from the filter, for example "*.3DS"
};

// Returns true with the chosen system path in chosen, or false to cancel. Tests install one;
// an empty function restores the default (button box, or the setting when headless).
using FileDialogAnswerer = std::function<bool(const FileDialogRequest&, std::string& chosen)>;
void SetFileDialogAnswerer(FileDialogAnswerer answerer);

class CFileDialog {
  public:
    // filter: pairs of description and patterns separated by '|', ended by "||"; several
    // patterns of one pair are separated by ';'.
    explicit CFileDialog(bool openFileDialog, const char* defaultExt = nullptr,
                         const char* fileName = nullptr,
                         unsigned long flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char* filter = nullptr, CWnd* parent = nullptr);

    // IDOK with the chosen path, or IDCANCEL (the path stays the initial name).
    int DoModal();

    CString GetPathName() const { return pathName; }
    // The chosen path's file name, its extension and its title.
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    // The patterns of a filter: "Object (*.3DS)|*.3DS||" gives {"*.3DS"}.
    static std::vector<std::string> FilterPatterns(const char* filter);

  private:
    FileDialogRequest request;
    CString defaultExtension;
    CString pathName;
};
