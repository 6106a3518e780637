// What the kinds moved by dragging a marker share: the drag starts with the CLICK sound, and
// the label is drawn before the markers are placed. A track widget also has the track part
// ("Picker") its marker ("Repere") slides along.
#pragma once

#include "app/gui/GuiWidget.h"
#include "app/gui/WidgetParts.h"

class DraggableWidget : public GuiWidget {
  public:
    explicit DraggableWidget(int widgetKind) : GuiWidget(widgetKind) {}
    void RefreshLabel() override;
    void BeginCapture(int button) override;
};

class TrackWidget : public DraggableWidget {
  public:
    explicit TrackWidget(int widgetKind);

    BodyNode* Track() const { return track; }
    BodyNode* Marker() const { return marker; }
    const TrackAxis& Axis() const { return axis; }

  protected:
    // The marker at position 0..1 of the track; not moved when either part is missing.
    void PlaceMarker(float position);
    // The pick landed on the track: where, in values 0..1 (the picked u).
    bool PickedOnTrack(const PickResult* pick, float* u) const;

    BodyNode* track = nullptr;
    BodyNode* marker = nullptr;
    TrackAxis axis;
    float dragged = 0.0f; // what the running drag has reached, unclamped
};
