// Headless runs of the repository's demo scenes.
#include "tests/support/DemoRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/FileAccess.h"
#include "engine/main/MainLoop.h"
#include "tests/support/TestEnv.h"

namespace mx::test {

namespace {

// The repository's scenes and pictures under a project of their own, with or without the
// game's singleton global_var.
String demo_project(bool game_singleton) {
    // The links bring in the repository's folders, while project.cfg is written into the temporary
    // folder, so each variant has its own settings. The autoload section is present only for the
    // variant with the singleton.
    auto make = [](bool singleton) {
        String d = make_temp_dir("demores");
        std::filesystem::create_directory_symlink(String(MOTORIX_SOURCE_DIR) + "/scenes", d + "/scenes");
        std::filesystem::create_directory_symlink(String(MOTORIX_SOURCE_DIR) + "/assets", d + "/assets");
        std::filesystem::create_directory_symlink(String(MOTORIX_SOURCE_DIR) + "/src", d + "/src");
        String cfg = "[application]\nconfig/name=\"DemoTest\"\n";
        if (singleton) cfg += "\n[autoload]\nglobal_var=\"global_var\"\n";
        FileAccess::write_file_atomic(d + "/project.cfg", cfg);
        return d;
    };
    // Both folders are made on the first call, whichever variant is asked for, and later calls in
    // the same process share them.
    static String plain = make(false);
    static String with_singleton = make(true);
    return game_singleton ? with_singleton : plain;
}

}  // namespace

Ref<Image> run_demo_screenshot(const String& scene, int frames, bool game_singleton) {
    // Declared first, so it is destroyed last: the picture is already loaded into the return value
    // when the paths, viewport, settings and resource cache are put back.
    MainRunGuard restore;
    String shot = make_temp_dir("shot") + "/shot.png";
    RunOptions o;
    o.headless = true;
    o.frames = frames;
    o.scene = scene;
    o.res_dir = demo_project(game_singleton);
    o.user_dir = make_temp_dir("demouser");
    o.screenshot = shot;
    // run_main works in this process, so its output has to be captured here for the check on the
    // saved path below. The capture ends before the expectations, which print that output when
    // they fail.
    testing::internal::CaptureStdout();
    int code = run_main(o);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("Screenshot saved to " + shot), String::npos) << out;
    return Image::load_from_file(shot);
}

}  // namespace mx::test
