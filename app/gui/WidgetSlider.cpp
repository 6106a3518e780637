/*
 * Moves a marker along a track to show a value inside a range. The setters and track clicks derive
 * the position from the value, while a drag derives the value from the position; either way Layout
 * then places the marker.
 */
#include "app/gui/WidgetSlider.h"

#include <cstdlib>
#include <cstring>

namespace {

// The 15-bit random numbers the random values are scaled for, whatever the C library's range.
constexpr int RANDOM_RANGE = 32767;

} // namespace

SliderWidget::SliderWidget() : TrackWidget(WIDGET_SLIDER) {
    axisY = TrackAxisY(track);
}

void SliderWidget::RecomputePosition() {
    // Needs maximum different from minimum. In a range of 10 to 20, a value of 15 gives position
    // 0.5.
    position = (value - minimum) / (maximum - minimum);
}

void SliderWidget::SetRange(float minimumValue, float maximumValue, float stepSize) {
    minimum = minimumValue;
    maximum = maximumValue;
    step = stepSize;
    RecomputePosition();
    Layout();
}

void SliderWidget::SetValue(float newValue) {
    value = newValue;
    RecomputePosition();
    Layout();
}

bool SliderWidget::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    float u = 0.0f;
    if (PickedOnTrack(pick, &u)) {
        if (u > position) {
            // A step that would pass the end stops on it: with step 0.1 and maximum 1, 0.95
            // becomes 1.
            value = value + step > maximum ? maximum : value + step;
        } else if (u < position) {
            value = value - step < minimum ? minimum : value - step;
        }
        RecomputePosition();
        Layout();
        PlayEvent(EVENT_CLICK2);
        return true;
    }
    if (IsOnPart(object, pick, marker)) {
        dragged = position;
        BeginCapture(CAPTURE_FIRST);
    }
    return false;
}

bool SliderWidget::Drag(const Vector3& delta) {
    // The sum stays unclamped, so a pointer that overshot an end must come back by the same
    // distance before the marker moves.
    dragged += axis.ValueOf(delta.x);
    const float reached = ClampUnit(dragged);
    if (reached != position) {
        position = reached;
        value = minimum + (maximum - minimum) * position;
        Layout();
    }
    return true;
}

bool SliderWidget::EndCapture() {
    capture = CAPTURE_NONE;
    PlayEvent(EVENT_CLICK2);
    return false;
}

bool SliderWidget::SetRandomValue() {
    if (std::strncmp(label, "Sym", 3) == 0) {
        return false;
    }
    // The mask keeps r between 0 and 32767, so both ends of the range can come up.
    const int r = std::rand() & RANDOM_RANGE;
    value = minimum + float(r) * (maximum - minimum) / float(RANDOM_RANGE);
    RecomputePosition();
    Layout();
    return true;
}

bool SliderWidget::Notify() {
    WidgetReport report = BeginReport();
    report.words[3].f = value;
    return SendReport(report);
}
