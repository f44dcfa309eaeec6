// Shared set-up of the test programs: headless, virtual clock, the repository as the
// project's resources and a fresh temporary per-user data directory.
#pragma once

#include <string>

namespace mx::test {

void init_test_environment();
// A new empty directory under the test run's temporary root.
std::string make_temp_dir(const std::string& label);
// The bytes of a file of the OS as they are; "" when it cannot be read.
std::string read_file(const std::string& path);
// Writes the bytes as they are to a file of the OS and gives its path.
std::string write_file(const std::string& path, const std::string& bytes);

}  // namespace mx::test
