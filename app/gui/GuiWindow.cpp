// Windows: the child chain hung part to part, the zoom of opening and the title-bar drag that
// moves the whole layer.
#include "app/gui/GuiWindow.h"

#include "app/gui/GuiLayer.h"
#include "app/gui/TextSurface.h"
#include "app/gui/WidgetFactory.h"
#include "app/gui/WidgetPool.h"
#include "core/engine/Picking.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"

#include <strings.h>

// Implements a window as a widget with a doubly linked child list, whose order is also the order
// in which the children's objects hang from one another. AddChild creates, sets up and appends a
// child; RemoveChild unlinks it, rehangs its follower and then pools, deletes or hands back the
// child. FadeIn starts the window at zero scale and Animate grows it step by step, while
// CloseSequence puts it straight back at rest. Dragging the title moves the layer's anchor node,
// not the window's own object.
GuiWidget* MakeGuiWindow() {
    return new GuiWindow();
}

GuiWindow::GuiWindow() : GuiWidget(WIDGET_TITLE) {
    firstChildAnchor = anchor;
    if (object) {
        if (BodyNode* root = object->RootNode()) {
            // The template's own scale is kept as the full size, and the zoom factor multiplies
            // it. A root scaled to 2 is therefore at 1 when the factor is 0.5.
            fullScale = root->scale;
        }
        closePart = object->FindNode("close");
        titlePart = object->FindNode("titre");
    }
}

GuiWindow::~GuiWindow() {
    // RemoveChild takes the head off the list, so children moves on with each pass until it is
    // null.
    while (children) {
        RemoveChild(children);
    }
}

GuiWidget* GuiWindow::AddChild(int childKind, const char* childName, uint32_t childId,
                               SceneController* childListener, uint32_t childCookie,
                               GuiWidget* userWidget) {
    GuiWidget* child = nullptr;
    {
        // The widget constructor reads the current look, so the scope has to be in force while
        // CreateWidget runs. The block ends it before Setup.
        LookSetScope scope(lookSet);
        child = childKind == WIDGET_USER ? userWidget : CreateWidget(childKind);
    }
    if (!child) {
        return nullptr;
    }
    child->Setup(childName, childId, childListener, childCookie, owner);
    AppendChild(child);
    child->RefreshLabel();
    return child;
}

GuiWidget* GuiWindow::FindChildById(uint32_t childId) const {
    for (GuiWidget* w = children; w; w = w->next) {
        if (w->Id() == childId) {
            return w;
        }
    }
    return nullptr;
}

GuiWidget* GuiWindow::FindChildByName(const char* childName) const {
    for (GuiWidget* w = children; w && childName; w = w->next) {
        // Case is ignored and the first match in list order wins, so a later child of the same
        // name is not found this way.
        if (::strcasecmp(w->Name(), childName) == 0) {
            return w;
        }
    }
    return nullptr;
}

void GuiWindow::RemoveChildByName(const char* childName) {
    RemoveChild(FindChildByName(childName));
}

void GuiWindow::RemoveChildById(uint32_t childId) {
    RemoveChild(FindChildById(childId));
}

BodyNode* GuiWindow::AnchorBefore(const GuiWidget* widget) const {
    // In a list A, B, C, widget B hangs on A's anchor and C on B's, while A hangs on the window's
    // own anchor.
    return widget && widget->previous ? widget->previous->Anchor() : firstChildAnchor;
}

namespace {

void Hang(GuiWidget* widget, BodyNode* on) {
    if (widget && widget->Object()) {
        if (BodyNode* root = widget->Object()->RootNode()) {
            root->SetParent(on);
        }
    }
}

} // namespace

void GuiWindow::AppendChild(GuiWidget* widget) {
    if (!widget) {
        return;
    }
    GuiWidget* last = children;
    while (last && last->next) {
        last = last->next;
    }
    widget->previous = last;
    widget->next = nullptr;
    if (last) {
        last->next = widget;
    } else {
        children = widget;
    }
    Hang(widget, AnchorBefore(widget));
}

void GuiWindow::RemoveChild(GuiWidget* widget) {
    if (!widget) {
        return;
    }
    // The list is searched first, because unlinking a widget of another window would damage that
    // window's chain. Such a widget is left untouched.
    bool ours = false;
    for (GuiWidget* w = children; w && !ours; w = w->next) {
        ours = w == widget;
    }
    if (!ours) {
        return;
    }
    GuiWidget* following = widget->next;
    if (widget->previous) {
        widget->previous->next = following;
    } else {
        children = following;
    }
    if (following) {
        following->previous = widget->previous;
    }
    // Must come after the follower's previous pointer is updated, because AnchorBefore reads it.
    // Taking B out of A, B, C hangs C on A's anchor.
    Hang(following, AnchorBefore(following));
    widget->previous = widget->next = nullptr;
    widget->Hide();
    widget->Detach();
    if (widget->Kind() == WIDGET_USER) {
        // A user widget belongs to the part that made it and may outlive the layer.
        widget->ForgetOwner();
        return;
    }
    // A widget has no look when none was found at construction or when ApplyLook was called on it
    // later. It no longer stands for its kind's standard object, so it is deleted rather than
    // pooled.
    if (!widget->Look()) {
        delete widget;
        return;
    }
    widget->LeaveWorld();
    WidgetPool::Instance().PushFront(widget);
}

void GuiWindow::Detach() {
    while (children) {
        RemoveChild(children);
    }
    GuiWidget::Detach();
}

void GuiWindow::Hide() {
    GuiWidget::Hide();
    CloseSequence();
}

void GuiWindow::RefreshLabel() {
    if (surface) {
        surface->CopyBackground(nullptr);
        surface->DrawCentred(label);
    }
    for (GuiWidget* w = children; w; w = w->next) {
        w->RefreshLabel();
    }
}

void GuiWindow::Layout() {
    if (surface) {
        surface->DrawCentred(label);
    }
    if (open) {
        for (GuiWidget* w = children; w; w = w->next) {
            w->Layout();
        }
    }
}

BodyNode* GuiWindow::PickedPart(const PickResult* pick) const {
    // A pick counts if it hit this window's object and its node index lies from 0 to nodeCount -
    // 1; with 12 nodes, index 12 is refused.
    if (!pick || !object || pick->object != object || pick->node < 0 ||
        uint32_t(pick->node) >= object->nodeCount) {
        return nullptr;
    }
    return &object->nodes[pick->node];
}

bool GuiWindow::OnMouse(const PickResult* pick, const PointerRecord*, int button) {
    if (!IsEnabled()) {
        if (button == 1) {
            PlayEvent(EVENT_ERROR);
        }
        return false;
    }
    BodyNode* part = PickedPart(pick);
    // Returning false matters here: after true the layer would go on to Notify and could open the
    // window it has just closed.
    if (button == 1 && part && part == closePart && owner && owner->OpenedWindow()) {
        owner->CloseOpenWindow();
        return false;
    }
    if ((button == 1 || button == 2) && part && part == titlePart) {
        BeginCapture(button);
        return false;
    }
    if (button != 1) {
        return false;
    }
    RefreshLabel();
    return true;
}

bool GuiWindow::Notify() {
    WidgetReport report = BeginReport();
    // Word 3 stays zero. On a click the layer calls Notify before FadeIn, so a window about to
    // open still reports itself as closed.
    report.words[4].u = open;
    return SendReport(report);
}

void GuiWindow::BeginCapture(int button) {
    if (capture != CAPTURE_NONE) {
        return;
    }
    // The base call records the button and makes this widget the layer's captured one. The test
    // above is repeated here so that a second press cannot lift the layer twice.
    GuiWidget::BeginCapture(button);
    if (button == CAPTURE_FIRST && owner && owner->AnchorNode()) {
        owner->AnchorNode()->position.z += WINDOW_DRAG_LIFT;
    }
    PlayEvent(EVENT_CLICK);
}

bool GuiWindow::Drag(const Vector3& delta) {
    BodyNode* layerAnchor = owner ? owner->AnchorNode() : nullptr;
    if (!layerAnchor) {
        return false;
    }
    if (capture == CAPTURE_FIRST) {
        layerAnchor->position = layerAnchor->position + delta;
    } else if (capture == CAPTURE_SECOND) {
        // The second button turns vertical movement into depth: a delta of (2, 3, 0) moves the
        // layer by (2, 0, 3).
        layerAnchor->position = layerAnchor->position + Vector3(delta.x, 0.0f, delta.y);
    }
    return false;
}

bool GuiWindow::EndCapture() {
    // Read before the capture is cleared, because a first-button drag is the one that added the
    // lift now taken away.
    if (capture == CAPTURE_FIRST && owner && owner->AnchorNode()) {
        owner->AnchorNode()->position.z -= WINDOW_DRAG_LIFT;
    }
    capture = CAPTURE_NONE;
    PlayEvent(EVENT_CLICK2);
    return false;
}

void GuiWindow::SetRootScale(float factor) {
    if (object) {
        object->SetScaleVector(fullScale * factor);
    }
}

void GuiWindow::Animate() {
    // From zero the factor is 0.05 after the first call and about 0.5 after the tenth. A factor of
    // exactly 1 is applied again on each call and the step is cleared.
    if (scaleFactor <= 1.0f) {
        if (scaleFactor >= 1.0f) {
            scaleFactor = 1.0f;
            scaleStep = 0.0f;
            SetRootScale(1.0f);
        } else {
            scaleFactor += scaleStep;
            SetRootScale(scaleFactor);
        }
    }
    for (GuiWidget* w = children; w; w = w->next) {
        w->Animate();
    }
}

GuiWidget* GuiWindow::FindByObject(const BodyInstance* picked) {
    if (GuiWidget* self = GuiWidget::FindByObject(picked)) {
        return self;
    }
    for (GuiWidget* w = children; w; w = w->next) {
        // Asks the child instead of comparing objects, so a child that holds widgets of its own
        // can answer with one of them.
        if (GuiWidget* found = w->FindByObject(picked)) {
            return found;
        }
    }
    return nullptr;
}

bool GuiWindow::SetRandomValue() {
    for (GuiWidget* w = children; w; w = w->next) {
        if (w->SetRandomValue()) {
            w->Notify();
        }
    }
    return false;
}

void GuiWindow::CloseSequence() {
    if (owner && owner->closeDelay == 0) {
        PlayEvent(EVENT_CLOSE);
    }
    for (GuiWidget* w = children; w; w = w->next) {
        // OnClose also reaches children marked hidden, for which FadeIn skips OnOpen, so it must
        // cope with a child that was never opened.
        w->OnClose();
        w->Hide();
    }
    // A window closed halfway through its zoom would otherwise keep the partial size.
    scaleFactor = 1.0f;
    scaleStep = 0.0f;
    SetRootScale(1.0f);
    open = 0;
}

void GuiWindow::FadeIn() {
    GuiWidget::Show();
    for (GuiWidget* w = children; w; w = w->next) {
        if (w->hidden == 0) {
            w->OnOpen();
            w->Show();
        }
    }
    // Set on each opening, because both Animate and CloseSequence leave the step at zero.
    scaleStep = WINDOW_OPEN_STEP;
    scaleFactor = 0.0f;
    SetRootScale(0.0f);
    if (owner && owner->closeDelay == 0) {
        PlayEvent(EVENT_OPEN);
    }
    open = 1;
}
