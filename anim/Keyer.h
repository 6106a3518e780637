// The puppet: the in-scene control of a gesture slot's window with which the user drives the
// keyframer. A clone of the key mesh whose named parts are a trackball with its knob, a roller,
// a time bar with its slider and key markers, the 18 joint markers with a selector, a ghost for
// dragging keys and six buttons. Every action goes to the listener as one message with the
// puppet's value record; the keyframer sets the parts back to show the pose and the keys.
#pragma once

#include "app/gui/GuiWidget.h"

#include <cstdint>

class BodyInstance;
struct BodyNode;

constexpr int KEYER_JOINT_MARKERS = 18;
constexpr int KEYER_BUTTONS = 6;
constexpr int KEYER_MAX_KEY_MARKERS = 100; // K00 to K99
constexpr float KEYER_BALL_SIZE = 700.0f; // the trackball's radius in key-mesh units
constexpr uint32_t KEYER_DOUBLE_PRESS_MS = 600;
constexpr uint32_t KEYER_MARKER_REPEAT_MS = 1000; // the same joint marker twice sets a key

// The puppet's messages (the listener's OnMessage identifiers).
constexpr uint32_t KEYER_MSG_JOINT = 0xBABA2000;
constexpr uint32_t KEYER_MSG_TIME = 0xBABAA000;
constexpr uint32_t KEYER_MSG_SET_KEY = 0xBABAD100;
constexpr uint32_t KEYER_MSG_TOGGLE_KEY = 0xBABAD200;
constexpr uint32_t KEYER_MSG_COPY_KEY = 0xBABAD300;
constexpr uint32_t KEYER_MSG_HANDLE = 0xBABAE000;
constexpr uint32_t KEYER_MSG_BALL_PRESS = 0xBABAE100;
constexpr uint32_t KEYER_MSG_ROLLER = 0xBABAE200;
constexpr uint32_t KEYER_MSG_BUTTON = 0xBABAF000;

// The marker names of the joints, in joint order.
extern const char* const KEYER_JOINT_NAMES[KEYER_JOINT_MARKERS];

class Keyer : public GuiWidget {
  public:
    // A clone of the key mesh instance with its parts found; missing parts leave their feature
    // without effect.
    explicit Keyer(BodyInstance* keyMesh);

    void RefreshLabel() override {}
    void Layout() override {}
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;
    bool Drag(const Vector3& delta) override;
    bool EndCapture() override;

    // fromXY: only x and y are taken and z follows on the front half of the ball.
    void SetHandleDirection(const float v[4], bool fromXY);
    void SetRollerAngle(const float v[4]);
    void SelectJointMarker(int joint);
    void SetButtonState(int n, bool on);
    void SetKeyMarkers(uint32_t mask);
    void SetSliderValue(float time);
    void SetSliderRange(float steps);

    // The key position under bar x: half rounds up, held to 0..steps.
    int SnapToKey(float x) const;
    float KeyX(float position) const { return (keySteps * 0.5f - position) * keyStepWidth; }
    // The direction on the ball under a point of its frame: inside the disc on the front
    // half, outside it on the rim (z = 0).
    void BallDirection(float x, float y, float out[4]) const;

    BodyNode* Part(const char* partName) const;
    BodyNode* KeyMarker(int position) const;
    int KeyMarkerCount() const { return keyMarkerCount; }
    const float* Handle() const { return handle; }
    const float* Roller() const { return roller; }
    float SliderPosition() const { return sliderPosition; }
    float KeySteps() const { return keySteps; }
    float KeyStepWidth() const { return keyStepWidth; }
    BodyNode* DraggedObject() const { return dragged; }

    float trackballRadius = KEYER_BALL_SIZE;

  private:
    bool OnPress(const PickResult* pick);
    bool OnSecondButton(const PickResult* pick);
    // The listener's answer to a message with the value record.
    int Send(uint32_t message);
    // Where the 3D cursor's world point lies in a part's frame.
    Vector3 PointerIn(BodyNode* part) const;
    BodyNode* PickedPart(const PickResult* pick) const;
    int JointOf(const BodyNode* part) const;
    void PlaceSlider(float x);
    void SetVisible(BodyNode* part, bool visible);

    float handle[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float roller[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    WidgetReport record = {};
    int32_t lastPicked = -1;
    BodyNode* capturePart = nullptr;
    BodyNode* ball = nullptr;
    BodyNode* knob = nullptr;
    BodyNode* rollerPart = nullptr;
    BodyNode* bar = nullptr;
    BodyNode* slider = nullptr;
    BodyNode* selector = nullptr;
    BodyNode* ghost = nullptr;
    BodyNode* joints[KEYER_JOINT_MARKERS] = {};
    BodyNode* keyMarkers[KEYER_MAX_KEY_MARKERS] = {};
    int keyMarkerCount = 0;
    uint32_t lastPress = 0;
    BodyNode* dragged = nullptr;
    BodyNode* draggedMarker = nullptr;
    float pressDirection[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float sliderPosition = 0.0f;
    float keySteps = 8.0f;
    float keyStepWidth = 1.0f;
    float dropLimit = 0.0f;
    Vector3 savedPosition = Vector3(0.0f, 0.0f, 0.0f);
};
