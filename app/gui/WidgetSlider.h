// A value between a minimum and a maximum: a click on the track steps it toward the click, a
// drag of the marker sets it continuously, and every step and drag movement is reported.
#pragma once

#include "app/gui/WidgetTrack.h"

class SliderWidget : public TrackWidget {
  public:
    SliderWidget();
    // The creator's range and step; the value is kept where it is and re-placed on the track.
    void SetRange(float minimumValue, float maximumValue, float stepSize);
    // The value as given (the creator keeps it inside the range), with the marker moved to it.
    void SetValue(float newValue);

    void Layout() override { PlaceMarker(position); }
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;
    bool Drag(const Vector3& delta) override;
    bool EndCapture() override;
    // A random value in the range, except for sliders whose label begins with "Sym".
    bool SetRandomValue() override;

    float Value() const { return value; }
    float Step() const { return step; }
    float Minimum() const { return minimum; }
    float Maximum() const { return maximum; }
    float Position() const { return position; }

    static GuiWidget* Make() { return new SliderWidget(); }

  private:
    void RecomputePosition();

    float value = 0.5f;
    float step = 0.1f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    TrackAxis axisY; // kept with the x axis; nothing moves along it
    float position = 0.5f; // (value - minimum) / (maximum - minimum)
};
