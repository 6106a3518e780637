// Modal message boxes. With a display they are SDL message boxes; headless (tests, CI, or no
// display) a scripted answerer replies, and the text always goes to stderr as well.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Button sets and icons (the Win32 values, so callers read as the system's code does).
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_ICONERROR = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_TYPEMASK = 0x000F;
constexpr unsigned MB_ICONMASK = 0x00F0;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a box and returns the button chosen. The text is shown as given (never a format).
int OsMessageBox(const std::string& text, const std::string& caption, unsigned type);

// The answerer used instead of a real box. Tests install one; an empty function restores the
// default, which shows a real box when a display is available and otherwise answers with the
// setting ZORVEL_MSGBOX_ANSWER ("yes", "no", "ok" or "cancel"; by default the first button).
using MessageBoxAnswerer =
    std::function<int(const std::string& text, const std::string& caption, unsigned type)>;
void OsSetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// A modal box with buttons of the caller's own texts; returns the index of the one chosen.
// Headless (or when the box cannot be shown) the text goes to stderr and defaultIndex is the
// answer, unless an answerer is installed.
int OsButtonBox(const std::string& text, const std::string& caption,
                const std::vector<std::string>& buttons, int defaultIndex);

using ButtonBoxAnswerer = std::function<int(const std::string& text, const std::string& caption,
                                            const std::vector<std::string>& buttons)>;
void OsSetButtonBoxAnswerer(ButtonBoxAnswerer answerer);
