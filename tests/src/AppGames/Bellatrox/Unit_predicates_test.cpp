// The unit's predicates: adjacency and nearness, attack range on range-bonus cells, rear
// defence, reach with slowing cells, and readiness.
#include <gtest/gtest.h>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Object.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

class UnitPredicatesTest : public war_test::WarMapQueriesTest {
protected:
    // Builds the unit through the war map itself, as a scenario would, with its console output
    // captured. The owner is always ROMAN. A wrong node type is recorded as a failure under the
    // unit's name and gives null back.
    Unit* unit_at(const char* name, int r, int c, const char* type = "Soldier_ROMAN") {
        Node* made = nullptr;
        Node* owner = player("ROMAN");
        war_test::printed([&] { made = war->buildMapSingleUnit(name, type, owner, r, c, Variant()); });
        auto* u = dynamic_cast<Unit*>(made);
        EXPECT_NE(u, nullptr) << name;
        return u;
    }
};

TEST_F(UnitPredicatesTest, AdjacencyAndNearness) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    EXPECT_EQ(u->getLoc(), at(2, 3));
    // Distances are squared: from (2, 3) to (4, 4) is 2 rows and 1 column, 4 + 1 = 5.
    EXPECT_EQ(u->distanceQ(4, 4), 5);
    // A null cell gives the far distance 64000 instead of failing, and neither predicate below
    // accepts it.
    EXPECT_EQ(u->distanceLocQ(nullptr), 64000);
    EXPECT_FALSE(u->isAdiacentCell(nullptr));
    EXPECT_FALSE(u->isNearCell(nullptr));
    // The rows fit a squared distance of at most 2 for adjacent and at most 4 for near: (1, 1)
    // gives 2 and is adjacent, (0, 2) gives 4 and is only near, (2, 1) gives 5 and is neither. The
    // unit's own cell counts as both.
    struct Case {
        int dr, dc;
        bool adjacent, near;
    } cases[] = {{0, 0, true, true},   {-1, -1, true, true},  {-1, 0, true, true},  {1, 1, true, true},
                 {0, 1, true, true},   {0, 2, false, true},   {0, -2, false, true}, {2, 0, false, true},
                 {-2, 0, false, true}, {2, 1, false, false},  {-2, -1, false, false}, {1, 2, false, false},
                 {2, 2, false, false}, {-1, 2, false, false}};
    for (const auto& k : cases) {
        MapCell* c = at(2 + k.dr, 3 + k.dc);
        EXPECT_EQ(u->isAdiacentCell(c), k.adjacent) << k.dr << "," << k.dc;
        EXPECT_EQ(u->isNearCell(c), k.near) << k.dr << "," << k.dc;
    }
}

TEST_F(UnitPredicatesTest, AttackRangeOnRangeBonusCells) {
    start_war();
    Unit* u = unit_at("Sagittarii", 2, 3);
    // The cell's bonus helps firing units only. It lifts the squared range in steps rather than
    // adding to it: from 2, a bonus of 1, 2 or 3 gives 8, and 4 gives 15. The last column is the
    // same range in whole cells, so 15 means 3.
    struct Case {
        bool firing;
        int64_t rangeQ;
        int cellBonus;
        int64_t q, cells;
    } cases[] = {
        {true, 8, 1, 15, 3},  {true, 8, 0, 8, 2},   {true, 2, 1, 8, 2},  {false, 2, 1, 2, 1},
        {true, 2, 2, 8, 2},   {true, 2, 3, 8, 2},   {true, 2, 4, 15, 3}, {false, 8, 4, 8, 2},
    };
    for (const auto& k : cases) {
        u->isFiringSprite = k.firing;
        u->attackRangeQ = k.rangeQ;
        // The bonus belongs to the cell the shooter stands on, not to the target's cell.
        at(2, 3)->attackRangeQAddedPoints = k.cellBonus;
        EXPECT_EQ(u->getAttackRangeQ(), k.q) << k.firing << " " << k.rangeQ << " " << k.cellBonus;
        EXPECT_EQ(u->getAttackRange(), k.cells) << k.firing << " " << k.rangeQ << " " << k.cellBonus;
    }
}

TEST_F(UnitPredicatesTest, RearAttackLeavesOnlyTheCellBonus) {
    start_war();
    Unit* d = unit_at("Defender", 2, 3);
    Unit* a = unit_at("Attacker", 2, 4);
    // The full defence is 4 points + 2 experience + 3 from the carried object + 1 from the cell =
    // 10. A rear attack leaves just the 1.
    d->defendPoints = 4;
    d->experience = 2;
    auto* shield = new Object();
    shield->defendAddedPoints = 3;
    d->objectBag.push_back(Variant(shield));
    at(2, 3)->defendAddedPoints = 1;
    // With the rear considered, only facings that oppose each other keep the full 10. The same
    // facing, a right angle or no facing at all counts as a rear attack.
    struct Case {
        Vector2 mine, theirs;
        bool rear;
        int64_t expected;
    } cases[] = {
        {Vector2(1, 0), Vector2(1, 0), true, 1},     // from behind
        {Vector2(1, 0), Vector2(1, 0), false, 10},   // rear not considered
        {Vector2(1, 0), Vector2(-1, 0), true, 10},   // face to face
        {Vector2(0, -1), Vector2(-1, 0), true, 1},   // flank
        {Vector2(0, 0), Vector2(-1, 0), true, 1},    // no facing
    };
    for (const auto& k : cases) {
        d->direction_vec = k.mine;
        a->direction_vec = k.theirs;
        EXPECT_EQ(d->getDefendPoints(a, k.rear), k.expected) << mx::str(k.mine) << mx::str(k.theirs) << k.rear;
    }
    // Without an attacker there is no facing to compare, so the full defence holds even with the
    // rear considered.
    EXPECT_EQ(d->getDefendPoints(nullptr, true), 10);
    // The bag is emptied before the object is freed, so it never holds a reference to a freed
    // object.
    d->objectBag.clear();
    shield->free();
}

TEST_F(UnitPredicatesTest, ReachCountsSlowingCellsAndPlansNothing) {
    start_war();
    Unit* u = unit_at("Velites", 2, 1);
    // A corridor along row 2 with a slowing cell at column 2.
    for (int c = 0; c < 8; ++c) {
        war->updateMapObstacleStaticCell(at(1, c), false, nullptr);
        war->updateMapObstacleStaticCell(at(3, c), false, nullptr);
    }
    at(2, 2)->moveVelocityAddedPoints = -1;
    // The slowing cell costs one extra point to pass but not to stop on: 1 point reaches (2, 2),
    // while (2, 3) needs 3 and (2, 4) needs 4. The last three rows lie off the map, or behind the
    // wall at (0, 0), where 8 points do not help.
    struct Case {
        int64_t points;
        int r, c;
        bool reach;
    } cases[] = {{2, 2, 3, false}, {3, 2, 3, true}, {1, 2, 2, true}, {1, 2, 3, false}, {4, 2, 4, true},
                 {3, 2, 4, false}, {8, -1, 0, false}, {8, 2, 8, false}, {8, 0, 0, false}};
    for (const auto& k : cases) {
        u->moveDistancePoints = k.points;
        EXPECT_EQ(u->canReach(k.r, k.c), k.reach) << k.points << " to " << k.r << "," << k.c;
    }
    u->moveDistancePoints = 3;
    EXPECT_TRUE(u->canReachLoc(at(2, 3)));
    EXPECT_FALSE(u->canReachLoc(nullptr));
    // Enclosed though within the quick test: the corner walled off.
    war->updateMapObstacleStaticCell(at(2, 4), false, nullptr);
    // Column 6 is 5 columns away, so 8 points would be enough; the refusal comes from the closed
    // corridor.
    u->moveDistancePoints = 8;
    EXPECT_FALSE(u->canReach(2, 6));
    // None of the queries above has left a target cell behind, so asking about reach gives no
    // order.
    EXPECT_TRUE(u->fkTargetLoc.is_nil());
    // Held in turn mode, the unit's own cell has no way out: it plans from a free neighbour.
    war->updateMapObstacleDynamicCell(at(2, 1), false, nullptr);
    // These 3 points just cover (2, 3) past the slowing cell, and (2, 0) is one step the other
    // way, so both sides of the held cell are tried.
    u->moveDistancePoints = 3;
    EXPECT_TRUE(u->canReach(2, 3));
    EXPECT_TRUE(u->canReach(2, 0));
}

TEST_F(UnitPredicatesTest, BusyAndReadiness) {
    start_war();
    Unit* u = unit_at("Hastati", 2, 3);
    // This unit belongs to ROMAN like the other one; the busy checks need only a reference that is
    // set.
    Unit* foe = unit_at("Hostis", 2, 4);
    EXPECT_FALSE(u->isBusy());
    u->fkTargetLoc = Variant(at(4, 4));
    EXPECT_TRUE(u->isBusy() && u->isBusyBecauseMoving() && !u->isBusyBecauseAttacking());
    u->fkTargetLoc = Variant();
    u->fkUnitToAttack = Variant(foe);
    EXPECT_TRUE(u->isBusy() && !u->isBusyBecauseMoving() && u->isBusyBecauseAttacking());
    // The same predicate must also answer when called by name.
    EXPECT_TRUE(u->call("isBusy").to_bool());
    u->fkUnitToAttack = Variant();

    // A firing unit is weak once its alarm reaches medium or its defence is 0; either is enough,
    // and a unit that does not fire is never weak here.
    u->isFiringSprite = true;
    u->defendPoints = 3;
    u->alarmLevel = Unit::SEVERITY_LOW;
    EXPECT_FALSE(u->isFiringWeakUnit());
    u->alarmLevel = Unit::SEVERITY_MEDIUM;
    EXPECT_TRUE(u->isFiringWeakUnit());
    u->alarmLevel = 0;
    u->defendPoints = 0;
    EXPECT_TRUE(u->isFiringWeakUnit());
    u->isFiringSprite = false;
    EXPECT_FALSE(u->isFiringWeakUnit());

    // Being static depends on the default move points, so the 2 current points set next do not
    // conflict with it.
    u->moveDistancePointsDefault = 0;
    EXPECT_TRUE(u->isStaticUnit());
    u->moveDistancePoints = 2;
    // Lack of supply blocks movement despite the 2 move points, and without attack attempts
    // nothing is left to do this turn. One attempt makes the unit usable again while still out of
    // supply.
    u->attackAttempts = 0;
    u->useOutOfSupplyLogic = true;
    u->isOutOfSupply = true;
    EXPECT_FALSE(u->isMovableInThisTurn());
    EXPECT_FALSE(u->isUsableInThisTurn());
    u->attackAttempts = 1;
    EXPECT_TRUE(u->isAttackReadyInThisTurn());
    EXPECT_TRUE(u->isUsableInThisTurn());
    // With the supply rule off, isOutOfSupply is still true but no longer holds the unit; its 2
    // points give a squared reach of 4.
    u->useOutOfSupplyLogic = false;
    EXPECT_TRUE(u->isMovableInThisTurn());
    EXPECT_EQ(u->getMoveDistancePointsQ(), 4);
    // Alone on the map it counts itself as a friend.
    EXPECT_TRUE(u->isNearFriendUnit());
    EXPECT_FALSE(u->isNearEnemyUnit());
}

}  // namespace
