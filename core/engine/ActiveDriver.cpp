// The render driver in use.
#include "core/engine/ActiveDriver.h"

KVXdriver* ActiveDriver = nullptr;
