// Unit groups: the leader rules, sending the group to own, enemy and busy cases, and the
// centre, bounds and spans of its living units.
#include <gtest/gtest.h>

#include "src/AppGames/Bellatrox/UnitGroup.h"
#include "tests/src/AppGames/Bellatrox/WarTacticsFixture.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

MX_REGISTER_CLASS(WarTacticsSessionDouble)

void WarTacticsSessionDouble::_bind(mx::ClassBinder<WarTacticsSessionDouble>& b) {
    b.property("playerTacticFeature", &WarTacticsSessionDouble::playerTacticFeature);
    b.property("lostCondition_AllUnitDead", &WarTacticsSessionDouble::lostCondition_AllUnitDead);
    b.property("currentPlayer", &WarTacticsSessionDouble::currentPlayer);
    b.property("turnNumber", &WarTacticsSessionDouble::turnNumber);
    b.property("clockCycleForEachTurn", &WarTacticsSessionDouble::clockCycleForEachTurn);
    b.property("clockCycleForEachTurnDefault", &WarTacticsSessionDouble::clockCycleForEachTurnDefault);
    b.method("populationDecreaseForWar", &WarTacticsSessionDouble::populationDecreaseForWar);
}

namespace {

using war_test::count_of;
using war_test::printed;

class UnitGroupTest : public war_test::WarTacticsTest {
protected:
    mx::Ref<UnitGroup> group(WarPlayer* owner) { return UnitGroup::make("ROMAN Center", war, ws(), owner); }
};

TEST_F(UnitGroupTest, LeaderRules) {
    start_battle();
    WarPlayer* roman = side("ROMAN");
    place("Roma", "StrategicROMAN", 5, 5);
    // Generals first, unless on a city; then the first unit not on a city, replaced only by a
    // strictly stronger unit that is neither a weak firing unit nor static.
    Unit* weak = unit("Velites", roman, 1, 1, 1, 1);       // 20
    Unit* strong = unit("Triarii", roman, 1, 2, 5, 5);     // 100
    Unit* twin = unit("Principes", roman, 1, 3, 5, 5);     // 100, later
    Unit* archer = unit("Sagittarii", roman, 1, 4, 9, 0);  // 90 ... made stronger below, weak firing
    Unit* general = unit("Legatus", roman, 5, 5, 1, 0);    // on the city
    auto g = group(roman);
    printed([&] {
        for (Unit* u : {weak, strong, twin, archer, general}) g->add(u);
    });
    EXPECT_EQ(g->leader.get(), strong);
    // A weak firing unit and a static unit never take over, however strong.
    archer->attackPoints = 50;
    archer->isFiringSprite = true;
    archer->defendPoints = 0;
    twin->attackPoints = 60;
    twin->moveDistancePointsDefault = 0;
    printed([&] { g->chooseNewLeader(); });
    EXPECT_EQ(g->leader.get(), strong);
    // A general on a city is passed over (and says so); off the city it leads.
    general->category = Unit::CATEGORY_GENERAL;
    printed([&] { g->chooseNewLeader(); });
    EXPECT_EQ(g->leader.get(), strong);
    EXPECT_EQ(count_of(mx::str(Variant(general->debugTrace)), "can not be a leader because it is in a StrategicCityCell."), 1);
    general->setPosition(MapTest::centre(6, 6));
    printed([&] { g->chooseNewLeader(); });
    EXPECT_EQ(g->leader.get(), general);
    // A leader at medium alarm is replaced at the next order, general or not, and not taken again.
    general->alarmLevel = Unit::SEVERITY_MEDIUM;
    printed([&] { g->sendTo(at(9, 9)); });
    EXPECT_EQ(g->leader.get(), strong);
    strong->alarmLevel = Unit::SEVERITY_HIGH;
    printed([&] { g->sendTo(at(9, 9)); });
    EXPECT_EQ(g->leader.get(), weak);
    // All units on cities: no leader and nothing sent.
    auto lone = group(roman);
    place("Ostia", "StrategicROMAN", 8, 1);
    Unit* guard = unit("Custodes", roman, 8, 1);
    printed([&] { lone->add(guard); });
    EXPECT_EQ(lone->leader.get(), nullptr);
    EXPECT_FALSE(lone->sendTo(at(0, 0)));
}

TEST_F(UnitGroupTest, SendingToOwnEnemyAndBusyCells) {
    start_battle();
    WarPlayer* roman = side("ROMAN");
    WarPlayer* celtic = side("CELTIC");
    MapCell* own = place("Roma", "StrategicROMAN", 3, 4);
    MapCell* foe = place("Alesia", "StrategicCELTIC", 3, 12);
    Unit* chief = unit("Legio", roman, 3, 3, 9, 9);
    Unit* second = unit("Ala", roman, 4, 3);
    // An allied human side's unit in the computer side's wing.
    Unit* human = unit("Evocati", side("ETRUSCAN", false), 5, 3);
    auto g = group(roman);
    printed([&] {
        for (Unit* u : {chief, second, human}) g->add(u);
    });
    ASSERT_EQ(g->leader.get(), chief);
    // An own cell near the leader: already there, nothing moves.
    EXPECT_TRUE(g->sendTo(own));
    EXPECT_EQ(g->fkTargetLoc.get(), own);
    EXPECT_EQ(target(chief), nullptr);
    EXPECT_EQ(followed(second), nullptr);
    // The enemy's city: the leader marches, the computer units follow it, a human unit is left alone.
    EXPECT_FALSE(g->sendTo(foe));
    EXPECT_TRUE(g->hasBeenSentTo(foe));
    EXPECT_EQ(target(chief), foe);
    EXPECT_EQ(followed(second), chief);
    EXPECT_EQ(followed(human), nullptr);
    // Sending again to the same cell does not order the followers again.
    second->setUnitToFollow(Variant());
    EXPECT_FALSE(g->sendTo(foe));
    EXPECT_EQ(followed(second), nullptr);
    // A leader busy attacking: the target is recorded, nothing is sent.
    Unit* enemy = unit("Galli", celtic, 3, 6);
    chief->fkUnitToAttack = Variant(enemy);
    EXPECT_FALSE(g->sendTo(at(8, 8)));
    EXPECT_EQ(g->fkTargetLoc.get(), at(8, 8));
    EXPECT_EQ(target(chief), foe);
    // No cell, or an empty group: false.
    EXPECT_FALSE(g->sendTo(nullptr));
    auto empty = group(roman);
    EXPECT_FALSE(empty->sendTo(foe));
    EXPECT_FALSE(empty->isAliveUnit());
    EXPECT_EQ(empty->getStrenghtEvaluation(), 0);
}

TEST_F(UnitGroupTest, CentreBoundsAndSpans) {
    start_battle();
    WarPlayer* roman = side("ROMAN");
    auto g = group(roman);
    // Before any update: (0, 0) and the first cell of the map.
    EXPECT_EQ(g->positionCenter_row_col, Vector2(0, 0));
    EXPECT_EQ(g->getPosition(), Vector2(0, 0));
    EXPECT_EQ(g->getLoc(), at(0, 0));
    g->update();
    EXPECT_TRUE(g->row_avg_min_max.is_nil());
    Unit* a = unit("A", roman, 2, 10);
    Unit* b = unit("B", roman, 3, 10);
    Unit* c = unit("C", roman, 6, 13);
    for (Unit* u : {a, b, c}) g->units.push_back(Variant(u));
    g->update();
    EXPECT_EQ(g->positionCenter_row_col, Vector2(4, 11));
    EXPECT_EQ(g->getPosition(), Vector2(11 * 64 + 32, 4 * 64 + 32));
    EXPECT_EQ(g->getLoc(), at(4, 11));
    EXPECT_EQ(g->loc_last.get(), at(4, 11));
    EXPECT_EQ(g->positionTopLeft_row_col, Vector2(2, 10));
    EXPECT_EQ(g->positionBottomRight_row_col, Vector2(6, 13));
    EXPECT_EQ(g->size_cells_row_col, Vector2(4, 3));
    EXPECT_NEAR(g->row_avg_min_max.to_array()[0].to_real(), 11.0 / 3, 1e-9);
    EXPECT_EQ(g->getStrenghtEvaluation(), 150);
    // All dead: the centre stays, the bounds are gone.
    for (Unit* u : {a, b, c}) u->lifePoints = 0;
    g->update();
    EXPECT_TRUE(g->row_avg_min_max.is_nil());
    EXPECT_TRUE(g->col_avg_min_max.is_nil());
    EXPECT_EQ(g->positionCenter_row_col, Vector2(4, 11));
    EXPECT_EQ(g->getStrenghtEvaluation(), 0);
}

TEST_F(UnitGroupTest, DeadAndFreedUnitsLeave) {
    start_battle();
    WarPlayer* roman = side("ROMAN");
    auto g = group(roman);
    Unit* dead = unit("Mortui", roman, 1, 1);
    dead->lifePoints = 0;
    const mx::String out = printed([&] { g->add(dead); });
    EXPECT_EQ(g->size(), 0);
    EXPECT_EQ(count_of(out, "takes no dead unit Mortui"), 1) << out;
    Unit* chief = unit("Legio", roman, 2, 2, 9, 9);
    Unit* other = unit("Ala", roman, 2, 3);
    printed([&] {
        g->add(chief);
        g->add(other);
        g->add(chief);
    });
    EXPECT_EQ(g->size(), 2);
    // A reported death takes the leader away without choosing another.
    g->spriteIsDead(chief);
    EXPECT_EQ(g->leader.get(), nullptr);
    EXPECT_FALSE(g->containsUnit(chief));
    // A freed unit is dropped when the group next needs its units.
    other->get_parent()->remove_child(other);
    delete other;
    EXPECT_FALSE(g->sendTo(at(5, 5)));
    EXPECT_EQ(g->size(), 0);
    g->update();
    EXPECT_TRUE(g->isNearCell(nullptr));
    // Removing the leader makes the group choose again and the unit stops following.
    Unit* x = unit("X", roman, 4, 4, 9, 9);
    Unit* y = unit("Y", roman, 4, 5);
    printed([&] {
        g->add(x);
        g->add(y);
        g->sendTo(at(9, 9));
    });
    EXPECT_EQ(followed(y), x);
    printed([&] { g->remove(x); });
    EXPECT_EQ(g->leader.get(), y);
    EXPECT_EQ(followed(y), nullptr);
    EXPECT_EQ(followed(x), nullptr);
}

}  // namespace
