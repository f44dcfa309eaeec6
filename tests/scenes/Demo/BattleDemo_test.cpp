// The battle demo: its picture run headless (the field, the river, the start panel), and a
// scripted hot-seat battle given as touches and presses of Play, checked by the exact
// actions it raised and by the state it leaves, the same in two runs.
#include <gtest/gtest.h>

#include "tests/src/AppGames/Bellatrox/BattleDemoFixture.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"

using mx::Node;
using mx::String;

namespace {

using Log = std::vector<std::string>;

TEST(BattleDemoPicture, HeadlessRunShowsTheFieldTheRiverAndTheStartPanel) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot(battle_test::DEMO, 20, "battle_demo");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    const mx::Image& a = *run.image;
    ASSERT_EQ(a.get_width(), 1024);
    // Three quarters: a cell is 48 pixels; the river is column 8 with fords at rows 4, 5, 8.
    auto centre = [&](int col, int row) { return a.get_pixel(col * 48 + 24, row * 48 + 24); };
    auto bluish = [](mx::Color c) { return c.b > c.r + 0.3 && c.b > c.g + 0.15; };
    auto greenish = [](mx::Color c) { return c.g > c.r + 0.2 && c.g > c.b + 0.2; };
    for (int row : {0, 1, 10, 11}) EXPECT_TRUE(bluish(centre(8, row))) << row;
    EXPECT_FALSE(bluish(centre(8, 8)));
    for (int row : {0, 11}) EXPECT_TRUE(greenish(centre(3, row))) << row;
    EXPECT_GT(mx::test::light_pixels(a, 212, 170, 600, 50), 100) << "the start panel's title";
    EXPECT_GT(mx::test::light_pixels(a, 222, 230, 300, 40), 60) << "the side buttons";
    EXPECT_GT(mx::test::light_pixels(a, 8, 470, 240, 22), 30) << "the legend";
}

class ScriptedBattle : public battle_test::BattleDemoTest {
protected:
    // One hot-seat day: Germany moves, turns and attacks, then Play; America moves, then Play.
    std::string play_day() {
        load();
        start();
        Unit* rifle = unit("Rifle_3");
        rifle->setPosition(centre(5, 7));
        rifle->handleChangeLoc(centre(5, 7));
        touch(5, 5);   // select Grenadier_3
        touch(5, 6);   // move it east
        orders = mx::str(unit("Grenadier_3")->fkTargetPos);
        touch(3, 5);   // select Grenadier_1
        touch(3, 5);   // turn it: E -> S
        touch(5, 7);   // Rifle_3 is an enemy: attack
        toolbar->_on_Button_Play_button_up();
        touch(4, 10);  // America: select Rifle_2
        touch(4, 9);   // move it west
        orders += " " + mx::str(unit("Rifle_2")->fkTargetPos);
        toolbar->_on_Button_Play_button_up();
        std::string state = session()->getCurrentPlayer()->get_name();
        for (const char* n : {"Grenadier_3", "Grenadier_1", "Rifle_2", "Rifle_3"}) {
            Unit* u = unit(n);
            state += std::string(" ") + n + "@" + cell_of(u) + ":" + u->getDirectionStr() + ":" +
                     std::to_string(u->lifePoints) + ":" + mx::str(u->fkTargetPos);
        }
        return state;
    }
    std::string orders;
};

TEST_F(ScriptedBattle, AHotSeatDayGivesTheExactActionsAndTheSameStateTwice) {
    const std::string first = play_day();
    const Log actions = log();
    EXPECT_EQ(actions, (Log{"TOUCH:MAPCELL:5,5",  "TOUCH:SPRITE:Grenadier_3", "TOUCH:MAPCELL:5,6",
                            "MOVE:SPRITE:Grenadier_3", "TOUCH:MAPCELL:3,5", "TOUCH:SPRITE:Grenadier_1",
                            "TOUCH:MAPCELL:3,5", "TOUCH:SPRITE:Grenadier_1", "TOUCH2:SPRITE:Grenadier_1",
                            "TOUCH:MAPCELL:5,7", "TOUCH:SPRITE:Rifle_3", "ATTACK:SPRITE:Rifle_3",
                            "TOUCH:UI:Button_Play", "TOUCH:MAPCELL:4,10", "TOUCH:SPRITE:Rifle_2",
                            "TOUCH:MAPCELL:4,9", "MOVE:SPRITE:Rifle_2", "TOUCH:UI:Button_Play"}));
    // Back to Germany; the move orders were the units' targets (they walk in their side's day
    // turn, which the war rules give; the close of the day clears them).
    EXPECT_EQ(first.substr(0, first.find(' ')), "GERMANY");
    // Set on Rifle_3, the grenadier faces it.
    EXPECT_NE(first.find("Grenadier_1@3,5:SE:100"), std::string::npos) << first;
    EXPECT_NE(first.find("Rifle_3@5,7:O:100"), std::string::npos) << first;
    EXPECT_NE(first.find("Grenadier_3@5,5:"), std::string::npos) << first;
    EXPECT_EQ(orders, mx::str(mx::Variant(centre(5, 6))) + " " + mx::str(mx::Variant(centre(4, 9))));
    const std::string second = play_day();
    EXPECT_EQ(second, first);
    EXPECT_EQ(log(), actions);
}

}  // namespace
