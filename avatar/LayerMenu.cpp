// Placeholder hooks of the layer menu entries until the widget toolkit is wired in.
#include "avatar/LayerMenu.h"

namespace {

LayerMenuHooks& Hooks() {
    static LayerMenuHooks hooks;
    return hooks;
}

uint32_t widgetCounter = 0; // unsigned, so that wrapping round is defined

} // namespace

void SetLayerMenuHooks(const LayerMenuHooks& hooks) {
    Hooks() = hooks;
}

const LayerMenuHooks& GetLayerMenuHooks() {
    return Hooks();
}

int32_t NextLayerWidgetId() {
    return static_cast<int32_t>(++widgetCounter);
}
