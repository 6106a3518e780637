// The scene root: slot table walks, key routing and the frame tick.
#include "core/scene/SceneRoot.h"

#include "platform/os/Input.h"
#include "platform/os/VirtualKeys.h"

#include <algorithm>
#include <strings.h>

// Holds scene controllers in a fixed table of slots and passes messages, key events and frame time
// to them. A controller joins through AddChild, which gives it a slot, index and owner, and leaves
// through RemoveChild. Walks go in slot order and mostly pass over controllers whose state is not
// above 0; messages can be forced through. Mouse and key calls between frames gather button and
// key state, and Tick then hands over the gathered presses before running updates and steps. Keys
// go to the top of the focus stack alone when there is one.
SceneRoot::~SceneRoot() {
    DeleteAll();
}

// The table is walked by index and each slot is cleared after its delete. childCount and
// exclusiveChild are not reset here; they depend on RemoveChild running for each controller.
void SceneRoot::DeleteAll() {
    for (int slot = 0; slot < MAX_SCENE_CONTROLLERS; ++slot) {
        if (SceneController* child = children[slot]) {
            delete child; // its destructor removes it from this root
            children[slot] = nullptr;
        }
    }
}

int SceneRoot::AddChild(SceneController* child, int mode) {
    if (!child || childCount > MAX_SCENE_CONTROLLERS) {
        return -1;
    }
    // The lowest free slot is taken, so a slot freed earlier is used again before higher ones and
    // decides the controller's place in every walk.
    const auto free = std::find(children.begin(), children.end(), nullptr);
    if (free == children.end()) {
        return -1;
    }
    const int slot = static_cast<int>(free - children.begin());
    if (mode == SCENE_ADD_EXCLUSIVE) {
        if (exclusiveChild != -1) {
            return 0;
        }
        exclusiveChild = slot;
    }
    children[slot] = child;
    child->index = slot;
    child->owner = this;
    ++childCount;
    return slot;
}

SceneController* SceneRoot::RemoveChild(SceneController* child) {
    const auto it = std::find(children.begin(), children.end(), child);
    // The null test matters even after the search: a null child would match the first free slot
    // and be taken for a found controller.
    if (!child || it == children.end()) {
        return nullptr;
    }
    const int slot = static_cast<int>(it - children.begin());
    *it = nullptr;
    if (exclusiveChild == slot) {
        exclusiveChild = -1;
    }
    // The controller is not deleted, so the caller still has it. The focus stack is not touched
    // here; RemoveFocus does that separately.
    child->owner = nullptr;
    --childCount;
    return child;
}

SceneController* SceneRoot::Child(int slot) const {
    return slot >= 0 && slot < MAX_SCENE_CONTROLLERS ? children[slot] : nullptr;
}

SceneController* SceneRoot::FindChild(const char* name) const {
    for (SceneController* child : children) {
        if (child && name && ::strcasecmp(child->name.c_str(), name) == 0) {
            return child;
        }
    }
    return nullptr;
}

SceneController* SceneRoot::FindChildByTitle(const char* title) const {
    for (SceneController* child : children) {
        if (child && title && ::strcasecmp(child->title.c_str(), title) == 0) {
            return child;
        }
    }
    return nullptr;
}

// Adds up the handlers' results. Without force, controllers whose state is 0 or below are left out
// and add nothing to the sum.
int SceneRoot::Broadcast(uint32_t id, MsgParam p1, MsgParam p2, bool force) {
    int sum = 0;
    // NOTE: each slot is read when reached: a handler may add or remove controllers.
    for (int slot = 0; slot < MAX_SCENE_CONTROLLERS; ++slot) {
        SceneController* child = children[slot];
        if (child && (force || child->state > 0)) {
            sum += child->OnMessage(id, p1, p2);
        }
    }
    return sum;
}

int SceneRoot::Send(SceneController* target, uint32_t id, MsgParam p1, MsgParam p2, bool force) {
    if (!target) {
        return Broadcast(id, p1, p2, false); // force is not consulted on this road
    }
    if (target->state <= 0 && !force) {
        return 0;
    }
    return target->OnMessage(id, p1, p2);
}

// An empty or out-of-range slot gives 0, the same value as an inactive controller that was not
// forced, so 0 does not prove that a handler ran.
int SceneRoot::SendToSlot(int slot, uint32_t id, MsgParam p1, MsgParam p2, bool force) {
    if (slot < 0 || slot >= MAX_SCENE_CONTROLLERS || !children[slot]) {
        return 0;
    }
    SceneController* child = children[slot];
    if (child->state <= 0 && !force) {
        return 0;
    }
    return child->OnMessage(id, p1, p2);
}

bool SceneRoot::PushFocus(SceneController* controller) {
    if (!controller || focusDepth >= MAX_FOCUS_DEPTH) {
        return false;
    }
    focus[focusDepth++] = controller;
    return true;
}

// Searches from the bottom, so a controller pushed twice loses its lower entry and keeps the upper
// one. With A, B, C on the stack, removing B shifts C down, lowers the depth to 2 and clears the
// third entry.
void SceneRoot::RemoveFocus(SceneController* controller) {
    if (!controller || focusDepth == 0) {
        return;
    }
    const auto end = focus.begin() + focusDepth;
    const auto it = std::find(focus.begin(), end, controller);
    if (it == end) {
        return;
    }
    std::copy(it + 1, end, it);
    --focusDepth;
    focus[focusDepth] = nullptr;
}

void SceneRoot::MouseDown(uint32_t bits) {
    // This bit stays until the next Tick even if MouseUp comes first, so a click shorter than a
    // frame is still seen.
    pressedThisFrame |= bits;
    held |= bits;
}

void SceneRoot::MouseUp(uint32_t bits) {
    held &= ~bits;
}

void SceneRoot::KeyDown(unsigned vk, unsigned repeat, unsigned flags) {
    lastKeyDown = vk;
    // Codes of 256 and above have no entry in keyState but are still recorded as the last key and
    // routed. The state is set before routing, so a handler asking KeyIsDown sees the new value.
    if (vk < keyState.size()) {
        keyState[vk] = 1;
    }
    RouteKey(true, vk, repeat, flags);
}

void SceneRoot::KeyUp(unsigned vk, unsigned repeat, unsigned flags) {
    lastKeyUp = vk;
    if (vk < keyState.size()) {
        keyState[vk] = 0;
    }
    RouteKey(false, vk, repeat, flags);
}

void SceneRoot::RouteKey(bool down, unsigned vk, unsigned repeat, unsigned flags) {
    if (focusDepth > 0 && focus[focusDepth - 1]) {
        // The focused controller gets the key whatever its state or acceptsKeys say, and the
        // return keeps it from all the others.
        SceneController* top = focus[focusDepth - 1];
        down ? top->OnKeyDown(vk, repeat, flags) : top->OnKeyUp(vk, repeat, flags);
        return;
    }
    for (int slot = 0; slot < MAX_SCENE_CONTROLLERS; ++slot) {
        SceneController* child = children[slot];
        if (child && child->acceptsKeys && child->state > 0) {
            down ? child->OnKeyDown(vk, repeat, flags) : child->OnKeyUp(vk, repeat, flags);
        }
    }
}

void SceneRoot::Tick(uint32_t now) {
    // A release that never reached the window is repaired from the button state.
    static const struct {
        int vk;
        uint32_t bit;
    } buttons[] = {{VK_LBUTTON, MOUSE_LEFT}, {VK_MBUTTON, MOUSE_MIDDLE}, {VK_RBUTTON, MOUSE_RIGHT}};
    for (const auto& b : buttons) {
        // Polling can only clear bits of held, never set them; presses come in through MouseDown
        // alone.
        if ((OsGetAsyncKeyState(b.vk) & 0x8001) == 0) {
            held &= ~b.bit;
        }
    }

    // The unsigned subtraction survives the wrap of the tick counter: a base of 0xFFFFFFF0 and a
    // now of 0x10 give 32.
    int32_t delta = static_cast<int32_t>(now - timeBase);
    if (delta <= 0) {
        delta = 1;
    }
    // The frame time is kept from the last frame without presses, so a press in this or the
    // previous frame leaves frameDelta unchanged. The test must precede the hand-over of the press
    // bits below.
    if (pressedLastFrame == 0 && pressedThisFrame == 0) {
        frameDelta = delta;
    }
    // Only whole multiples of 16 are taken, so the rest counts towards the next tick: 40 ms
    // advance the base by 32 and leave 8. This comes before the cap, so time beyond 512 ms is
    // dropped rather than caught up later.
    timeBase += static_cast<uint32_t>(delta) & ~0xFu;
    delta = std::min(delta, SCENE_MAX_DELTA_MS);
    // From here on, handlers find the presses gathered since the previous tick in
    // pressedLastFrame; pressedThisFrame starts collecting anew.
    pressedLastFrame = pressedThisFrame;
    pressedThisFrame = 0;

    for (int slot = 0; slot < MAX_SCENE_CONTROLLERS; ++slot) {
        SceneController* child = children[slot];
        if (child && child->state > 0) {
            child->Update(now);
        }
    }
    // Rounds up, so a tick runs at least one step: 1 ms gives 1, 40 ms give 3 and the cap of 512
    // gives 32.
    const int rounds = (delta + SCENE_STEP_MS - 1) / SCENE_STEP_MS;
    for (int round = 0; round < rounds; ++round) {
        for (int slot = 0; slot < MAX_SCENE_CONTROLLERS; ++slot) {
            SceneController* child = children[slot];
            // State is tested again in every round, so a controller deactivated by one step gets
            // no more of them in this tick.
            if (child && child->state > 0) {
                child->Step();
            }
        }
    }
}
