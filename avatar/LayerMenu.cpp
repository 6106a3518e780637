// Placeholder hooks of the layer menu entries until the widget toolkit is wired in.
#include "avatar/LayerMenu.h"

namespace {

LayerMenuHooks& Hooks() {
    static LayerMenuHooks hooks;
    return hooks;
}

int32_t widgetCounter = 0;

} // namespace

void SetLayerMenuHooks(const LayerMenuHooks& hooks) {
    Hooks() = hooks;
}

const LayerMenuHooks& GetLayerMenuHooks() {
    return Hooks();
}

int32_t NextLayerWidgetId() {
    return ++widgetCounter;
}
