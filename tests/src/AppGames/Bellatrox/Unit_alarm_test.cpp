// The unit's alarm level and wound tint by life points, and its supply line to the nearest
// city of its side or of an ally, cut by an enemy-held cell with a unit on it.
#include <gtest/gtest.h>

#include "engine/canvas/CanvasItem.h"
#include "tests/src/AppGames/Bellatrox/UnitRulesFixture.h"

using mx::Variant;

namespace {

using war_test::count_of;
using war_test::printed;

class UnitAlarmTest : public war_test::UnitRulesTest {
protected:
    static mx::Color tint(Unit* u) { return dynamic_cast<mx::CanvasItem*>(u->node_animatedSprite.get())->get_modulate(); }
};

TEST_F(UnitAlarmTest, LevelsAndWoundTints) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    ASSERT_NE(u->node_animatedSprite.get(), nullptr);
    struct Case {
        int64_t life, level;
        const char* blood;
    } cases[] = {{10, Unit::SEVERITY_VERYLOW, "#ffffff"}, {9, Unit::SEVERITY_MEDIUM, "#b8664a"},
                 {7, Unit::SEVERITY_MEDIUM, "#b85837"},   {6, Unit::SEVERITY_MEDIUM, "#b85837"},
                 {5, Unit::SEVERITY_HIGH, "#b84a25"},     {1, Unit::SEVERITY_HIGH, "#b83d12"}};
    for (bool blood : {true, false}) {
        gv->VIDEO_BLOOD = blood;
        for (const auto& k : cases) {
            u->setLifePoints(k.life);
            EXPECT_EQ(u->alarmLevel, k.level) << k.life;
            EXPECT_EQ(tint(u), mx::Color::html(blood ? k.blood : "#ffffff")) << k.life << " blood " << blood;
        }
    }
    gv->VIDEO_BLOOD = true;
    // Restored above full strength and 9 or fewer: the index stops at 0.
    u->lifePointsDefault = 8;
    u->setLifePoints(9);
    EXPECT_EQ(tint(u), mx::Color::html("#b8664a"));
    // The dead keep their level and lose the tint.
    u->setLifePoints(3);
    printed([&] { u->setDamage(5); });
    EXPECT_EQ(u->alarmLevel, Unit::SEVERITY_HIGH);
    EXPECT_EQ(tint(u), mx::Color::html("#ffffff"));
}

TEST_F(UnitAlarmTest, SupplyLineToTheNearestOwnOrAlliedCity) {
    start_battle();
    MapCell* rome = place("Roma", "StrategicROMAN", 2, 0);
    ASSERT_TRUE(rome->isStrategicCityCell());
    rome->setPlayerOwnerOfTheCell(roman);
    Unit* u = unit("Legio", 2, 5, roman);
    u->useOutOfSupplyLogic = true;
    u->updateOutOfSupplyStatus();
    EXPECT_EQ(u->nearSupplyLoc.to_object(), rome);
    ASSERT_EQ(u->pathToSupplyLoc.size(), 6);
    EXPECT_FALSE(u->isOutOfSupply);
    // An enemy-held cell on the line: cut only while a unit stands on it.
    at(2, 3)->setPlayerOwnerOfTheCell(celtic);
    u->updateOutOfSupplyStatus();
    EXPECT_FALSE(u->isOutOfSupply) << "the cell is empty";
    Unit* blocker = unit("Galli", 2, 3, celtic);
    const mx::String out = printed([&] { u->updateOutOfSupplyStatus(); });
    EXPECT_TRUE(u->isOutOfSupply);
    EXPECT_EQ(count_of(out, "Legio:isOutOfSupply -> TRUE caused by mapCell " + at(2, 3)->toString() + " and unit Galli"), 1)
        << out;
    printed([&] { blocker->set_position(at(5, 7)->getPositionCenter()); });
    u->updateOutOfSupplyStatus();
    EXPECT_FALSE(u->isOutOfSupply) << "the line reopens";
    // A side without a city is supplied by its ally's; with none at all, never cut.
    Unit* g = unit("Nemo", 2, 7, gallic);
    g->useOutOfSupplyLogic = true;
    at(2, 4)->setPlayerOwnerOfTheCell(celtic);
    unit("Belgae", 2, 4, celtic);
    gallic->setEnemy(celtic);
    printed([&] { g->updateOutOfSupplyStatus(); });
    EXPECT_TRUE(g->nearSupplyLoc.is_nil());
    EXPECT_FALSE(g->isOutOfSupply);
    gallic->setAllied(roman);
    printed([&] { g->updateOutOfSupplyStatus(); });
    EXPECT_EQ(g->nearSupplyLoc.to_object(), rome);
    EXPECT_TRUE(g->isOutOfSupply) << "the line to the ally's city crosses the enemy";
}

}  // namespace
