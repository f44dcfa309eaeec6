// Two runs of the executable against one user directory: the settings file of the first
// run, the user id kept when the device id changes, a foreign section kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/Variant.h"
#include "engine/io/ConfigFile.h"
#include "tests/support/TestEnv.h"

namespace {

// The first scene's self-test writes into the resources: the runs use a copy of the project.
std::string run(const std::string& user_dir, const std::string& device) {
    static const std::string project = mx::test::make_temp_project();
    int code = -1;
    std::string out = mx::test::run_command("MOTORIX_DEVICE_ID=" + device + " " MOTORIX_BINARY_DIR
                                            "/motorix --headless --frames 3 --scene scenes/motorixPorting --user-dir " + user_dir +
                                            " --res-dir " +
                                            project, &code);
    EXPECT_EQ(code, 0) << out;
    return out;
}

TEST(MotorixSettings, FirstAndLaterRuns) {
    std::string dir = mx::test::make_temp_dir("settings");
    std::string out = run(dir, "first-device");
    EXPECT_NE(out.find("does not exists: Creating default settings file."), std::string::npos) << out;
    mx::ConfigFile cf;
    ASSERT_EQ(cf.load(dir + "/config.cfg"), mx::OK);
    EXPECT_EQ(cf.get_value("video", "VIDEO_AUTOZOOM"), mx::Variant(false));
    EXPECT_EQ(cf.get_value("user", "USERABSOLUTEID"), mx::Variant("first-device"));
    EXPECT_FALSE(cf.get_value("authenticatedUser", "JSON").to_string().empty());
    for (const char* s : {"application", "user", "authenticatedUser", "os", "controller", "video", "audio", "network"})
        EXPECT_TRUE(cf.has_section(s)) << s;

    cf.set_value("mqtt", "server", "127.0.0.1");
    cf.set_value("mqtt", "active", true);
    ASSERT_EQ(cf.save(dir + "/config.cfg"), mx::OK);

    for (int i = 0; i < 2; ++i) {
        out = run(dir, "other-device");
        EXPECT_EQ(out.find("Creating default settings file."), std::string::npos) << out;
    }
    // Later runs read the file and leave it as it was: the first id and the foreign section.
    mx::ConfigFile after;
    ASSERT_EQ(after.load(dir + "/config.cfg"), mx::OK);
    EXPECT_EQ(after.get_value("user", "USERABSOLUTEID"), mx::Variant("first-device"));
    EXPECT_EQ(after.get_value("mqtt", "server"), mx::Variant("127.0.0.1"));
    EXPECT_EQ(after.get_value("mqtt", "active"), mx::Variant(true));
}

}  // namespace
