// The builder's in-scene save and load dialogs and the upload, as the options window asks.
#include "avatar/OrvMak.h"

#include "app/gui/DialBox.h"
#include "avatar/FileMan.h"
#include "avatar/OrvMak_local.h"
#include "core/PathHelpers.h"
#include "core/scene/SceneRoot.h"

#include <string>

namespace {

// The load dialog's folder: the browser panel reads it after the request returns.
std::string& LoadFolder() {
    static std::string folder;
    return folder;
}

} // namespace

int OrvMak::ShowSaveDialog() {
    DialBox* box = FindDialBox(owner);
    if (!box) {
        return 0;
    }
    saveName = DataFolder() + saveFolder + "\\" + GetPathFileName(saveName);
    return box->AskFile(saveTitle.c_str(), saveName.c_str(), this, ORVMAK_MSG_SAVE_OK,
                        ORVMAK_MSG_SAVE_CANCEL)
               ? 1
               : 0;
}

int OrvMak::ShowLoadDialog() {
    DialBox* box = FindDialBox(owner);
    if (!box) {
        return 0;
    }
    LoadFolder() = DataFolder() + saveFolder;
    return box->ShowFileBrowser(loadTitle.c_str(), LoadFolder().c_str(), "*.sav", this,
                                ORVMAK_MSG_LOAD_OK, ORVMAK_MSG_LOAD_CANCEL)
               ? 1
               : 0;
}

void OrvMak::ShowImpossible(const std::string& title) {
    if (DialBox* box = FindDialBox(owner)) {
        box->AskQuestion(title.c_str(), "Impossible", nullptr, 0, 0, 0);
    }
}

void OrvMak::Upload() {
    AvatarBusyBracket busy;
    if (fileManager) {
        fileManager->Upload(DataFolder() + saveFolder + "\\orvi.sav");
    }
}
