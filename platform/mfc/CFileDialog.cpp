// The file dialog on the button box of the window stand-in, answered by a setting when headless.
#include "platform/mfc/CFileDialog.h"

#include "platform/os/Paths.h"
#include "platform/window/Headless.h"
#include "platform/window/MessageBox.h"

#include <cstdlib>

namespace {

// Asks for a file in one of three ways and keeps the accepted path. The constructor stores the
// question in request, and DoModal passes it to the installed answerer, or reads the setting when
// headless, or shows a button box. An accepted answer may gain the default extension before it
// becomes pathName, from which the name, extension and title are cut. The answerer is one static
// object shared by every dialog, so installing one affects them all.
FileDialogAnswerer& Answerer() {
    static FileDialogAnswerer answerer;
    return answerer;
}

std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    // The folder keeps its final backslash, so a name can be appended directly: "A\B.3DS" splits
    // into "A\" and "B.3DS".
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Cancelled unless the setting names a file.
bool SettingAnswer(std::string& chosen) {
    const char* setting = std::getenv(FILE_DIALOG_SETTING);
    if (!setting || !*setting) {
        return false;
    }
    chosen = setting;
    return true;
}

bool ButtonBoxAnswer(const FileDialogRequest& request, std::string& chosen) {
    const std::string folder = FolderOf(request.initialName);
    std::vector<std::string> names;
    // A save may name a file that does not exist yet, so the initial name is offered ahead of the
    // files found.
    if (!request.open) {
        names.push_back(FileNameOf(request.initialName));
    }
    for (const std::string& pattern : request.patterns) {
        for (const std::string& name : OsFindFiles(folder + pattern)) {
            // The limit covers the initial name of a save but not Cancel, so the box has at most
            // 13 buttons.
            if (names.size() < static_cast<size_t>(FILE_DIALOG_MAX_CHOICES)) {
                names.push_back(name);
            }
        }
    }
    std::vector<std::string> buttons = names;
    buttons.push_back("Cancel");
    // Cancel comes right after the names, so its index equals their count and a lower index
    // selects directly from names.
    const int cancel = static_cast<int>(names.size());
    const std::string text = (request.open ? "Open a file of " : "Save as a file in ") +
                             (folder.empty() ? std::string(".") : folder);
    const int chosenIndex = OsButtonBox(text, request.open ? "Open" : "Save As", buttons, cancel);
    if (chosenIndex < 0 || chosenIndex >= cancel) {
        return false;
    }
    chosen = folder + names[static_cast<size_t>(chosenIndex)];
    return true;
}

} // namespace

void SetFileDialogAnswerer(FileDialogAnswerer answerer) {
    Answerer() = std::move(answerer);
}

std::vector<std::string> CFileDialog::FilterPatterns(const char* filter) {
    std::vector<std::string> patterns;
    if (!filter) {
        return patterns;
    }
    // Fields alternate between a description and its patterns; an empty field ends the list.
    const std::string text = filter;
    size_t start = 0;
    // "Object|*.3DS;*.ASC||" has the description as field 0, the patterns as field 1 and an empty
    // field 2, which ends the loop with two patterns.
    for (int field = 0; start < text.size(); ++field) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string value = text.substr(start, end - start);
        if (value.empty()) {
            break;
        }
        if (field % 2 == 1) {
            size_t from = 0;
            while (from <= value.size()) {
                size_t semi = value.find(';', from);
                if (semi == std::string::npos) {
                    semi = value.size();
                }
                // Empty pieces are skipped, so "*.3DS;;*.ASC" and a trailing semicolon add no
                // empty pattern.
                if (semi > from) {
                    patterns.push_back(value.substr(from, semi - from));
                }
                from = semi + 1;
            }
        }
        start = end + 1;
    }
    return patterns;
}

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExt, const char* fileName,
                         unsigned long, const char* filter, CWnd*)
    : defaultExtension(defaultExt), pathName(fileName) {
    request.open = openFileDialog;
    request.initialName = fileName ? fileName : "";
    request.patterns = FilterPatterns(filter);
}

int CFileDialog::DoModal() {
    std::string chosen;
    bool ok = false;
    // An installed answerer goes first, even when headless.
    if (Answerer()) {
        ok = Answerer()(request, chosen);
    } else if (OsIsHeadless()) {
        ok = SettingAnswer(chosen);
    } else {
        ok = ButtonBoxAnswer(request, chosen);
    }
    if (!ok) {
        return IDCANCEL;
    }
    // Only the file name is searched for a dot, so one in a folder name does not count. With the
    // default "3DS", "A.B\MAP" becomes "A.B\MAP.3DS".
    if (!defaultExtension.IsEmpty() && FileNameOf(chosen).find('.') == std::string::npos) {
        chosen += "." + defaultExtension.str();
    }
    pathName = chosen;
    return IDOK;
}

CString CFileDialog::GetFileName() const {
    return FileNameOf(pathName.str());
}

CString CFileDialog::GetFileExt() const {
    const std::string name = FileNameOf(pathName.str());
    // The last dot decides: "A.B.3DS" has the extension "3DS" and the title "A.B".
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    const std::string name = FileNameOf(pathName.str());
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
