/*
 * Pairs a button with a window created on its owner's subWindowLayer, and passes label, refresh,
 * pick and random-value calls on to it. Setup creates the window and Detach destroys it; outside
 * that span, or without such a layer, subWindow is null, so calls through it are guarded. Notify
 * first reports to the listener, then hands the same report to the owner layer as
 * MSG_OPEN_SUB_WINDOW.
 */
#include "app/gui/WidgetButtonList.h"

#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetParts.h"

void ButtonListWidget::SetLabel(const char* text) {
    GuiWidget::SetLabel(text);
    if (subWindow) {
        // Passes the stored label, not text, so the window shows what the base class kept.
        subWindow->SetLabel(label);
    }
}

void ButtonListWidget::Setup(const char* widgetName, uint32_t widgetId,
                             SceneController* widgetListener, uint32_t widgetCookie,
                             GuiLayer* ownerLayer) {
    // Must run first: the window is created from the members, not from the parameters.
    GuiWidget::Setup(widgetName, widgetId, widgetListener, widgetCookie, ownerLayer);
    if (owner && owner->subWindowLayer) {
        subWindow = owner->subWindowLayer->CreateWindow(name, id, listener, cookie);
    }
}

void ButtonListWidget::Detach() {
    if (subWindow) {
        subWindow->Detach();
        // NOTE: only this button's own window goes. Buttons may share an id, and destroying
        // the first window of that id could take another button's window from under it.
        GuiLayer* layer = subWindow->Owner();
        // A window its layer no longer lists is not destroyed again; the pointer is dropped either
        // way.
        if (layer && layer->IndexOfWindow(subWindow) >= 0) {
            layer->DestroyWindow(subWindow);
        }
        subWindow = nullptr;
    }
    GuiWidget::Detach();
}

void ButtonListWidget::RefreshLabel() {
    DrawCleanLabel(Surface(), label);
    if (subWindow) {
        subWindow->RefreshLabel();
    }
}

void ButtonListWidget::Layout() {
    DrawLabelOver(Surface(), label);
}

bool ButtonListWidget::OnMouse(const PickResult*, const PointerRecord*, int button) {
    if (!TakesClick(button)) {
        return false;
    }
    PlayEvent(EVENT_CLICK);
    return !(subWindow && subWindow->IsOpen());
}

bool ButtonListWidget::Notify() {
    if (!listener) {
        return false;
    }
    WidgetReport report = BeginReport();
    report.words[4].u = subWindow && subWindow->IsOpen() ? 1 : 0;
    report.words[5].window = subWindow;
    SendReport(report);
    if (owner) {
        // The report is a local of this call, so its address is valid for the receiver only until
        // OnMessage returns.
        owner->OnMessage(MSG_OPEN_SUB_WINDOW, reinterpret_cast<MsgParam>(&report),
                         reinterpret_cast<MsgParam>(this));
    }
    return true;
}

GuiWidget* ButtonListWidget::FindByObject(const BodyInstance* picked) {
    if (GuiWidget* self = GuiWidget::FindByObject(picked)) {
        return self;
    }
    return subWindow ? subWindow->FindByObject(picked) : nullptr;
}

bool ButtonListWidget::SetRandomValue() {
    if (subWindow) {
        subWindow->SetRandomValue();
    }
    return false;
}
