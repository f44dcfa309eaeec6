// Shared set-up of the test programs.
#include "tests/support/TestEnv.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"

namespace mx::test {

namespace {

// Temporary directories of this run, removed when the program ends.
std::vector<std::string>& temp_dirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

void remove_temp_dirs() {
    std::error_code ec;
    for (const auto& d : temp_dirs()) std::filesystem::remove_all(d, ec);
}

}  // namespace

void init_test_environment() {
    Clock::set_virtual(true);
    OS::set_headless(true);
    Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    Paths::set_user_dir(make_temp_dir("user"));
}

std::string make_temp_dir(const std::string& label) {
    static int counter = 0;
    if (temp_dirs().empty()) std::atexit(remove_temp_dirs);
    auto dir = std::filesystem::temp_directory_path() /
               ("motorix-test-" + std::to_string(::getpid()) + "-" + label + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    temp_dirs().push_back(dir.string());
    return dir.string();
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace mx::test
