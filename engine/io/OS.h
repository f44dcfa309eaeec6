// The OS facade: device facts (name, model, screen, DPI, locale, unique id), clocks and
// dates, the environment, and opening web addresses in the browser.
#pragma once

#include "engine/core/Object.h"

namespace mx {

class OS {
public:
    static String get_name() { return "Linux"; }
    // The machine's product name from the firmware tables, "GenericDevice" when unknown.
    static String get_model_name();
    // From the display when a window system is up, else the project's window size.
    static Vector2 get_screen_size();
    static int get_screen_dpi();  // 96 when unknown
    // "en_US" from LC_ALL, LC_MESSAGES or LANG; "en" when unset or "C"/"POSIX".
    static String get_locale();

    // Stable per machine: a hash of /etc/machine-id. The override (tests) and the environment
    // variable MOTORIX_DEVICE_ID win, in that order.
    static String get_unique_id();
    static void set_unique_id_override(const String& id);  // "" removes it

    static int64_t get_system_time_msecs();  // the engine clock's wall time
    static int64_t get_unix_time() { return get_system_time_msecs() / 1000; }
    static uint64_t get_ticks_msec();
    static uint64_t get_ticks_usec();
    // Local (or UTC) date and time of the engine clock: year, month, day, weekday (0 =
    // Sunday), dst, hour, minute, second.
    static Dictionary get_datetime(bool utc = false);
    static Dictionary get_date(bool utc = false);  // year, month, day, weekday, dst
    static Dictionary get_time(bool utc = false);  // hour, minute, second

    // Opens an http, https or mailto address with xdg-open, without a shell. Other
    // addresses are refused with a line. Headless runs only record the address.
    static Error shell_open(const String& url);
    static const String& last_opened_url();
    // Collects finished browser launchers; the frame loop calls it.
    static void reap_children();

    static String get_executable_path();
    static String get_environment(const String& name);  // "" when unset
    static bool has_environment(const String& name);

    static bool is_headless();
    static void set_headless(bool on);
};

}  // namespace mx
