// A picture that reports where it was clicked, in texture coordinates. Its texture is its
// creator's (a bank image, a patchwork): the widget never draws on it.
#pragma once

#include "app/gui/GuiWidget.h"

class BitmapWidget : public GuiWidget {
  public:
    BitmapWidget() : GuiWidget(WIDGET_BITMAP) {}
    void RefreshLabel() override {}
    void Layout() override {}
    bool OnMouse(const PickResult* pick, const PointerRecord* pointer, int button) override;
    bool Notify() override;

    float u = 0.0f;
    float v = 0.0f;

    static GuiWidget* Make() { return new BitmapWidget(); }
};
