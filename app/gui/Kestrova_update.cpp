// The 3D cursor's frame: where the pointer is in the view, the buttons turned into click events
// one update after the press (once the render in between has picked under the pointer), and the
// pick asked of the next render.
#include "app/gui/Kestrova.h"

#include "core/engine/RenderView.h"
#include "core/scene/SceneRoot.h"
#include "core/scene/World.h"
#include "platform/mfc/CWnd.h"
#include "platform/os/Input.h"
#include "platform/os/SystemMetrics.h"
#include "platform/os/VirtualKeys.h"

#include <algorithm>

namespace {

constexpr uint32_t BUTTON_BITS[KESTROVA_BUTTONS] = {MOUSE_LEFT, MOUSE_MIDDLE, MOUSE_RIGHT};
constexpr int16_t KEY_DOWN_BITS = static_cast<int16_t>(0x8001);

} // namespace

bool Kestrova::ReadPointer() {
    const OsPoint at = OsGetCursorPos();
    if (fullScreenCursor && view) {
        // The 3D output is on a screen of its own: its pointer lives in a band right of the
        // desktop, and the system pointer wraps between the two.
        const int left = OsGetSystemMetrics(SM_CXSCREEN) + KESTROVA_BAND_GAP;
        const int width = static_cast<int>(2.0f * view->halfWidth);
        const int height = static_cast<int>(2.0f * view->halfHeight);
        if (at.x <= left) {
            OsRect clip;
            if (!OsCursorClip(clip)) {
                clip =
                    OsRect{0, 0, OsGetSystemMetrics(SM_CXSCREEN), OsGetSystemMetrics(SM_CYSCREEN)};
            }
            if (clip.right <= left) {
                clip.right = width + left;
                OsClipCursor(&clip);
            }
            if (at.x > 0) {
                return false;
            }
            const int wrapped = width + left - KESTROVA_WRAP_RIGHT;
            OsSetCursorPos(wrapped, at.y);
            pointer.x = static_cast<float>(wrapped - left);
        } else if (at.x <= width + left - KESTROVA_WRAP_LEFT) {
            pointer.x = static_cast<float>(at.x - left);
        } else {
            OsSetCursorPos(KESTROVA_DESKTOP_RETURN_X, at.y);
            return false;
        }
        pointer.y = static_cast<float>(std::min(at.y, height));
        return true;
    }
    if (view && view->windowed) {
        if (!mainWindow) {
            return false;
        }
        const OsPoint origin = mainWindow->ClientToScreen(OsPoint{0, 0});
        const OsRect client = mainWindow->GetClientRect();
        const int x = at.x - origin.x;
        const int y = at.y - origin.y;
        if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) {
            return false;
        }
        pointer.x = static_cast<float>(x - client.left);
        pointer.y = static_cast<float>(y - client.top);
        return true;
    }
    pointer.x = static_cast<float>(at.x);
    pointer.y = static_cast<float>(at.y);
    return true;
}

void Kestrova::ReadButtons(uint32_t* newlyPressed, uint32_t* heldBits) {
    if (fullScreenCursor) {
        // NOTE: the window system's button messages belong to the desktop pointer here, so
        // the first button is polled.
        *newlyPressed = 0;
        *heldBits = pressed;
        if (OsGetAsyncKeyState(VK_LBUTTON) & KEY_DOWN_BITS) {
            if ((pollState & 1) == 0) {
                *newlyPressed |= MOUSE_LEFT;
            }
            *heldBits |= MOUSE_LEFT;
            pollState |= 1;
        } else {
            pollState = 0;
        }
        return;
    }
    // The root moved this tick's presses into its last-frame word before updating us.
    *newlyPressed = owner ? owner->PressedLastFrame() : 0;
    *heldBits = owner ? owner->Held() : 0;
}

void Kestrova::FollowClicks(uint32_t heldBits) {
    for (int b = 0; b < KESTROVA_BUTTONS; ++b) {
        held[b] = (heldBits & BUTTON_BITS[b]) ? 1 : 0;
    }
    for (int b = 0; b < KESTROVA_BUTTONS; ++b) {
        if (clickHold[b]) {
            clickHold[b] = held[b];
        }
        if (clickEvent[b]) {
            clickHold[b] = held[b];
            clickEvent[b] = 0;
        }
    }
    if (pressed != 0 && TakePick()) {
        for (int b = 0; b < KESTROVA_BUTTONS; ++b) {
            clickEvent[b] = (pressed & BUTTON_BITS[b]) ? 1 : 0;
        }
        clickPointer = pointer;
    }
}

int Kestrova::Update(uint32_t) {
    view = world ? world->GetView() : nullptr;
    if (!ReadPointer()) {
        if (shown) {
            if (world) {
                world->HideCursor();
            }
            shown = 0;
        }
        ResetButtons();
        GlobalPick.pickView = nullptr;
        GlobalPick.pick.object = nullptr;
        takenPick.object = nullptr;
        lastPick.object = nullptr;
        return 0;
    }
    if (!shown && view) {
        shown = 1;
        if (UsesSystemPointer()) {
            OsSetCursor(busy ? waitCursor : arrowCursor);
        } else if (world) {
            world->ShowCursor();
        }
    }
    PlaceCursorObject();
    uint32_t newlyPressed = 0;
    uint32_t heldBits = 0;
    ReadButtons(&newlyPressed, &heldBits);
    FollowClicks(heldBits);
    pressed = newlyPressed;
    if (pressed != 0) {
        GlobalPick.pick.object = nullptr; // the next render records a fresh pick
    }
    if (heldBits != 0 || pressed != 0) {
        lastPick = GlobalPick.pick;
    } else {
        takenPick.object = nullptr;
        lastPick.object = nullptr;
    }
    GlobalPick.pick.pointerX = pointer.x;
    GlobalPick.pick.pointerY = pointer.y;
    GlobalPick.pickView = view;
    return heldBits != 0 ? 1 : 0;
}

bool Kestrova::TakePick() {
    takenPick = GlobalPick.pick;
    if (!takenPick.object || takenPick.depth < KESTROVA_MIN_PICK_DEPTH) {
        return false;
    }
    clickWorldPoint =
        CameraToWorld(CameraPointAt(takenPick.pointerX, takenPick.pointerY, takenPick.depth));
    return true;
}
