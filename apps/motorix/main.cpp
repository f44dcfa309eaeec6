// The Motorix executable: reads the command line and runs the first scene.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/main/MainLoop.h"
#include "engine/main/ToolRunner.h"

namespace {

// Turns the command line into one of two runs: a RunOptions handed to mx::run_main or, once --tool
// is seen, a ToolOptions handed to mx::run_tool, whose result becomes the exit code. The loop in
// main mostly records values, so options may come in any order, and checks that span several
// options wait until it ends. A malformed line leaves through usage_error before either run
// starts.
const char* USAGE =
    "Usage: motorix [options]\n"
    "  --headless         run without a window, with silent audio and the virtual clock\n"
    "  --frames N         stop after N frames\n"
    "  --scene PATH       the first scene (a scene path such as scenes/TreeAlive)\n"
    "  --user-dir DIR     the per-user data directory\n"
    "  --res-dir DIR      the project's resources (the folder holding project.cfg)\n"
    "  --screenshot FILE  save a picture of the last frame\n"
    "  --tool SCENE NODE SWITCH  open SCENE as the editor does, turn on SWITCH of the tool\n"
    "                     node NODE (its job runs once), save the scene (exit 0; 1 when\n"
    "                     the job fails, the scene then left as it was)\n"
    "  --save OUT         with --tool: save the scene to OUT instead of its own file\n"
    "  --help             show this text\n";

// Returns the exit code so that main can write "return usage_error(...)". The 2 keeps a bad
// command line apart from the 1 of a failed tool job.
int usage_error(const std::string& line) {
    std::fprintf(stderr, "motorix: %s (see --help)\n", line.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    mx::RunOptions options;
    mx::ToolOptions tool;
    bool tool_mode = false, save_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--tool") {
            // The pointer list fixes the order SCENE, NODE, SWITCH, and each ++i consumes a word,
            // so the outer loop goes on after the third one.
            for (std::string* v : {&tool.scene, &tool.node, &tool.switch_name}) {
                if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0 || !*argv[i + 1])
                    return usage_error("--tool needs SCENE NODE SWITCH");
                *v = argv[++i];
            }
            tool_mode = true;
            continue;
        }
        if (arg == "--save") {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0 || !*argv[i + 1])
                return usage_error("missing value for --save");
            tool.save = argv[++i];
            save_given = true;
            continue;
        }
        std::string value;
        bool inline_value = false;
        // Splits at the first '=' only: "--scene=a=b" becomes "--scene" with the value "a=b".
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
        // Catches both "--scene=" and a separate empty argument.
        if (value.empty()) return usage_error("missing value for " + arg);
        if (arg == "--frames") {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            // `end` must sit on the terminator, so "12x" is refused. The upper limit fits an int,
            // which keeps the cast below exact, and it also rejects the LONG_MAX that strtol gives
            // on overflow.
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
    // Checked after the loop because --save may stand before --tool.
    if (save_given && !tool_mode) return usage_error("--save goes with --tool");
    if (tool_mode) {
        // The two directories are parsed into `options` wherever they stand, so they are copied
        // only now.
        tool.res_dir = options.res_dir;
        tool.user_dir = options.user_dir;
        return mx::run_tool(tool);
    }
    return mx::run_main(options);
}
