/*
 * Maps a kind number to the function that constructs it; nothing is built here, as only addresses
 * are returned.
 */
#include "app/gui/WidgetKinds.h"

#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetBitmap.h"
#include "app/gui/WidgetBoolean.h"
#include "app/gui/WidgetButton.h"
#include "app/gui/WidgetButtonList.h"
#include "app/gui/WidgetCombo.h"
#include "app/gui/WidgetEdit.h"
#include "app/gui/WidgetPickRgb.h"
#include "app/gui/WidgetPicker.h"
#include "app/gui/WidgetSlider.h"

// Chosen by the kind requested, not the kind the finished widget carries: WIDGET_EXEC gives
// ExecWidget, whose base constructor passes WIDGET_BUTTON.
WidgetMaker BuiltInWidgetMaker(int kind) {
    switch (kind) {
    case WIDGET_BUTTON:
        return &ButtonWidget::Make;
    case WIDGET_BOOLEAN:
        return &BooleanWidget::Make;
    case WIDGET_PICKER:
        return &PickerWidget::Make;
    case WIDGET_PICKRGB:
        return &PickRgbWidget::Make;
    case WIDGET_SLIDER:
        return &SliderWidget::Make;
    case WIDGET_TITLE:
        // A title is a window, made by a free function instead of a static Make.
        return &MakeGuiWindow;
    case WIDGET_BUTTONLIST:
        return &ButtonListWidget::Make;
    case WIDGET_COMBO:
        return &ComboWidget::Make;
    case WIDGET_BITMAP:
        return &BitmapWidget::Make;
    case WIDGET_BIBOOL:
        return &BiBoolWidget::Make;
    case WIDGET_EDIT:
        return &EditWidget::Make;
    case WIDGET_EXEC:
        return &ExecWidget::Make;
    default:
        // The factory stores this null and reads it as nothing to build.
        return nullptr;
    }
}
