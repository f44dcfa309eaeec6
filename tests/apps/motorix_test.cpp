// The motorix executable: options, exit codes and the default scene, run headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestWebServer.h"

namespace {

struct Result {
    int code = -1;
    std::string output;  // standard output and error together
};

Result run(const std::string& args, const std::string& env = "", const std::string& program = MOTORIX_BINARY_DIR "/motorix") {
    std::string user = mx::test::make_temp_dir("app");
    std::string cmd = env + " " + program;
    if (args.find("--user-dir") == std::string::npos) cmd += " --user-dir " + user;
    cmd += " " + args;
    Result r;
    r.output = mx::test::run_command(cmd, &r.code);
    return r;
}

TEST(Motorix, RunsTheDefaultSceneHeadless) {
    // Without --res-dir and MOTORIX_RES_DIR the project is found above the executable.
    // The default first scene is the title scene with the main menu; its web service is a
    // port where nothing listens, so the menu comes up in its offline state.
    const std::filesystem::path project = mx::test::make_temp_project();
    const std::string offline = "env -u MOTORIX_RES_DIR MOTORIX_TECH_WEBSITE=http://127.0.0.1:" +
                                std::to_string(mx::test::closed_port());
    Result r = run("--headless --frames 5", offline, (project / "bin" / "motorix").string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Scene:_ready() Scene scenes/Motorix/Scene_UI_ScreenMainMenu"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("welcomeApplication_HttpHandler("), std::string::npos) << r.output;
    // Every class the project's scenes name is in the program.
    EXPECT_EQ(r.output.find("is not in this program"), std::string::npos) << r.output;

    // The self-test scene stays reachable: the date test, then the text parser's, which
    // writes its file in the project found.
    r = run("--headless --frames 5 --scene scenes/motorixPorting", offline, (project / "bin" / "motorix").string());
    EXPECT_EQ(r.code, 0) << r.output;
    size_t banner = r.output.find("Motorix porting tests:\nDefault date time ");
    EXPECT_NE(banner, std::string::npos) << r.output;
    EXPECT_GT(r.output.find("addDay date time "), banner) << r.output;
    EXPECT_GT(r.output.find("splitAlsoBlankToken(source, separator)\n0<ETRUSCAN>"), r.output.find("addDay date time "))
        << r.output;
    EXPECT_EQ(r.output.find("tree alive"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(project / "txtFile.txt"));

    r = run("--headless --frames=2 --scene scenes/TreeAlive --res-dir " MOTORIX_SOURCE_DIR);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Motorix: tree alive\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("tree alive for 2 frames"), std::string::npos) << r.output;
}

TEST(Motorix, ScreenshotSavesAPictureOfTheLastFrame) {
    std::string shot = mx::test::make_temp_dir("shot") + "/shot.png";
    Result r = run("--headless --frames 3 --scene scenes/Demo/EngineDemo --res-dir " MOTORIX_SOURCE_DIR
                   " --screenshot " + shot);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Screenshot saved to " + shot), std::string::npos) << r.output;
    mx::Ref<mx::Image> img = mx::Image::load_from_file(shot);
    ASSERT_TRUE(img) << "no PNG at " << shot << "\n" << r.output;
    // The project's window size, and the demo's title bar above its sky.
    EXPECT_EQ(img->get_width(), 1024);
    EXPECT_EQ(img->get_height(), 600);
    EXPECT_NE(img->get_pixel_rgba32(4, 4), img->get_pixel_rgba32(4, 100));
}

// Sub-scenes nested thousands deep (enough to exhaust the stack) are refused with one line
// naming a scene of the chain, and the run ends with exit code 1.
TEST(Motorix, DeeplyNestedScenesAreRefused) {
    const std::string res = mx::test::make_temp_dir("deep_res");
    mx::test::write_file(res + "/project.cfg", "[application]\n\nconfig/name=\"Deep\"\n");
    std::string dir = res + "/scenes";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 4000; ++i) {
        std::string text = "[node name=\"L" + std::to_string(i) + "\" class=\"Node\"]\n";
        if (i + 1 < 4000)
            text += "[node name=\"Next\" parent=\".\" instance=\"scenes/Deep" + std::to_string(i + 1) + "\"]\n";
        mx::test::write_file(dir + "/Deep" + std::to_string(i) + ".scene", text);
    }
    Result r = run("--headless --frames 1 --scene scenes/Deep0 --res-dir " + res);
    EXPECT_EQ(r.code, 1) << r.output;
    const size_t at = r.output.find("nests scenes more than 256 levels deep");
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("nests scenes", at + 1), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("scenes/Deep"), std::string::npos) << r.output;
    EXPECT_LE(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;
}

TEST(Motorix, BadCommandLines) {
    struct Case {
        const char* args;
        int code;
        const char* line;
    } cases[] = {
        {"--bogus", 2, "motorix: unknown option --bogus (see --help)"},
        {"--headless --frames", 2, "motorix: missing value for --frames"},
        {"--scene --headless", 2, "motorix: missing value for --scene"},
        {"--frames ten", 2, "--frames needs a whole number >= 0, not ten"},
        {"--frames -3", 2, "--frames needs a whole number"},
        {"--headless --scene scenes/Nope --frames 1", 1, "Scene not found: scenes/Nope"},
        {"--headless --res-dir /nonexistent/motorix --frames 1", 1, "/nonexistent/motorix"},
    };
    for (const auto& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("tree alive"), std::string::npos) << c.args;
        EXPECT_EQ(r.output.find("Motorix porting tests:"), std::string::npos) << c.args;
    }
}

TEST(Motorix, HelpListsEveryOption) {
    Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--headless", "--frames N", "--scene PATH", "--user-dir DIR", "--res-dir DIR",
                            "--screenshot FILE", "--help"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

}  // namespace
