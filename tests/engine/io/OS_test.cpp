// The OS facade: unique id, browser opening, locale, dates on the engine clock.
#include "engine/io/OS.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Clock.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// Keeps an environment variable as it was.
struct EnvGuard {
    // The value is read here, so a guard must be declared before the test first changes the
    // variable. An unset variable is kept apart from one set to empty text by `had`, since putting
    // back "" for a missing one would change what later tests see.
    explicit EnvGuard(const char* n) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        // Copies the text, because a later setenv may invalidate the pointer that getenv returned.
        if (had) value = v;
    }
    // Runs on every way out of the test, including the early return of a failed ASSERT.
    ~EnvGuard() {
        if (had) ::setenv(name.c_str(), value.c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    String name, value;
    bool had = false;
};

TEST(OS, UniqueIdIsStableAndOverridable) {
    EnvGuard env("MOTORIX_DEVICE_ID");
    ::unsetenv("MOTORIX_DEVICE_ID");
    // Read with neither variable nor override in force. The last check compares with this value
    // once both have been removed again.
    String id = OS::get_unique_id();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), String::npos);
    EXPECT_EQ(OS::get_unique_id(), id);

    ::setenv("MOTORIX_DEVICE_ID", "device-from-env", 1);
    // The id was already asked for above, so this shows that the variable is looked up on each
    // call and not fixed by the first one.
    EXPECT_EQ(OS::get_unique_id(), "device-from-env");
    OS::set_unique_id_override("device-42");
    // The variable is still set at this point, so the override ranks above it.
    EXPECT_EQ(OS::get_unique_id(), "device-42");
    // Empty text removes the override instead of becoming the id. The variable must go as well
    // before the first id shows through.
    OS::set_unique_id_override("");
    ::unsetenv("MOTORIX_DEVICE_ID");
    EXPECT_EQ(OS::get_unique_id(), id);
}

TEST(OS, ShellOpenOpensOnlyWebAndMailAddresses) {
    // Outside headless mode the accepted cases could start a real program on the machine, so the
    // test stops here before the loop.
    ASSERT_TRUE(OS::is_headless());
    // The scheme is matched without regard to case, and an address without one is refused. A
    // leading '-' could be taken for an option by the program that opens it, and a line break
    // spoils even an http address.
    struct Case {
        String url;
        bool opens;
    } cases[] = {
        {"https://example.org/page?a=1&b=2", true},
        {"HTTP://example.org", true},
        {"mailto:someone@example.org", true},
        {"javascript:alert(1)", false},
        {"-x", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"example.org", false},
        {"", false},
        {"http://example.org/\n-x", false},
    };
    for (const auto& c : cases) {
        String before = OS::last_opened_url();
        testing::internal::CaptureStderr();
        Error e = OS::shell_open(c.url);
        String err = testing::internal::GetCapturedStderr();
        if (c.opens) {
            EXPECT_EQ(e, OK) << c.url;
            EXPECT_EQ(OS::last_opened_url(), c.url);
            EXPECT_TRUE(err.empty()) << err;
        } else {
            EXPECT_EQ(e, ERR_INVALID_PARAMETER) << c.url;
            EXPECT_EQ(OS::last_opened_url(), before) << c.url;
            EXPECT_NE(err.find("refused"), String::npos) << c.url;
        }
    }
}

TEST(OS, ShellOpenPassesTheAddressAsOneArgumentWithoutAShell) {
    // A stand-in xdg-open first in PATH records its arguments; an address full of shell
    // syntax must reach it whole and run nothing.
    EnvGuard path("PATH"), out_env("MX_FAKE_OPEN_OUT");
    String dir = test::make_temp_dir("fakeopen");
    String out = dir + "/args.txt";
    {
        // The inner block ends the stream's life, which flushes and closes the script before
        // anything tries to run it.
        std::ofstream script(dir + "/xdg-open");
        // Writes the argument count and then each argument on its own line. The output goes to a
        // .tmp name and is moved into place when complete, so the waiting loop below cannot pick
        // up a half-written file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$MX_FAKE_OPEN_OUT.tmp\"\n"
                  "mv \"$MX_FAKE_OPEN_OUT.tmp\" \"$MX_FAKE_OPEN_OUT\"\n";
    }
    ASSERT_EQ(::chmod((dir + "/xdg-open").c_str(), 0755), 0);
    ::setenv("PATH", (dir + ":" + path.value).c_str(), 1);
    ::setenv("MX_FAKE_OPEN_OUT", out.c_str(), 1);

    // Each kind of shell syntax (';', "$( )", backticks, '|') would create a different marker
    // file, so a failure tells which one was run. The blanks and quotes would also change the
    // argument count if the address were split.
    String url = "https://example.org/a;touch " + dir + "/semi&b=$(touch " + dir + "/subst)`touch " + dir +
                 "/tick` 'q' \"d\" | touch " + dir + "/pipe";
    // Headless mode is off for this one call only, and comes back before the result is asserted,
    // so a failure cannot leave it off for other tests.
    OS::set_headless(false);
    Error e = OS::shell_open(url);
    OS::set_headless(true);
    ASSERT_EQ(e, OK);
    // The launcher runs on its own, so its output appears some time after shell_open returns.
    // After ten seconds the loop gives up, the file cannot be read, and the comparison below fails
    // on empty text.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::access(out.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    OS::reap_children();  // collects the launcher if it has ended; the frame loop does the rest

    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // The "1" is the script's own argument count: the whole address, blanks included, came as a
    // single argument.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    for (const char* f : {"/semi", "/subst", "/tick", "/pipe"})
        EXPECT_NE(::access((dir + f).c_str(), F_OK), 0) << f << " was made: the address ran as a command";
}

TEST(OS, LocaleFromTheEnvironment) {
    // LC_MESSAGES is saved too because it is unset for the whole loop, leaving LC_ALL and LANG to
    // decide each case.
    EnvGuard all("LC_ALL"), msg("LC_MESSAGES"), lang("LANG");
    // A nullptr stands for an unset variable. LC_ALL ranks before LANG: "fr_FR@euro" with
    // "de_DE.UTF-8" gives "fr_FR", the part from '@' or '.' being cut off. "C", "POSIX" and no
    // setting at all fall back to "en".
    struct Case {
        const char* lc_all;
        const char* lang;
        const char* locale;
    } cases[] = {
        {nullptr, "de_DE.UTF-8", "de_DE"}, {"fr_FR@euro", "de_DE.UTF-8", "fr_FR"},
        {nullptr, nullptr, "en"},          {nullptr, "C.UTF-8", "en"},
        {"POSIX", nullptr, "en"},          {nullptr, "it", "it"},
    };
    ::unsetenv("LC_MESSAGES");
    for (const auto& c : cases) {
        if (c.lc_all) ::setenv("LC_ALL", c.lc_all, 1);
        else ::unsetenv("LC_ALL");
        if (c.lang) ::setenv("LANG", c.lang, 1);
        else ::unsetenv("LANG");
        EXPECT_EQ(OS::get_locale(), c.locale) << (c.lc_all ? c.lc_all : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(OS, DatesFollowTheEngineClock) {
    // 2024-02-29 23:59:58 UTC, a Thursday.
    Clock::set_virtual(true, 0, 1709251198000LL);
    EXPECT_EQ(OS::get_system_time_msecs(), 1709251198000LL);
    Dictionary dt = OS::get_datetime(true);
    // Compared as an ordered array, so the order of the keys is checked along with their names.
    EXPECT_EQ(dt.keys(), (Array{"year", "month", "day", "weekday", "dst", "hour", "minute", "second"}));
    EXPECT_EQ(dt["year"].to_int(), 2024);
    EXPECT_EQ(dt["month"].to_int(), 2);
    EXPECT_EQ(dt["day"].to_int(), 29);
    // Weekdays count from Sunday as 0, which makes Thursday 4.
    EXPECT_EQ(dt["weekday"].to_int(), 4);
    EXPECT_EQ(dt["hour"].to_int(), 23);
    EXPECT_EQ(dt["second"].to_int(), 58);
    // 23:59:58 plus 2000 ms is midnight, and since 29 February is the last day of that month in a
    // leap year, the date becomes 1 March.
    Clock::advance_msec(2000);  // into March
    Dictionary date = OS::get_date(true);
    EXPECT_EQ(date["month"].to_int(), 3);
    EXPECT_EQ(date["day"].to_int(), 1);
    EXPECT_FALSE(date.has("hour"));
    EXPECT_EQ(OS::get_time(true).size(), 3);
    // The calls with true are checked against UTC values; with false only the number of keys is
    // compared.
    EXPECT_EQ(OS::get_datetime(false).size(), 8);
    Clock::set_virtual(true);
}

TEST(OS, HeadlessDeviceFacts) {
    EXPECT_EQ(OS::get_name(), "Linux");
    // The model name depends on the machine, so it is only required to be present.
    EXPECT_FALSE(OS::get_model_name().empty());
    EXPECT_EQ(OS::get_screen_dpi(), 96);
    Vector2 size = OS::get_screen_size();  // the window size of the project settings
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
    // Ties the test to the name of its own program: renaming the engine_tests binary breaks this
    // check.
    EXPECT_NE(OS::get_executable_path().find("engine_tests"), String::npos);
    EXPECT_TRUE(OS::has_environment("PATH"));
    EXPECT_EQ(OS::get_environment("MOTORIX_SURELY_UNSET_VARIABLE"), "");
}

}  // namespace
}  // namespace mx
