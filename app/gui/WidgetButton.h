// The plain push button, and its EXEC form that carries four strings for its creator. An EXEC
// is a button in every way the toolkit sees: kind 1, the BUTTON look.
#pragma once

#include "app/gui/GuiWidget.h"

#include <array>
#include <string>

class ButtonWidget : public GuiWidget {
  public:
    ButtonWidget() : GuiWidget(WIDGET_BUTTON) {}
    void RefreshLabel() override;
    void Layout() override;
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;

    static GuiWidget* Make() { return new ButtonWidget(); }
};

class ExecWidget : public ButtonWidget {
  public:
    std::array<std::string, 4> strings; // the toolkit never reads them

    static GuiWidget* Make() { return new ExecWidget(); }
};
