// The UI kit's demo scene run headless with a screenshot: the picture shows the welcome
// message box, the buttons, the bar at its value and the dial where the scene puts them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestEnv.h"

namespace {

struct Shot {
    int code = -1;
    std::string output;
    mx::Ref<mx::Image> image;
};

Shot run_demo(int frames) {
    std::string dir = mx::test::make_temp_dir("uidemo");
    std::string png = dir + "/shot.png";
    std::string cmd = MOTORIX_BINARY_DIR "/motorix --headless --frames " + std::to_string(frames) +
                      " --scene scenes/Demo/UiMessagesDemo --res-dir " MOTORIX_SOURCE_DIR " --user-dir " + dir +
                      " --screenshot " + png + " 2>&1";
    Shot s;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) s.output.append(buf, n);
    int status = ::pclose(p);
    s.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    s.image = mx::Image::load_from_file(png);
    return s;
}

bool near(mx::Color a, mx::Color b, double tol = 0.06) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}
int count(const mx::Image& img, int x0, int y0, int w, int h, mx::Color c, double tol = 0.06) {
    int k = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (near(img.get_pixel(x, y), c, tol)) ++k;
    return k;
}
int light(const mx::Image& img, int x0, int y0, int w, int h) { return mx::test::light_pixels(img, x0, y0, w, h); }

TEST(UiMessagesDemo, HeadlessScreenshotShowsTheWidgetsInPlace) {
    Shot s = run_demo(40);
    ASSERT_EQ(s.code, 0) << s.output;
    EXPECT_NE(s.output.find("alertWindow:Welcome to the UI kit."), std::string::npos) << s.output;
    ASSERT_TRUE(s.image) << s.output;
    const mx::Image& img = *s.image;
    ASSERT_EQ(img.get_width(), 1024);
    ASSERT_EQ(img.get_height(), 600);
    mx::Color background(0.2, 0.22, 0.27), panel(0.12, 0.14, 0.22), plate(0.18, 0.32, 0.58);

    // The welcome box at (322, 215) 380 x 170: its panel, its text in the label's area, and
    // the demo's background just outside it.
    EXPECT_GT(count(img, 330, 300, 120, 40, panel), 4000);
    EXPECT_GT(light(img, 394, 229, 296, 60), 300);
    EXPECT_GT(count(img, 640, 400, 12, 180, background), 2000);

    // The four generic buttons' plates, 52 px apart, and nothing between the columns.
    for (int i = 0; i < 4; ++i) EXPECT_GT(count(img, 26, 56 + 52 * i, 14, 30, plate), 350) << "button " << i;
    EXPECT_GT(count(img, 270, 50, 20, 200, background), 3900);

    // The morale bar holds 75 of 100: 105 of its 140 pixels are filled.
    int filled = count(img, 660, 62, 140, 1, mx::Color(0.2, 0.8, 0.25), 0.1);
    EXPECT_NEAR(filled, 105, 2);
    EXPECT_NEAR(count(img, 660, 62, 140, 1, mx::Color(0.15, 0.15, 0.15), 0.05), 35, 2);

    // The dial is drawn in its square, with its red needle.
    EXPECT_LT(count(img, 660, 130, 160, 160, background), 160 * 160 / 3);
    EXPECT_GT(count(img, 660, 130, 160, 160, mx::Color(0.95, 0.15, 0.1), 0.12), 40);
    // The date-time label's text.
    EXPECT_GT(light(img, 158, 472, 100, 24), 40);
}

}  // namespace
