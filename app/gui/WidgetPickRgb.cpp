/*
 * Holds a colour as hue, saturation and value, and moves two markers to match. OnMouse either
 * jumps to the clicked point and starts a drag, or starts one from the marker's present place.
 * Drag changes only the three floats and the markers; Notify derives the bytes from them before
 * reporting. The dragged pointer tells Drag which marker, and so which components, the movement
 * belongs to.
 */
#include "app/gui/WidgetPickRgb.h"

#include "core/Colour.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"

namespace {

uint8_t ToByte(float component) {
    // Truncates, so 0.5 gives 127 and only 1.0 gives 255; the component must lie in 0..1.
    return uint8_t(int(component * 255.0f));
}

} // namespace

PickRgbWidget::PickRgbWidget() : DraggableWidget(WIDGET_PICKRGB) {
    if (object) {
        field = object->FindNode("pick-rvb");
        fieldMarker = object->FindNode("repere-rvb");
        strip = object->FindNode("pick-lum");
        stripMarker = object->FindNode("repere-lum");
    }
    fieldX = TrackAxisX(field);
    fieldY = TrackAxisY(field);
    stripAxis = TrackAxisX(strip);
}

void PickRgbWidget::RecomputeBytes() {
    Colour colour = {};
    // The colour class works in degrees, while hue is held as 0..1: 0.5 becomes 180.
    colour.HsvToRgb(hue * 360.0f, saturation, value);
    red = ToByte(colour.channel[0]);
    green = ToByte(colour.channel[1]);
    blue = ToByte(colour.channel[2]);
}

void PickRgbWidget::SetRgb(uint8_t redByte, uint8_t greenByte, uint8_t blueByte) {
    // The given bytes are kept exactly until SetHsv, a click on a track or Notify derives them
    // afresh.
    red = redByte;
    green = greenByte;
    blue = blueByte;
    Colour colour = {};
    colour.channel[0] = hue * 360.0f; // a grey has no hue of its own and keeps this one
    colour.RgbToHsv(red / 255.0f, green / 255.0f, blue / 255.0f);
    hue = colour.channel[0] * (1.0f / 360.0f);
    saturation = colour.channel[1];
    value = colour.channel[2];
    Layout();
}

void PickRgbWidget::SetHsv(float h, float s, float v) {
    hue = ClampUnit(h);
    saturation = ClampUnit(s);
    value = ClampUnit(v);
    RecomputeBytes();
    Layout();
}

void PickRgbWidget::SetHueSat(float h, float s) {
    SetHsv(h, s, value);
}

void PickRgbWidget::Layout() {
    if (field && fieldMarker) {
        fieldMarker->position.x = fieldX.PositionOf(hue);
        fieldMarker->position.y = fieldY.PositionOf(saturation);
    }
    if (strip && stripMarker) {
        stripMarker->position.x = stripAxis.PositionOf(value);
    }
}

void PickRgbWidget::StartFieldDrag() {
    // The drag totals start from the current colour, so the marker does not jump when the drag
    // begins.
    draggedHue = hue;
    draggedSaturation = saturation;
    dragged = fieldMarker;
    BeginCapture(CAPTURE_FIRST);
}

void PickRgbWidget::StartStripDrag() {
    draggedValue = value;
    dragged = stripMarker;
    BeginCapture(CAPTURE_FIRST);
}

bool PickRgbWidget::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    float u = 0.0f;
    float v = 0.0f;
    if (IsOnPart(object, pick, field)) {
        pick->GetTexCoords(&u, &v);
        // Must come before StartFieldDrag, which copies hue and saturation as the drag's starting
        // point.
        SetHueSat(u, v);
        PlayEvent(EVENT_CLICK2);
        StartFieldDrag();
    } else if (IsOnPart(object, pick, fieldMarker)) {
        StartFieldDrag();
    } else if (IsOnPart(object, pick, strip)) {
        pick->GetTexCoords(&u, &v);
        value = ClampUnit(u);
        RecomputeBytes();
        Layout();
        PlayEvent(EVENT_CLICK2);
        StartStripDrag();
    } else if (IsOnPart(object, pick, stripMarker)) {
        StartStripDrag();
    }
    return false;
}

bool PickRgbWidget::Drag(const Vector3& delta) {
    // The null test matters: in a template without markers, dragged and fieldMarker are both null
    // and would compare equal.
    if (dragged && dragged == fieldMarker) {
        draggedHue += fieldX.ValueOf(delta.x);
        draggedSaturation += fieldY.ValueOf(delta.y);
        // The total itself stays unclamped: from 0.9, a move of +0.3 reaches 1.2 and shows 1.0,
        // and the marker stays at the end until the pointer has come back by 0.2.
        hue = ClampUnit(draggedHue);
        saturation = ClampUnit(draggedSaturation);
    } else if (dragged && dragged == stripMarker) {
        draggedValue += stripAxis.ValueOf(delta.x);
        value = ClampUnit(draggedValue);
    }
    Layout();
    return false;
}

bool PickRgbWidget::EndCapture() {
    // Cleared before returning, so a report sent afterwards carries 0 as its drag flag in
    // bytes[0].
    capture = CAPTURE_NONE;
    Layout();
    PlayEvent(EVENT_CLICK2);
    return true;
}

bool PickRgbWidget::Notify() {
    RecomputeBytes();
    WidgetReport report = BeginReport();
    report.words[4].bytes[0] = capture != CAPTURE_NONE ? 1 : 0;
    report.words[4].bytes[1] = red;
    report.words[4].bytes[2] = green;
    report.words[4].bytes[3] = blue;
    return SendReport(report);
}
