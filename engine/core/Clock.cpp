// The engine clock: the steady clock since start-up, or a virtual clock that only moves
// when the frame loop or a test advances it.
#include "engine/core/Clock.h"

#include <chrono>

#include "engine/core/Object.h"

namespace mx {

namespace {
struct ClockState {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool virtual_mode = false;
    uint64_t virtual_usec = 0;
    uint64_t virtual_start_usec = 0;
    int64_t virtual_wall_msec = 0;  // wall time when the virtual clock started
};
ClockState& state() {
    static ClockState s;
    return s;
}
// Take the start time when the program loads, not on the first reading.
[[maybe_unused]] const bool clock_started = (state(), true);

int64_t wall_now_msec() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

uint64_t Clock::ticks_usec() {
    auto& s = state();
    if (s.virtual_mode) return s.virtual_usec;
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now() - s.start).count());
}

uint64_t Clock::ticks_msec() { return ticks_usec() / 1000; }

int64_t Clock::system_time_msecs() {
    auto& s = state();
    if (s.virtual_mode) return s.virtual_wall_msec + int64_t((s.virtual_usec - s.virtual_start_usec) / 1000);
    return wall_now_msec();
}

bool Clock::is_virtual() { return state().virtual_mode; }

void Clock::set_virtual(bool on, uint64_t start_usec, int64_t wall_msec) {
    auto& s = state();
    s.virtual_mode = on;
    if (!on) return;
    s.virtual_usec = start_usec;
    s.virtual_start_usec = start_usec;
    s.virtual_wall_msec = wall_msec >= 0 ? wall_msec : wall_now_msec();
}

void Clock::advance_usec(uint64_t usec) {
    auto& s = state();
    if (!s.virtual_mode) {
        print_error("Clock.advance_usec(): the clock is real; switch to the virtual clock first");
        return;
    }
    s.virtual_usec += usec;
}

}  // namespace mx
