// Whether this run has a display to show windows and boxes on.
#pragma once

// True for tests and batch runs: ZORVEL_HEADLESS is set, SDL's video driver is "offscreen" or
// "dummy", or neither an X11 nor a Wayland display is available.
bool OsIsHeadless();
