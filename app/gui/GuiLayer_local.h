// What the layer's source files share.
#pragma once

#include "app/gui/GuiWindow.h"

// Windows are linked through the widget sibling fields.
inline GuiWindow* NextWindow(const GuiWidget* w) {
    return static_cast<GuiWindow*>(w->next);
}
