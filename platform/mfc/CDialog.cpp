// Modal dialog loop on the button box.
#include "platform/mfc/CDialog.h"

#include "platform/window/MessageBox.h"

// Shows the button box until it is closed, rebuilding the buttons on each pass so that changes
// made by OnCommand appear.
int CDialog::DoModal() {
    OnInitDialog();
    for (;;) {
        std::vector<std::string> buttons{okText.str()};
        buttons.insert(buttons.end(), extraButtons.begin(), extraButtons.end());
        const int chosen = OsButtonBox(text, caption.str(), buttons, 0);
        // An index outside the list also counts as OK.
        if (chosen <= 0 || chosen >= static_cast<int>(buttons.size())) {
            OnOK();
            return IDOK_DIALOG;
        }
        // Box index 0 is OK, so box index 2 is extra button 1.
        OnCommand(chosen - 1);
    }
}
