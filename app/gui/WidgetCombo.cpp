/*
 * Keeps a fixed table of texts and an index, current, into it. OnMouse moves the index by one and
 * redraws, returning true only when it really moved; at either end it plays the error sound
 * instead. Notify puts the index in words[3].
 */
#include "app/gui/WidgetCombo.h"

#include "app/gui/WidgetParts.h"
#include "core/scene/BodyInstance.h"

#include <cstdio>

ComboWidget::ComboWidget() : GuiWidget(WIDGET_COMBO) {
    if (object) {
        leftPart = object->FindNode("Left");
        rightPart = object->FindNode("Right");
    }
}

bool ComboWidget::AddEntry(const char* text) {
    if (count >= COMBO_MAX_ENTRIES) {
        return false;
    }
    if (text) {
        std::snprintf(entries[count], WIDGET_NAME_SIZE, "%s", text);
    }
    ++count;
    // Picks the first entry added when the creator had left the index negative.
    if (current < 0) {
        current = 0;
    }
    return true;
}

const char* ComboWidget::Entry(int i) const {
    // Bounded by the table's size, not by count: a slot past count gives whatever text it still
    // holds.
    return i >= 0 && i < COMBO_MAX_ENTRIES ? entries[i] : "";
}

void ComboWidget::RefreshLabel() {
    DrawCleanLabel(Surface(), Entry(current));
}

void ComboWidget::Layout() {
    RefreshLabel();
}

bool ComboWidget::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    if (IsOnPart(object, pick, rightPart)) {
        if (current > 0 && current < count) {
            --current;
            RefreshLabel();
            PlayEvent(EVENT_CLICK);
            return true;
        }
        PlayEvent(EVENT_ERROR);
    } else if (IsOnPart(object, pick, leftPart)) {
        // With 3 entries, current 1 steps to 2; at 2 the test 2 < 2 fails.
        if (current >= 0 && current < count - 1) {
            ++current;
            RefreshLabel();
            PlayEvent(EVENT_CLICK2);
            return true;
        }
        PlayEvent(EVENT_ERROR);
    }
    return false;
}

bool ComboWidget::Notify() {
    WidgetReport report = BeginReport();
    report.words[3].i = current;
    return SendReport(report);
}

void ComboWidget::Detach() {
    // Only the counters are reset; the old texts stay in their slots until AddEntry overwrites
    // them.
    current = 0;
    count = 0;
    GuiWidget::Detach();
}
