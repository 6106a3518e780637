// The one millisecond clock of the system (the tick count). Tests may replace it.
#pragma once

#include <cstdint>
#include <functional>

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
uint32_t OsGetTickCount();

// Replaces the clock (tests); an empty function restores the real one.
void OsSetClock(std::function<uint32_t()> clock);

// Sleeps the calling thread for ms milliseconds (used by waits that pump events).
void OsSleep(uint32_t ms);
