// The unit's look-around decisions: when it looks (turns and real time), the retreat of a
// hard-hit unit, the choice of an enemy by priority in reach or nearness, answering a nearer
// attacker, the help calls, kings and the king home, bonus cells, an idle unit's walk onto a
// city in sight, and the return home of a long idle unit.
#include <gtest/gtest.h>

#include <string>

#include "tests/src/AppGames/Bellatrox/UnitRulesFixture.h"

using mx::Variant;
using mx::Vector2;

namespace {

using war_test::printed;

class UnitLookAroundTest : public war_test::UnitRulesTest {
protected:
    // One look-around in the first tick of the unit's turn.
    static void look(Unit* u) {
        u->clockCycleForEachTurn = 0;
        printed([&] { u->actionLookAround(0); });
    }
    static void sees(Unit* u, std::initializer_list<Unit*> others) {
        for (Unit* o : others) u->actionLookAround_In(o);
    }
    static mx::Node* target(Unit* u) { return node(u->fkTargetLoc); }
    static mx::Node* enemy(Unit* u) { return node(u->fkUnitToAttack); }
};

TEST_F(UnitLookAroundTest, WhenAUnitLooksAround) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    // Turns: a computer unit once, in the first tick of its turn; a human unit never.
    look(u);
    EXPECT_EQ(u->actionLookAround_Counter, 1);
    u->clockCycleForEachTurn = 3;
    printed([&] { u->actionLookAround(0); });
    EXPECT_EQ(u->actionLookAround_Counter, 1);
    roman->cpu = false;
    look(u);
    EXPECT_EQ(u->actionLookAround_Counter, 1);
    // Real time: an idle unit in every tick, a busy one once in 60, any unit in the mixed mode.
    gv->realtimeMode = true;
    u->DAYSOFBUSY_BEFORELOOKAROUND = Unit::DAYSOFBUSY_BEFORELOOKAROUND_REALTIME;
    u->actionLookAround_Counter = 0;
    for (int i = 0; i < 5; ++i) printed([&] { u->actionLookAround(0); });
    EXPECT_EQ(u->actionLookAround_Counter, 5);
    u->fkTargetLoc = Variant(at(5, 7));
    u->busyDays = 0;
    for (int i = 0; i < 120; ++i) printed([&] { u->actionLookAround(0); });
    EXPECT_EQ(u->actionLookAround_Counter, 7);
    u->DAYSOFBUSY_BEFORELOOKAROUND = Unit::DAYSOFBUSY_BEFORELOOKAROUND_TURNBASED;
    for (int i = 0; i < 3; ++i) printed([&] { u->actionLookAround(0); });
    EXPECT_EQ(u->actionLookAround_Counter, 10);
}

TEST_F(UnitLookAroundTest, AHardHitUnitRetreatsToItsCityOrHome) {
    start_battle();
    Unit* u = unit("Legio", 2, 4, roman);
    Unit* e = unit("Galli", 2, 5, celtic);
    u->fkHomeLoc = Variant(at(5, 7));
    u->setLifePoints(5);
    ASSERT_EQ(u->alarmLevel, Unit::SEVERITY_HIGH);
    u->fkUnitToAttack = Variant(e);
    look(u);
    EXPECT_EQ(target(u), at(5, 7)) << "no city: home";
    EXPECT_EQ(enemy(u), nullptr) << "its enemy dropped";
    MapCell* far = place("Roma", "StrategicROMAN", 0, 0);
    MapCell* near = place("Ostia", "StrategicROMAN", 4, 2);
    for (MapCell* c : {far, near}) c->setPlayerOwnerOfTheCell(roman);
    look(u);
    EXPECT_EQ(target(u), near) << "the nearest city of its side";
    // Standing in a city of its side: in turns its own held cell is not free, so it walks on
    // to the other city; in real time it is near its city and stays.
    Unit* w = unit("Vulnus", 4, 2, roman);
    occupy(w);
    w->setLifePoints(4);
    look(w);
    EXPECT_EQ(target(w), far);
    gv->realtimeMode = true;
    war->updateMapObstacleDynamicCell(near, true, w);
    w->setTargetLoc(Variant());
    printed([&] { w->actionLookAround(0); });
    EXPECT_TRUE(w->isNearFriendCity);
    EXPECT_EQ(target(w), nullptr);
}

TEST_F(UnitLookAroundTest, EnemyByPriorityInReachElseTheNearest) {
    start_battle();
    Unit* u = unit("Legio", 2, 3, roman);
    points(u, 3, 1);
    Unit* a = unit("A", 2, 4, celtic);
    Unit* b = unit("B", 3, 3, celtic);
    for (Unit* e : {a, b}) e->setDirectionVector(Vector2(-1, 0));
    u->setDirectionVector(Vector2(1, 0));
    struct Case {
        int64_t def_a, def_b;
        Unit* chosen;
    } cases[] = {{2, 0, b}, {2, 2, a}, {0, 0, a}};
    for (const auto& k : cases) {
        points(a, 1, k.def_a);
        points(b, 1, k.def_b);
        u->fkUnitToAttack = Variant();
        u->aroundUnits.clear();
        sees(u, {a, b});
        look(u);
        EXPECT_EQ(enemy(u), k.chosen) << k.def_a << "/" << k.def_b;
    }
    // None in reach: the nearest in sight (the later one on a tie); a firing unit skips those
    // it cannot hurt.
    Unit* archer = unit("Sagittarii", 0, 0, roman, "Archer_ROMAN");
    points(archer, 2, 0);
    Unit* near_strong = unit("Fortis", 3, 0, celtic);
    Unit* far_weak = unit("Debilis", 0, 4, celtic);
    points(near_strong, 1, 2);
    points(far_weak, 1, 0);
    archer->attackRangeQ = 2;
    archer->setDirectionVector(Vector2(0, 1));
    near_strong->setDirectionVector(Vector2(0, -1));  // facing the archer: its defence counts
    sees(archer, {near_strong, far_weak});
    look(archer);
    EXPECT_EQ(enemy(archer), far_weak);
    EXPECT_EQ(target(archer), at(0, 4)) << "it advances";
    Unit* m = unit("Miles", 5, 3, roman);
    Unit* left = unit("L", 5, 1, celtic);
    Unit* right = unit("R", 5, 5, celtic);
    sees(m, {left, right});
    look(m);
    EXPECT_EQ(enemy(m), right);
}

TEST_F(UnitLookAroundTest, ANearerAttackerIsAnsweredAndFriendsAreCalled) {
    start_battle();
    Unit* u = unit("Legio", 2, 3, roman);
    Unit* far = unit("Longe", 2, 7, celtic);
    Unit* attacker = unit("Prope", 2, 4, celtic);
    u->fkUnitToAttack = Variant(far);
    u->lastAttackedByUnit = Variant(attacker);
    look(u);
    EXPECT_EQ(enemy(u), attacker);
    EXPECT_TRUE(u->lastAttackedByUnit.is_nil());
    // Help: a friend that has looked around, is idle and is no king is asked; the king is not.
    Unit* helper = unit("Socius", 1, 3, roman);
    Unit* king = unit("Rex", 3, 2, roman, "King_ROMAN");
    roman->setKingUnit(king);
    Unit* lazy = unit("Piger", 3, 3, roman);
    for (Unit* f : {helper, king}) f->actionLookAround_Counter = 1;
    u->fkUnitToAttack = Variant();
    sees(u, {attacker, helper, king, lazy});
    look(u);
    EXPECT_EQ(enemy(u), attacker);
    EXPECT_EQ(enemy(helper), attacker);
    EXPECT_EQ(enemy(king), nullptr);
    EXPECT_EQ(enemy(lazy), nullptr) << "has not looked around in this turn";
}

TEST_F(UnitLookAroundTest, KingsHomesAndBonusCells) {
    start_battle();
    Unit* king = unit("Rex", 2, 1, roman, "King_ROMAN");
    Unit* e = unit("Galli", 2, 5, celtic);
    sees(king, {e});
    look(king);
    EXPECT_EQ(enemy(king), e);
    EXPECT_EQ(target(king), nullptr) << "a king never advances";
    Unit* guard = unit("Custos", 4, 1, roman);
    roman->kingHome = at(4, 1);
    sees(guard, {e});
    look(guard);
    EXPECT_EQ(enemy(guard), e);
    EXPECT_EQ(target(guard), nullptr) << "stays on the king home";
    // Outnumbered on a hill: stays; next to a free hill: moves onto it before advancing.
    Unit* hill = unit("Collis", 0, 3, roman);
    Unit* e2 = unit("Belgae", 0, 5, celtic);
    hill->isInAddedPointLoc = true;
    sees(hill, {e, e2});
    look(hill);
    EXPECT_EQ(target(hill), nullptr);
    Unit* walker = unit("Viator", 4, 4, roman);
    at(3, 3)->defendAddedPoints = 1;
    sees(walker, {e, e2});
    look(walker);
    EXPECT_EQ(enemy(walker), e);
    EXPECT_EQ(target(walker), at(3, 3)) << "onto the hill";
    walker->howManyNearEnemies = 0;
    walker->setTargetLoc(Variant());
    look(walker);
    EXPECT_EQ(target(walker), at(2, 5)) << "not outnumbered, the enemy out of reach: advance";
}

TEST_F(UnitLookAroundTest, AnIdleUnitTakesACityInSightAndGoesBackHome) {
    start_battle();
    MapCell* city = place("Alesia", "StrategicNoPlayerOwner", 2, 4);
    Unit* u = unit("Legio", 2, 2, roman);
    look(u);
    EXPECT_EQ(target(u), city);
    // Idle far from home: home after more than three idle look-arounds.
    Unit* v = unit("Miles", 5, 7, roman);
    v->fkHomeLoc = Variant(at(0, 0));
    for (int i = 0; i < 3; ++i) {
        look(v);
        EXPECT_EQ(target(v), nullptr) << i;
    }
    look(v);
    EXPECT_EQ(target(v), at(0, 0));
    EXPECT_EQ(v->debugTrace.back().to_string(), "actionLookAround: decides to go back home.");
}

TEST_F(UnitLookAroundTest, ABonusCellLeftBehindOutOfSightIsForgotten) {
    start_battle();
    // A bonus cell the unit walked through became its preferred cell; once idle, the unit
    // walks back onto it only while it is still in sight (two cells).
    const struct {
        int row, col;
        bool in_sight;
    } cases[] = {{2, 4, true}, {0, 4, false}, {5, 2, false}};
    for (const auto& c : cases) {
        Unit* u = unit(("Dux" + std::to_string(c.row) + std::to_string(c.col)).c_str(), 2, 2, roman);
        MapCell* forest = at(c.row, c.col);
        forest->defendAddedPoints = 1;
        u->nearAddedPointLoc = Variant(forest);
        look(u);
        EXPECT_EQ(target(u), c.in_sight ? forest : nullptr) << c.row << "," << c.col;
        EXPECT_EQ(node(u->nearAddedPointLoc), c.in_sight ? forest : nullptr) << c.row << "," << c.col;
        forest->defendAddedPoints = 0;
    }
}

}  // namespace
