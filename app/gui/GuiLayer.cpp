// A menu layer: its windows, which one is open, the hiding of the menus while something else
// has the screen, drags, and the arc windows can be set out on.
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiLayer_local.h"

#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetFactory.h"
#include "app/gui/WidgetPool.h"
#include "core/MathTables.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"
#include "core/scene/SceneRoot.h"

#include <strings.h>

namespace {

// Degrees to the maths library's 32768 steps per turn, truncated.
int ToLookupAngle(float degrees) {
    // Half a turn is 16384 steps, so 90 degrees gives 8192 and -90 gives -8192. The cast drops the
    // fraction towards zero: 1 degree is 91.02 and becomes 91.
    return int(degrees * 16384.0f / 180.0f);
}

} // namespace

GuiLayer::GuiLayer(SceneRoot* root) : SceneController(root) {
    name = "Menu";
}

GuiLayer::~GuiLayer() {
    while (GuiWindow* window = windows) {
        // The head moves on before the delete, so the list never starts at a window that is being
        // destroyed; openWindow is cleared for the same reason.
        windows = NextWindow(window);
        if (openWindow == window) {
            openWindow = nullptr;
        }
        delete window;
    }
    windowCount = 0;
    WidgetPool::Instance().DestroyAll();
}

void GuiLayer::Init() {
    arcPoints.fill(ArcPoint());
    arcAngles.fill(0);
    name = "Menu";
    // The cursor is looked up by name among the owner's children and stays null when the layer has
    // no owner.
    cursor = owner ? owner->FindChild("Kestrova") : nullptr;
    // Init clears this link, so a sub-window layer has to be assigned after Init.
    subWindowLayer = nullptr;
}

// Returns null when the factory yields no GuiWindow; otherwise the window is set up, attached to
// the anchor, placed on the arc if there is one, and appended to the list. It is not made the open
// window; that takes OpenWindow.
GuiWindow* GuiLayer::CreateWindow(const char* windowName, uint32_t windowId,
                                  SceneController* listener, uint32_t cookie) {
    GuiWindow* window = nullptr;
    {
        // The inner block ends the scope as soon as the widget has been created; the window then
        // gets its own lookSet pointer for later use.
        LookSetScope scope(lookSet);
        window = dynamic_cast<GuiWindow*>(CreateWidget(WIDGET_TITLE));
    }
    if (!window) {
        return nullptr;
    }
    window->lookSet = lookSet;
    window->Setup(windowName, windowId, listener, cookie, this);
    window->RefreshLabel();
    // Under this flag closed windows stay in view, so a new one must be visible before it is ever
    // opened.
    if (flags & LAYER_KEEP_CLOSED_VISIBLE) {
        window->Show();
    }
    if (anchor && window->Object() && window->Object()->RootNode()) {
        window->Object()->RootNode()->SetParent(anchor);
    }
    // windowCount has not been raised yet, so it is the index the new window is about to get. The
    // 41st window and later ones have no arc point and stay where they are.
    if (arcBuilt && windowCount < LAYER_ARC_POINTS) {
        PlaceOnArc(window, windowCount);
    }
    window->next = nullptr;
    window->previous = nullptr;
    if (!windows) {
        windows = window;
    } else {
        // Appending at the tail keeps the list in creation order, which gives the indices of
        // WindowAt and the places on the arc.
        GuiWidget* last = windows;
        while (last->next) {
            last = last->next;
        }
        last->next = window;
        window->previous = last;
    }
    ++windowCount;
    return window;
}

GuiWidget* GuiLayer::AddWidget(int kind, const char* widgetName, uint32_t widgetId,
                               uint32_t windowId, SceneController* listener, uint32_t cookie,
                               GuiWidget* userWidget) {
    GuiWindow* window = FindWindowById(windowId);
    if (!window) {
        return nullptr;
    }
    // The scope lasts until the return, so the child is created under this layer's looks. An
    // unknown window id gives null before anything is made.
    LookSetScope scope(lookSet);
    return window->AddChild(kind, widgetName, widgetId, listener, cookie, userWidget);
}

void GuiLayer::RemoveWidget(uint32_t windowId, const char* widgetName) {
    if (GuiWindow* window = FindWindowById(windowId)) {
        window->RemoveChildByName(widgetName);
    }
}

// Windows are asked in list order and the first hit is returned, so a name used in two windows
// finds the earlier one. FindWidget limits the search to one window.
GuiWidget* GuiLayer::FindWidgetByName(const char* widgetName) const {
    for (GuiWindow* w = windows; w; w = NextWindow(w)) {
        if (GuiWidget* found = w->FindChildByName(widgetName)) {
            return found;
        }
    }
    return nullptr;
}

GuiWidget* GuiLayer::FindWidgetById(uint32_t widgetId) const {
    for (GuiWindow* w = windows; w; w = NextWindow(w)) {
        if (GuiWidget* found = w->FindChildById(widgetId)) {
            return found;
        }
    }
    return nullptr;
}

GuiWidget* GuiLayer::FindWidget(uint32_t windowId, const char* widgetName) const {
    GuiWindow* window = FindWindowById(windowId);
    return window ? window->FindChildByName(widgetName) : nullptr;
}

GuiWindow* GuiLayer::FindWindowById(uint32_t windowId) const {
    for (GuiWindow* w = windows; w; w = NextWindow(w)) {
        if (w->Id() == windowId) {
            return w;
        }
    }
    return nullptr;
}

GuiWindow* GuiLayer::FindWindowByName(const char* windowName) const {
    // The test of windowName in the loop condition makes a null name find nothing instead of
    // reaching strcasecmp.
    for (GuiWindow* w = windows; w && windowName; w = NextWindow(w)) {
        if (::strcasecmp(w->Name(), windowName) == 0) {
            return w;
        }
    }
    return nullptr;
}

// Counts from 0 at the head, the same numbering IndexOfWindow returns. A negative index or one
// past the end gives null.
GuiWindow* GuiLayer::WindowAt(int i) const {
    GuiWindow* w = i >= 0 ? windows : nullptr;
    for (; w && i > 0; --i) {
        w = NextWindow(w);
    }
    return w;
}

int GuiLayer::IndexOfWindowId(uint32_t windowId) const {
    int i = 0;
    for (GuiWindow* w = windows; w; w = NextWindow(w), ++i) {
        if (w->Id() == windowId) {
            return i;
        }
    }
    return -1;
}

int GuiLayer::IndexOfWindow(const GuiWindow* window) const {
    int i = 0;
    for (GuiWindow* w = windows; w; w = NextWindow(w), ++i) {
        if (w == window) {
            return i;
        }
    }
    return -1;
}

// Moves the existing windows at once; CreateWindow attaches later ones to the stored node. Windows
// without an object or root node are passed over.
void GuiLayer::SetAnchor(BodyNode* node) {
    anchor = node;
    for (GuiWindow* w = windows; w; w = NextWindow(w)) {
        if (w->Object() && w->Object()->RootNode()) {
            w->Object()->RootNode()->SetParent(anchor);
        }
    }
}

// Fills the tables without moving any window; LayoutArc or a later CreateWindow applies them. The
// input holds angle, radius, height and carried value, the stored points x, y, z and carried
// value. A step in radius makes a spiral, a step in height a rising arc.
void GuiLayer::BuildArc(const ArcPoint& start, const ArcPoint& step, const Vector3& centre) {
    ArcPoint at = start;
    for (int i = 0; i < LAYER_ARC_POINTS; ++i) {
        const int a = ToLookupAngle(at.v[0]);
        const float radius = at.v[1];
        ArcPoint& point = arcPoints[size_t(i)];
        point.v[0] = LookupCos(a) * radius + centre.x;
        point.v[1] = at.v[2] + centre.y;
        point.v[2] = LookupSin(a) * radius + centre.z;
        point.v[3] = at.v[3];
        // The facing turns against the position angle, a quarter turn off: a point at 0 degrees
        // gets -90, stored as -8192, and a point at 90 gets -180, stored as -16384.
        arcAngles[size_t(i)] = ToLookupAngle(-at.v[0] - 90.0f);
        for (int k = 0; k < 4; ++k) {
            at.v[k] += step.v[k];
        }
    }
    arcBuilt = 1;
}

// The index must be from 0 to LAYER_ARC_POINTS - 1; both callers check this. A stored facing of
// -8192 becomes a node angle of -1024, a quarter turn in either unit.
void GuiLayer::PlaceOnArc(GuiWindow* window, int i) {
    BodyNode* root = window->Object() ? window->Object()->RootNode() : nullptr;
    if (!root) {
        return;
    }
    const ArcPoint& point = arcPoints[size_t(i)];
    root->position = Vector3(point.v[0], point.v[1], point.v[2]);
    // Facings are in 32768 steps per turn, node angles in 4096.
    root->angles = Vector3(0.0f, float(arcAngles[size_t(i)]) / 8.0f, 0.0f);
    // Position and angles are written straight into the node, so it has to be marked as changed
    // here.
    root->flags |= BODY_NODE_DIRTY;
}

void GuiLayer::LayoutArc() {
    if (!arcBuilt) {
        return;
    }
    int i = 0;
    // Places follow list order. Destroying a window shifts the indices of those behind it, but
    // they move up on the arc only when this runs again.
    for (GuiWindow* w = windows; w && i < LAYER_ARC_POINTS; w = NextWindow(w), ++i) {
        PlaceOnArc(w, i);
    }
}

// Takes a window out of view while the menus are held hidden. openWindow is left alone, so
// RestoreOpenWindow can bring the same window back.
void GuiLayer::PutAway(GuiWindow* window) {
    if (flags & LAYER_KEEP_CLOSED_VISIBLE) {
        window->CloseSequence();
    } else {
        window->Hide();
    }
}

void GuiLayer::CloseWindow(GuiWindow* window) {
    window->CloseSequence();
    if (!(flags & LAYER_KEEP_CLOSED_VISIBLE)) {
        window->HideObject();
    }
}

void GuiLayer::ShowOpened(GuiWindow* window) {
    window->Layout();
    window->Show();
    window->FadeIn();
}

// Refuses null and windows of another layer. Another open window is closed first, which keeps at
// most one open; opening the current one again just shows it again.
bool GuiLayer::OpenWindow(GuiWindow* window) {
    if (!window || window->Owner() != this) {
        return false;
    }
    if (openWindow != window) {
        if (openWindow) {
            CloseWindow(openWindow);
        }
        openWindow = window;
    }
    // While the menus are held hidden the window is recorded as open but put away; the last
    // RestoreOpenWindow shows it.
    if (closeDelay < 0) {
        PutAway(window);
        return true;
    }
    ShowOpened(window);
    return true;
}

void GuiLayer::CloseOpenWindow() {
    if (openWindow) {
        CloseWindow(openWindow);
        openWindow = nullptr;
    }
}

// Hides nest through closeDelay. From 0, two calls lead to -1 and -2, and just the first puts the
// window away. The count drops even with no window open, so one opened meanwhile stays hidden too.
void GuiLayer::HideOpenWindow() {
    if (closeDelay == 0 && openWindow) {
        PutAway(openWindow);
    }
    --closeDelay;
}

void GuiLayer::RestoreOpenWindow() {
    if (closeDelay >= 0) {
        return;
    }
    // Undoes one hide: from -2 the first call gives -1 and shows nothing, the second reaches 0 and
    // shows the window. Surplus calls return above without raising the count.
    if (++closeDelay == 0 && openWindow) {
        openWindow->Show();
        openWindow->FadeIn();
        openWindow->Layout();
    }
}

void GuiLayer::DestroyWindow(GuiWindow* window) {
    // Owner() is read through the pointer before the list is searched, so the window must still
    // exist when this is called.
    if (!window || window->Owner() != this || IndexOfWindow(window) < 0) {
        return;
    }
    if (window == openWindow) {
        // Closing comes before unlinking and deleting, so the close sequence runs on a whole
        // window and openWindow is not left pointing at a deleted one.
        CloseOpenWindow();
    }
    if (window->previous) {
        window->previous->next = window->next;
    } else {
        // No previous window means this is the head, so the list start moves on; for the last
        // window it becomes null.
        windows = NextWindow(window);
    }
    if (window->next) {
        window->next->previous = window->previous;
    }
    window->previous = window->next = nullptr;
    --windowCount;
    delete window;
}

// The new widget gets OnFocus before the old one gets OnBlur, and hover still names the old one
// during both calls. Passing null just blurs the old widget; passing the current one sends
// nothing.
void GuiLayer::SetHover(GuiWidget* widget) {
    if (widget == hover) {
        return;
    }
    if (widget) {
        widget->OnFocus();
    }
    if (hover) {
        hover->OnBlur();
    }
    hover = widget;
}

void GuiLayer::ClearFocus(GuiWidget* widget) {
    // A widget that does not hold the key focus cannot take it from another. The request goes to
    // the owner for the layer as a whole, so without an owner nothing happens.
    if (widget && keyFocus == widget && owner) {
        owner->RemoveFocus(this);
    }
}
