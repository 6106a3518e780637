// The avatar document commands: a document opened for the avatar builder, which reads it whole
// (the scene's "Default" documents) or merges its worn elements and presets (the browser).
#include "app/AppCore.h"

#include "avatar/OrvMak.h"
#include "core/MessageBoxes.h"
#include "core/PathHelpers.h"
#include "core/SectionFile.h"

bool AppCore::LoadAvatar(const std::string& path) {
    return ReadAvatarDocument(path, false);
}

bool AppCore::MergeAvatar(const std::string& path) {
    return ReadAvatarDocument(path, true);
}

bool AppCore::ReadAvatarDocument(const std::string& path, bool merge) {
    QRN_File file(&errorLog);
    if (!file.Open(path)) {
        ShowWarningMessage(2, path, "PARSER OPEN FAILED");
        return false;
    }
    file.SetMode(QRN_READ);
    const std::string folder = GetPathDirectory(path);
    auto* builder = static_cast<OrvMak*>(sceneRoot.FindChild(ORVMAK_NAME));
    if (!builder) {
        // Nobody read the document: that is a failure, not a load.
        ShowWarningMessage(1, "OrVi is not there");
        return false;
    }
    if (merge) {
        builder->MergeDocument(&file, folder);
    } else {
        builder->ReadDocument(&file, folder);
    }
    return true;
}
