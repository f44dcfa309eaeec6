// The editor tools under test: a host scene opened as the tool runner opens it (the
// in-editor switch on, outside any tree), and the lines a tool prints.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/EditorHost.h"
#include "engine/scene/PackedScene.h"
#include "tests/support/TestEnv.h"

namespace mx::test {

struct EditorScene {
    Node* root = nullptr;
    explicit EditorScene(const String& path) {
        EditorHost::set_in_editor(true);
        EditorHost::take_job_failed();
        auto packed = ResourceLoader::load_as<PackedScene>(path);
        root = packed ? packed->instance() : nullptr;
    }
    ~EditorScene() {
        if (root) root->free();
        EditorHost::set_in_editor(false);
        EditorHost::take_job_failed();
    }
    EditorScene(const EditorScene&) = delete;
    EditorScene& operator=(const EditorScene&) = delete;
    template <class T>
    T* at(const String& path) const {
        return root ? dynamic_cast<T*>(root->get_node(path)) : nullptr;
    }
};

// Standard output while `f` runs, as lines.
template <class F>
std::vector<String> printed_lines(F&& f) {
    testing::internal::CaptureStdout();
    f();
    std::istringstream in(testing::internal::GetCapturedStdout());
    std::vector<String> lines;
    for (String l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// A project folder for runs that write into the resources: the repository linked in, except
// the folders `own`, which are copies (so nothing a tool writes lands in the source tree).
inline std::string make_tool_project(const std::string& label, const std::vector<std::string>& own) {
    namespace fs = std::filesystem;
    const fs::path src = MOTORIX_SOURCE_DIR, root = make_temp_dir(label);
    fs::copy_file(src / "project.cfg", root / "project.cfg");
    for (const char* d : {"assets", "scenes", "src", "tests"}) fs::create_directory_symlink(src / d, root / d);
    for (const std::string& rel : own) {
        fs::path at;
        for (const fs::path& part : fs::path(rel)) {
            at /= part;
            if (!fs::exists(root / at) && !fs::is_symlink(root / at)) {
                fs::create_directories(root / at);
                break;
            }
            if (!fs::is_symlink(root / at)) continue;
            fs::remove(root / at);
            fs::create_directory(root / at);
            if (!fs::exists(src / at)) break;
            if (at == fs::path(rel)) {
                fs::copy(src / at, root / at, fs::copy_options::recursive);
                break;
            }
            for (const auto& e : fs::directory_iterator(src / at))
                fs::create_symlink(e.path(), root / at / e.path().filename());
        }
    }
    return root.string();
}

inline int count_of(const std::vector<String>& lines, const String& line) {
    return int(std::count(lines.begin(), lines.end(), line));
}

}  // namespace mx::test
