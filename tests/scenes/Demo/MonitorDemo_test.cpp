// The power-station monitor's demo on the simulated station: played in a tree to the
// decoded reading, and run headless with a screenshot whose picture shows the connected
// station, its characteristics and the reading in green.
#include "scenes/Demo/MonitorDemo.h"

#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "tests/support/DemoRun.h"
#include "tests/support/PictureChecks.h"

namespace {

using mx::Color;

TEST(MonitorDemo, HeadlessScreenshotShowsTheConnectedStationAndItsReading) {
    mx::Ref<mx::Image> img = mx::test::run_demo_screenshot("scenes/Demo/MonitorDemo", 260, true);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->get_width(), 1024);
    ASSERT_EQ(img->get_height(), 600);
    auto count = [&](int x0, int y0, int w, int h, auto&& want) {
        int k = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) k += want(img->get_pixel(x, y)) ? 1 : 0;
        return k;
    };
    auto green = [](Color c) { return c.g > 0.7 && c.r < 0.55 && c.b < 0.6; };
    auto selected = [](Color c) { return c.b > 0.6 && c.r < 0.4 && c.g > 0.3 && c.g < 0.6; };
    // The reading "Battery 98 %   AC out 2115 W" in green where the label stands (before a
    // reading it shows dashes: about 950 green pixels, none of them where the digits go),
    // nothing green elsewhere on the left.
    EXPECT_GT(count(16, 466, 480, 34, green), 1200);
    EXPECT_GT(count(114, 466, 27, 34, green), 120);  // "98"
    EXPECT_GT(count(286, 466, 58, 34, green), 200);  // "2115"
    EXPECT_EQ(count(16, 176, 480, 280, green), 0);
    // The station listed and chosen: the highlighted first row of the device list.
    EXPECT_GT(count(16, 176, 480, 20, selected), 4000);
    // Two characteristic rows of text, a third row empty.
    EXPECT_GT(mx::test::light_pixels(*img, 16, 262, 480, 18), 150);
    EXPECT_GT(mx::test::light_pixels(*img, 16, 283, 480, 18), 150);
    EXPECT_EQ(mx::test::light_pixels(*img, 16, 306, 480, 18), 0);
    // "Yes" beside Connected; the log filled down to its lower lines.
    EXPECT_GT(mx::test::light_pixels(*img, 130, 110, 40, 20), 20);
    EXPECT_GT(mx::test::light_pixels(*img, 528, 520, 300, 40), 100);
}

}  // namespace
