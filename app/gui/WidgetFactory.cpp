/*
 * Keeps one maker per kind in a table and consults it only when the pool has no widget of that
 * kind and current look. NeverBuilt guards both entry points, so registering a maker for an
 * excluded kind has no effect.
 */
#include "app/gui/WidgetFactory.h"

#include "app/gui/GuiWidget.h"
#include "app/gui/WidgetKinds.h"
#include "app/gui/WidgetLook.h"
#include "app/gui/WidgetPool.h"

#include <array>

namespace {

std::array<WidgetMaker, WIDGET_KIND_COUNT>& Makers() {
    // Filled on first use, so a registration made during static initialisation still finds the
    // built-in makers in place and replaces its own entry.
    static std::array<WidgetMaker, WIDGET_KIND_COUNT> makers = [] {
        std::array<WidgetMaker, WIDGET_KIND_COUNT> table{};
        for (int kind = 0; kind < WIDGET_KIND_COUNT; ++kind) {
            table[size_t(kind)] = BuiltInWidgetMaker(kind);
        }
        return table;
    }();
    return makers;
}

bool NeverBuilt(int kind) {
    return kind == WIDGET_NONE || kind == WIDGET_USER || kind == WIDGET_ICON ||
           kind == WIDGET_DIALOG;
}

} // namespace

void RegisterWidgetMaker(int kind, WidgetMaker maker) {
    if (kind >= 0 && kind < WIDGET_KIND_COUNT && !NeverBuilt(kind)) {
        // A null maker is stored too; CreateWidget then returns null once the pool has nothing to
        // offer.
        Makers()[size_t(kind)] = maker;
    }
}

GuiWidget* CreateWidget(int kind) {
    if (kind < 0 || kind >= WIDGET_KIND_COUNT || NeverBuilt(kind)) {
        return nullptr;
    }
    // An EXEC widget carries kind 1, so a request for 15 never matches a pooled one.
    if (GuiWidget* pooled = WidgetPool::Instance().Take(kind, CurrentLook(kind))) {
        pooled->ReturnToWorld();
        return pooled;
    }
    const WidgetMaker maker = Makers()[size_t(kind)];
    return maker ? maker() : nullptr;
}
