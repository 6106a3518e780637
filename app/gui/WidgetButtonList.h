// A button that opens a window of its own on its layer's sub-window layer (the window carries
// the button's name, id, listener and cookie). Without a sub-window layer it is a button whose
// window is never open.
#pragma once

#include "app/gui/GuiWidget.h"

class GuiWindow;

class ButtonListWidget : public GuiWidget {
  public:
    ButtonListWidget() : GuiWidget(WIDGET_BUTTONLIST) {}

    void SetLabel(const char* text) override;
    void Setup(const char* widgetName, uint32_t widgetId, SceneController* widgetListener,
               uint32_t widgetCookie, GuiLayer* ownerLayer) override;
    // The sub-window leaves its layer and is destroyed.
    void Detach() override;
    void RefreshLabel() override;
    void Layout() override;
    // True only while the sub-window is not open.
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    // After the report, asks the owner layer to open the sub-window; false (and no window
    // opens) without a listener.
    bool Notify() override;
    GuiWidget* FindByObject(const BodyInstance* picked) override;
    bool SetRandomValue() override;

    GuiWindow* SubWindow() const { return subWindow; }

    static GuiWidget* Make() { return new ButtonListWidget(); }

  private:
    GuiWindow* subWindow = nullptr; // owned by the sub-window layer
};
