// The millisecond clock: a steady clock, replaceable by tests.
#include "platform/os/Clock.h"

#include <chrono>
#include <thread>

namespace {
std::function<uint32_t()>& ClockOverride() {
    static std::function<uint32_t()> clock;
    return clock;
}
} // namespace

uint32_t OsGetTickCount() {
    if (ClockOverride()) {
        return ClockOverride()();
    }
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    // Start above zero, as a machine that has been up a while does.
    const auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
    return static_cast<uint32_t>(ms + 100000);
}

void OsSetClock(std::function<uint32_t()> clock) {
    ClockOverride() = std::move(clock);
}

void OsSleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
