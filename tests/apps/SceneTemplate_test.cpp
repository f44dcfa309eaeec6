// The scene template as the first scene of a headless run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/TestEnv.h"

namespace {

// Starts the program through a shell, gathers its whole log, then checks the exit code and that
// the scene's enter, ready and exit lines come in that order.
TEST(SceneTemplate, RunsHeadlessAndEndsAfterItsFrames) {
    // popen reads only standard output, so 2>&1 brings the error stream into the same log.
    std::string cmd = MOTORIX_BINARY_DIR "/motorix --headless --frames 3 --scene scenes/Template/SceneTemplate"
                      " --res-dir " MOTORIX_SOURCE_DIR " --user-dir " + mx::test::make_temp_dir("template") + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose returns a wait status, not the exit code, so WEXITSTATUS means something only once
    // WIFEXITED holds.
    int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    size_t enter = out.find("Scene:_enter_tree() Scene scenes/Template/SceneTemplate sceneStack=0 GAME_PAUSE=True\n");
    size_t ready = out.find("Scene:_ready() Scene scenes/Template/SceneTemplate sceneStack=0 GAME_PAUSE=True\n");
    size_t exit = out.find("Scene:_exit_tree() Scene scenes/Template/SceneTemplate");
    // A missing line gives npos, the largest size_t, which could satisfy the order checks below,
    // so presence is checked separately.
    EXPECT_NE(enter, std::string::npos) << out;
    EXPECT_NE(ready, std::string::npos) << out;
    EXPECT_NE(exit, std::string::npos) << out;
    EXPECT_LT(enter, ready);
    EXPECT_LT(ready, exit);
    EXPECT_NE(out.find("--> prepareUIfor_GameMainMenu()"), std::string::npos) << out;
}

}  // namespace
