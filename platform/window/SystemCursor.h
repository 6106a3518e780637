// The shape of the system pointer: the standard arrow and hourglass, loaded and set as
// LoadCursor and SetCursor do. The shape only shows while the pointer is shown (Input.h).
#pragma once

constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;

// A loaded shape; 0 for none.
using OsCursor = int;

// The standard shape of that id; 0 for an id the system has no shape for.
OsCursor OsLoadCursor(int id);
// Makes the shape the pointer's and returns the previous one; 0 keeps the window system's own.
OsCursor OsSetCursor(OsCursor cursor);
OsCursor OsGetCursor();
