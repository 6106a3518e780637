// The GUI controller at run time: which layer takes each click, the keys, the options items and
// the modal dialogs with their panels.
#include "app/gui/Explo.h"

#include "app/EditorApp.h"
#include "app/gui/BusyScope.h"
#include "app/MainFrame.h"
#include "app/gui/Brozer.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/Kestrova.h"
#include "app/gui/WidgetBoolean.h"
#include "app/gui/WidgetButton.h"
#include "app/gui/WidgetSlider.h"
#include "avatar/OrvMak.h"
#include "core/PathHelpers.h"
#include "core/SoundTable.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/os/Paths.h"
#include "platform/os/Process.h"
#include "platform/os/VirtualKeys.h"
#include "platform/window/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "core/engine/Picking.h"
#include <cstring>
#include <sstream>
#include <strings.h>

namespace {

constexpr unsigned KEY_ENTER = 13;
constexpr unsigned KEY_ESCAPE = 27;
constexpr unsigned KEY_F1 = 0x70;
constexpr unsigned KEY_F4 = 0x73;
// Distance the builder is raised by RefreshOptions when the options window opens, and lowered
// again by CloseOptionsWindow, both only when podiumFlag is set.
constexpr float OPTIONS_LIFT = 100.0f;

// Null when there is no application object or it is of another class, so callers need a fallback;
// the confirmed quit uses OsPostQuitMessage for that case.
CEditorApp* EditorApp() {
    return dynamic_cast<CEditorApp*>(AfxGetApp());
}


// Both stored values are non-zero and differ from OPTION_UNSET, so a reader has to compare with
// OPTION_ON or OPTION_OFF and cannot treat the entry as a plain true or false.
void WriteOptionValue(const char* entry, bool on) {
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(OPTIONS_PROFILE_SECTION, entry, on ? OPTION_ON : OPTION_OFF);
    }
}

// The buffer must hold EXPLO_PATH_SIZE bytes. A longer path is cut to 1023 characters, and the
// last byte is written by hand because strncpy adds no terminator when the source fills its limit.
void CopyPath(char* out, const std::string& path) {
    std::strncpy(out, path.c_str(), EXPLO_PATH_SIZE - 1);
    out[EXPLO_PATH_SIZE - 1] = '\0';
}

// Moves the whole widget through the root node of its body. A null widget, or one without a body
// or root node, is skipped, so callers can pass empty panel slots.
void PlaceWidget(GuiWidget* widget, const Vector3& at) {
    BodyNode* root = widget && widget->Object() ? widget->Object()->RootNode() : nullptr;
    if (root) {
        root->position = at;
        root->flags |= BODY_NODE_DIRTY;
    }
}

// A widget without a root node reports the origin. ShowFileBrowser also reads an all-zero first
// icon place as "not taken yet".
Vector3 PlaceOf(GuiWidget* widget) {
    BodyNode* root = widget && widget->Object() ? widget->Object()->RootNode() : nullptr;
    return root ? root->position : Vector3(0.0f, 0.0f, 0.0f);
}

// Blank-separated words; a word in double quotes may hold blanks.
std::vector<std::string> SplitParameters(const std::string& text) {
    // The text -a "b c" "" gives three words: -a, then b c without its quotes, then an empty word.
    // Quotes inside a word are dropped too, so x"y z" becomes xy z. Only the blank separates
    // words, and an unclosed quote runs to the end of the text.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Kept apart from word.empty() so that a pair of quotes with nothing between them still counts
    // as a word, while a run of several blanks adds none.
    bool any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) {
                words.push_back(word);
            }
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) {
        words.push_back(word);
    }
    return words;
}

} // namespace

bool Launch(const LaunchRecord& record) {
    if (record.file.empty()) {
        return false;
    }
    // The window mode has no meaning for a program started here; it is kept in the record.
    if (IsWebAddress(record.file) || record.parameters.empty()) {
        // Parameters are not passed on this path: a web address drops them, and any other target
        // comes here only when it has none.
        return OsShellOpen(record.file, record.folder);
    }
    // The program and its folder are the system's paths; the launcher takes this machine's.
    std::vector<std::string> arguments = {OsResolvePath(record.file)};
    for (const std::string& word : SplitParameters(record.parameters)) {
        arguments.push_back(word);
    }
    return OsStartProcess(arguments,
                          record.folder.empty() ? std::string() : OsResolvePath(record.folder));
}

// Splits the default path into the parts that ComposePath later joins again. Only the title goes
// into the field, so the user edits neither folder nor extension. A null path is treated as an
// empty one.
void NamePanel::SetPath(const char* title, const char* defaultPath) {
    const std::string path = defaultPath ? defaultPath : "";
    folder = GetPathDirectory(path);
    extension = GetPathExtension(path);
    name = GetPathTitle(path);
    if (window) {
        window->SetLabel(title ? title : "");
        window->RefreshLabel();
    }
    if (nameField) {
        nameField->SetLabel(name.c_str());
        nameField->RefreshLabel();
    }
}

// Joins folder, typed name and the extension remembered by SetPath, so an extension typed by the
// user is replaced by the original one. No separator is inserted after the folder, which must
// therefore bring its own. Call it before the OK reply, because the requester reads the result
// from the path buffer.
void NamePanel::ComposePath() {
    // The field's label is what the user has typed; the name from SetPath serves only when the
    // window has no field.
    const std::string typed = nameField ? nameField->Label() : name.c_str();
    CopyPath(path, folder + StripPathExtension(typed) + "." + extension);
}

// Icons are put out of the way by position alone; FillIcons brings back those that have a file.
void BrowserPanel::ParkIcons() {
    for (GuiWidget* icon : icons) {
        PlaceWidget(icon, farAway);
    }
}

// Shows the files from firstIndex on, one per icon. Icons past the number of files are not
// touched, so ParkIcons must have run for a new listing: with 3 files, icons 0 to 2 are placed and
// 3 to 7 stay at farAway.
void BrowserPanel::FillIcons() {
    const int shown = std::min(files.Count(), EXPLO_BROWSER_ICONS);
    for (int i = 0; i < shown; ++i) {
        GuiWidget* icon = icons[size_t(i)];
        const int entry = firstIndex + i;
        if (!icon || entry < 0 || entry >= files.Count()) {
            continue;
        }
        icon->SetLabel(GetPathTitle(files.Name(entry)).c_str());
        icon->RefreshLabel();
        PlaceWidget(icon, iconPlaces[size_t(i)]);
    }
    if (window) {
        window->Layout();
    }
}

void BrowserPanel::Scroll(float value) {
    // A NaN or far-off value lands at the nearest end.
    int first = 0;
    // The limits are tested while the value is still a float, because converting a NaN or a number
    // too large for int is undefined. A NaN fails both tests and leaves 0.
    if (value >= float(largestFirstIndex)) {
        first = largestFirstIndex;
    } else if (value > 0.0f) {
        // The fraction is cut off. With 20 files the largest first index is 12, and a slider value
        // of 3.7 gives 3, so the icons show entries 3 to 10.
        first = int(value);
    }
    firstIndex = std::clamp(first, 0, std::max(largestFirstIndex, 0));
    FillIcons();
}

// The entry is the icon number counted from the scroll position: icon 2 with firstIndex 5 is entry
// 7. When the result is false, the path buffer keeps its earlier content.
bool BrowserPanel::ChooseIcon(int i) {
    const int entry = firstIndex + i;
    if (i < 0 || i >= EXPLO_BROWSER_ICONS || entry < 0 || entry >= files.Count()) {
        return false;
    }
    CopyPath(path, folder + "\\" + files.Name(entry));
    return true;
}

bool Explo::ModalOpen() const {
    return modalLayer && modalLayer->OpenedWindow();
}

bool Explo::OptionsOpen() const {
    return optionLayer && optionLayer->OpenedWindow();
}

// Offers the click to one layer, with button 1 for left and 2 for right. The layer gets the
// cursor's world position and its current pick, or a null pick when there is no cursor.
bool Explo::AskLayer(GuiLayer* layer, int button) {
    if (!layer) {
        return false;
    }
    PointerRecord pointer;
    const PickResult* pick = nullptr;
    if (cursor) {
        const Vector3 at = cursor->PointerToWorld();
        // The three coordinates travel as raw float bits in the first three words; memcpy keeps
        // the bits as they are instead of converting the value.
        std::memcpy(&pointer.words[0], &at.x, sizeof(float));
        std::memcpy(&pointer.words[1], &at.y, sizeof(float));
        std::memcpy(&pointer.words[2], &at.z, sizeof(float));
        pick = &cursor->takenPick;
    }
    if (!layer->OnMouse(pick, &pointer, button)) {
        return false;
    }
    // The layer that took the previous click loses its hover once another layer takes one. A click
    // that misses leaves both the hover and lastClickLayer as they were.
    if (layer != lastClickLayer) {
        if (lastClickLayer) {
            lastClickLayer->SetHover(nullptr);
        }
        lastClickLayer = layer;
    }
    return true;
}

// Offers the click in order of precedence: the modal layer, the close and minimise parts, the
// option layer, then the tulka layer and the custom layer. A layer that takes the click ends the
// pass, so moving a block changes which layer wins where windows overlap.
int Explo::Update(uint32_t) {
    if (!cursor) {
        return 0;
    }
    const bool left = cursor->clickEvent[0] != 0;
    const bool right = cursor->clickEvent[2] != 0;
    if (ModalOpen() && left && AskLayer(modalLayer, 1)) {
        return 0;
    }
    // ShowModal sets menusHidden through Deactivate, so clicks that miss an open dialog do not
    // reach the menus behind it.
    if (!menusHidden) {
        BodyInstance* picked = cursor->takenPick.object;
        if (left && picked && picked == miniClose) {
            // The picked node index is checked against the node count before it is used. An index
            // outside the range gives null, which matches neither part even if closePart or
            // minimisePart is null itself.
            BodyNode* part = picked->nodeCount && cursor->takenPick.node >= 0 &&
                                     uint32_t(cursor->takenPick.node) < picked->nodeCount
                                 ? &picked->nodes[cursor->takenPick.node]
                                 : nullptr;
            if (part && part == closePart) {
                if (owner) {
                    owner->Send(this, EXPLO_MSG_QUIT, 0, 0, true);
                }
            } else if (part && part == minimisePart) {
                MinimizeMainWindow();
            }
        }
        if (left && AskLayer(optionLayer, 1)) {
            return 0;
        }
        if (!OptionsOpen() && !ModalOpen()) {
            // The tulka layer is asked before the custom layer and only while one of its windows
            // is open. It also accepts the right button, which the custom layer is never offered.
            if (tulkaLayer && tulkaLayer->OpenedWindow()) {
                if ((left && AskLayer(tulkaLayer, 1)) || (right && AskLayer(tulkaLayer, 2))) {
                    return 0;
                }
            }
            if (left && AskLayer(customLayer, 1)) {
                return 0;
            }
        }
    }
    // Reached only by a click that no layer took. A left click beside the options window, or a
    // held right button, closes the window through the same message that toggles it.
    if ((left || cursor->held[2]) && OptionsOpen()) {
        if (owner) {
            owner->Send(this, EXPLO_MSG_OPTIONS, 0, 0, true);
        }
        // Both words are cleared because this press has been used up; with held[2] left set, a
        // right button kept down would pass the test above again while the window is still open.
        cursor->clickEvent[0] = 0;
        cursor->held[2] = 0;
    }
    return 0;
}

// Carries out the item only; closing the options window afterwards is up to OnMessage. Word 3
// holds the widget's value, and null words count as off. OPTION_NEW has no case here because
// OnMessage handles it.
void Explo::RunOption(uint32_t id, GuiWidget* widget, const WidgetWord* words) {
    const bool on = words && words[3].u != 0;
    switch (id) {
    case OPTION_EXIT:
        if (owner) {
            owner->Send(this, EXPLO_MSG_QUIT, 0, 0, true);
        }
        break;
    case OPTION_HIRES:
        if (builder) {
            builder->SetModelMode(on);
        }
        WriteOptionValue("Hires", on);
        break;
    case OPTION_SAVE:
        if (builder) {
            builder->ShowSaveDialog();
        }
        break;
    case OPTION_LOAD:
        // Tells OptionsTail, which runs after this item, to close the options window without
        // bringing the menus back. They return with EXPLO_MSG_LOAD_ENDED.
        loadPending = 1;
        if (builder) {
            builder->ShowLoadDialog();
        }
        break;
    case OPTION_EXPORT:
        if (owner) {
            owner->Send(builder, 0xBAFFEB15, 0, 0, false);
        }
        break;
    case OPTION_STRIP:
        if (owner) {
            owner->Send(builder, on ? 0xBAFFEB17 : 0xBAFFEB16, 0, 0, false);
        }
        break;
    case OPTION_SOUND:
        SoundTable::Instance().Enabled = on ? 1 : 0;
        WriteOptionValue("Sound", on);
        break;
    case OPTION_UPLOAD:
        if (builder) {
            builder->Upload();
        }
        break;
    case OPTION_LAUNCH:
        // Only an ExecWidget carries a launch target, so another kind of widget with this id does
        // nothing. Its strings are, in order, file, folder, parameters and mode.
        if (auto* exec = dynamic_cast<ExecWidget*>(widget)) {
            LaunchRecord record;
            record.file = exec->strings[0];
            record.folder = exec->strings[1];
            record.parameters = exec->strings[2];
            record.mode = exec->strings[3];
            Launch(record); // a target that cannot be opened fails silently
        }
        break;
    default:
        break;
    }
}

// Normally toggles the options window and broadcasts the change. While a load is pending it can
// only close the window: the custom and tulka windows and the browser stay hidden, and nothing is
// broadcast.
void Explo::OptionsTail(uint32_t identifier) {
    if (!loadPending) {
        RefreshOptions(identifier, true);
        return;
    }
    if (OptionsOpen()) {
        CloseOptionsWindow();
    }
}

// Needs a non-null optionLayer; callers test OptionsOpen() first, which is false without one.
// Menus and browser are left to the caller, since a pending load must keep them hidden.
void Explo::CloseOptionsWindow() {
    optionLayer->CloseOpenWindow();
    if (optionsWindow) {
        optionsWindow->SetLabel(closedTitle);
        optionsWindow->RefreshLabel();
    }
    if (podiumFlag && builder) {
        const Vector3 down(0.0f, -OPTIONS_LIFT, 0.0f);
        builder->ShiftHeight(&down);
    }
}

// A toggle: closes the options window when it is open and opens it otherwise. The menu windows are
// hidden rather than closed on opening, so that RestoreOpenWindow can bring the same ones back.
// Once optionLayer exists, customLayer and tulkaLayer must exist as well.
void Explo::RefreshOptions(uint32_t identifier, bool broadcast) {
    if (!optionLayer) {
        return;
    }
    if (OptionsOpen()) {
        CloseOptionsWindow();
        customLayer->RestoreOpenWindow();
        tulkaLayer->RestoreOpenWindow();
        if (browser) {
            browser->Activate();
        }
    } else {
        optionLayer->OpenWindow(optionLayer->WindowAt(0));
        if (optionsWindow) {
            optionsWindow->SetLabel(openTitle);
            optionsWindow->RefreshLabel();
        }
        if (podiumFlag && builder) {
            const Vector3 up(0.0f, OPTIONS_LIFT, 0.0f);
            builder->ShiftHeight(&up);
        }
        customLayer->HideOpenWindow();
        tulkaLayer->HideOpenWindow();
        if (browser) {
            browser->Deactivate();
        }
    }
    if (broadcast && owner) {
        // The array lives on this stack frame, so receivers must not keep its address after
        // Broadcast returns. The first word tells which message caused the toggle.
        const uint32_t values[2] = {identifier, 1};
        owner->Broadcast(EXPLO_MSG_OPTIONS_TOGGLED, reinterpret_cast<MsgParam>(values), 0, false);
    }
}

// For widget messages p1 points to the widget's words: word 0 is the id of the sender, word 3 its
// value. In the four dialog windows a report carrying the window's own id counts as cancel.
int Explo::OnMessage(uint32_t id, MsgParam p1, MsgParam p2) {
    const auto* words = reinterpret_cast<const WidgetWord*>(p1);
    const uint32_t widgetId = words ? words[0].u : 0;
    switch (id) {
    case EXPLO_MSG_BROWSER_FILE: {
        const char* file = reinterpret_cast<const char*>(p1);
        const char* folder = reinterpret_cast<const char*>(p2);
        // The name is appended to DataFolder(), so an empty one, or one that fails
        // StaysInsideFolder, is dropped before a path is built. The folder in p2 plays no part in
        // that path.
        if (!file || !*file || !StaysInsideFolder(file)) {
            return 0;
        }
        // The comparison ignores case, so "Body.ORV" is merged into the avatar as well; other
        // extensions go to the builder.
        if (::strcasecmp(GetPathExtension(file).c_str(), "orv") == 0) {
            (void)folder;
            if (auto* app = dynamic_cast<CEditorApp*>(AfxGetApp())) {
                app->core.MergeAvatar(DataFolder() + file);
            }
        } else if (builder) {
            builder->OpenByExtension(DataFolder() + file);
        }
        return 0;
    }
    case EXPLO_MSG_QUIT:
        if (!ModalOpen() && confirmWindow) {
            SetTextLine(confirmWindow, CONFIRM_TEXT_ID, ExploDialogTexts[TEXT_QUIT].data(),
                        ExploDialogTexts[TEXT_CONFIRM].data());
            // Quitting takes two steps: only the yes reply has an event. The other two replies are
            // 0, which comes back to OnMessage and ends in its default case.
            ShowModal(confirmWindow, this, EXPLO_MSG_QUIT_CONFIRMED, 0, 0, 0);
        }
        return 0;
    case EXPLO_MSG_QUIT_CONFIRMED:
        if (CEditorApp* app = EditorApp()) {
            app->core.Quit();
        } else {
            OsPostQuitMessage(0);
        }
        return 0;
    case CONFIRM_WINDOW_ID:
        if (widgetId == CONFIRM_WINDOW_ID) {
            CloseModal(MODAL_CANCEL);
        } else if (widgetId == CONFIRM_YESNO_ID) {
            // The words cannot be null here, since null words give widgetId 0, which matches no
            // dialog id. A non-zero value is yes.
            CloseModal(words[3].u ? MODAL_OK : MODAL_OTHER);
        }
        return 0;
    case MESSAGE_WINDOW_ID:
        if (widgetId == MESSAGE_WINDOW_ID) {
            CloseModal(MODAL_CANCEL);
        } else if (widgetId == MESSAGE_OK_ID) {
            CloseModal(MODAL_OK);
        }
        return 0;
    case NAME_WINDOW_ID:
        if (widgetId == NAME_WINDOW_ID) {
            CloseModal(MODAL_CANCEL);
        } else if (widgetId == NAME_OK_ID || widgetId == NAME_FIELD_ID) {
            // The path has to be composed before CloseModal, which sends the requester a pointer
            // to this buffer. Both the OK button and the name field itself confirm the dialog.
            namePanel.ComposePath();
            CloseModal(MODAL_OK);
        }
        return 0;
    case BROWSER_WINDOW_ID:
        if (widgetId == BROWSER_WINDOW_ID) {
            CloseModal(MODAL_CANCEL);
        } else if (widgetId == BROWSER_SLIDER_ID) {
            browserPanel.Scroll(words[3].f);
        } else if (widgetId >= BROWSER_ICON_ID && widgetId < BROWSER_ICON_ID + EXPLO_BROWSER_ICONS) {
            // The icon number is the offset from the first id, so 0x70AD13 is icon 3. An icon
            // without a file leaves the browser open.
            if (browserPanel.ChooseIcon(int(widgetId - BROWSER_ICON_ID))) {
                CloseModal(MODAL_OK);
            }
        }
        return 0;
    case EXPLO_MSG_OPTION_ITEM:
        RunOption(widgetId, reinterpret_cast<GuiWidget*>(p2), words);
        if (widgetId == OPTION_NEW) {
            // Calls RefreshOptions directly, so the window is toggled even with a load pending.
            // Without an "Intro" child the item does nothing and the options window stays as it
            // is.
            if (owner && owner->FindChild("Intro")) {
                BusyScope busy;
                RefreshOptions(EXPLO_MSG_OPTION_ITEM, true);
                owner->FindChild("Intro")->Activate();
            }
            return 0;
        }
        OptionsTail(EXPLO_MSG_OPTION_ITEM);
        return 0;
    case EXPLO_MSG_OPTIONS:
        OptionsTail(EXPLO_MSG_OPTIONS);
        return 0;
    case EXPLO_MSG_LOAD_ENDED:
        // Brings back what OptionsTail left hidden and clears the flag, after which options items
        // toggle the window again. The message is ignored when no load was started from the
        // options.
        if (loadPending) {
            customLayer->RestoreOpenWindow();
            tulkaLayer->RestoreOpenWindow();
            if (browser) {
                browser->Activate();
            }
            loadPending = 0;
        }
        return 0;
    case EXPLO_MSG_MENU_WINDOW:
        if (owner) {
            if (SceneController* target = owner->FindChild(BROZER_NAME)) {
                owner->Send(target, BROZER_MSG_MENU_WINDOW, p1, 0, true);
            }
        }
        return 0;
    default:
        return 0;
    }
}

// An open dialog takes every key, and only Esc and Enter act on it. Otherwise Esc steps back one
// level at a time: the options window, then the tulka window, then the quit question.
void Explo::OnKeyUp(unsigned vk, unsigned, unsigned) {
    if (ModalOpen()) {
        if (vk == KEY_ESCAPE) {
            CloseModal(MODAL_CANCEL);
        } else if (vk == KEY_ENTER) {
            // Enter does not pass through the OK button's message, so the path must be composed
            // here too, or the requester would receive an old one.
            if (modalLayer->OpenedWindow() == namePanel.window) {
                namePanel.ComposePath();
            } else if (modalLayer->OpenedWindow() == browserPanel.window) {
                // NOTE: Enter in the browser answers no file rather than an earlier one.
                browserPanel.path[0] = '\0';
            }
            CloseModal(MODAL_OK);
        }
        return;
    }
    if (vk == KEY_ESCAPE) {
        if (OptionsOpen()) {
            RefreshOptions(EXPLO_MSG_OPTIONS, true);
        } else if (tulkaLayer && tulkaLayer->OpenedWindow()) {
            tulkaLayer->CloseOpenWindow();
        } else if (owner) {
            owner->Send(this, EXPLO_MSG_QUIT, 0, 0, true);
        }
    }
    // Placed after the Esc handling, so hidden menus disable F1 and F4 but not Esc.
    if (menusHidden) {
        return;
    }
    if (vk == KEY_F1 && optionLayer) {
        optionLayer->OpenWindow(optionLayer->FindWindowById(0));
    } else if (vk == KEY_F4 && customLayer && customLayer->OpenedWindow()) {
        BusyScope busy;
        // F4 gives random values to the tulka window when one is open and to the custom window
        // otherwise; an open custom window is required in both cases.
        GuiWindow* window = tulkaLayer && tulkaLayer->OpenedWindow() ? tulkaLayer->OpenedWindow()
                                                                     : customLayer->OpenedWindow();
        window->SetRandomValue();
        window->Layout();
    }
}

// The modal layer is not in the list, so ShowModal can hide everything behind a dialog while the
// dialog stays usable. menusHidden records the state for Update and OnKeyUp.
void Explo::ShowMenus(bool shown) {
    for (GuiLayer* layer : {customLayer, tulkaLayer, optionLayer}) {
        if (!layer) {
            continue;
        }
        if (shown) {
            layer->RestoreOpenWindow();
            layer->Activate();
        } else {
            layer->HideOpenWindow();
            layer->Deactivate();
        }
    }
    if (world && miniClose) {
        if (shown) {
            world->Show(miniClose);
        } else {
            world->Hide(miniClose);
        }
    }
    if (browser) {
        if (shown) {
            browser->Activate();
        } else {
            browser->Deactivate();
        }
    }
    menusHidden = shown ? 0 : 1;
}

bool Explo::Activate() {
    ShowMenus(true);
    return SceneController::Activate();
}

bool Explo::Deactivate() {
    // The state stays: the controller keeps its updates, keys and messages.
    ShowMenus(false);
    return true;
}

// The window must not be null. Null texts become empty labels, and a window without the given line
// only gets its title.
void Explo::SetTextLine(GuiWindow* window, uint32_t lineId, const char* windowTitle,
                        const char* text) {
    window->SetLabel(windowTitle ? windowTitle : "");
    window->RefreshLabel();
    if (GuiWidget* line = window->FindChildById(lineId)) {
        line->SetLabel(text ? text : "");
        line->RefreshLabel();
    }
}

// There is one request slot, hence the refusal while a dialog is open: a second request would
// overwrite the replies the first requester waits for. The steps taken here, hiding the menus and
// pushing the focus, are undone by CloseModal.
bool Explo::ShowModal(GuiWindow* window, SceneController* requester, uint32_t ok, uint32_t other,
                      uint32_t cancel, MsgParam parameter) {
    if (!window || !modalLayer || ModalOpen()) {
        return false;
    }
    request.requester = requester;
    request.ok = ok;
    request.other = other;
    request.cancel = cancel;
    request.parameter = parameter;
    modalLayer->OpenWindow(window);
    Deactivate();
    if (owner) {
        owner->PushFocus(this);
    }
    // The name field starts as the hovered widget, without the pointer having to be moved onto it.
    if (window == namePanel.window && namePanel.nameField) {
        modalLayer->SetHover(namePanel.nameField);
    }
    return true;
}

bool Explo::ShowMessageBox(const char* boxTitle, const char* text, SceneController* requester,
                           uint32_t ok, uint32_t other, MsgParam parameter) {
    // Tested here although ShowModal tests it again, because SetTextLine would otherwise change
    // the text of a message that is still on screen.
    if (ModalOpen() || !messageWindow) {
        return false;
    }
    SetTextLine(messageWindow, MESSAGE_TEXT_ID, boxTitle, text);
    // The box has only an OK button, so cancelling it sends the same event as the other reply.
    return ShowModal(messageWindow, requester, ok, other, other, parameter);
}

bool Explo::ShowConfirmBox(const char* boxTitle, const char* text, SceneController* requester,
                           uint32_t ok, uint32_t other, uint32_t cancel, MsgParam parameter) {
    if (ModalOpen() || !confirmWindow) {
        return false;
    }
    SetTextLine(confirmWindow, CONFIRM_TEXT_ID, boxTitle, text);
    return ShowModal(confirmWindow, requester, ok, other, cancel, parameter);
}

bool Explo::ShowNameDialog(const char* dialogTitle, const char* defaultPath,
                           SceneController* requester, uint32_t ok, uint32_t cancel) {
    if (ModalOpen() || !namePanel.window) {
        return false;
    }
    namePanel.SetPath(dialogTitle, defaultPath);
    // The reply's parameter is the address of the panel's buffer, which is filled only when the
    // user confirms. The requester should copy the text, since the next name dialog writes to the
    // same buffer.
    return ShowModal(namePanel.window, requester, ok, cancel, cancel,
                     reinterpret_cast<MsgParam>(namePanel.path));
}

bool Explo::ShowFileBrowser(const char* browserTitle, const char* folder, const char* pattern,
                            SceneController* requester, uint32_t ok, uint32_t cancel) {
    if (ModalOpen() || !browserPanel.window) {
        return false;
    }
    browserPanel.folder = folder ? folder : "";
    browserPanel.pattern = pattern ? pattern : "*.*";
    browserPanel.files.Scan(browserPanel.folder, browserPanel.pattern);
    const int count = browserPanel.files.Count();
    if (count == 0) {
        // With no matching file the message window opens instead of the browser. All its replies
        // are the requester's cancel event with parameter 0, so the requester still gets an answer
        // but no path.
        SetTextLine(messageWindow, MESSAGE_TEXT_ID, browserTitle,
                    ExploDialogTexts[TEXT_NOFILE].data());
        return ShowModal(messageWindow, requester, cancel, cancel, cancel, 0);
    }
    GuiWindow* window = browserPanel.window;
    window->SetLabel(browserTitle ? browserTitle : "");
    window->RefreshLabel();
    // The places the window gave its icons and slider, once, before any is parked.
    if (browserPanel.iconPlaces[0].x == 0.0f && browserPanel.iconPlaces[0].y == 0.0f &&
        browserPanel.iconPlaces[0].z == 0.0f) {
        // Must not run again on later calls, when icons may still stand at farAway from the
        // previous listing and that place would be taken as their own.
        for (int i = 0; i < EXPLO_BROWSER_ICONS; ++i) {
            browserPanel.iconPlaces[size_t(i)] = PlaceOf(browserPanel.icons[size_t(i)]);
        }
        browserPanel.sliderPlace = PlaceOf(browserPanel.slider);
    }
    // Comes before FillIcons, which moves only the icons that have a file; icons used by a longer
    // earlier listing would otherwise remain visible.
    browserPanel.ParkIcons();
    browserPanel.firstIndex = 0;
    // NOTE: fewer files than icons leave nothing to scroll: the largest first index is 0.
    browserPanel.largestFirstIndex = std::max(0, count - EXPLO_BROWSER_ICONS);
    if (SliderWidget* slider = browserPanel.slider) {
        // With 20 files the range is 0 to 12; with 3 files it is -5 to 0, but then the slider is
        // parked below and Scroll limits the index to 0 anyway.
        slider->SetRange(float(std::min(0, count - EXPLO_BROWSER_ICONS)),
                         float(std::max(0, count - EXPLO_BROWSER_ICONS)), 1.0f);
        slider->SetValue(0.0f);
        PlaceWidget(slider, count > EXPLO_BROWSER_ICONS ? browserPanel.sliderPlace
                                                        : browserPanel.farAway);
    }
    browserPanel.FillIcons();
    // A cancel reply carries this same buffer, so it is emptied to keep the choice from an earlier
    // browser out of it.
    browserPanel.path[0] = '\0';
    return ShowModal(window, requester, ok, cancel, cancel,
                     reinterpret_cast<MsgParam>(browserPanel.path));
}

// Closes the window, shows the menus and gives up the focus before the reply is sent, so that the
// requester can open its next dialog while handling the reply.
void Explo::CloseModal(uint32_t reply) {
    if (modalLayer) {
        modalLayer->CloseOpenWindow();
    }
    Activate();
    if (owner) {
        owner->RemoveFocus(this);
    }
    const ModalRequest answered = request;
    // Any reply other than MODAL_OK and MODAL_OTHER counts as cancel. For the quit question,
    // MODAL_OK becomes EXPLO_MSG_QUIT_CONFIRMED and the rest become 0.
    const uint32_t event = reply == MODAL_OK      ? answered.ok
                           : reply == MODAL_OTHER ? answered.other
                                                  : answered.cancel;
    if (owner) {
        owner->Send(answered.requester, event, answered.parameter, 0, false);
    }
}
