// The unit's fight: the damage rule with its flank and rear, what an attack costs in turns,
// the panic of a hard-hit unit's neighbours, the kill with experience and full heal, the
// line of fire of a firing unit, strength and priority, and the attack hooks.
#include <gtest/gtest.h>

#include "tests/src/AppGames/Bellatrox/UnitRulesFixture.h"

using mx::Variant;
using mx::Vector2;

namespace {

using war_test::printed;

class UnitCombatTest : public war_test::UnitRulesTest {};

// Two units on neighbouring cells are reused for all cases. The loop checks the hit itself through
// actionAttack_DamageApply, and the part after it checks the bare calculation through
// actionAttack_DamageEval.
TEST_F(UnitCombatTest, DamageIsAttackOverDefenceWithItsSideEffects) {
    start_battle();
    celtic->playersEnemy.clear();  // the attacked side learns of the attack from the hit itself
    Unit* a = unit("Legio", 2, 2, roman);
    Unit* t = unit("Galli", 2, 3, celtic);
    a->setDirectionVector(Vector2(1, 0));
    t->setDirectionVector(Vector2(-1, 0));  // head-on
    // Damage is attack minus defence and never below zero: 6 - 4 = 2, 4 - 6 gives 0, 3 - 0 = 3.
    // The middle case shows which side effects happen even when nothing is dealt.
    struct Case {
        int64_t attack, defence, damage;
        bool flank;
    } cases[] = {{6, 4, 2, false}, {4, 6, 0, false}, {3, 0, 3, true}};
    for (const auto& k : cases) {
        points(a, k.attack, 0);
        points(t, 0, k.defence);
        // Life, flank flag, attempts and move points are set anew for each case, because the hit
        // before has changed them.
        t->lifePoints = 10;
        t->lifeDayLastTick_hasBeenFlankAttacked = false;
        a->attackAttempts = 2;
        a->moveDistancePoints = t->moveDistancePoints = 1;
        // No case expects -1, so a call that never stored its result would fail the next check.
        int64_t dealt = -1;
        const int lines = a->debugTrace.size();
        printed([&] { dealt = a->actionAttack_DamageApply(t, true); });
        EXPECT_EQ(dealt, k.damage) << k.attack << " vs " << k.defence;
        EXPECT_EQ(t->lifePoints, 10 - k.damage);
        EXPECT_EQ(t->lifeDayLastTick_hasBeenFlankAttacked, k.flank) << "defence 0 counts as flank";
        EXPECT_EQ(a->attackAttempts, 1) << "an attack is spent even without damage";
        EXPECT_EQ(a->moveDistancePoints, 0);
        // The attacker loses its remaining move in every case, the target only when it is really
        // hurt.
        EXPECT_EQ(t->moveDistancePoints, k.damage > 0 ? 0 : 1);
        EXPECT_EQ(a->debugTrace.size(), lines + (k.damage > 0 ? 1 : 0)) << "a trace line for a hit";
        EXPECT_TRUE(celtic->isEnemyOf(roman)) << "the attacked side is told";
        EXPECT_EQ(t->lastAttackedByUnit.to_object(), a);
    }
    // This relies on the last case being the one that deals 3, since a hit without damage adds no
    // trace line.
    EXPECT_EQ(a->debugTrace.back().to_string(), "Legio has attacked Galli at " + at(2, 3)->toStringMinimal() +
                                                    " inflicting damage of 3");
    // The rear: defence 3 + experience 1 + cell bonus 2 head-on, only the cell's 2 from behind.
    points(t, 0, 3, 1);
    // Head-on the defence is 3 + 1 + 2 = 6, so an attack of 7 deals 1. Once the attacker's
    // direction no longer opposes the target's, only the cell's 2 is left and 7 - 2 = 5. The units
    // keep their cells throughout; the direction vectors alone decide.
    at(2, 3)->defendAddedPoints = 2;
    points(a, 7, 0);
    EXPECT_EQ(a->actionAttack_DamageEval(t, true), 1);
    a->setDirectionVector(Vector2(0, 1));  // from the side
    EXPECT_EQ(a->actionAttack_DamageEval(t, true), 5);
    EXPECT_EQ(a->actionAttack_DamageEval(t, false), 1) << "without the rear rule";
    EXPECT_EQ(t->getDefendPoints(a, true), 2);
}

TEST_F(UnitCombatTest, PanicSpreadsToTheOwnOrthogonalNeighbours) {
    start_battle();
    // The alliance is there to show that panic goes by side: the ally at (2, 4) touches the target
    // orthogonally and must still stay calm.
    celtic->setAllied(gallic);
    Unit* a = unit("Legio", 0, 3, roman);
    Unit* t = unit("Galli", 2, 3, celtic);
    Unit* north = unit("North", 1, 3, celtic);
    Unit* south = unit("South", 3, 3, celtic);
    // Cell (3, 4) meets the target's cell (2, 3) only at a corner.
    Unit* diag = unit("Diag", 3, 4, celtic);
    Unit* ally = unit("Ally", 2, 4, gallic);
    points(a, 6, 0);
    points(t, 0, 1);
    // Exactly 5 is the boundary: panic still marks the unit but takes no life from it.
    south->lifePoints = 5;
    t->lifePoints = 10;
    printed([&] { a->actionAttack_DamageApply(t, true); });  // 10 - 5 = 5: high alarm
    EXPECT_EQ(t->alarmLevel, Unit::SEVERITY_HIGH);
    EXPECT_TRUE(north->lifeDayLastTick_isPanic);
    EXPECT_EQ(north->lifePoints, 5);
    EXPECT_TRUE(south->lifeDayLastTick_isPanic) << "marked";
    EXPECT_EQ(south->lifePoints, 5) << "but not hurt at exactly 5";
    EXPECT_FALSE(diag->lifeDayLastTick_isPanic);
    EXPECT_FALSE(ally->lifeDayLastTick_isPanic);
    EXPECT_EQ(ally->lifePoints, 10);
}

TEST_F(UnitCombatTest, AKillGivesExperienceUpToThreeAndAFullHeal) {
    start_battle();
    Unit* a = unit("Legio", 2, 2, roman);
    points(a, 9, 0);
    // The two rounds cover both ends of the experience rule: 0 rises to 1, while 3 is the cap and
    // stays 3.
    for (int64_t xp : {0, 3}) {
        Unit* t = unit(xp == 0 ? "Galli" : "Belgae", 2, 3, celtic);
        // Attack plus experience stays at 9 in both rounds, 9 + 0 and then 6 + 3, well above the
        // target's 2 life points.
        points(a, 9 - xp, 0, xp);
        // The killer starts wounded and with an order, so that the heal to 10 and the dropped
        // order can be seen.
        a->lifePoints = 4;
        a->fkUnitToAttack = Variant(t);
        t->lifePoints = 2;
        printed([&] { a->actionAttack_DamageApply(t, true); });
        EXPECT_FALSE(t->isAliveUnit());
        EXPECT_TRUE(t->lifeDayLastTick_hasDied);
        EXPECT_EQ(a->experience, xp == 0 ? 1 : 3);
        EXPECT_EQ(a->lifePoints, 10);
        EXPECT_EQ(a->alarmLevel, Unit::SEVERITY_VERYLOW);
        EXPECT_TRUE(a->fkUnitToAttack.is_nil()) << "orders dropped";
        EXPECT_EQ(a->debugTrace.back().to_string(), t->get_name() + " has been killed.");
        // A killed unit still hangs in the tree, so it is taken out here before the next target is
        // put on the same cell. queue_free alone would delete it only later.
        printed([&] { t->get_parent()->remove_child(t); t->queue_free(); });
    }
}

TEST_F(UnitCombatTest, AttackStepReachAndTheLineOfFire) {
    start_battle();
    Unit* archer = unit("Sagittarii", 2, 1, roman, "Archer_ROMAN");
    Unit* enemy = unit("Galli", 2, 3, celtic);
    // The blocker stands at (2, 2), between the archer in column 1 and the enemy in column 3. It
    // is of the archer's own side, so friends block the line too.
    Unit* between = unit("Miles", 2, 2, roman);
    ASSERT_TRUE(archer->isFiringUnit());
    points(archer, 3, 0);
    occupy(between);
    // Turns come first and real time last on purpose: the successful attack of the second round
    // leaves the state that the checks of lastAttackedUnit and the fire hook below build on.
    for (bool realtime : {false, true}) {
        gv->realtimeMode = realtime;
        archer->lifeDayLastTick_hasAttacked = false;
        archer->fkUnitToAttack = Variant(enemy);
        archer->attackAttempts = 1;
        EXPECT_EQ(archer->actionAttack(0), realtime) << "blocked by an occupied cell only in turns";
        EXPECT_EQ(archer->lifeDayLastTick_hasAttacked, realtime);
    }
    EXPECT_EQ(archer->lastAttackedUnit.to_object(), enemy);
    gv->realtimeMode = false;
    // The fire hook looses one arrow at the enemy per attack.
    auto arrows = [&] {
        int n = 0;
        for (mx::Node* c : gv->unitArmyNodeContainer.get()->get_children()) n += ActorCore::kind_of(c) == "Bullet";
        return n;
    };
    printed([&] {
        // Called twice for one attack; the second call must not add another arrow.
        archer->_updateAnimatedSpriteFireBullet();
        archer->_updateAnimatedSpriteFireBullet();
    });
    EXPECT_TRUE(archer->lifeDayLastTick_hasAttacked_Fired);
    EXPECT_EQ(arrows(), 1);
    // Out of reach, or an enemy no longer: no attack; a friend now drops the order.
    archer->lifeDayLastTick_hasAttacked = false;
    Unit* far = unit("Longe", 5, 7, celtic);
    archer->fkUnitToAttack = Variant(far);
    EXPECT_FALSE(archer->actionAttack(0));
    // An enemy that is merely out of reach stays the target; the order goes only when the sides
    // are no longer enemies.
    EXPECT_EQ(archer->fkUnitToAttack.to_object(), far);
    roman->playersEnemy.clear();
    EXPECT_FALSE(archer->actionAttack(0));
    EXPECT_TRUE(archer->fkUnitToAttack.is_nil());
}

TEST_F(UnitCombatTest, StrengthAndTacticalPriority) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    at(2, 2)->attackAddedPoints = 1;
    at(2, 2)->defendAddedPoints = 1;
    points(u, 3, 2, 1);
    // The 90 matches attack 3 + 1 + 1 and defence 2 + 1 + 1, together 9, times a life of 10. With
    // no life left the result is 0, as checked at the end.
    EXPECT_EQ(u->getStrenghtEvaluation(), 90);
    // The cell bonuses are removed so that the cases below rest on the unit's own points.
    at(2, 2)->attackAddedPoints = at(2, 2)->defendAddedPoints = 0;
    // Only a unit that can attack and has no defence gets priority 1; a single point of defence,
    // or no attack, brings it to 0.
    struct Case {
        int64_t attack, defence, priority;
    } cases[] = {{3, 0, 1}, {3, 1, 0}, {0, 0, 0}};
    for (const auto& k : cases) {
        points(u, k.attack, k.defence);
        EXPECT_EQ(u->getTacticalPriorityEvaluation(), k.priority) << k.attack << "/" << k.defence;
    }
    u->lifePoints = 0;
    EXPECT_EQ(u->getStrenghtEvaluation(), 0);
}

TEST_F(UnitCombatTest, HooksStrikeOncePerAttackAndAVanishedTargetEndsTheAttack) {
    start_battle();
    Unit* a = unit("Legio", 2, 2, roman);
    Unit* t = unit("Galli", 2, 3, celtic);
    points(a, 5, 0);
    points(t, 0, 2);
    t->setDirectionVector(Vector2(-1, 0));  // facing its attacker
    a->fkUnitToAttack = Variant(t);
    a->attackAttempts = 1;
    // actionAttack only opens the attack; the life points are taken later by the damage hook,
    // which the loop below calls.
    ASSERT_TRUE(a->actionAttack(0));
    // The hooks run three times for one attack, yet the target loses 5 - 2 = 3 once and ends at 7,
    // not at 1.
    for (int i = 0; i < 3; ++i) {
        a->_updateAnimatedSpriteAttack();
        a->_updateAnimatedSpriteSoundEffect();
        printed([&] { a->_updateAnimatedSpriteDamageEffect(); });
    }
    EXPECT_EQ(t->lifePoints, 7) << "one strike of 3";
    EXPECT_TRUE(a->lifeDayLastTick_hasAttacked_DamageEffect);
    EXPECT_TRUE(a->ifAttackDamageCompleted());
    // The next turn's attack on a target freed before the damage hook: no effect, turn ends.
    a->closeDayTurn();
    a->fkUnitToAttack = Variant(t);
    ASSERT_TRUE(a->actionAttack(0));
    // free deletes the target at once, so the hook meets an order whose unit is already gone. t
    // must not be used after this line.
    printed([&] { t->get_parent()->remove_child(t); t->free(); });
    printed([&] { a->_updateAnimatedSpriteDamageEffect(); });
    EXPECT_TRUE(a->ifAttackDamageCompleted());
    EXPECT_EQ(a->attackAttempts, 1) << "nothing spent";
    EXPECT_EQ(a->lifeDayLastTick_hasInflictedDamagedPoints, 0);
}

// The Vetera unit kinds as their scenes make them: each can take an enemy soldier as its
// target and hurts it face to face (a kind without attack points keeps no attack order).
TEST_F(UnitCombatTest, EveryVeteraKindTakesAnEnemyAndHurtsItFromItsScene) {
    start_battle();
    const auto built = [&](const char* name, const char* kind, Player* side, int r, int c) {
        mx::Node* made = nullptr;
        printed([&] { made = war->buildMapSingleUnit(name, kind, side, r, c, mx::Variant()); });
        // The cast gives null for a missing node as well as for one that is no Unit, so callers
        // check the result before using it.
        auto* u = dynamic_cast<Unit*>(made);
        if (u) printed([&] { u->initGameScenario(mx::Variant()); });
        return u;
    };
    // These two soldiers serve as targets for the whole loop, one for the attackers of each side.
    Unit* romanSoldier = built("Miles", "Soldier_ROMAN", roman, 5, 5);
    Unit* celticSoldier = built("Gaesatus", "Soldier_CELTIC", celtic, 5, 6);
    ASSERT_TRUE(romanSoldier && celticSoldier);
    int n = 0;
    for (const char* kind : {"Soldier_ROMAN", "Knight_ROMAN", "Archer_ROMAN", "Velites_ROMAN", "Elite_ROMAN", "King_ROMAN",
                             "Soldier_CELTIC", "Knight_CELTIC", "Archer_CELTIC", "Elite_CELTIC", "King_CELTIC",
                             "Elephant_CARTHAGINIAN"}) {
        // Kinds without _ROMAN in their name, the elephant included, are put on the Celtic side.
        const bool isRoman = mx::String(kind).find("_ROMAN") != mx::String::npos;
        // Here at is a running index and hides the fixture's cell helper of the same name. It
        // fills rows 1 and 2 with six units each: index 7 gives row 2, column 2.
        const int at = n++;
        Unit* u = built(("U" + std::to_string(at)).c_str(), kind, isRoman ? roman : celtic, 1 + at / 6, 1 + at % 6);
        ASSERT_NE(u, nullptr) << kind;
        Unit* enemy = isRoman ? celticSoldier : romanSoldier;
        EXPECT_GT(u->attackPoints, 0) << kind;
        EXPECT_GT(u->actionAttack_DamageEval(enemy, false), 0) << kind;
        u->setUnitToAttack(Variant(enemy));
        EXPECT_EQ(u->fkUnitToAttack.to_object(), enemy) << kind;
        const int64_t life = enemy->lifePoints;
        // The attackers stand in rows 1 and 2 and the targets in row 5, so this call applies
        // damage without asking for reach.
        printed([&] { u->actionAttack_DamageLogic(enemy, false); });
        EXPECT_LT(enemy->lifePoints, life) << kind;
        // Six attackers share each target, so its life is restored to keep their damage from
        // adding up.
        enemy->lifePoints = enemy->lifePointsDefault;
        u->fkUnitToAttack = Variant();
    }
}

}  // namespace
