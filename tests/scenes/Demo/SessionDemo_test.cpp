// The session demo's own steps, run without drawing: one day a second from 29 January, the
// month's cash flow paid to each side, blue's fighter freed and red's win acted on once.
#include "scenes/Demo/SessionDemo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/SceneTree.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "src/lib/Date.h"
#include "tests/support/GameTree.h"

namespace {

TEST(SessionDemo, TheMonthPaysEachSideAndRedWinsWhenBluesFighterIsFreed) {
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, "scenes/Demo/SessionDemo");
    ASSERT_TRUE(scene);
    auto* session = dynamic_cast<GameSession*>(gv->gameSession.get());
    ASSERT_TRUE(session);
    int over = 0;
    session->connect_fn("_on_GameOver", nullptr, [&](const mx::Array&) { ++over; });
    tree->step_frames(60 * 3 + 30);  // three date steps: 30 and 31 January, 1 February
    auto* red = dynamic_cast<Player*>(gv->playersNodeContainer->get_node("Red"));
    auto* blue = dynamic_cast<Player*>(gv->playersNodeContainer->get_node("Blue"));
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20250201");
    EXPECT_EQ(red->money, 15);
    EXPECT_EQ(red->money_flow_balance, 5);
    EXPECT_EQ(red->resource_Food, 2);
    EXPECT_EQ(blue->money, 3);
    EXPECT_EQ(over, 0);
    tree->step_frames(60 * 4);
    mx::String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(over, 1) << out;
    EXPECT_TRUE(red->wonTheGame);
    EXPECT_TRUE(blue->lostGame);
    EXPECT_TRUE(gv->GAME_END);
    EXPECT_EQ(scene->get_node("World/Units/BlueFighter"), nullptr);
    EXPECT_EQ(blue->unitsAtCommand.size(), 0);
}

}  // namespace
