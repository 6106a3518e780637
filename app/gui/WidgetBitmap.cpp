/*
 * Keeps the texture coordinates of the last accepted click, zero when there was no pick, for
 * Notify to send in report words 4 and 5.
 */
#include "app/gui/WidgetBitmap.h"

#include "core/engine/Picking.h"

bool BitmapWidget::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    u = 0.0f;
    v = 0.0f;
    if (pick) {
        pick->GetTexCoords(&u, &v);
    }
    PlayEvent(EVENT_CLICK);
    return true;
}

bool BitmapWidget::Notify() {
    WidgetReport report = BeginReport();
    report.words[4].f = u;
    report.words[5].f = v;
    return SendReport(report);
}
