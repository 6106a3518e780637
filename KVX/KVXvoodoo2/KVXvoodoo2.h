// The board identity of KVXvoodoo2.so: the Voodoo2, Voodoo3 and Banshee boards.
#pragma once

#include "KVX/KVXvoodoo/KVXglideDriver.h"

enum KVXvoodoo2Kind { KVX_VOODOO2_BOARD = 0, KVX_VOODOO3_BOARD = 1, KVX_BANSHEE_BOARD = 2 };

const KVXglideBoard& KVXvoodoo2Board();
