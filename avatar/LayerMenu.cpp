// The layer menu entries on the GUI layers: an entry is a button list in the "Menu Custom"
// window of the layer's menu number, its children go to the entry's sub-window.
#include "avatar/LayerMenu.h"

#include "app/gui/DialBox.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetButtonList.h"
#include "app/gui/WidgetPickRgb.h"
#include "app/gui/WidgetPicker.h"
#include "avatar/BankPicker.h"
#include "core/scene/BodyInstance.h"
#include "core/scene/BodyNode.h"

namespace {

// The factors multiply the scale the root already has: 2 on a scale of 0.5 gives 1. A second call
// on the same widget would scale it again, so it is called once, straight after the widget is
// made. A widget without an object or root is left alone.
void ApplyScale(GuiWidget* widget, const LayerWidget& description) {
    BodyNode* root = widget && widget->Object() ? widget->Object()->RootNode() : nullptr;
    if (!root) {
        return;
    }
    root->scale = Vector3(root->scale.x * description.scale[0],
                          root->scale.y * description.scale[1],
                          root->scale.z * description.scale[2]);
    root->flags |= BODY_NODE_DIRTY;
}

// The values a PICKER or PICKRGB starts with.
void ApplyValue(GuiWidget* widget, const LayerWidget& description) {
    // dynamic_cast of a null pointer gives null, so a child that could not be added passes through
    // here without effect, as do the other widget kinds.
    if (auto* picker = dynamic_cast<PickerWidget*>(widget)) {
        picker->value = description.value;
        picker->Layout();
    } else if (auto* colour = dynamic_cast<PickRgbWidget*>(widget)) {
        colour->SetRgb(description.colour[0], description.colour[1], description.colour[2]);
    }
}

// Each function casts the controller it is given to the GUI class it needs and does nothing, or
// returns null, when the cast fails. Entries travel as void pointers to GuiWidget, so they must be
// cast back to exactly that type before any further cast.
LayerMenuHooks GuiLayerHooks() {
    LayerMenuHooks hooks;
    hooks.findEntry = [](SceneController* menu, int32_t number,
                         const std::string& name) -> LayerMenuEntry {
        auto* layer = dynamic_cast<GuiLayer*>(menu);
        return layer ? layer->FindWidget(uint32_t(number), name.c_str()) : nullptr;
    };
    hooks.addEntry = [](SceneController* menu, int32_t number,
                        const LayerWidget& entry) -> LayerMenuEntry {
        auto* layer = dynamic_cast<GuiLayer*>(menu);
        if (!layer) {
            return nullptr;
        }
        GuiWidget* widget = layer->AddWidget(entry.type, entry.name.c_str(), uint32_t(entry.id),
                                             uint32_t(number), entry.listener, entry.event,
                                             nullptr);
        ApplyScale(widget, entry);
        return widget;
    };
    hooks.rebindEntry = [](LayerMenuEntry entry, const LayerWidget& description) {
        auto* widget = static_cast<GuiWidget*>(entry);
        // The widget keeps its own identifier and description.id is ignored; name, listener and
        // event are replaced. The entry must not be null, as it is used unchecked.
        widget->Setup(description.name.c_str(), widget->Id(), description.listener,
                      description.event, nullptr);
        widget->RefreshLabel();
    };
    hooks.hasSubWindow = [](LayerMenuEntry entry) {
        // A void pointer carries no type information, so the static_cast to GuiWidget has to come
        // before the dynamic_cast.
        auto* list = dynamic_cast<ButtonListWidget*>(static_cast<GuiWidget*>(entry));
        return list && list->SubWindow();
    };
    hooks.addChild = [](LayerMenuEntry entry,
                        const LayerWidget& description) -> LayerMenuEntry {
        auto* list = dynamic_cast<ButtonListWidget*>(static_cast<GuiWidget*>(entry));
        GuiWindow* window = list ? list->SubWindow() : nullptr;
        // An entry that is no button list, or has no sub-window, takes no children; hasSubWindow
        // tells the caller this beforehand.
        if (!window) {
            return nullptr;
        }
        GuiWidget* child =
            window->AddChild(description.type, description.name.c_str(),
                             uint32_t(description.id), description.listener, description.event,
                             nullptr);
        // Scale and start value are applied here because AddChild is not given them.
        ApplyScale(child, description);
        ApplyValue(child, description);
        return child;
    };
    hooks.attachBanks = [](SceneController* bankPicker, LayerMenuEntry patchwork,
                           LayerMenuEntry combo, SceneController* listener, uint32_t reply) {
        if (auto* picker = dynamic_cast<BankPicker*>(bankPicker)) {
            picker->AttachEntry(static_cast<GuiWidget*>(patchwork), static_cast<GuiWidget*>(combo),
                                listener, reply);
        }
    };
    hooks.askFileName = [](SceneController* requester, const std::string& title,
                           const std::string& defaultName, uint32_t ok, uint32_t cancel) {
        // Without a dialog box nothing is asked, so the requester gets neither the ok nor the
        // cancel event from this call.
        if (DialBox* box = FindDialBox(requester ? requester->owner : nullptr)) {
            box->AskFile(title.c_str(), defaultName.c_str(), requester, ok, cancel);
        }
    };
    hooks.showMessage = [](SceneController* near, const std::string& title,
                           const std::string& text) {
        if (DialBox* box = FindDialBox(near ? near->owner : nullptr)) {
            // The null listener and zero events mean that nobody is told how the message was
            // closed.
            box->AskQuestion(title.c_str(), text.c_str(), nullptr, 0, 0, 0);
        }
    };
    hooks.removeEntry = [](SceneController* menu, int32_t number, const std::string& name) {
        if (auto* layer = dynamic_cast<GuiLayer*>(menu)) {
            layer->RemoveWidget(uint32_t(number), name.c_str());
        }
    };
    return hooks;
}

LayerMenuHooks& Hooks() {
    // Built on the first call, so the hooks are ready even when another static initialiser asks
    // for them. All the functions below share this one object.
    static LayerMenuHooks hooks = GuiLayerHooks();
    return hooks;
}

uint32_t widgetCounter = 0; // unsigned, so that wrapping round is defined

} // namespace

void SetLayerMenuHooks(const LayerMenuHooks& hooks) {
    // The whole set is replaced: a function left empty in hooks does not fall back to the GUI one.
    Hooks() = hooks;
}

// This is a reference to the shared set, so a later SetLayerMenuHooks shows through it.
const LayerMenuHooks& GetLayerMenuHooks() {
    return Hooks();
}

void RestoreGuiLayerMenuHooks() {
    Hooks() = GuiLayerHooks();
}

int32_t NextLayerWidgetId() {
    // The first identifier is 1, and 0 comes up only once the counter has wrapped. Values past
    // 2147483647 come out negative, and the GUI functions turn them back into the same unsigned
    // number.
    return static_cast<int32_t>(++widgetCounter);
}
