// SDL key codes to the virtual-key numbers the system uses.
#pragma once

#include <SDL.h>

// 0 when the key has no virtual-key number.
int OsVirtualKeyFromSdl(const SDL_Keysym& key);
