// Makes a widget of a kind: a pooled one of the same kind and current look when there is one,
// else a new one of the kind's class.
#pragma once

class GuiWidget;

// Builds a new widget of one kind from the current look set.
using WidgetMaker = GuiWidget* (*)();

// The class of each kind registers its maker here; a kind without one is not built.
void RegisterWidgetMaker(int kind, WidgetMaker maker);

// Null for kinds no class builds (0, 8, 11, 12, out of range). Neither set up, attached nor
// shown: the window adding it does that.
GuiWidget* CreateWidget(int kind);
