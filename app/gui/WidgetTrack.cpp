/*
 * Finds the track and marker nodes in a widget's object once, in the constructor, and keeps the
 * axis built from the track. Placing the marker and reading a pick then work from those members.
 */
#include "app/gui/WidgetTrack.h"

#include "core/engine/Picking.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"

void DraggableWidget::RefreshLabel() {
    DrawCleanLabel(Surface(), label);
    Layout();
}

void DraggableWidget::BeginCapture(int button) {
    GuiWidget::BeginCapture(button);
    PlayEvent(EVENT_CLICK);
}

TrackWidget::TrackWidget(int widgetKind) : DraggableWidget(widgetKind) {
    if (object) {
        track = object->FindNode("Picker");
        marker = object->FindNode("Repere");
    }
    axis = TrackAxisX(track);
}

void TrackWidget::PlaceMarker(float position) {
    if (track && marker) {
        marker->position.x = axis.PositionOf(position);
    }
}

bool TrackWidget::PickedOnTrack(const PickResult* pick, float* u) const {
    if (!IsOnPart(object, pick, track)) {
        return false;
    }
    float v = 0.0f;
    // The caller's u is written only when the pick is on the track; v is discarded.
    pick->GetTexCoords(u, &v);
    return true;
}
