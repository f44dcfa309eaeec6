// The war side's wings and tactics: the ratio table, the flank attack carried out once per
// turn (a flank point beyond the edge moved inside the grid, an enemy without an army not
// aimed at), the human side's step, the turn questions, the attack reaction and the finders.
#include <gtest/gtest.h>

#include "tests/src/AppGames/Bellatrox/WarTacticsFixture.h"

using mx::Node;
using mx::String;
using mx::Variant;

namespace {

using war_test::count_of;
using war_test::printed;

class WarPlayerTest : public war_test::WarTacticsTest {
protected:
    // Two computer sides, each with one unit per wing (strength = attack with life 1).
    void two_armies() {
        roman = side("ROMAN");
        celtic = side("CELTIC");
        roman->setEnemy(celtic);
        celtic->setEnemy(roman);
        const int cols[3] = {2, 7, 12};
        for (int i = 0; i < 3; ++i) {
            mine[i] = unit(("R" + std::to_string(i)).c_str(), roman, 9, cols[i], 100, 0, 1);
            theirs[i] = unit(("C" + std::to_string(i)).c_str(), celtic, 2, cols[i], 100, 0, 1);
            roman->wing(i)->units.push_back(Variant(mine[i]));
            celtic->wing(i)->units.push_back(Variant(theirs[i]));
            roman->wing(i)->update();
            celtic->wing(i)->update();
        }
        roman->activatePlayerTactic = celtic->activatePlayerTactic = true;
        ws()->currentPlayer = roman;
    }
    String look_around() {
        roman->tacticToUse = Variant();
        roman->clockCycleForEachTurn = 0;
        printed([&] { roman->actionLookAround(0); });
        return roman->tacticToUse.is_nil() ? String() : mx::str(roman->tacticToUse);
    }
    void three_sides() {
        roman = side("ROMAN");
        celtic = side("CELTIC");
        etruscan = side("ETRUSCAN");
    }
    WarPlayer *roman = nullptr, *celtic = nullptr, *etruscan = nullptr;
    Unit* mine[3] = {};
    Unit* theirs[3] = {};
};

TEST_F(WarPlayerTest, TacticFromTheWingRatios) {
    start_battle();
    two_armies();
    struct Case {
        int64_t mine[3], theirs[3];
        bool weakness;
        const char* tactic;
    } cases[] = {
        {{130, 100, 100}, {100, 100, 100}, true, "Flank Attack Left"},
        {{125, 100, 100}, {100, 100, 100}, true, "Frontal Attack"},
        {{150, 100, 150}, {100, 100, 100}, true, "Flank Attack Left"},
        {{100, 100, 200}, {100, 100, 100}, true, "Flank Attack Right"},
        {{150, 150, 100}, {100, 100, 100}, true, "Flank Attack Left"},
        {{100, 200, 150}, {100, 100, 100}, true, "Penetration"},
        {{130, 100, 100}, {0, 100, 100}, true, "Frontal Attack"},
        {{200, 200, 200}, {100, 100, 100}, false, "Frontal Attack"},
    };
    for (const Case& k : cases) {
        for (int i = 0; i < 3; ++i) {
            mine[i]->attackPoints = k.mine[i];
            theirs[i]->attackPoints = k.theirs[i];
        }
        roman->useTactic_enemyArmyWeakness = k.weakness;
        EXPECT_EQ(look_around(), k.tactic) << k.mine[0] << "/" << k.theirs[0] << " " << k.mine[1] << " " << k.mine[2];
    }
    // With the session's tactic switch off nothing is chosen.
    ws()->playerTacticFeature = false;
    EXPECT_TRUE(look_around().empty());
}

TEST_F(WarPlayerTest, FlankAttackSentOncePerTurnAndKeptForTheGame) {
    start_battle();
    two_armies();
    // The enemy's left wing spans columns 0 to 2 and this side's 0 to 4: the flank point,
    // column 1 - 1 - 2, lies beyond the west edge and moves to column 0.
    Unit* e_extra = unit("C3", celtic, 2, 0, 0, 0, 1);
    theirs[0]->setPosition(MapTest::centre(2, 2));
    celtic->wing(0)->units.push_back(Variant(e_extra));
    Unit* r_extra = unit("R3", roman, 9, 0, 0, 0, 1);
    mine[0]->setPosition(MapTest::centre(4, 9));
    roman->wing(0)->units.push_back(Variant(r_extra));
    for (WarPlayer* p : {roman, celtic}) p->closeDayTurn();
    ASSERT_EQ(celtic->wing(0)->getLoc(), at(2, 1));
    ASSERT_EQ(roman->wing(0)->getLoc(), at(9, 2));
    mine[0]->attackPoints = 130;
    printed([&] { roman->giveLife(0); });
    EXPECT_EQ(mx::str(roman->tacticToUse), "Flank Attack Left");
    EXPECT_EQ(roman->clockCycleForEachTurn, 1);
    EXPECT_EQ(target(mine[0]), at(2, 0));
    EXPECT_EQ(followed(r_extra), mine[0]);
    // Centre and right wing march to the left wing's place.
    EXPECT_EQ(target(mine[1]), at(9, 2));
    EXPECT_EQ(target(mine[2]), at(9, 2));
    EXPECT_EQ(roman->gamePoints, 130 + 100 + 100);
    // A second step in the same turn sends nothing.
    for (Unit* u : mine) u->setTargetLoc(Variant());
    printed([&] { roman->giveLife(0); });
    EXPECT_EQ(target(mine[0]), nullptr);
    EXPECT_EQ(roman->clockCycleForEachTurn, 2);
    // Next turn: the enemy's left is now the stronger, the tactic stays.
    theirs[0]->attackPoints = 900;
    roman->closeDayTurn();
    EXPECT_EQ(roman->clockCycleForEachTurn, 0);
    printed([&] { roman->giveLife(0); });
    EXPECT_EQ(mx::str(roman->tacticToUse), "Flank Attack Left");
    EXPECT_EQ(target(mine[0]), at(2, 0));
}

TEST_F(WarPlayerTest, EnemyWithoutArmyIsNotAimedAt) {
    start_battle();
    two_armies();
    for (int i = 0; i < 3; ++i) celtic->wing(i)->units.clear();
    String out = printed([&] { roman->giveLife(0); });
    EXPECT_EQ(count_of(out, "commands no army; the wings are not sent"), 1) << out;
    EXPECT_TRUE(roman->tacticToUse.is_nil());
    for (Unit* u : mine) EXPECT_EQ(target(u), nullptr);
}

TEST_F(WarPlayerTest, TurnQuestionsHumanStepAndRealTime) {
    start_battle();
    two_armies();
    // Whose turn: the current side, not ended, the game running.
    EXPECT_TRUE(roman->isMyDayTurn());
    EXPECT_FALSE(celtic->isMyDayTurn());
    gv->GAME_PAUSE = true;
    EXPECT_FALSE(roman->isMyDayTurn());
    gv->GAME_PAUSE = false;
    roman->endOfTurn = true;
    EXPECT_FALSE(roman->isMyDayTurn());
    EXPECT_TRUE(roman->isEndedTheTurn());
    roman->endOfTurn = false;
    EXPECT_FALSE(roman->isEndedTheTurn());
    for (Unit* u : mine) u->clockCycleForEachTurn = 1000;
    EXPECT_TRUE(roman->isEndedTheTurn());
    // A human side's step: only its counter and its points.
    roman->cpu = false;
    mine[0]->attackPoints = 130;
    printed([&] { roman->giveLife(0); });
    EXPECT_EQ(roman->clockCycleForEachTurn, 1);
    EXPECT_EQ(roman->gamePoints, 330);
    EXPECT_TRUE(roman->tacticToUse.is_nil());
    EXPECT_EQ(roman->enemyPlayerToAttack.get(), nullptr);
    // In real time no side looks around.
    roman->cpu = true;
    roman->clockCycleForEachTurn = 0;
    gv->realtimeMode = true;
    printed([&] { roman->giveLife(0); });
    EXPECT_EQ(roman->enemyPlayerToAttack.get(), nullptr);
    EXPECT_EQ(roman->clockCycleForEachTurn, 0);
    gv->realtimeMode = false;
    printed([&] { roman->giveLife(0); });
    EXPECT_EQ(roman->enemyPlayerToAttack.get(), celtic);
}

TEST_F(WarPlayerTest, AttackReactionCostsEachTownOnce) {
    start_battle();
    three_sides();
    roman->setEnemy(celtic);
    MapCell* roma = place("Roma", "StrategicROMAN", 3, 3);
    MapCell* ostia = place("Ostia", "StrategicROMAN", 8, 8);
    for (MapCell* c : {roma, ostia}) c->setPopulation(200);
    // Near Roma twice, then near Ostia, then near Roma again (the town defended).
    for (auto [r, c] : {std::pair{3, 4}, {3, 4}, {8, 7}, {3, 5}}) roman->isAttackedBy(celtic, Variant(at(r, c)));
    EXPECT_EQ(ws()->townsHit, (std::vector<String>{"Roma", "Ostia"}));
    EXPECT_EQ(roma->getPopulation(), 150);
    EXPECT_EQ(ostia->getPopulation(), 150);
    EXPECT_EQ(roman->fkLocToDefend.get(), roma);
    EXPECT_EQ(roman->lastAttackedByEnemyLoc.get(), roma);
    // A neutral attacker becomes an enemy of the attacked side only.
    roman->isAttackedBy(etruscan, Variant(roma));
    EXPECT_TRUE(roman->isEnemyOf(etruscan));
    EXPECT_FALSE(etruscan->isEnemyOf(roman));
    EXPECT_EQ(roman->get_state()["playerEnemies"].to_string(), roman->playersEnemyNames);
    // An attacker without an owner changes nothing.
    const size_t hits = ws()->townsHit.size();
    const size_t enemies = roman->playersEnemy.size();
    const String out = printed([&] { roman->isAttackedBy(nullptr, Variant(at(8, 7))); });
    EXPECT_EQ(count_of(out, "an attacker without an owner changes nothing"), 1) << out;
    EXPECT_EQ(ws()->townsHit.size(), hits);
    EXPECT_EQ(roman->playersEnemy.size(), enemies);
    EXPECT_EQ(roman->lastAttackedByEnemyLoc.get(), roma);
}

TEST_F(WarPlayerTest, TargetChoiceAndFinders) {
    start_battle();
    three_sides();
    // No city at all: every finder answers none and the target is the cell itself.
    roman->useTactic_strategicLocConquest = true;
    EXPECT_EQ(roman->findNearestStrategicCityCell_Enemy(at(5, 5)), nullptr);
    EXPECT_EQ(roman->chooseAttackCellDestinationLogic(at(5, 5)), at(5, 5));
    MapCell* roma = place("Roma", "StrategicROMAN", 5, 1);
    MapCell* alesia = place("Alesia", "StrategicCELTIC", 5, 12);
    MapCell* gergovia = place("Gergovia", "StrategicCELTIC", 1, 8);
    MapCell* veii = place("Veii", "StrategicETRUSCAN", 5, 4);
    roman->setEnemy(celtic);
    roman->setAllied(etruscan);
    EXPECT_EQ(roman->findNearestStrategicCityCell_My(at(5, 5)), roma);
    EXPECT_EQ(roman->findNearestStrategicCityCell_Allied(at(5, 5)), veii);
    EXPECT_EQ(roman->findNearestStrategicCityCell_Enemy(at(5, 9)), alesia);
    EXPECT_EQ(roman->findNearestStrategicCityCell_Enemy(at(2, 8)), gergovia);
    EXPECT_EQ(roman->findNearestStrategicCell_Allied(at(5, 5)), veii);
    EXPECT_EQ(roman->chooseAttackCellDestinationLogic(at(2, 8)), gergovia);
    roman->useTactic_strategicLocConquest = false;
    EXPECT_EQ(roman->chooseAttackCellDestinationLogic(at(2, 8)), at(2, 8));
}

}  // namespace
