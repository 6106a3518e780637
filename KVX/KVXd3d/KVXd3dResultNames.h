// The names of the stand-in's result codes, as the driver's report lines give them.
#pragma once

#include "platform/ddraw/DDraw.h"

// The name of a result; null for DD_OK and for a code the stand-in does not have (the report
// then says "none").
const char* KVXd3dResultName(DDResult result);
