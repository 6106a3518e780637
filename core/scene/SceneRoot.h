// The container of scene controllers: per-frame updates and fixed 16 ms steps, key routing
// through a focus stack, mouse-button state, lookup by name or title and messages.
#pragma once

#include "core/scene/SceneController.h"

#include <array>
#include <cstdint>

constexpr int MAX_SCENE_CONTROLLERS = 100; // AddChild refuses beyond this
constexpr int MAX_FOCUS_DEPTH = 32; // PushFocus refuses beyond this
constexpr int SCENE_STEP_MS = 16; // one fixed step
constexpr int SCENE_MAX_DELTA_MS = 512; // at most 32 steps per tick

constexpr int SCENE_ADD_NORMAL = 1;
constexpr int SCENE_ADD_EXCLUSIVE = 2;

// Mouse-button bits.
constexpr uint32_t MOUSE_LEFT = 1;
constexpr uint32_t MOUSE_MIDDLE = 2;
constexpr uint32_t MOUSE_RIGHT = 4;

class SceneRoot {
  public:
    SceneRoot() = default;
    virtual ~SceneRoot();

    SceneRoot(const SceneRoot&) = delete;
    SceneRoot& operator=(const SceneRoot&) = delete;

    // Deletes every controller, slot 0 to 99.
    void DeleteAll();

    // Returns the slot, or -1 when the table is full; mode SCENE_ADD_EXCLUSIVE returns 0 and
    // adds nothing when an exclusive child already exists.
    int AddChild(SceneController* child, int mode);
    // Returns the controller, or null when it is in no slot.
    SceneController* RemoveChild(SceneController* child);

    // First child in slot order whose name (title) matches without regard to case.
    SceneController* FindChild(const char* name) const;
    SceneController* FindChildByTitle(const char* title) const;

    int Broadcast(uint32_t id, MsgParam p1, MsgParam p2, bool force);
    int Send(SceneController* target, uint32_t id, MsgParam p1, MsgParam p2, bool force);
    int SendToSlot(int slot, uint32_t id, MsgParam p1, MsgParam p2, bool force);

    bool PushFocus(SceneController* controller);
    void RemoveFocus(SceneController* controller);

    void MouseDown(uint32_t bits);
    void MouseUp(uint32_t bits);
    void KeyDown(unsigned vk, unsigned repeat, unsigned flags);
    void KeyUp(unsigned vk, unsigned repeat, unsigned flags);

    // One frame: release polling, the update of every active child, then the fixed steps.
    void Tick(uint32_t now);

    int ChildCount() const { return childCount; }
    SceneController* Child(int slot) const;
    int FocusDepth() const { return focusDepth; }
    SceneController* FocusTop() const { return focusDepth > 0 ? focus[focusDepth - 1] : nullptr; }
    uint32_t PressedLastFrame() const { return pressedLastFrame; }
    uint32_t PressedThisFrame() const { return pressedThisFrame; }
    uint32_t Held() const { return held; }
    uint32_t TimeBase() const { return timeBase; }
    int32_t FrameDelta() const { return frameDelta; }
    unsigned LastKeyDown() const { return lastKeyDown; }
    unsigned LastKeyUp() const { return lastKeyUp; }
    bool KeyIsDown(unsigned vk) const { return vk < keyState.size() && keyState[vk] != 0; }

  private:
    void RouteKey(bool down, unsigned vk, unsigned repeat, unsigned flags);

    int childCount = 0;
    int exclusiveChild = -1;
    std::array<SceneController*, MAX_FOCUS_DEPTH> focus{};
    int focusDepth = 0;
    uint32_t pressedThisFrame = 0;
    unsigned lastKeyDown = 0;
    unsigned lastKeyUp = 0;
    std::array<uint8_t, 256> keyState{};
    uint32_t pressedLastFrame = 0;
    uint32_t held = 0;
    uint32_t timeBase = 0;
    int32_t frameDelta = 0;
    std::array<SceneController*, MAX_SCENE_CONTROLLERS> children{};
};
