// Shared set-up of the test programs.
#include "tests/support/TestEnv.h"

#include <unistd.h>

#include <filesystem>

namespace mx::test {

void init_test_environment() {}

std::string make_temp_dir(const std::string& label) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() / ("motorix-test-" + std::to_string(::getpid()) + "-" + label + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace mx::test
