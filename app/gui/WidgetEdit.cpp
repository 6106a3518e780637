/*
 * Edits label in place, adding and removing characters only at its end. OnFocus claims the layer's
 * key focus and measures the text; each accepted key then changes length, calls FitScroll and
 * redraws, in that order, since drawing and caret placement read what FitScroll computes. Enter
 * and Escape work in two halves: key-down clears editing, key-up releases the focus through
 * EndEditing.
 */
#include "app/gui/WidgetEdit.h"

#include "app/gui/BitmapFont.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/TextSurface.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/SceneRoot.h"
#include "platform/os/VirtualKeys.h"

#include <cctype>
#include <cstring>

EditWidget::EditWidget() : GuiWidget(WIDGET_EDIT) {
    label[0] = 0;
    if (object) {
        field = object->FindNode("Picker");
        caret = object->FindNode("Repere");
    }
    // Two cells are kept back, so 12 columns leave 10 for text. Without a surface this is -2,
    // which makes the cell count in PlaceCaret zero and leaves the caret where it is.
    visibleColumns = (surface ? surface->Columns() : 0) - 2;
    textOffset = FONT_GLYPH_WIDTH / 2;
    caretAxis = TrackAxisX(field);
}

void EditWidget::FitScroll() {
    // Keeps the end of the text in view: with 10 visible columns, 13 characters give scroll 3 and
    // caret column 10, while 6 give scroll 0 and column 6.
    scroll = length > visibleColumns ? length - visibleColumns : 0;
    // A surface narrower than two cells has no visible columns: never scroll past the text.
    if (scroll > length) {
        scroll = length;
    }
    caretColumn = length - scroll;
}

void EditWidget::PlaceCaret(bool shown) {
    if (!caret) {
        return;
    }
    if (!shown) {
        caret->position.x = EDIT_CARET_AWAY;
        return;
    }
    const int cells = visibleColumns + 2;
    if (cells > 0) {
        // Aims at the middle of a cell: column 3 of 12 cells lies at 3.5/12 of the axis.
        caret->position.x =
            (float(caretColumn) + 0.5f) * caretAxis.extent / float(cells) + caretAxis.origin;
    }
}

void EditWidget::RefreshLabel() {
    if (TextSurface* s = Surface()) {
        s->CopyBackground(nullptr);
        s->DrawFrom(textOffset, editing ? label + scroll : label);
    }
    Layout();
}

void EditWidget::Layout() {
    PlaceCaret(editing != 0);
}

bool EditWidget::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    if (IsOnPart(object, pick, field) || IsOnPart(object, pick, caret)) {
        if (!editing) {
            OnFocus();
        }
        PlayEvent(EVENT_CLICK);
    }
    return false;
}

void EditWidget::OnFocus() {
    if (owner) {
        owner->keyFocus = this;
        if (owner->owner) {
            owner->owner->PushFocus(owner);
        }
    }
    // Set before RefreshLabel, which uses it to choose the scrolled text and to show the caret.
    editing = 1;
    length = int(std::strlen(label));
    // A longer label set from elsewhere is cut in label itself, not just on screen.
    if (length > EDIT_MAX_LENGTH) {
        length = EDIT_MAX_LENGTH;
        label[length] = 0;
    }
    FitScroll();
    RefreshLabel();
}

void EditWidget::EndEditing() {
    if (owner) {
        owner->ClearFocus(this);
    }
    editing = 0;
    Layout();
}

void EditWidget::OnBlur() {
    EndEditing();
}

bool EditWidget::OnClose() {
    EndEditing();
    return false;
}

bool EditWidget::OnKeyDown(unsigned vk, unsigned, unsigned) {
    if (vk == unsigned(VK_BACK)) {
        if (length > 0) {
            label[--length] = 0;
            FitScroll();
            RefreshLabel();
        }
        return false;
    }
    if (vk == unsigned(VK_RETURN) || vk == unsigned(VK_ESCAPE)) {
        editing = 0;
        scroll = 0;
        Layout();
        return false;
    }
    unsigned c = vk;
    if (c == unsigned(VK_SPACE)) {
        c = '_';
    } else if (c >= unsigned(VK_NUMPAD0) && c <= unsigned(VK_NUMPAD9)) {
        // Maps the numeric pad onto the digit row; letter and digit key codes already equal their
        // upper-case characters.
        c = '0' + (c - unsigned(VK_NUMPAD0));
    }
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!allowed || length >= EDIT_MAX_LENGTH) {
        PlayEvent(EVENT_ERROR);
        return false;
    }
    // Only the first character stays upper-case: the keys A, B, 1 give "Ab1".
    label[length] = char(length > 0 ? std::tolower(int(c)) : int(c));
    label[++length] = 0;
    FitScroll();
    RefreshLabel();
    return false;
}

bool EditWidget::OnKeyUp(unsigned vk, unsigned, unsigned) {
    if (vk == unsigned(VK_RETURN)) {
        EndEditing();
        PlayEvent(EVENT_CLICK2);
        return true;
    }
    if (vk == unsigned(VK_ESCAPE)) {
        // Unlike Enter, this returns false; what was typed stays in label.
        EndEditing();
        PlayEvent(EVENT_CLICK2);
    }
    return false;
}

void EditWidget::Animate() {
    if (!editing) {
        return;
    }
    ++blinkCounter;
    // The counter must exceed the limit, so the caret hides on the 11th step and returns on the
    // 5th after that.
    if (!blinkHidden && blinkCounter > EDIT_BLINK_SHOWN) {
        blinkHidden = 1;
        blinkCounter = 0;
        PlaceCaret(false);
    } else if (blinkHidden && blinkCounter > EDIT_BLINK_HIDDEN) {
        blinkHidden = 0;
        blinkCounter = 0;
        PlaceCaret(true);
    }
}

bool EditWidget::Notify() {
    WidgetReport report = BeginReport();
    report.words[4].text = label;
    return SendReport(report);
}
