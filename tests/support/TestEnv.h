// Shared set-up of the test programs: headless, virtual clock, the repository as the
// project's resources and a fresh temporary per-user data directory.
#pragma once

#include <string>

namespace mx::test {

void init_test_environment();
// A new empty directory under the test run's temporary root.
std::string make_temp_dir(const std::string& label);

}  // namespace mx::test
