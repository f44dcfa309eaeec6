// Shared set-up of the test programs.
#include "tests/support/TestEnv.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"

namespace mx::test {

namespace {

// Temporary directories of this run, removed when the program ends.
std::vector<std::string>& temp_dirs() {
    // Built on first use, so the list is ready even for a directory asked for during static
    // initialisation.
    static std::vector<std::string> dirs;
    return dirs;
}

void remove_temp_dirs() {
    std::error_code ec;
    // The error code overload does not throw on a file system error, so one directory that cannot
    // be removed does not keep the rest from being tried. Symbolic links are removed as links,
    // which leaves the repository folders they point to in place.
    for (const auto& d : temp_dirs()) std::filesystem::remove_all(d, ec);
}

}  // namespace

std::string make_temp_project() {
    namespace fs = std::filesystem;
    const fs::path root = make_temp_dir("project");
    const fs::path src = MOTORIX_SOURCE_DIR;
    fs::copy_file(src / "project.cfg", root / "project.cfg");
    // Only these folders are links: files written directly under the root stay in the temporary
    // project, but a write inside a linked folder reaches the repository.
    for (const char* dir : {"assets", "scenes", "src"}) fs::create_directory_symlink(src / dir, root / dir);
    fs::create_directory(root / "bin");
    fs::copy_file(fs::path(MOTORIX_BINARY_DIR) / "motorix", root / "bin" / "motorix");
    return root.string();
}

void init_test_environment() {
    Clock::set_virtual(true);
    OS::set_headless(true);
    Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    Paths::set_user_dir(make_temp_dir("user"));
}

std::string make_temp_dir(const std::string& label) {
    static int counter = 0;
    // The list is empty only before the first directory, so the handler is registered once.
    // Calling temp_dirs() first also constructs the list before the registration, and exit work
    // runs in reverse order, so the handler still finds the list alive.
    if (temp_dirs().empty()) std::atexit(remove_temp_dirs);
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for repeated labels: process 4242 asking for "shot" as its fourth directory gets
    // motorix-test-4242-shot-3.
    auto dir = std::filesystem::temp_directory_path() /
               ("motorix-test-" + std::to_string(::getpid()) + "-" + label + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left a directory of this name, and callers
    // expect an empty one.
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
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string run_command(const std::string& cmd, int* code) {
    std::string out;
    // Set beforehand so that the early return on a failed popen also reports -1.
    if (code) *code = -1;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose waits for the shell to end, so it comes after the output has been read to its end.
    const int status = ::pclose(p);
    // The raw status is encoded: a shell that exits with 3 gives 3 here, one ended by a signal
    // gives -1.
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

PathsGuard::PathsGuard()
    : res_root_(Paths::get_resource_root()), user_dir_(Paths::get_user_dir()), app_name_(Paths::get_app_name()) {}

PathsGuard::~PathsGuard() {
    Paths::set_resource_root(res_root_);
    Paths::set_user_dir(user_dir_);
    Paths::set_app_name(app_name_);
}

struct ViewportGuard::Saved {
    int mode, aspect;
    Vector2 size, mouse;
    Transform2D canvas;
    Color clear;
};

ViewportGuard::ViewportGuard() {
    Viewport* v = Viewport::get_singleton();
    // Owned by this guard and freed in its destructor; the header deletes copying, so no second
    // guard can hold the same pointer.
    saved_ = new Saved{v->get_stretch_mode(), v->get_stretch_aspect(), v->get_size(), v->get_mouse_position(),
                       v->get_canvas_transform(), v->get_clear_color()};
}

ViewportGuard::~ViewportGuard() {
    Viewport* v = Viewport::get_singleton();
    v->set_screen_stretch(saved_->mode, saved_->aspect, saved_->size);
    v->set_size(saved_->size);
    v->set_canvas_transform(saved_->canvas);
    v->set_clear_color(saved_->clear);
    v->set_mouse_position(saved_->mouse);
    delete saved_;
}

// The body runs before the members are destroyed, so settings and cache are cleared first, then
// the viewport is restored, and the paths last, in reverse order of declaration.
MainRunGuard::~MainRunGuard() {
    ProjectSettings::get_singleton().reset();
    ResourceLoader::clear_cache();
}

}  // namespace mx::test
