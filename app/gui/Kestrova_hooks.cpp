// The widgets' view of the 3D cursor: the point under the pointer, its movement while a widget
// is dragged and the buttons held. The GUI layers and widgets reach the cursor only through
// these hooks; the cursor made last installs them, and its end removes them.
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWidget.h"
#include "app/gui/Kestrova.h"

namespace {

Kestrova* hooked = nullptr;

Vector3 WorldPoint() {
    return hooked ? hooked->PointerWorldPoint() : Vector3(0.0f, 0.0f, 0.0f);
}

Vector3 DeltaAtObject(const BodyInstance*) {
    return hooked ? hooked->PointerPointAtObject() : Vector3(0.0f, 0.0f, 0.0f);
}

// Capture codes 1 first, 2 second, 3 middle; the cursor keeps first, middle, second.
bool ButtonHeld(int capture) {
    if (!hooked) {
        return false;
    }
    switch (capture) {
    case CAPTURE_FIRST:
        return hooked->held[0] != 0;
    case CAPTURE_SECOND:
        return hooked->held[2] != 0;
    case CAPTURE_MIDDLE:
        return hooked->held[1] != 0;
    default:
        return false;
    }
}

} // namespace

void Kestrova::InstallWidgetHooks() {
    hooked = this;
    WidgetPointerWorldPoint = WorldPoint;
    GuiCursorHooks.pointerDelta = DeltaAtObject;
    GuiCursorHooks.buttonHeld = ButtonHeld;
}

void Kestrova::RemoveWidgetHooks() {
    if (hooked != this) {
        return;
    }
    hooked = nullptr;
    WidgetPointerWorldPoint = nullptr;
    GuiCursorHooks = LayerCursorHooks();
}
