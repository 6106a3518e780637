// The dialog box: the file-name exchange with its overwrite question, and the browser and
// question requests handed on to the GUI controller.
#include "app/gui/DialBox.h"

#include "app/gui/Explo.h"
#include "core/scene/SceneRoot.h"
#include "platform/os/Paths.h"

#include <cstdio>

// Runs the exchange for a file name and passes other requests on. AskFile stores the request and
// opens the name dialog, whose result comes back to OnMessage. A name that is already taken leads
// to the overwrite question, and Answer finally reports to the requester. Browser and question
// requests store nothing here, because the GUI controller is given the requester itself and
// answers it directly.
DialBox* DialBox::Create(SceneRoot* root, World* world) {
    return new DialBox(root, world);
}

DialBox::DialBox(SceneRoot* root, World* boxWorld) : SceneController(root), world(boxWorld) {
    name = DIALBOX_NAME;
    // Looked up only once, so the GUI controller must already be in the root when this object is
    // made.
    gui = root ? dynamic_cast<Explo*>(root->FindChild(EXPLO_NAME)) : nullptr;
    state = CONTROLLER_INACTIVE;
}

DialBox* FindDialBox(SceneRoot* root) {
    return root ? dynamic_cast<DialBox*>(root->FindChild(DIALBOX_NAME)) : nullptr;
}

bool DialBox::AskFile(const char* fileTitle, const char* fileName, SceneController* to,
                      uint32_t ok, uint32_t cancel) {
    // NOTE: a request the GUI cannot show would never be answered: it is refused instead.
    if (!gui || gui->ModalOpen()) {
        return false;
    }
    // Kept as copies because refusing to overwrite opens the name dialog again with the same
    // texts.
    title = fileTitle ? fileTitle : "";
    defaultName = fileName ? fileName : "";
    requester = to;
    okMessage = ok;
    cancelMessage = cancel;
    if (!gui->ShowNameDialog(title.c_str(), defaultName.c_str(), this, DIALBOX_NAME_ENTERED,
                             DIALBOX_CANCELLED)) {
        return false;
    }
    // Stays active over the whole exchange, until Answer deactivates it.
    Activate();
    return true;
}

bool DialBox::ShowFileBrowser(const char* browserTitle, const char* folder, const char* pattern,
                              SceneController* to, uint32_t ok, uint32_t cancel) {
    return gui && gui->ShowFileBrowser(browserTitle, folder, pattern, to, ok, cancel);
}

bool DialBox::AskQuestion(const char* questionTitle, const char* text, SceneController* to,
                          uint32_t ok, uint32_t other, MsgParam parameter) {
    return gui && gui->ShowMessageBox(questionTitle, text, to, ok, other, parameter);
}

void DialBox::Answer(uint32_t message, MsgParam p1) {
    if (owner) {
        owner->Send(requester, message, p1, 0, false);
    }
    Deactivate();
}

int DialBox::OnMessage(uint32_t id, MsgParam p1, MsgParam) {
    const char* path = reinterpret_cast<const char*>(p1);
    switch (id) {
    case DIALBOX_NAME_ENTERED:
        if (!path) {
            return 0;
        }
        // Opening for reading is just the test for an existing file, so the handle is closed at
        // once. The path travels with the question as its parameter and comes back with the yes.
        if (FILE* existing = OsOpenFile(path, "rb")) {
            std::fclose(existing);
            if (gui) {
                gui->ShowConfirmBox(title.c_str(), ExploDialogTexts[TEXT_OVERWRITE].data(), this,
                                    DIALBOX_OVERWRITE_YES, DIALBOX_OVERWRITE_NO,
                                    DIALBOX_CANCELLED, p1);
            }
            return 0;
        }
        Answer(okMessage, p1);
        return 0;
    case DIALBOX_OVERWRITE_YES:
        Answer(okMessage, p1);
        return 0;
    case DIALBOX_OVERWRITE_NO:
        if (gui) {
            // No answer goes out yet: the user gets another try, starting from the proposed name
            // and not the one just typed.
            gui->ShowNameDialog(title.c_str(), defaultName.c_str(), this, DIALBOX_NAME_ENTERED,
                                DIALBOX_CANCELLED);
        }
        return 0;
    // Both the name dialog and the overwrite question cancel through this message.
    case DIALBOX_CANCELLED:
        Answer(cancelMessage, 0);
        return 0;
    default:
        return 0;
    }
}
