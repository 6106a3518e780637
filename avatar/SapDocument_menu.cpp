// A layer's entry in the in-scene menu: a button list named after the layer whose sub-window
// holds the bank choice, the tint and the opacity of the layer.
#include "avatar/FileMan.h"
#include "avatar/ModelAssembler.h"
#include "avatar/SapDocument.h"
#include "avatar/TexturePatch.h"

#include <algorithm>

namespace {

// Draws a new id from NextLayerWidgetId on each call. Scale, colour and value keep LayerWidget's
// defaults, so a caller that needs others sets them before handing the widget to a hook.
LayerWidget Widget(int type, const char* name, SceneController* listener, uint32_t event,
                   SapDocument* layer) {
    LayerWidget widget;
    widget.type = type;
    widget.name = name;
    widget.id = NextLayerWidgetId();
    widget.listener = listener;
    widget.event = event;
    widget.layer = layer;
    return widget;
}

void SetScale(LayerWidget& widget, float x, float y, float z) {
    widget.scale[0] = x;
    widget.scale[1] = y;
    widget.scale[2] = z;
}

} // namespace

// Finds or adds the entry through the hooks, then fills its sub-window from the layer's present
// tint and opacity. Those must therefore be final before the call, which is why the save file
// reader calls it only after a layer's edit lines. A set hasPatch must come with a patch, since it
// is dereferenced without a test.
void SapDocument::BuildMenuEntry(SceneController* menuLayer, SceneController* listener,
                                 int32_t number) {
    FileMan* files = FileMan::Current();
    if (!files || FileMan::ListHolds(files->noMenu, level) || level == files->faceLevel) {
        return;
    }
    menuNumber = number;
    const LayerMenuHooks& hooks = GetLayerMenuHooks();
    if (!menuLayer || !hooks.findEntry || !hooks.addEntry) {
        return;
    }
    LayerMenuEntry entry = hooks.findEntry(menuLayer, number, name);
    if (!entry) {
        const LayerWidget button =
            Widget(LAYER_WIDGET_BUTTONLIST, name.c_str(), listener, LAYER_EVENT_ENTRY, this);
        entry = hooks.addEntry(menuLayer, number, button);
    } else if (hooks.rebindEntry) {
        // An entry of this number and name already exists, so it is pointed at this layer instead
        // of adding a second one. No new id is drawn for it.
        LayerWidget rebound;
        rebound.type = LAYER_WIDGET_BUTTONLIST;
        rebound.name = name;
        rebound.listener = listener;
        rebound.event = LAYER_EVENT_ENTRY;
        rebound.layer = this;
        hooks.rebindEntry(entry, rebound);
    }
    menuEntry = entry;
    if (!entry || !hooks.hasSubWindow || !hooks.hasSubWindow(entry) || !hooks.addChild) {
        return;
    }
    const bool painted = hasPatch || hasElements;
    if (painted && !FileMan::ListHolds(files->noTissus, level) && files->bankPicker) {
        // The bank widgets report to the bank picker and carry no layer; the layer's own listener
        // gets the picker's LAYER_EVENT_BANK_REPLY.
        LayerWidget bitmap = Widget(LAYER_WIDGET_BITMAP, "Patchwork", files->bankPicker,
                                    LAYER_EVENT_BANK_BITMAP, nullptr);
        SetScale(bitmap, 1.0f, 0.5f, 1.0f);
        LayerMenuEntry patchwork = hooks.addChild(entry, bitmap);
        LayerWidget list =
            Widget(LAYER_WIDGET_COMBO, "combo", files->bankPicker, LAYER_EVENT_BANK_COMBO, nullptr);
        SetScale(list, 1.0f, 2.0f, 1.0f);
        LayerMenuEntry combo = hooks.addChild(entry, list);
        if (hooks.attachBanks) {
            hooks.attachBanks(files->bankPicker, patchwork, combo, listener,
                              LAYER_EVENT_BANK_REPLY);
        }
    }
    if (painted) {
        LayerWidget colour = Widget(LAYER_WIDGET_PICKRGB, "", listener, LAYER_EVENT_COLOUR, this);
        // A layer with elements shows the tint of its first element, even if it also has a patch.
        // When that element is not found, the picker keeps its default colour.
        const WornElement* first = hasElements && files->modelAssembler
                                       ? files->modelAssembler->ElementAt(elementSlots[0])
                                       : nullptr;
        const uint8_t* tint =
            first ? first->tint : (hasPatch && !hasElements ? patch->tint : nullptr);
        for (int c = 0; tint && c < 3; ++c) {
            colour.colour[c] = tint[c];
        }
        hooks.addChild(entry, colour);
    }
    if (hasPatch && !FileMan::ListHolds(files->noAlpha, level)) {
        LayerWidget opacity = Widget(LAYER_WIDGET_PICKER, "", listener, LAYER_EVENT_OPACITY, this);
        // The picker shows transparency, the inverse of the stored opacity: 0.75 appears as 0.25.
        // Clamping matters because a save file's opacity is stored unchecked: 1.2 would give -0.2
        // and becomes 0.
        opacity.value = std::min(1.0f, std::max(0.0f, 1.0f - patch->opacity));
        hooks.addChild(entry, opacity);
    }
}
