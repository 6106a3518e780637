// The base of every long-lived behaviour of the editor: a scene controller lives in the one
// SceneRoot, which updates it every frame, steps it every 16 ms and routes keys to it.
#pragma once

#include <cstdint>
#include <string>

class SceneRoot;
struct PickResult;

// Message parameters carry integers or pointers: pointer-sized words.
using MsgParam = intptr_t;

// The pointer record handed to OnMouse with a pick: four words (x, y and two spare).
struct PointerRecord {
    int32_t words[4] = {0, 0, 0, 0};
};

constexpr int CONTROLLER_DISABLED = -1;
constexpr int CONTROLLER_INACTIVE = 0;
constexpr int CONTROLLER_ACTIVE = 1;

class SceneController {
  public:
    // Adds itself to root (when given) in the first free slot.
    explicit SceneController(SceneRoot* root);
    virtual ~SceneController();

    SceneController(const SceneController&) = delete;
    SceneController& operator=(const SceneController&) = delete;

    // now: the system tick count in milliseconds. Results are not used by the root.
    virtual int Update(uint32_t now) = 0;
    // One fixed 16 ms step.
    virtual int Step() = 0;
    virtual void Reserved(uint32_t) {}
    // Returns 0 when the message is not handled.
    virtual int OnMessage(uint32_t id, MsgParam p1, MsgParam p2);
    virtual void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags);
    virtual void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags);
    // Returns false when the mouse event is not handled.
    virtual bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int flag);
    // Unless disabled, becomes inactive; true when it was not disabled.
    virtual bool Deactivate();
    // Unless disabled, becomes active; true when it was not disabled.
    virtual bool Activate();
    // A disabled controller becomes inactive (true); otherwise nothing changes (false).
    virtual bool Enable();

    bool IsActive() const { return state > 0; }

    std::string name; // found by SceneRoot::FindChild
    std::string title; // found by SceneRoot::FindChildByTitle
    SceneRoot* owner = nullptr;
    int index = -1;
    int state = CONTROLLER_INACTIVE;
    bool acceptsKeys = false;
};
