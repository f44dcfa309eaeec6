// The title scene as the program runs it headless with --screenshot, against the local web
// service: the welcome step's notice and texts, and a picture with the badge and the
// last-games box drawn where the scene puts them.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestWebService.h"

namespace {

int light(const mx::Image& img, int x0, int y0, int w, int h) { return mx::test::light_pixels(img, x0, y0, w, h); }

TEST(TitleSceneRun, HeadlessScreenshotWithTheServicesData) {
    mx::test::TestWebService service;
    ASSERT_TRUE(service.start());
    const std::string dir = mx::test::make_temp_dir("title");
    const std::string png = dir + "/title.png";
    int code = -1;
    std::string out = mx::test::run_command("MOTORIX_DEVICE_ID=dev-ann MOTORIX_TECH_WEBSITE=" + service.site() + " " +
                                                MOTORIX_BINARY_DIR "/motorix --headless --frames 400 --res-dir " +
                                                MOTORIX_SOURCE_DIR " --user-dir " + dir + " --screenshot " + png,
                                            &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("alertWindow:Please update the application, version 1.1 is available."), std::string::npos)
        << out;
    EXPECT_NE(out.find("local_HttpHandler(GET_AUTHENTICATED_USER has been set to 1)"), std::string::npos) << out;
    auto img = mx::Image::load_from_file(png);
    ASSERT_TRUE(img) << out;
    ASSERT_EQ(img->get_width(), 1024);
    // The badge's name, the title, and the last-games lines are drawn; the middle of the
    // screen between the buttons and the box stays empty.
    EXPECT_GT(light(*img, 780, 14, 80, 24), 20);
    EXPECT_GT(light(*img, 40, 30, 160, 40), 200);
    EXPECT_GT(light(*img, 490, 125, 400, 100), 600);
    EXPECT_EQ(light(*img, 300, 100, 160, 300), 0);
}

}  // namespace
