// The unit's orders and its walk along a plan: target cells (kept, off the map, replaced near
// an inaccessible cell, ignored when dead), the enemy to attack, the leader kept when freed,
// the reaction to attackers, the path plan from the best free neighbour, and the move points
// spent cell by cell.
#include <gtest/gtest.h>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Player.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

using mx::Array;
using mx::Node;
using mx::Variant;

namespace {

using war_test::count_of;
using war_test::printed;

class UnitOrdersTest : public war_test::WarMapQueriesTest {
protected:
    Unit* unit_at(const char* name, int r, int c, const char* side = "ROMAN", bool cpu = true) {
        Node* made = nullptr;
        Node* owner = player(side);
        if (auto* p = dynamic_cast<Player*>(owner)) p->cpu = cpu;
        printed([&] { made = war->buildMapSingleUnit(name, "Soldier_ROMAN", owner, r, c, Variant()); });
        auto* u = dynamic_cast<Unit*>(made);
        EXPECT_NE(u, nullptr) << name;
        if (u) u->attackPoints = 3;
        return u;
    }
    static Node* target(Unit* u) { return dynamic_cast<Node*>(u->fkTargetLoc.to_object()); }
    static Node* enemy(Unit* u) { return dynamic_cast<Node*>(u->fkUnitToAttack.to_object()); }
    static Array plan(Unit* u) { return u->fkTargetListLoc.is_array() ? u->fkTargetListLoc.to_array() : Array(); }
};

TEST_F(UnitOrdersTest, TargetCellKeptReplacedStoppedOrIgnored) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    u->setTargetLoc(Variant(at(2, 6)));
    EXPECT_EQ(target(u), at(2, 6));
    // The present target keeps the plan.
    u->fkTargetListLoc = u->findPathMap(at(2, 6));
    ASSERT_EQ(plan(u).size(), 3);
    u->setTargetLoc(Variant(at(2, 6)));
    EXPECT_EQ(plan(u).size(), 3);
    // Something off the map stops the unit, with one line.
    const mx::String out = printed([&] { u->setTargetLoc(Variant(player("ROMAN"))); });
    EXPECT_EQ(count_of(out, "target cell is not on the map"), 1) << out;
    EXPECT_EQ(target(u), nullptr);
    EXPECT_TRUE(u->fkTargetListLoc.is_nil());
    // Water: the usable orthogonal neighbour nearest the unit within range 1; none with range 0.
    at(2, 6)->isAccessible_ = false;
    struct Case {
        int64_t rangeQ;
        Node* expected;
    } cases[] = {{2, at(2, 5)}, {3, at(2, 5)}, {0, nullptr}};
    for (const auto& k : cases) {
        u->setTargetLoc(Variant(at(0, 0)));
        u->attackRangeQ = k.rangeQ;
        u->setTargetLoc(Variant(at(2, 6)));
        EXPECT_EQ(target(u), k.expected) << k.rangeQ;
    }
    // A dead unit takes no orders; only an empty home cell is filled.
    u->setTargetLoc(Variant(at(1, 1)));
    u->lifePoints = 0;
    u->fkHomeLoc = Variant();
    u->setTargetLoc(Variant(at(3, 3)));
    EXPECT_EQ(target(u), at(1, 1));
    EXPECT_EQ(u->fkHomeLoc.to_object(), at(3, 3));
}

TEST_F(UnitOrdersTest, EnemyToAttackAndLeaderKeptWhenFreed) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    Unit* e = unit_at("Galli", 2, 5, "CELTIC");
    Unit* leader = unit_at("Dux", 1, 1);
    // Attack points, experience and bonuses summing to 0: no target taken nor dropped.
    u->attackPoints = 0;
    u->setUnitToAttack(Variant(e));
    EXPECT_EQ(enemy(u), nullptr);
    u->fkUnitToAttack = Variant(e);
    u->setUnitToAttack(Variant());
    EXPECT_EQ(enemy(u), e);
    u->experience = 1;
    u->setUnitToAttack(Variant());
    EXPECT_EQ(enemy(u), nullptr);
    u->setUnitToAttack(Variant(e));
    EXPECT_EQ(enemy(u), e);
    // Freed from its orders, the unit still follows its leader.
    u->setUnitToFollow(Variant(leader));
    u->setTargetLoc(Variant(at(4, 4)));
    u->fkTargetListLoc = u->findPathMap(at(4, 4));
    u->busyDays = 4;
    u->freeFromBusyStatus();
    EXPECT_EQ(target(u), nullptr);
    EXPECT_EQ(enemy(u), nullptr);
    EXPECT_TRUE(u->fkTargetListLoc.is_nil());
    EXPECT_EQ(u->busyDays, 0);
    EXPECT_EQ(u->fkUnitToFollow.to_object(), leader);
    EXPECT_FALSE(u->isBusy());
}

TEST_F(UnitOrdersTest, AttackedUnitRecordsAttackerAndPrefersStrictlyNearer) {
    start_war();
    Unit* far = unit_at("Galli", 2, 6, "CELTIC");
    Unit* same = unit_at("Belgae", 5, 3, "CELTIC");
    Unit* nearer = unit_at("Helvetii", 2, 4, "CELTIC");
    struct Case {
        bool cpu;
        Unit* attacker;
        Unit* expected;
    } cases[] = {{false, nearer, far}, {true, same, far}, {true, nearer, nearer}};
    Unit* u = unit_at("Legio", 2, 3);
    auto* roman = dynamic_cast<Player*>(player("ROMAN"));
    ASSERT_NE(roman, nullptr);
    for (const auto& k : cases) {
        roman->cpu = k.cpu;
        u->fkUnitToAttack = Variant(far);
        u->isAttackedBy(k.attacker);
        EXPECT_EQ(u->lastAttackedByUnit.to_object(), k.attacker) << k.cpu << " " << k.attacker->get_name();
        EXPECT_EQ(enemy(u), k.expected) << k.cpu << " " << k.attacker->get_name();
    }
    // A computer unit without a target takes the attacker.
    Unit* idle = unit_at("Ala", 0, 0);
    idle->isAttackedBy(same);
    EXPECT_EQ(enemy(idle), same);
}

TEST_F(UnitOrdersTest, PlanStartsOnTheBestFreeNeighbour) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    Array one = u->findPathMap(at(2, 4)).to_array();
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].to_object(), at(2, 4));
    Array two = u->findPathMap(at(3, 4)).to_array();
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two[0].to_object() == at(2, 4) || two[0].to_object() == at(3, 3));
    EXPECT_EQ(two[1].to_object(), at(3, 4));
    // Own cell: an empty plan; boxed in: none.
    EXPECT_TRUE(u->findPathMap(at(2, 3)).is_array());
    EXPECT_TRUE(u->findPathMap(at(2, 3)).to_array().empty());
    for (auto [r, c] : {std::pair{1, 3}, {3, 3}, {2, 2}, {2, 4}}) war->updateMapObstacleStaticCell(at(r, c), false, nullptr);
    EXPECT_TRUE(u->findPathMap(at(4, 4)).is_nil());
    EXPECT_TRUE(u->findPathMap(nullptr).is_nil());
}

TEST_F(UnitOrdersTest, PathStepSpendsAPointPerCell) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    u->moveDistancePoints = 2;
    u->setTargetLoc(Variant(at(2, 6)));
    u->fkTargetListLoc = u->findPathMap(at(2, 6));
    ASSERT_EQ(plan(u).size(), 3);
    for (int i = 0; i < 1000 && u->moveDistancePoints > 0; ++i) EXPECT_TRUE(u->approachTargetLoc_followPath(0.02));
    EXPECT_EQ(u->moveDistancePoints, 0);
    EXPECT_EQ(u->getLoc(), at(2, 5));
    EXPECT_TRUE(u->lifeDayLastTick_hasMoved);
    EXPECT_EQ(u->actionInProgress.to_string(), "");
    // The rest of the plan and the target stay for the next turn.
    ASSERT_EQ(plan(u).size(), 1);
    EXPECT_EQ(plan(u)[0].to_object(), at(2, 6));
    EXPECT_EQ(target(u), at(2, 6));
    // Walking the last cell ends the orders.
    u->moveDistancePoints = 1;
    for (int i = 0; i < 1000 && u->fkTargetListLoc.is_array(); ++i) u->approachTargetLoc_followPath(0.02);
    EXPECT_EQ(u->getLoc(), at(2, 6));
    EXPECT_EQ(target(u), nullptr);
    EXPECT_TRUE(u->fkTargetListLoc.is_nil());
    // An empty plan is dropped.
    u->fkTargetListLoc = Variant(Array());
    EXPECT_TRUE(u->approachTargetLoc_followPath(0.02));
    EXPECT_TRUE(u->fkTargetListLoc.is_nil());
}

TEST_F(UnitOrdersTest, ApproachStepCountsFailures) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    // A plan with no cells: one failure a step, nothing returned.
    u->setTargetLoc(Variant(at(2, 6)));
    u->fkTargetPos = Variant();
    u->fkTargetListLoc = Variant(Array());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(u->approachTargetLoc(0.02, true).is_nil());
        EXPECT_EQ(u->problemsWhileFollowingPathToTargetLoc, i);
    }
    // A new plan and a successful path step: the count returns to 0.
    u->fkTargetListLoc = Variant();
    EXPECT_TRUE(u->approachTargetLoc(0.02, true).is_nil());
    EXPECT_EQ(u->problemsWhileFollowingPathToTargetLoc, 0);
    EXPECT_EQ(plan(u).size(), 3);
    // No path (boxed in): the target cell comes back, counted once.
    u->resetPlan();
    for (auto [r, c] : {std::pair{1, 3}, {3, 3}, {2, 2}, {2, 4}}) war->updateMapObstacleStaticCell(at(r, c), false, nullptr);
    EXPECT_EQ(u->approachTargetLoc(0.02, true).to_object(), at(2, 6));
    EXPECT_EQ(u->problemsWhileFollowingPathToTargetLoc, 1);
    // Without leave to plan: a failure, nothing returned.
    u->resetPlan();
    EXPECT_TRUE(u->approachTargetLoc(0.02, false).is_nil());
    EXPECT_EQ(u->problemsWhileFollowingPathToTargetLoc, 1);
}

TEST_F(UnitOrdersTest, LockedFacingNeverTurns) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    u->setDirection(at(2, 5));
    EXPECT_GT(u->direction_vec.x, 0);
    const mx::Vector2 facing = u->direction_vec;
    u->disableChangeDir = true;
    u->setDirection(at(0, 3));
    u->setTargetLoc(Variant(at(4, 3)));
    u->fkTargetListLoc = u->findPathMap(at(4, 3));
    u->approachTargetLoc_followPath(0.02);
    EXPECT_EQ(u->direction_vec, facing);
}

}  // namespace
