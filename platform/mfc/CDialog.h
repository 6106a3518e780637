// Modal dialogs of the shell, shown as button boxes of the window stand-in: a dialog has a
// caption, a text and push buttons; DoModal runs it until a button closes it.
#pragma once

#include "platform/mfc/CString.h"

#include <string>
#include <vector>

constexpr int IDOK_DIALOG = 1; // DoModal's result when the dialog closed with its OK button

class CDialog {
  public:
    virtual ~CDialog() = default;

    // OnInitDialog, then the box; a button other than OK runs OnCommand and shows the box
    // again; OK runs OnOK. Returns IDOK_DIALOG.
    int DoModal();

  protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() {}
    // A push button other than OK, by its index among the extra buttons.
    virtual void OnCommand(int) {}

    CString caption;
    std::string text;
    CString okText = "OK";
    std::vector<std::string> extraButtons; // shown after the OK button
};
