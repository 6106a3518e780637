// A value 0..1 chosen along a track: clicking the track jumps there, dragging the marker slides
// it, and the value is reported once the drag ends.
#pragma once

#include "app/gui/WidgetTrack.h"

class PickerWidget : public TrackWidget {
  public:
    PickerWidget() : TrackWidget(WIDGET_PICKER) {}
    void Layout() override { PlaceMarker(value); }
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;
    bool Drag(const Vector3& delta) override;
    bool EndCapture() override;

    float value = 0.5f;

    static GuiWidget* Make() { return new PickerWidget(); }
};
