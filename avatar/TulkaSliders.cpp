// A preset slot's slider on "Menu Custom": the button list of its menu group in the slot's menu
// window, and in the group's window the slider carrying the slot's weight.
#include "avatar/TulkaManager.h"

#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetButtonList.h"
#include "app/gui/WidgetSlider.h"
#include "core/scene/SceneRoot.h"

#include <algorithm>

namespace {

// One counter for all managers, so each group widget created here gets a new id.
uint32_t groupCounter = TULKA_GROUP_ID_BASE;

} // namespace

// Finds or creates the group's button list, then the slot's slider in its window. A repeated call
// for the same slot therefore updates the slider it finds instead of adding a second.
void BuildTulkaSlider(TulkaManager& manager, const TulkaSlot& slot) {
    auto* layer = manager.owner
                      ? dynamic_cast<GuiLayer*>(manager.owner->FindChildByTitle(TULKA_MENU_LAYER))
                      : nullptr;
    if (!layer || slot.menuWindow < 0 || slot.index < 0) {
        return;
    }
    GuiWidget* group = layer->FindWidgetByName(slot.menuGroup.c_str());
    // Slots with the same menu group share one list; the slot that creates it decides its menu
    // window.
    if (!group) {
        group = layer->AddWidget(WIDGET_BUTTONLIST, slot.menuGroup.c_str(), groupCounter++,
                                 uint32_t(slot.menuWindow), &manager, TULKA_GROUP_COOKIE,
                                 nullptr);
    }
    auto* list = dynamic_cast<ButtonListWidget*>(group);
    GuiWindow* window = list ? list->SubWindow() : nullptr;
    // Also ends here when the name belongs to a widget that is not a button list.
    if (!window) {
        return;
    }
    const uint32_t id = TULKA_SLIDER_ID_BASE + uint32_t(slot.index);
    GuiWidget* existing = window->FindChildById(id);
    if (existing) {
        existing->SetLabel(slot.name.c_str());
    } else {
        existing = window->AddChild(WIDGET_SLIDER, slot.name.c_str(), id, &manager,
                                    TULKA_WEIGHT_MESSAGE, nullptr);
    }
    if (auto* slider = dynamic_cast<SliderWidget*>(existing)) {
        slider->SetRange(TULKA_SLIDER_MINIMUM, TULKA_SLIDER_MAXIMUM, TULKA_SLIDER_STEP);
        // The slider gets a clamped copy: a weight of 1.5 is set as 1.0.
        slider->SetValue(std::clamp(slot.weight, TULKA_SLIDER_MINIMUM, TULKA_SLIDER_MAXIMUM));
        slider->RefreshLabel();
    }
}
