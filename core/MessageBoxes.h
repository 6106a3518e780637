// The three message boxes every part of the editor uses to tell the user about a problem: a
// fatal error that ends the program, a warning, and a yes/no question. Each takes a count and
// that many strings, shown one per line.
#pragma once

#include <cassert>
#include <string>
#include <vector>

// Caption of every box the editor shows.
constexpr const char* MSGBOX_APP_NAME = "Zorvel";

// Style values of the three boxes (icon and buttons).
constexpr unsigned MSGBOX_FATAL_STYLE = 16; // stop icon, OK
constexpr unsigned MSGBOX_WARNING_STYLE = 48; // exclamation icon, OK
constexpr unsigned MSGBOX_QUESTION_STYLE = 36; // question icon, Yes and No

// Exit code of the process after a fatal message.
constexpr int MSGBOX_FATAL_EXIT_CODE = -1;

// Shows text as given (never as a format) in a box captioned with the application's name and
// returns the button chosen. While an UnattendedMessages scope is open no box is shown: the
// text goes to stderr and to the scope, and the answer is the one that changes nothing (No,
// Cancel, or OK for a box with nothing else).
int ShowAppMessageBox(const std::string& text, unsigned style);

// Work that no person waits on (an action driven by another program) opens this scope, so that
// a box never stops it; the texts the boxes would have shown are kept, in order, for the
// caller to report. Scopes nest: the innermost one collects.
class UnattendedMessages {
  public:
    UnattendedMessages();
    ~UnattendedMessages();
    UnattendedMessages(const UnattendedMessages&) = delete;
    UnattendedMessages& operator=(const UnattendedMessages&) = delete;

    std::vector<std::string> texts;

  private:
    UnattendedMessages* outer;
};

// Each of the first count lines followed by "\n"; empty for a count of 0 or less.
std::string JoinMessageLines(int count, const std::string* lines, int available);

[[noreturn]] void ShowFatalMessageLines(int count, const std::string* lines, int available);
void ShowWarningMessageLines(int count, const std::string* lines, int available);
bool AskYesNoLines(int count, const std::string* lines, int available);

// NOTE: count must not exceed the number of strings passed; a larger count is our own bug.
// The first element of each array below is a placeholder so that a call without strings
// still compiles.

// Shows the stop box, then ends the process at once with exit code -1: no shutdown, no saving.
template <typename... Strings>
[[noreturn]] void ShowFatalMessage(int count, const Strings&... strings) {
    const std::string lines[] = {std::string(), std::string(strings)...};
    assert(count <= static_cast<int>(sizeof...(strings)));
    ShowFatalMessageLines(count, lines + 1, static_cast<int>(sizeof...(strings)));
}

template <typename... Strings> void ShowWarningMessage(int count, const Strings&... strings) {
    const std::string lines[] = {std::string(), std::string(strings)...};
    assert(count <= static_cast<int>(sizeof...(strings)));
    ShowWarningMessageLines(count, lines + 1, static_cast<int>(sizeof...(strings)));
}

// True only when the user answers Yes.
template <typename... Strings> bool AskYesNo(int count, const Strings&... strings) {
    const std::string lines[] = {std::string(), std::string(strings)...};
    assert(count <= static_cast<int>(sizeof...(strings)));
    return AskYesNoLines(count, lines + 1, static_cast<int>(sizeof...(strings)));
}
