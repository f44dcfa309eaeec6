// Headless runs of the repository's demo scenes.
#include "tests/support/DemoRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/FileAccess.h"
#include "engine/main/MainLoop.h"
#include "tests/support/TestEnv.h"

namespace mx::test {

namespace {

// The repository's scenes and pictures under a project of their own.
String demo_project() {
    static String dir = [] {
        String d = make_temp_dir("demores");
        std::filesystem::create_directory_symlink(String(MOTORIX_SOURCE_DIR) + "/scenes", d + "/scenes");
        std::filesystem::create_directory_symlink(String(MOTORIX_SOURCE_DIR) + "/assets", d + "/assets");
        FileAccess::write_file_atomic(d + "/project.cfg", String("[application]\nconfig/name=\"DemoTest\"\n"));
        return d;
    }();
    return dir;
}

}  // namespace

Ref<Image> run_demo_screenshot(const String& scene, int frames) {
    MainRunGuard restore;
    String shot = make_temp_dir("shot") + "/shot.png";
    RunOptions o;
    o.headless = true;
    o.frames = frames;
    o.scene = scene;
    o.res_dir = demo_project();
    o.user_dir = make_temp_dir("demouser");
    o.screenshot = shot;
    testing::internal::CaptureStdout();
    int code = run_main(o);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("Screenshot saved to " + shot), String::npos) << out;
    return Image::load_from_file(shot);
}

}  // namespace mx::test
