// The multiplayer demo's two sides run headless by scripts/multiplayer_demo.sh on
// 127.0.0.1, with the local web service: each picture shows both moves (its own and the
// one relayed through the host), the panel, and the client's host list shows the host.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "tests/support/NetPeers.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestWebService.h"

namespace {

using mx::test::rgb;
const mx::Color red = rgb(230, 38, 38), blue = rgb(51, 102, 242), green = rgb(51, 217, 77);

TEST(MultiplayerDemo, BothSidesSeeBothMovesAndTheClientListsTheHost) {
    mx::test::TestWebService service;
    ASSERT_TRUE(service.start());
    const std::string out = mx::test::make_temp_dir("mpdemo");
    const std::string project = mx::test::make_temp_project();
    int code = -1;
    const std::string log = mx::test::run_command(
        "MOTORIX_BIN=" MOTORIX_BINARY_DIR "/motorix MOTORIX_DEMO_ARGS='--res-dir " + project +
            "' MOTORIX_TECH_WEBSITE=" + service.site() +
            " MOTORIX_MULTIPLAYER_PORT=" + std::to_string(mx::test::free_udp_port()) + " " MOTORIX_SOURCE_DIR
            "/scripts/multiplayer_demo.sh --headless " + out,
        &code);
    const std::string host_log = mx::test::read_file(out + "/host.log"), join_log = mx::test::read_file(out + "/join.log");
    ASSERT_EQ(code, 0) << log << host_log << join_log;
    EXPECT_NE(host_log.find("MultiplayerDemo: BluePiece moved by peer"), std::string::npos) << host_log;
    EXPECT_NE(join_log.find("MultiplayerDemo: RedPiece moved by peer 1"), std::string::npos) << join_log;
    EXPECT_NE(host_log.find("MultiplayerDemo: Blue has left"), std::string::npos) << host_log;

    for (const char* side : {"host", "join"}) {
        auto img = mx::Image::load_from_file(out + "/" + side + ".png");
        ASSERT_TRUE(img) << side;
        // Both pieces one cell on (from 96 to 160), green where it was.
        EXPECT_GT(mx::test::colour_pixels_in(*img, 140, 156, 40, 40, red), 600) << side;
        EXPECT_EQ(mx::test::colour_pixels_in(*img, 76, 156, 40, 40, red), 0) << side;
        EXPECT_GT(mx::test::colour_pixels_in(*img, 140, 268, 40, 40, blue), 600) << side;
        EXPECT_EQ(mx::test::colour_pixels_in(*img, 76, 268, 40, 40, blue), 0) << side;
        EXPECT_GT(mx::test::colour_pixels_in(*img, 76, 380, 40, 40, green), 600) << side;
        EXPECT_GT(mx::test::light_pixels(*img, 36, 20, 120, 20), 40) << side << ": the address on the panel";
        EXPECT_GT(mx::test::light_pixels(*img, 682, 126, 290, 18), 40) << side << ": the local game row";
        // The list, asked again once the sides met, holds the host's announcement.
        EXPECT_GT(mx::test::light_pixels(*img, 682, 149, 290, 18), 40) << side << ": the host's row";
    }
    const mx::Array rows = service.query("SELECT IP, IP_COUNTRY FROM SWD_USER_STATS WHERE IP_COUNTRY <> ''");
    EXPECT_EQ(rows.size(), 1);
}

}  // namespace
