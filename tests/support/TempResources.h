// A resource root for tests of code that writes under assets/data/AI_MachineLearning/: that
// folder is the test's own, everything else links to the repository.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TestEnv.h"

namespace mx::test {

inline std::string make_temp_ai_resources(const std::string& label) {
    namespace fs = std::filesystem;
    const fs::path src = MOTORIX_SOURCE_DIR, root = make_temp_dir(label);
    for (const char* d : {"scenes", "src", "tests"}) fs::create_directory_symlink(src / d, root / d);
    fs::copy_file(src / "project.cfg", root / "project.cfg");
    fs::create_directories(root / "assets" / "data" / "AI_MachineLearning");
    for (const auto& e : fs::directory_iterator(src / "assets"))
        if (e.path().filename() != "data") fs::create_directory_symlink(e.path(), root / "assets" / e.path().filename());
    for (const auto& e : fs::directory_iterator(src / "assets" / "data"))
        if (e.path().filename() != "AI_MachineLearning")
            fs::create_directory_symlink(e.path(), root / "assets" / "data" / e.path().filename());
    return root.string();
}

}  // namespace mx::test
