// The keyframer's menu on the in-scene GUI: the layer "Menu Custom" holds one entry per slot,
// each entry's window (on the layer's sub-window layer) the slot's puppet and speed slider.
#include "anim/KeyFramerMenu.h"

#include "anim/Keyer.h"
#include "app/gui/GuiLayer.h"
#include "app/gui/GuiWindow.h"
#include "app/gui/WidgetButtonList.h"
#include "app/gui/WidgetSlider.h"
#include "core/scene/SceneRoot.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// The layer is found again by its title on every call: layers come and go with the GUI, and
// the keyframer keeps this view for its whole life.
class GuiLayerMenu : public KeyFramerMenu {
  public:
    GuiLayerMenu(SceneRoot* sceneRoot, std::string layerTitle)
        : root(sceneRoot), title(std::move(layerTitle)) {}

    // The view outlives a single call and is cached under its title, so the root stored by an
    // earlier call may no longer be the current one. Every lookup starts at this pointer, so it
    // has to be replaced before the view is used again.
    void Rebind(SceneRoot* sceneRoot) { root = sceneRoot; }
    // Null without a root, without a child of that title, or when that child is no GuiLayer. Every
    // method here has to expect null and treat it as "nothing to do".
    GuiLayer* Layer() const {
        return root ? dynamic_cast<GuiLayer*>(root->FindChildByTitle(title.c_str())) : nullptr;
    }

    // windowId is written only when the window is found; on false the caller's value stays as it
    // was.
    bool FindWindow(const std::string& name, uint32_t& windowId) override {
        GuiLayer* layer = Layer();
        GuiWindow* window = layer ? layer->FindWindowByName(name.c_str()) : nullptr;
        if (window) {
            windowId = window->Id();
        }
        return window != nullptr;
    }
    void FadeIn(uint32_t windowId) override {
        GuiLayer* layer = Layer();
        if (GuiWindow* window = layer ? layer->FindWindowById(windowId) : nullptr) {
            window->FadeIn();
        }
    }
    void OpenWindow(uint32_t windowId) override {
        GuiLayer* layer = Layer();
        if (GuiWindow* window = layer ? layer->FindWindowById(windowId) : nullptr) {
            layer->OpenWindow(window);
        }
    }
    bool AddEntry(uint32_t windowId, uint32_t entryId, const std::string& label,
                  SceneController* listener, uint32_t cookie) override {
        GuiLayer* layer = Layer();
        return layer && layer->AddWidget(WIDGET_BUTTONLIST, label.c_str(), entryId, windowId,
                                         listener, cookie, nullptr);
    }
    // Both checks come before the allocation, so a refused call leaves nothing to free. On success
    // the keyer is known in two places, as the window's child and in puppets, and Release has to
    // undo both.
    bool AddPuppet(uint32_t entryId, uint32_t puppetId, BodyInstance* keyMesh,
                   float trackballRadius, int keySteps, SceneController* listener,
                   uint32_t cookie) override {
        GuiWindow* window = EntryWindow(entryId);
        if (!window || !keyMesh) {
            return false;
        }
        auto* keyer = new Keyer(keyMesh);
        keyer->trackballRadius = trackballRadius;
        // Until the window accepts the child, this method alone holds the keyer and must delete
        // it. The entry in puppets is made only after success, so PuppetOf cannot find a keyer
        // that no window took.
        if (!window->AddChild(WIDGET_USER, "", puppetId, listener, cookie, keyer)) {
            delete keyer;
            return false;
        }
        keyer->SetSliderRange(static_cast<float>(keySteps));
        puppets.push_back({entryId, keyer, listener});
        return true;
    }
    bool AddSlider(uint32_t entryId, uint32_t sliderId, const std::string& label,
                   const KeyFramerSliderRange& range, SceneController* listener,
                   uint32_t cookie) override {
        GuiWindow* window = EntryWindow(entryId);
        GuiWidget* widget = window ? window->AddChild(WIDGET_SLIDER, label.c_str(), sliderId,
                                                      listener, cookie, nullptr)
                                   : nullptr;
        // The range applies only to a real SliderWidget, while the result tells whether any widget
        // was created at all.
        if (auto* slider = dynamic_cast<SliderWidget*>(widget)) {
            Apply(*slider, range);
        }
        return widget != nullptr;
    }
    bool SetSlider(uint32_t sliderId, const KeyFramerSliderRange& range) override {
        GuiLayer* layer = Layer();
        // Entries are widgets of the menu layer itself, but sliders sit in the windows those
        // entries open, so their ids are searched on the sub-window layer.
        GuiLayer* windows = layer ? layer->subWindowLayer : nullptr;
        auto* slider =
            dynamic_cast<SliderWidget*>(windows ? windows->FindWidgetById(sliderId) : nullptr);
        if (slider) {
            Apply(*slider, range);
        }
        return slider != nullptr;
    }
    bool SetEntryLabel(uint32_t entryId, const std::string& label) override {
        GuiLayer* layer = Layer();
        GuiWidget* entry = layer ? layer->FindWidgetById(entryId) : nullptr;
        if (entry) {
            entry->SetLabel(label.c_str());
            entry->RefreshLabel();
        }
        return entry != nullptr;
    }
    // The id must belong both to a child of this entry's window and to a keyer in puppets. A child
    // that AddPuppet did not create would pass the first test, yet the SetPuppet methods could not
    // reach it.
    bool HasPuppet(uint32_t entryId, uint32_t puppetId) override {
        GuiWindow* window = EntryWindow(entryId);
        return window && window->FindChildById(puppetId) && PuppetOf(puppetId);
    }
    void SetPuppetButton(uint32_t puppetId, int button, bool on) override {
        if (Keyer* keyer = PuppetOf(puppetId)) {
            keyer->SetButtonState(button, on);
        }
    }
    void SetPuppetTime(uint32_t puppetId, float value) override {
        if (Keyer* keyer = PuppetOf(puppetId)) {
            keyer->SetSliderValue(value);
        }
    }
    void PlacePuppetSelector(uint32_t puppetId, int joint) override {
        if (Keyer* keyer = PuppetOf(puppetId)) {
            keyer->SelectJointMarker(joint);
        }
    }
    void SetPuppetKeyMarkers(uint32_t puppetId, uint32_t keyMask) override {
        if (Keyer* keyer = PuppetOf(puppetId)) {
            keyer->SetKeyMarkers(keyMask);
        }
    }
    void SetPuppetHandle(uint32_t puppetId, const float direction[4],
                         const float roller[4]) override {
        if (Keyer* keyer = PuppetOf(puppetId)) {
            keyer->SetHandleDirection(direction, false);
            keyer->SetRollerAngle(roller);
        }
    }
    // Sorts the puppets into released and kept ones. Release leaves a null keyer behind, and since
    // such an entry is not copied to kept, PuppetOf can go on reading every keyer without a null
    // check.
    void DeletePuppets(SceneController* listener) override {
        std::vector<Puppet> kept;
        for (Puppet& puppet : puppets) {
            if (puppet.listener == listener) {
                Release(puppet);
            } else {
                kept.push_back(puppet);
            }
        }
        puppets.swap(kept);
    }

  private:
    struct Puppet {
        uint32_t entryId;
        // Owned through this list: Release deletes it, so copies of a Puppet must not be released
        // twice.
        Keyer* keyer;
        SceneController* listener;
    };

    // The window the entry opens, on the layer's sub-window layer.
    GuiWindow* EntryWindow(uint32_t entryId) const {
        GuiLayer* layer = Layer();
        // A dynamic_cast of null gives null, so a missing layer, an unknown id and a widget of
        // another type all end in the same null result.
        auto* entry =
            dynamic_cast<ButtonListWidget*>(layer ? layer->FindWidgetById(entryId) : nullptr);
        return entry ? entry->SubWindow() : nullptr;
    }
    Keyer* PuppetOf(uint32_t puppetId) const {
        for (const Puppet& puppet : puppets) {
            if (puppet.keyer->Id() == puppetId) {
                return puppet.keyer;
            }
        }
        return nullptr;
    }
    // A window that still holds the puppet lets it go first; one that is gone already has.
    void Release(Puppet& puppet) {
        if (GuiWindow* window = EntryWindow(puppet.entryId)) {
            // The pointer is compared as well as the id, because a window built anew could hold a
            // different child under the same id, and that one must stay.
            if (window->FindChildById(puppet.keyer->Id()) == puppet.keyer) {
                window->RemoveChild(puppet.keyer);
            }
        }
        delete puppet.keyer;
        puppet.keyer = nullptr;
    }
    // New sliders from AddSlider and existing ones from SetSlider both pass through here, so they
    // are set up in the same order.
    static void Apply(SliderWidget& slider, const KeyFramerSliderRange& range) {
        slider.SetRange(range.minimum, range.maximum, range.step);
        slider.SetValue(range.value);
        slider.Layout();
    }

    SceneRoot* root;
    std::string title;
    std::vector<Puppet> puppets;
};

// One view per title, created on demand and kept until the program ends. Nothing erases an entry,
// so the pointers that FindGuiLayerMenu hands out stay valid.
std::map<std::string, std::unique_ptr<GuiLayerMenu>>& Menus() {
    static std::map<std::string, std::unique_ptr<GuiLayerMenu>> menus;
    return menus;
}

} // namespace

// Null means that the layer is not there at the moment. The view stays cached with its puppets
// even then, and a later call with the same title gets it back.
KeyFramerMenu* FindGuiLayerMenu(SceneRoot* root, const char* title) {
    if (!root || !title) {
        return nullptr;
    }
    // For a new title the map inserts an empty pointer; the reference lets the assignment below
    // fill that very entry.
    std::unique_ptr<GuiLayerMenu>& menu = Menus()[title];
    if (!menu) {
        menu = std::make_unique<GuiLayerMenu>(root, title);
    }
    menu->Rebind(root);
    return menu->Layer() ? menu.get() : nullptr;
}
