// The built program run headless with --screenshot on one of the repository's scenes.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace mx::test {

struct ProgramShot {
    int code = -1;
    std::string out;   // what the program printed
    Ref<Image> image;  // nullptr when no picture was saved
};

// `label` names the temporary folders; the user folder is a fresh one unless `user_dir` is given.
ProgramShot run_program_screenshot(const std::string& scene, int frames, const std::string& label,
                                   const std::string& user_dir = {});

}  // namespace mx::test
