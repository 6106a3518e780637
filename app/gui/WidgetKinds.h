// The classes the factory builds for each widget kind. The factory starts from these makers;
// RegisterWidgetMaker may replace one afterwards.
#pragma once

#include "app/gui/WidgetFactory.h"

// Null for the kinds no class of the toolkit builds (0, 8, 11, 12, out of range).
WidgetMaker BuiltInWidgetMaker(int kind);
