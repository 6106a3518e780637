// The DDE service through which another program drives load, save and export. Placeholder
// until the DDE server is built: starting and stopping do nothing.
#pragma once

void DdeStartServer();
void DdeStopServer();
