// Placeholder DDE service.
#include "app/DdeServer.h"

void DdeStartServer() {}
void DdeStopServer() {}
