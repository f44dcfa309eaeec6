// The one engine clock every timed behaviour reads: real time in a window, a virtual
// clock in headless runs and tests that advances only when the frame loop (or a test) says.
#pragma once

#include <cstdint>

namespace mx {

class Clock {
public:
    static uint64_t ticks_msec();  // since start
    static uint64_t ticks_usec();
    // Wall time in ms since the epoch; in virtual mode the start time plus virtual elapsed.
    static int64_t system_time_msecs();
    static int64_t system_time_secs() { return system_time_msecs() / 1000; }

    static bool is_virtual();
    // Switches to the virtual clock, starting at `start_usec` (and the wall time now, or `wall_msec`).
    static void set_virtual(bool on, uint64_t start_usec = 0, int64_t wall_msec = -1);
    static void advance_usec(uint64_t usec);  // virtual mode only
    static void advance_msec(uint64_t msec) { advance_usec(msec * 1000); }
};

}  // namespace mx
