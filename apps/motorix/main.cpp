// The Motorix executable: reads the command line and runs the first scene.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/main/MainLoop.h"

namespace {

const char* USAGE =
    "Usage: motorix [options]\n"
    "  --headless         run without a window, with silent audio and the virtual clock\n"
    "  --frames N         stop after N frames\n"
    "  --scene PATH       the first scene (a scene path such as scenes/TreeAlive)\n"
    "  --user-dir DIR     the per-user data directory\n"
    "  --res-dir DIR      the project's resources (the folder holding project.cfg)\n"
    "  --screenshot FILE  save a picture of the last frame\n"
    "  --help             show this text\n";

int usage_error(const std::string& line) {
    std::fprintf(stderr, "motorix: %s (see --help)\n", line.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    mx::RunOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inline_value = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inline_value = true;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--headless") {
            if (inline_value) return usage_error("--headless takes no value");
            options.headless = true;
            continue;
        }
        bool takes_value = arg == "--frames" || arg == "--scene" || arg == "--user-dir" || arg == "--res-dir" ||
                           arg == "--screenshot";
        if (!takes_value) return usage_error("unknown option " + arg);
        if (!inline_value) {
            // "--frames --headless" lacks its value; it does not take the next option as one.
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return usage_error("missing value for " + arg);
            value = argv[++i];
        }
        if (value.empty()) return usage_error("missing value for " + arg);
        if (arg == "--frames") {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || n < 0 || n > 1000000000L) return usage_error("--frames needs a whole number >= 0, not " + value);
            options.frames = int(n);
        } else if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--user-dir") {
            options.user_dir = value;
        } else if (arg == "--res-dir") {
            options.res_dir = value;
        } else {
            options.screenshot = value;
        }
    }
    return mx::run_main(options);
}
