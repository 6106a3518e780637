// Number text in files is always in the C locale ('.' decimal point, no grouping), whatever
// locale the process runs in.
#pragma once

#include <cstddef>

// strtod and strtol as in the C locale.
double CLocaleStrtod(const char* text, char** end);
long CLocaleStrtol(const char* text, char** end, int base);

// snprintf as in the C locale; callers pass literal formats only.
int CLocaleSnprintf(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
