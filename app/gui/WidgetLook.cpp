/*
 * Defines the keyword tables and look sets, and finds a kind's look in whichever set is current.
 */
#include "app/gui/WidgetLook.h"

// Position is the kind number, so the order must follow WidgetKind: "SLIDER" sits at index 5,
// WIDGET_SLIDER.
const char* const WIDGET_KIND_KEYWORDS[WIDGET_KIND_COUNT] = {
    "NONE", "BUTTON", "BOOLEAN", "PICKER", "PICKRGB", "SLIDER", "TITLE", "BUTTONLIST",
    "USER", "COMBO",  "BITMAP",  "ICON",   "DIALOG",  "BIBOOL", "EDIT",  "EXEC",
};
const char* const WIDGET_EVENT_KEYWORDS[WIDGET_EVENT_COUNT] = {"NONE",  "OPEN",   "CLOSE",
                                                               "CLICK", "CLICK2", "ERROR"};

std::array<WidgetLookSet, WIDGET_LOOK_SETS> WidgetLookSets;
WidgetLookSet* CurrentLookSet = &WidgetLookSets[0];

WidgetLook* CurrentLook(int kind) {
    if (kind < 0 || kind >= WIDGET_KIND_COUNT || !CurrentLookSet) {
        return nullptr;
    }
    return &(*CurrentLookSet)[size_t(kind)];
}
