// Engine error dialog and its details.
#include "app/ErrorDialogs.h"

#include "app/DeviceSettings.h"
#include "core/SectionFile.h"
#include "platform/os/Paths.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Shows the engine error dialog with texts taken from a scene file. ShowEngineError loads the
// texts before it runs the dialog, because OnInitDialog copies them into the fields of the base
// dialog. The extra button opens a second modal dialog, which shows either a given text or the
// contents of a file read when that dialog opens.
std::string CDetailsDlg::Contents() const {
    if (!isFile) {
        return body.str();
    }
    FILE* file = OsOpenFile(body.str(), "rb");
    if (!file) {
        return "File Not Found";
    }
    std::string result;
    char buffer[DETAILS_CHUNK_BYTES + 6];
    for (;;) {
        // Clearing the whole buffer ends even a full 250-byte chunk with a zero and keeps old
        // bytes out of a short one: 600 bytes arrive as 250, 250 and 100.
        std::memset(buffer, 0, sizeof buffer);
        const size_t got = std::fread(buffer, 1, DETAILS_CHUNK_BYTES, file);
        if (got == 0) {
            break;
        }
        // NOTE: each chunk is taken as a C string: a zero byte ends that chunk's text.
        result += buffer;
    }
    std::fclose(file);
    return result;
}

bool CDetailsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    caption = title;
    text = Contents();
    return true;
}

CErrorDlg::CErrorDlg() {
    okText = "Quit";
}

bool CErrorDlg::LoadTexts(const char* path) {
    QRN_File file(nullptr);
    if (!path || !file.Open(path) || !file.SelectSection("D3DErrors")) {
        return false;
    }
    // Keys match in any case, unknown ones are skipped, and a repeated key keeps its last value.
    while (!file.EndOfSection && !file.NoSection) {
        std::string key;
        std::string value;
        file.ReadString(key);
        file.ReadField(value);
        if (::strcasecmp(key.c_str(), "Title") == 0) {
            title = value;
        } else if (::strcasecmp(key.c_str(), "Msg") == 0) {
            message = value;
        } else if (::strcasecmp(key.c_str(), "ButtonTitle") == 0) {
            detailsButton = value;
        } else if (::strcasecmp(key.c_str(), "DetailTitle") == 0) {
            detailsTitle = value;
        } else if (::strcasecmp(key.c_str(), "DetailMsg") == 0) {
            detailsText = value;
            detailsIsFile = false;
        } else if (::strcasecmp(key.c_str(), "DetailFile") == 0) {
            // Shares its field with "DetailMsg", so whichever of the two comes later in the
            // section decides both the content and the flag.
            detailsText = value;
            detailsIsFile = true;
        }
        file.NextLine();
    }
    return true;
}

bool CErrorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    caption = title;
    text = message.str();
    extraButtons = {detailsButton.str()};
    return true;
}

void CErrorDlg::OnDetails() {
    CDetailsDlg details;
    details.SetTitle(detailsTitle);
    if (detailsIsFile) {
        details.SetFile(detailsText);
    } else {
        details.SetText(detailsText);
    }
    details.DoModal();
}

void ShowEngineError(const char* scenePath) {
    CErrorDlg dialog;
    if (!dialog.LoadTexts(scenePath)) {
        DeviceSettings settings;
        settings.Load();
        // The result is not needed: if this file fails too, the dialog opens with its built-in
        // texts.
        dialog.LoadTexts((settings.registryDataPath + "\\Orvi.SCN").c_str());
    }
    dialog.DoModal();
}
