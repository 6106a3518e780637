// Float to integer truncation toward zero for values read from files: out-of-range values and
// NaN would make the plain conversion undefined, so they are pinned to the range (NaN to 0).
#pragma once

#include <cstdint>

inline int32_t TruncateFloat(float value, int32_t low, int32_t high) {
    if (!(value == value)) {
        return 0 < low ? low : (0 > high ? high : 0);
    }
    if (value <= static_cast<float>(low)) {
        return low;
    }
    if (value >= static_cast<float>(high)) {
        return high;
    }
    return static_cast<int32_t>(value);
}

// The whole int range: for angles in table steps, which wrap, so any integer will do.
inline int32_t TruncateToInt32(float value) {
    return TruncateFloat(value, INT32_MIN, INT32_MAX);
}
