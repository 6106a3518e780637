// The fatal, warning and question boxes, shown through the platform's message box.
#include "core/MessageBoxes.h"

#include "platform/window/MessageBox.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Sends every box through ShowAppMessageBox, which asks the user or, while a scope is open,
// records the text and answers by itself. This pointer holds the innermost open scope, or null,
// and each scope remembers the one outside it. The line helpers join their strings, choose a style
// and act on the answer; the fatal one ends the process even inside a scope.
UnattendedMessages* unattended = nullptr;

int AnswerThatChangesNothing(unsigned style) {
    // The mask drops the icon bits: the question style 36 leaves 4, MB_YESNO, so the answer is No.
    switch (style & MB_TYPEMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

} // namespace

UnattendedMessages::UnattendedMessages() : outer(unattended) {
    unattended = this;
}

UnattendedMessages::~UnattendedMessages() {
    // Scopes must close in the reverse order of opening, or this would leave the pointer on a
    // scope already destroyed.
    unattended = outer;
}

int ShowAppMessageBox(const std::string& text, unsigned style) {
    if (unattended) {
        std::fprintf(stderr, "[%s] %s\n", MSGBOX_APP_NAME, text.c_str());
        unattended->texts.push_back(text);
        return AnswerThatChangesNothing(style);
    }
    return OsMessageBox(text, MSGBOX_APP_NAME, style);
}

std::string JoinMessageLines(int count, const std::string* lines, int available) {
    std::string text;
    // Limits the loop to the strings really passed, also in builds where the callers' assert is
    // compiled out.
    const int n = count < available ? count : available;
    for (int i = 0; i < n; i++) {
        text += lines[i];
        text += '\n';
    }
    return text;
}

void ShowFatalMessageLines(int count, const std::string* lines, int available) {
    ShowAppMessageBox(JoinMessageLines(count, lines, available), MSGBOX_FATAL_STYLE);
    // Ends at once, as the system's fatal path does: nothing of the editor is shut down.
    std::fflush(nullptr);
    // _Exit runs no destructors or atexit handlers and need not flush streams, so the flush has to
    // come before it.
    std::_Exit(MSGBOX_FATAL_EXIT_CODE);
}

void ShowWarningMessageLines(int count, const std::string* lines, int available) {
    ShowAppMessageBox(JoinMessageLines(count, lines, available), MSGBOX_WARNING_STYLE);
}

bool AskYesNoLines(int count, const std::string* lines, int available) {
    // Inside an unattended scope the answer is IDNO, so this returns false.
    return ShowAppMessageBox(JoinMessageLines(count, lines, available), MSGBOX_QUESTION_STYLE) ==
           IDYES;
}
