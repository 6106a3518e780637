#include "app/gui/WidgetLook.h"

std::array<WidgetLookSet, WIDGET_LOOK_SETS> WidgetLookSets;
WidgetLookSet* CurrentLookSet = &WidgetLookSets[0];

WidgetLook* CurrentLook(int kind) {
    if (kind < 0 || kind >= WIDGET_KIND_COUNT || !CurrentLookSet) {
        return nullptr;
    }
    return &(*CurrentLookSet)[size_t(kind)];
}
