// What a layer's entry in the in-scene menu "Menu Custom" asks of the GUI layers. The calls go
// through a set of functions bound to the GUI layers (a menu that is no GUI layer gets no
// entry); tests may put their own in, and with empty functions no entry is built.
#pragma once

#include "core/scene/SceneController.h"

#include <cstdint>
#include <functional>
#include <string>

class SapDocument;

// Widget kinds by type number.
constexpr int LAYER_WIDGET_PICKER = 3;
constexpr int LAYER_WIDGET_PICKRGB = 4;
constexpr int LAYER_WIDGET_BUTTONLIST = 7;
constexpr int LAYER_WIDGET_COMBO = 9;
constexpr int LAYER_WIDGET_BITMAP = 10;

// Events the layer widgets report.
constexpr uint32_t LAYER_EVENT_ENTRY = 0xbaffeb0f;
constexpr uint32_t LAYER_EVENT_COLOUR = 0xbaffeb10;
constexpr uint32_t LAYER_EVENT_OPACITY = 0xbaffeb11;
constexpr uint32_t LAYER_EVENT_BANK_REPLY = 0xbaffeb12;
constexpr uint32_t LAYER_EVENT_BANK_COMBO = 0x5ad0;
constexpr uint32_t LAYER_EVENT_BANK_BITMAP = 0x5ad1;

struct LayerWidget {
    int type = 0;
    std::string name;
    int32_t id = 0;
    SceneController* listener = nullptr;
    uint32_t event = 0;
    SapDocument* layer = nullptr; // the layer its events name, or null
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float value = 0.0f; // PICKER
    uint8_t colour[3] = {255, 255, 255}; // PICKRGB
};

using LayerMenuEntry = void*; // the menu layer's widget, opaque here

struct LayerMenuHooks {
    std::function<LayerMenuEntry(SceneController* menu, int32_t menuNumber,
                                 const std::string& name)>
        findEntry;
    std::function<LayerMenuEntry(SceneController* menu, int32_t menuNumber, const LayerWidget&)>
        addEntry;
    std::function<void(LayerMenuEntry entry, const LayerWidget&)> rebindEntry;
    // True when the entry opens a sub-window the children go to.
    std::function<bool(LayerMenuEntry entry)> hasSubWindow;
    std::function<LayerMenuEntry(LayerMenuEntry entry, const LayerWidget&)> addChild;
    // Links the patchwork and the combo, fills them from the banks and attaches the bank picker
    // to the listener with the reply event.
    std::function<void(SceneController* bankPicker, LayerMenuEntry patchwork, LayerMenuEntry combo,
                       SceneController* listener, uint32_t replyEvent)>
        attachBanks;
    std::function<void(SceneController* menu, int32_t menuNumber, const std::string& name)>
        removeEntry;
    // The dialog box: a file name asked for the requester, which receives ok (p1: the name) or
    // cancel; and a message shown by the dialog box of near's scene.
    std::function<void(SceneController* requester, const std::string& title,
                       const std::string& defaultName, uint32_t ok, uint32_t cancel)>
        askFileName;
    std::function<void(SceneController* near, const std::string& title, const std::string& text)>
        showMessage;
};

void SetLayerMenuHooks(const LayerMenuHooks& hooks);
const LayerMenuHooks& GetLayerMenuHooks();
// The functions bound to the GUI layers again.
void RestoreGuiLayerMenuHooks();

// The process-wide counter the menu widgets take their identifiers from.
int32_t NextLayerWidgetId();
