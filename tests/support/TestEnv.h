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
// Runs a shell command and gives what it printed (standard output and error together);
// `code` gets its exit status, -1 when it did not exit.
std::string run_command(const std::string& cmd, int* code = nullptr);
// A throw-away project folder for runs of the program: a copy of project.cfg with the
// repository's assets, scenes and src linked in, and a copy of the program as
// bin/motorix. What a run writes into its resources lands there, not in the source tree.
std::string make_temp_project();

// Process-wide state a test may change, put back when the guard goes: a guard that is a
// member of a fixture (or a local of the test) restores it even when an assertion ends
// the test early.

// The resource root, the per-user directory and the application name.
class PathsGuard {
public:
    PathsGuard();
    ~PathsGuard();
    PathsGuard(const PathsGuard&) = delete;
    PathsGuard& operator=(const PathsGuard&) = delete;

private:
    std::string res_root_, user_dir_, app_name_;
};

// The shared viewport: its stretch, size, canvas transform, clear colour and mouse.
class ViewportGuard {
public:
    ViewportGuard();
    ~ViewportGuard();
    ViewportGuard(const ViewportGuard&) = delete;
    ViewportGuard& operator=(const ViewportGuard&) = delete;

private:
    struct Saved;
    Saved* saved_;
};

// What a run of the main loop sets up: the paths and the viewport above, the project
// settings it read and the resources it cached.
class MainRunGuard {
public:
    MainRunGuard() = default;
    ~MainRunGuard();

private:
    PathsGuard paths_;
    ViewportGuard viewport_;
};

}  // namespace mx::test
