/*
 * Turns accepted clicks into a state of 0 or 1, which Notify sends in word 3 of the report. One
 * switch inverts its state and redraws the matching label; the other reads the state from where
 * the picture was hit, so clicking the same half twice changes nothing. Clicks that TakesClick
 * refuses leave the state alone.
 */
#include "app/gui/WidgetBoolean.h"

#include "app/gui/WidgetParts.h"
#include "core/engine/Picking.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Capitalised as labels are, followed by suffix, within 63 characters.
void CopyCapitalised(char* out, const char* text, const char* suffix) {
    std::snprintf(out, WIDGET_NAME_SIZE, "%s%s", text ? text : "", suffix);
    const size_t textLength = text ? std::strlen(text) : 0;
    // Stops at the end of text so the suffix keeps its capitals: "sOUND" with ":OFF" becomes
    // "Sound:OFF".
    for (size_t i = 0; out[i] && i < textLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        out[i] = char(i == 0 ? std::toupper(c) : std::tolower(c));
    }
}

} // namespace

void BooleanWidget::SetLabels(const char* offLabel, const char* onText) {
    if (onText) {
        CopyCapitalised(label, offLabel, "");
        CopyCapitalised(onLabel, onText, "");
    } else {
        CopyCapitalised(label, offLabel, ":OFF");
        CopyCapitalised(onLabel, offLabel, ":ON");
    }
}

void BooleanWidget::RefreshLabel() {
    Layout();
}

void BooleanWidget::Layout() {
    DrawCleanLabel(Surface(), state == 1 ? onLabel : label);
}

bool BooleanWidget::OnMouse(const PickResult*, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    state = state ? 0 : 1;
    // Tested after the flip, so switching on and switching off play different events.
    PlayEvent(state == 1 ? EVENT_CLICK : EVENT_CLICK2);
    Layout();
    return true;
}

bool BooleanWidget::Notify() {
    WidgetReport report = BeginReport();
    report.words[3].u = state;
    return SendReport(report);
}

void BiBoolWidget::RefreshLabel() {
    DrawCleanLabel(Surface(), label);
}

void BiBoolWidget::Layout() {
    RefreshLabel();
}

bool BiBoolWidget::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    float u = 0.0f;
    float v = 0.0f;
    if (pick) {
        pick->GetTexCoords(&u, &v);
    }
    // Without a pick u is still 0, which counts as the left half and sets 1.
    state = u >= 0.5f ? 0 : 1;
    return true;
}

bool BiBoolWidget::Notify() {
    WidgetReport report = BeginReport();
    report.words[3].u = state;
    return SendReport(report);
}
