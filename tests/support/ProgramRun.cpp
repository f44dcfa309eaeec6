// Headless runs of the built program.
#include "tests/support/ProgramRun.h"

#include "tests/support/TestEnv.h"

namespace mx::test {

// Builds a command line for the program, runs it through the shell and gathers its exit status,
// output and picture. The project folder is made on the first call and shared by later ones, so
// what one run writes there is seen by the next; the screenshot folder is new each time.
ProgramShot run_program_screenshot(const std::string& scene, int frames, const std::string& label,
                                   const std::string& user_dir) {
    static const std::string project = make_temp_project();
    const std::string shot = make_temp_dir(label + "shot") + "/" + label + ".png";
    const std::string user = user_dir.empty() ? make_temp_dir(label + "user") : user_dir;
    ProgramShot s;
    s.out = run_command(MOTORIX_BINARY_DIR "/motorix --headless --frames " + std::to_string(frames) + " --scene " + scene +
                            " --res-dir " + project + " --user-dir " + user + " --screenshot " + shot,
                        &s.code);
    s.image = Image::load_from_file(shot);
    return s;
}

}  // namespace mx::test
