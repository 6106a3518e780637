// The board identity of KVXvoodoo1.so: the Voodoo Graphics board.
#pragma once

#include "KVX/KVXvoodoo/KVXglideDriver.h"

const KVXglideBoard& KVXvoodoo1Board();
