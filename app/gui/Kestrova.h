// The 3D cursor: the scene controller that turns the system mouse into the in-scene pointer. It
// moves the cursor object under the pointer just in front of the camera, asks the next render
// for the object under the pointer, turns button presses into one-update click events bound to
// that pick, and switches between the normal and the busy cursor. The others find it by name.
#pragma once

#include "core/Vector3.h"
#include "core/engine/Picking.h"
#include "core/scene/SceneController.h"
#include "platform/window/SystemCursor.h"

#include <cstdint>
#include <string>

class CAMAK;
class Camera;
class CWnd;
class QRN_File;
class RenderView;
class World;

constexpr const char* KESTROVA_NAME = "Kestrova";
constexpr const char* KESTROVA_SECTION = "Cursor";
constexpr const char* KESTROVA_CAMERA_NAME = "CAMAK"; // the camera controller it binds
// The pose the camera controller is bound to: behind and above the origin, looking back at it
// (angles pitch, yaw, roll in 4096 steps per turn; the yaw is half a turn).
const Vector3 KESTROVA_CAMERA_OFFSET(0.0f, 214.0f, -470.0f);
const Vector3 KESTROVA_CAMERA_TARGET(0.0f, 0.0f, 0.0f);
const Vector3 KESTROVA_CAMERA_ANGLES(-69.0f, 2048.0f, 0.0f);
constexpr float KESTROVA_CURSOR_DEPTH = 59.0f; // the cursor object's distance from the eye
constexpr float KESTROVA_MIN_PICK_DEPTH = 1.0f; // nearer picks count as none
constexpr int KESTROVA_BAND_GAP = 10; // the full-screen band starts this far right of the desktop
constexpr int KESTROVA_WRAP_RIGHT = 12; // a pointer leaving the desktop's left lands this far in
constexpr int KESTROVA_WRAP_LEFT = 10; // the band's right margin that sends it back
constexpr int KESTROVA_DESKTOP_RETURN_X = 5; // where it lands back on the desktop
constexpr int KESTROVA_BUTTONS = 3; // first, middle, second

// A pointer or point record: x, y and depth (view pixels and camera depth for the pointer).
struct CursorPoint {
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    float spare = 0.0f;
};

class Kestrova : public SceneController {
  public:
    // Registered in root, inactive; main window and system cursors are taken now.
    explicit Kestrova(SceneRoot* root, World* world = nullptr);
    ~Kestrova() override;

    // Null when the world's miss count is above 0, or when the section (a file given) or the
    // camera binding fails; the half-made controller is deleted then.
    static Kestrova* Create(SceneRoot* root, World* world, QRN_File* scene);
    // "Cursor": "Default" and "Busy" object names; false without a default.
    bool ReadSection(QRN_File& file);
    // Binds the camera controller to the view's camera; whether this controller is active.
    bool AttachCamera(World* newWorld);
    void Reset();
    void Enable(bool on);
    void ResetButtons();

    // The pointer in view pixels into pointer.x and pointer.y; false when it is not in the view.
    bool ReadPointer();
    // 1 while a button is held.
    int Update(uint32_t now) override;
    int Step() override { return 0; }
    // The exchange's pick becomes the taken pick; false when it hit nothing (or too near).
    bool TakePick();

    // World points under the pointer, as the GUI, the layers and the avatar builder drag with.
    Vector3 PointerToWorld();
    Vector3 PointerWorldPoint();
    Vector3 PointerPointAtObject();
    Vector3 PointerPointAtDepth();

    void SetBusy() { SwitchForm(true); }
    void SetDefault() { SwitchForm(false); }
    bool IsBusy() const { return busy != 0; }

    static int InstanceCount();

    // Gives the GUI widgets this cursor's pointer points, drag movement and held buttons
    // (Create does it); the destructor takes them back when they are this cursor's.
    void InstallWidgetHooks();
    void RemoveWidgetHooks();

    // Read by the other controllers (the GUI controller also clears clickEvent[0] and held[2]
    // when it consumes a click).
    uint8_t shown = 0;
    CWnd* mainWindow = nullptr;
    CAMAK* cameraController = nullptr;
    PickResult lastPick;
    PickResult takenPick; // bound to the latest click
    RenderView* view = nullptr;
    World* world = nullptr;
    CursorPoint pointer = {0.0f, 0.0f, KESTROVA_CURSOR_DEPTH, 0.0f};
    Vector3 clickWorldPoint = Vector3(0.0f, 0.0f, 0.0f);
    CursorPoint clickPointer;
    uint8_t enabled = 0;
    uint32_t pollState = 0; // bit 0: the first button was down at the previous poll
    uint32_t pressed = 0; // MOUSE_* bits newly pressed in the previous update
    uint8_t held[KESTROVA_BUTTONS] = {};
    uint8_t clickEvent[KESTROVA_BUTTONS] = {};
    uint8_t clickHold[KESTROVA_BUTTONS] = {};
    uint8_t fullScreenCursor = 0;
    Vector3 pointerPoint = Vector3(0.0f, 0.0f, 0.0f); // camera space
    Vector3 pointerWorldPoint = Vector3(0.0f, 0.0f, 0.0f);
    std::string defaultCursorName;
    std::string busyCursorName;
    uint8_t busy = 0;
    OsCursor arrowCursor = 0;
    OsCursor waitCursor = 0;

  private:
    // The view shows the system pointer instead of the 3D cursor (windowed or unaccelerated).
    bool UsesSystemPointer() const;
    // The cursor object hangs from the view camera, KESTROVA_CURSOR_DEPTH under the pointer.
    void PlaceCursorObject();
    // The controller keeps camera bound to the origin from the fixed pose above.
    void BindCamera(CAMAK& controller, Camera* camera);
    void SwitchForm(bool toBusy);
    // This update's newly pressed and held MOUSE_* bits.
    void ReadButtons(uint32_t* newlyPressed, uint32_t* heldBits);
    void FollowClicks(uint32_t heldBits);
    // The camera-space point under view pixel (x, y) at depth d.
    Vector3 CameraPointAt(float x, float y, float d) const;
    Vector3 CameraToWorld(const Vector3& p) const;
    void DropPickedObject();
};

// The standing-controller steps: made from the scene description, then activated and reset.
SceneController* MakeKestrova(SceneRoot* root, World* world, QRN_File* scene);
void ReadyKestrova(SceneController* controller);
