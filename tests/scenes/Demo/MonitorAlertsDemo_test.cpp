// The monitor's alerts demo run as the program, headless, against the web-service stand-in
// and mosquitto on loopback: the battery falls below the low threshold, the reading turns
// red, the low-battery e-mail reaches the stand-in, and mosquitto_sub on "IOT/#" receives
// the readings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Json.h"
#include "engine/render/Image.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestMosquitto.h"
#include "tests/support/TestWebService.h"

namespace {

using mx::Color;
using mx::String;

TEST(MonitorAlertsDemo, HeadlessRunMailsTheLowBatteryAndPublishesTheReadings) {
    mx::test::TestWebService service;
    ASSERT_TRUE(service.start());
    mx::test::TestMosquitto broker;
    ASSERT_TRUE(broker.start());
    mx::test::TestMosquitto::Sub sub;
    ASSERT_TRUE(broker.start_sub(sub, "IOT/#", 3, 30));
    setenv("MOTORIX_WEB_SERVICE", service.site().c_str(), 1);
    setenv("MOTORIX_MQTT_PORT", std::to_string(broker.plain_port).c_str(), 1);
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/MonitorAlertsDemo", 900, "alerts");
    unsetenv("MOTORIX_WEB_SERVICE");
    unsetenv("MOTORIX_MQTT_PORT");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("Warning state has started."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Network is down."), std::string::npos);
    EXPECT_NE(run.out.find("Email successfully sent to ops@example.org:Low battery for device AC200M2237000012345"),
              std::string::npos);

    // The first three readings at the broker, the battery 3 % lower each time.
    const std::string out = sub.wait();
    for (int battery : {38, 35, 32})
        EXPECT_NE(out.find("IOT/AC200M2237000012345 {\"dc_ip\":122,\"grd_pow\":0,\"ac_out\":2115,\"dc_out\":0,\"fd_pow\":0,"
                           "\"batt\":" + std::to_string(battery) + "}"),
                  std::string::npos)
            << out;
    // The stand-in's e-mails and message bus.
    int low_mails = 0;
    for (const mx::Dictionary& r : service.requests())
        if (r["path"].to_string() == "/php/includes/emailService.php")
            low_mails += r["form"].to_dictionary()["SUBJ"].to_string() == "Low battery for device AC200M2237000012345";
    EXPECT_EQ(low_mails, 1);
    EXPECT_GE(service.value("SELECT COUNT(*) FROM SWD_MSGBUS WHERE OP = 'DATA'").to_int(), 7 * 4);

    ASSERT_TRUE(run.image);
    const mx::Image& img = *run.image;
    auto count = [&](int x0, int y0, int w, int h, auto&& want) {
        int k = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) k += want(img.get_pixel(x, y)) ? 1 : 0;
        return k;
    };
    auto red = [](Color c) { return c.r > 0.7 && c.g < 0.45 && c.b < 0.45; };
    auto green = [](Color c) { return c.g > 0.7 && c.r < 0.55 && c.b < 0.6; };
    // The reading in red, nothing green where it stands.
    EXPECT_GT(count(16, 466, 480, 34, red), 1200);
    EXPECT_EQ(count(16, 466, 480, 34, green), 0);
    // The log filled to its end.
    EXPECT_GT(mx::test::light_pixels(img, 528, 540, 300, 20), 60);
}

}  // namespace
