// Message boxes on SDL, with the scripted answerer for headless runs.
#include "platform/window/MessageBox.h"

#include "platform/window/Headless.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

// Holds an empty function until OsSetMessageBoxAnswerer assigns through the reference. As a
// function-local static it is built on first use, so it also works for callers that run during
// static initialisation.
MessageBoxAnswerer& Answerer() {
    static MessageBoxAnswerer answerer;
    return answerer;
}

// The mask drops the icon bits first: MB_YESNO | MB_ICONERROR is 0x0014, and & 0x000F leaves
// 0x0004, so the answer is IDYES. MB_OK and MB_OKCANCEL share the default.
int FirstButton(unsigned type) {
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

int ScriptedAnswer(unsigned type) {
    const char* setting = std::getenv("ZORVEL_MSGBOX_ANSWER");
    if (!setting || !*setting) {
        return FirstButton(type);
    }
    if (::strcasecmp(setting, "yes") == 0) {
        return IDYES;
    }
    if (::strcasecmp(setting, "no") == 0) {
        return IDNO;
    }
    if (::strcasecmp(setting, "cancel") == 0) {
        return IDCANCEL;
    }
    // Reached by "ok" and by text that matches none of the three words above.
    return IDOK;
}

// Shows an SDL box; the chosen button's id, or -1 when it could not be shown.
int RunSdlBox(const std::string& text, const std::string& caption, Uint32 flags,
              const std::vector<SDL_MessageBoxButtonData>& buttons) {
    // SDL gets bare pointers into text, caption and buttons, so all three must stay alive and
    // unchanged until the modal call returns.
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    // Starting at -1 makes a box that ends without SDL writing a button id look the same to
    // callers as one that failed to show.
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        return -1;
    }
    return chosen;
}

int ShowSdlBox(const std::string& text, const std::string& caption, unsigned type) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
        // The button ids are the ID constants themselves, so SDL's answer needs no translation.
        // Escape means No here, but Cancel in the three-button box.
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                   {0, IDNO, "No"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
        break;
    case MB_OKCANCEL:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
        break;
    default:
        buttons = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
             IDOK, "OK"}};
        break;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // The icon is a number within the masked field, not a set of bits: MB_ICONWARNING (0x30)
    // contains the bit of MB_ICONERROR (0x10), so a plain bit test would show warnings as errors.
    if ((type & MB_ICONMASK) == MB_ICONERROR) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if ((type & MB_ICONMASK) == MB_ICONWARNING) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    const int chosen = RunSdlBox(text, caption, flags, buttons);
    // The real ids are positive, so a negative value can only mean no answer; the box then replies
    // as a headless run would.
    return chosen < 0 ? ScriptedAnswer(type) : chosen;
}

ButtonBoxAnswerer& ButtonAnswerer() {
    static ButtonBoxAnswerer answerer;
    return answerer;
}

} // namespace

void OsSetButtonBoxAnswerer(ButtonBoxAnswerer answerer) {
    ButtonAnswerer() = std::move(answerer);
}

int OsButtonBox(const std::string& text, const std::string& caption,
                const std::vector<std::string>& buttons, int defaultIndex) {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    // An installed answerer wins even when a display exists, and its result is returned without a
    // range check.
    if (ButtonAnswerer()) {
        return ButtonAnswerer()(text, caption, buttons);
    }
    // With no buttons there is nothing to choose, so the default is returned without opening a
    // box.
    if (OsIsHeadless() || buttons.empty()) {
        return defaultIndex;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags =
            static_cast<int>(i) == defaultIndex
                ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT
                : 0;
        // The id is the button's index. The label pointer belongs to the caller's string, which
        // outlives the modal call.
        data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
    }
    const int chosen = RunSdlBox(text, caption, SDL_MESSAGEBOX_INFORMATION, data);
    return chosen < 0 ? defaultIndex : chosen;
}

void OsSetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    Answerer() = std::move(answerer);
}

int OsMessageBox(const std::string& text, const std::string& caption, unsigned type) {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    // The order matters: the answerer comes before the headless check, so a test gets its own
    // reply with or without a display.
    if (Answerer()) {
        return Answerer()(text, caption, type);
    }
    if (OsIsHeadless()) {
        return ScriptedAnswer(type);
    }
    return ShowSdlBox(text, caption, type);
}
