/*
 * Sets value from a click on the track or by dragging the marker; both routes begin a capture,
 * whose movements reach Drag and whose end returns true.
 */
#include "app/gui/WidgetPicker.h"

bool PickerWidget::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    float u = 0.0f;
    if (PickedOnTrack(pick, &u)) {
        value = u;
        Layout();
        PlayEvent(EVENT_CLICK2);
        // Taken after the jump, so the drag continues from the clicked point.
        dragged = value;
        BeginCapture(CAPTURE_FIRST);
    } else if (IsOnPart(object, pick, marker)) {
        dragged = value;
        BeginCapture(CAPTURE_FIRST);
    }
    return false;
}

bool PickerWidget::Drag(const Vector3& delta) {
    // On an extent of -4, a move of -1 adds 0.25; the sum stays unclamped.
    dragged += axis.ValueOf(delta.x);
    value = ClampUnit(dragged);
    Layout();
    return false;
}

bool PickerWidget::EndCapture() {
    capture = CAPTURE_NONE;
    PlayEvent(EVENT_CLICK2);
    Layout();
    return true;
}

bool PickerWidget::Notify() {
    WidgetReport report = BeginReport();
    report.words[3].f = value;
    return SendReport(report);
}
