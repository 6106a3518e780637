/*
 * Layout and RefreshLabel both redraw the whole label, while an accepted click plays its sound and
 * returns true; Notify sends the base report unchanged.
 */
#include "app/gui/WidgetButton.h"

#include "app/gui/WidgetParts.h"

void ButtonWidget::RefreshLabel() {
    DrawCleanLabel(Surface(), label);
}

void ButtonWidget::Layout() {
    RefreshLabel();
}

bool ButtonWidget::OnMouse(const PickResult*, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    PlayEvent(EVENT_CLICK);
    return true;
}

bool ButtonWidget::Notify() {
    WidgetReport report = BeginReport();
    return SendReport(report);
}
