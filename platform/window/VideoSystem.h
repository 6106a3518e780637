// Start-up of SDL's video system, shared by windows, boxes and the event pump.
#pragma once

#include <string>

// Starts SDL video once (choosing the offscreen driver when the run is headless and no driver is
// set). False with the reason in error when it cannot start.
bool OsStartVideo(std::string& error);

// True once video has started.
bool OsVideoStarted();
