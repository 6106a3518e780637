// A layer at run time: drags, the fixed-step zoom, sub-window requests, keys and picks.
#include "app/EditorApp.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiLayer_local.h"
#include "app/gui/GuiWindow.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"

// Turns picks, keys and pointer movement into widget calls and acts on the answers. OnMouse
// matches the picked object against the layer's windows first, then against the widgets of the
// open window. A widget that starts a drag records itself as the layer's captured one, and Update
// feeds it movement on each call until its button is up. Where a handler returns true, the layer
// calls Notify for it.
LayerCursorHooks GuiCursorHooks;

void GuiLayer::ForceRedraw() {
    if (auto* app = dynamic_cast<CEditorApp*>(AfxGetApp())) {
        app->core.ForceRedraw(true);
    }
}

int GuiLayer::Update(uint32_t) {
    GuiWidget* widget = captured;
    if (!widget) {
        return 0;
    }
    Vector3 local(0.0f, 0.0f, 0.0f);
    BodyInstance* object = widget->Object();
    if (BodyNode* root = object ? object->RootNode() : nullptr) {
        object->UpdateRootMatrix();
        root->UpdateWorldMatrix();
        const Vector3 moved = GuiCursorHooks.pointerDelta ? GuiCursorHooks.pointerDelta(object)
                                                          : Vector3(0.0f, 0.0f, 0.0f);
        // Drag takes movement along the object's own axes, so the matrices are brought up to date
        // before the world movement is turned back through them.
        local = root->world.InverseRotate(moved);
    }
    const int code = widget->Capture();
    // An unknown code or an unset buttonHeld hook counts as a released button, so the drag ends
    // here instead of holding the capture for good.
    const bool known = code >= CAPTURE_FIRST && code <= CAPTURE_MIDDLE;
    if (known && GuiCursorHooks.buttonHeld && GuiCursorHooks.buttonHeld(code)) {
        if (widget->Drag(local)) {
            widget->Notify();
        }
        return 0;
    }
    if (widget->EndCapture()) {
        widget->Notify();
    }
    captured = nullptr;
    return 0;
}

int GuiLayer::Step() {
    if (openWindow) {
        openWindow->Animate();
    }
    return 0;
}

int GuiLayer::OnMessage(uint32_t id, MsgParam, MsgParam p2) {
    const auto* sender = reinterpret_cast<const GuiWidget*>(p2);
    // The second parameter carries the sending widget, and that widget's id doubles as the id of
    // the window to open.
    if (id != MSG_OPEN_SUB_WINDOW || !subWindowLayer || !sender) {
        return 0;
    }
    if (GuiWindow* window = subWindowLayer->FindWindowById(sender->Id())) {
        subWindowLayer->OpenWindow(window);
    }
    return 0;
}

void GuiLayer::OnKeyDown(unsigned vk, unsigned repeat, unsigned keyFlags) {
    if (keyFocus && keyFocus->OnKeyDown(vk, repeat, keyFlags)) {
        ForceRedraw();
        keyFocus->Notify();
    }
}

void GuiLayer::OnKeyUp(unsigned vk, unsigned repeat, unsigned keyFlags) {
    if (keyFocus && keyFocus->OnKeyUp(vk, repeat, keyFlags)) {
        ForceRedraw();
        keyFocus->Notify();
    }
}

bool GuiLayer::OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) {
    const BodyInstance* picked = pick ? pick->object : nullptr;
    if (!picked) {
        return false;
    }
    for (GuiWindow* w = windows; w; w = NextWindow(w)) {
        if (w->Object() != picked) {
            continue;
        }
        SetHover(w);
        // Notify returns false when the window has no listener, and then the layer opens the
        // window itself. With a listener, opening is left to the listener.
        if (w->OnMouse(pick, pointer, button) && !w->Notify() && w->Owner() == this) {
            if (w != openWindow) {
                if (openWindow) {
                    CloseWindow(openWindow);
                }
                openWindow = w;
            }
            if (closeDelay < 0) {
                PutAway(w);
            } else {
                w->Layout();
                w->FadeIn();
                w->Show();
            }
        }
        return true;
    }
    if (openWindow) {
        if (GuiWidget* widget = openWindow->FindByObject(picked)) {
            SetHover(widget);
            if (widget->OnMouse(pick, pointer, button)) {
                ForceRedraw();
                widget->Notify();
            }
            return true;
        }
    }
    return false;
}
