// A colour chosen on a hue-saturation field and a value strip. The colour is held as hue,
// saturation and value 0..1; the red, green and blue bytes follow from them and are reported,
// with whether a drag is still running, once a drag ends.
#pragma once

#include "app/gui/WidgetTrack.h"

class PickRgbWidget : public DraggableWidget {
  public:
    PickRgbWidget();
    void SetRgb(uint8_t redByte, uint8_t greenByte, uint8_t blueByte);
    // Each clamped to 0..1; the bytes follow.
    void SetHsv(float h, float s, float v);
    void SetHueSat(float h, float s);

    void Layout() override;
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    // The bytes are brought up to date with hue, saturation and value first.
    bool Notify() override;
    bool Drag(const Vector3& delta) override;
    bool EndCapture() override;

    uint8_t Red() const { return red; }
    uint8_t Green() const { return green; }
    uint8_t Blue() const { return blue; }
    float Hue() const { return hue; }
    float Saturation() const { return saturation; }
    float Value() const { return value; }
    BodyNode* Field() const { return field; }
    BodyNode* FieldMarker() const { return fieldMarker; }
    BodyNode* Strip() const { return strip; }
    BodyNode* StripMarker() const { return stripMarker; }
    BodyNode* DraggedMarker() const { return dragged; }

    static GuiWidget* Make() { return new PickRgbWidget(); }

  private:
    void RecomputeBytes();
    void StartFieldDrag();
    void StartStripDrag();

    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    BodyNode* field = nullptr; // "pick-rvb"
    BodyNode* fieldMarker = nullptr; // "repere-rvb"
    BodyNode* strip = nullptr; // "pick-lum"
    BodyNode* stripMarker = nullptr; // "repere-lum"
    BodyNode* dragged = nullptr; // the marker the running drag moves
    TrackAxis fieldX;
    TrackAxis fieldY;
    TrackAxis stripAxis;
    float hue = 0.5f;
    float saturation = 0.5f;
    float value = 1.0f;
    float draggedHue = 0.0f; // what the drag has reached, unclamped
    float draggedSaturation = 0.0f;
    float draggedValue = 0.0f;
};
