// The OS facade on Linux.
#include "engine/io/OS.h"

#include <SDL.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"

extern char** environ;

namespace mx {

namespace {

struct OSState {
    String unique_id_override;
    String last_url;
    std::vector<pid_t> children;
    int headless = -1;  // -1: from MOTORIX_HEADLESS
};

OSState& st() {
    static OSState s;
    return s;
}

String trim(const String& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

String read_os_file(const char* path) {
    Error err = OK;
    String s = FileAccess::get_file_as_string(path, &err);
    return err == OK ? trim(s) : String();
}

// The video subsystem, started on demand when a display exists.
bool video_up() {
    if (OS::is_headless()) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

Dictionary date_parts(bool utc, bool date, bool time) {
    std::time_t t = std::time_t(Clock::system_time_msecs() / 1000);
    std::tm tm{};
    if (utc) gmtime_r(&t, &tm);
    else localtime_r(&t, &tm);
    Dictionary d;
    if (date) {
        d["year"] = tm.tm_year + 1900;
        d["month"] = tm.tm_mon + 1;
        d["day"] = tm.tm_mday;
        d["weekday"] = tm.tm_wday;
        d["dst"] = tm.tm_isdst > 0;
    }
    if (time) {
        d["hour"] = tm.tm_hour;
        d["minute"] = tm.tm_min;
        d["second"] = tm.tm_sec;
    }
    return d;
}

}  // namespace

String OS::get_model_name() {
    String name = read_os_file("/sys/devices/virtual/dmi/id/product_name");
    return name.empty() ? String("GenericDevice") : name;
}

Vector2 OS::get_screen_size() {
    if (video_up()) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) return Vector2(mode.w, mode.h);
    }
    return ProjectSettings::get_singleton().get_window_size();
}

int OS::get_screen_dpi() {
    if (video_up()) {
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return int(ddpi + 0.5f);
    }
    return 96;
}

String OS::get_locale() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* v : vars) {
        const char* val = std::getenv(v);
        if (!val || !*val) continue;
        String s = val;
        size_t cut = s.find_first_of(".@");
        if (cut != String::npos) s = s.substr(0, cut);
        if (s.empty() || s == "C" || s == "POSIX") return "en";
        return s;
    }
    return "en";
}

String OS::get_unique_id() {
    if (!st().unique_id_override.empty()) return st().unique_id_override;
    if (const char* env = std::getenv("MOTORIX_DEVICE_ID"); env && *env) return env;
    static String id = [] {
        String seed = read_os_file("/etc/machine-id");
        if (seed.empty()) seed = read_os_file("/var/lib/dbus/machine-id");
        if (seed.empty()) {
            char host[256] = {};
            ::gethostname(host, sizeof host - 1);
            seed = host;
        }
        // Hashed so that the id handed to web services does not reveal the machine id.
        String input = "Motorix device:" + seed;
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_Digest(input.data(), input.size(), md, &len, EVP_sha256(), nullptr);
        static const char* hex = "0123456789abcdef";
        String out;
        for (unsigned int i = 0; i < 16 && i < len; ++i) {
            out += hex[md[i] >> 4];
            out += hex[md[i] & 15];
        }
        return out;
    }();
    return id;
}

void OS::set_unique_id_override(const String& id) { st().unique_id_override = id; }

int64_t OS::get_system_time_msecs() { return Clock::system_time_msecs(); }
uint64_t OS::get_ticks_msec() { return Clock::ticks_msec(); }
uint64_t OS::get_ticks_usec() { return Clock::ticks_usec(); }

Dictionary OS::get_datetime(bool utc) { return date_parts(utc, true, true); }
Dictionary OS::get_date(bool utc) { return date_parts(utc, true, false); }
Dictionary OS::get_time(bool utc) { return date_parts(utc, false, true); }

Error OS::shell_open(const String& url) {
    size_t colon = url.find(':');
    String scheme = colon == String::npos ? String() : url.substr(0, colon);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    bool allowed = scheme == "http" || scheme == "https" || scheme == "mailto";
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) allowed = false;
    if (!allowed) {
        print_error("shell_open: refused address " + url + " (only http, https and mailto are opened)");
        return ERR_INVALID_PARAMETER;
    }
    st().last_url = url;
    if (is_headless()) return OK;
    reap_children();
    // No shell: the address is one argument of xdg-open and never read as a command.
    String arg = url;
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) {
        print_error("shell_open: cannot start xdg-open for " + url);
        return FAILED;
    }
    st().children.push_back(pid);
    return OK;
}

const String& OS::last_opened_url() { return st().last_url; }

void OS::reap_children() {
    auto& kids = st().children;
    for (size_t i = 0; i < kids.size();) {
        int status = 0;
        pid_t r = ::waitpid(kids[i], &status, WNOHANG);
        if (r == kids[i] || r < 0) kids.erase(kids.begin() + long(i));
        else ++i;
    }
}

String OS::get_executable_path() { return Paths::get_executable_path(); }

String OS::get_environment(const String& name) {
    const char* v = std::getenv(name.c_str());
    return v ? String(v) : String();
}

bool OS::has_environment(const String& name) { return std::getenv(name.c_str()) != nullptr; }

bool OS::is_headless() {
    if (st().headless < 0) {
        const char* env = std::getenv("MOTORIX_HEADLESS");
        st().headless = env && *env && String(env) != "0" ? 1 : 0;
    }
    return st().headless == 1;
}

void OS::set_headless(bool on) { st().headless = on ? 1 : 0; }

}  // namespace mx
