// The camera controller's keys: arrows and numpad steer it while keyboard control is on, and
// releasing F8 switches keyboard control on and off.
#include "app/gui/CAMAK.h"

#include "platform/os/VirtualKeys.h"

namespace {

constexpr float PITCH_KICK = 5.0f;
constexpr float YAW_KICK = 1.09f;

// The keys that push along one axis: arrows by 2, numpad + and - by 5 in depth.
struct MoveKey {
    unsigned vk;
    Vector3 step;
};
const MoveKey MOVE_KEYS[] = {
    {VK_LEFT, Vector3(-2.0f, 0.0f, 0.0f)}, {VK_RIGHT, Vector3(2.0f, 0.0f, 0.0f)},
    {VK_UP, Vector3(0.0f, 2.0f, 0.0f)},    {VK_DOWN, Vector3(0.0f, -2.0f, 0.0f)},
    {VK_ADD, Vector3(0.0f, 0.0f, 5.0f)},   {VK_SUBTRACT, Vector3(0.0f, 0.0f, -5.0f)},
};

} // namespace

void CAMAK::OnKeyDown(unsigned vk, unsigned, unsigned) {
    if (!keyboardControl) {
        return;
    }
    for (const MoveKey& key : MOVE_KEYS) {
        if (key.vk == vk) {
            // Free, the keys push the target; bound to it, they move the camera around it.
            (mode == CAMERA_MODE_FREE ? velocity : offset) += key.step;
            return;
        }
    }
    if (vk == VK_NUMPAD2 || vk == VK_NUMPAD8) {
        pitchSpeed = vk == VK_NUMPAD2 ? PITCH_KICK : -PITCH_KICK;
    } else if (vk == VK_NUMPAD4 || vk == VK_NUMPAD6) {
        yawSpeed += vk == VK_NUMPAD6 ? YAW_KICK : -YAW_KICK;
    }
}

void CAMAK::OnKeyUp(unsigned vk, unsigned, unsigned) {
    if (vk == VK_F8) {
        keyboardControl = keyboardControl ? 0 : 1;
    }
}
