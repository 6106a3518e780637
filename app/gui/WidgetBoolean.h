// Two-state switches: BOOLEAN flips on every click and shows one of its two labels; BIBOOL is
// set by which half of its picture was clicked.
#pragma once

#include "app/gui/GuiWidget.h"

class BooleanWidget : public GuiWidget {
  public:
    BooleanWidget() : GuiWidget(WIDGET_BOOLEAN) {}
    // Both texts capitalised as labels are; with no second text the first one followed by
    // ":OFF" and ":ON".
    void SetLabels(const char* offLabel, const char* onText);
    void RefreshLabel() override;
    void Layout() override;
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;

    const char* OnLabel() const { return onLabel; }

    uint8_t state = 0;

    static GuiWidget* Make() { return new BooleanWidget(); }

  private:
    char onLabel[WIDGET_NAME_SIZE] = {};
};

class BiBoolWidget : public GuiWidget {
  public:
    BiBoolWidget() : GuiWidget(WIDGET_BIBOOL) {}
    void RefreshLabel() override;
    void Layout() override;
    // The right half of the picture (u at least 0.5) sets 0, the left half 1.
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;

    uint8_t state = 0;

    static GuiWidget* Make() { return new BiBoolWidget(); }
};
