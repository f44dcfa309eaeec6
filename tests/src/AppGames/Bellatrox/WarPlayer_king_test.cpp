// The war side's king, loss and defeat: the scenario start state, the six loss rules in their
// order (a king whose death was already reported still counts), what a defeat does to the
// side's cells and units, and the turn report's count of the side's own losses.
#include <gtest/gtest.h>

#include "tests/src/AppGames/Bellatrox/WarTacticsFixture.h"

using mx::Node;
using mx::String;
using mx::Variant;

namespace {

using war_test::count_of;
using war_test::printed;

class WarPlayerKingTest : public war_test::WarTacticsTest {
protected:
    Unit* king(const char* name, WarPlayer* owner, int r, int c) {
        Unit* k = unit(name, owner, r, c, 3, 2, 10, "King");
        if (k) k->category = Unit::CATEGORY_KING;
        return k;
    }
    // The loss test with the side's debug lines captured.
    bool lost(WarPlayer* p, String* out = nullptr) {
        p->DEBUG = true;
        bool answer = false;
        const String text = printed([&] { answer = p->isLostTheGame(); });
        if (out) *out = text;
        return answer;
    }
};

TEST_F(WarPlayerKingTest, ScenarioStartFindsTheKingAndItsHome) {
    start_battle();
    WarPlayer* roman = side("ROMAN", false);
    WarPlayer* celtic = side("CELTIC");
    roman->playersEnemyNames = "CELTIC";
    MapCell* roma = place("Roma", "StrategicROMAN", 4, 2);
    roma->category = MapCell::CATEGORY_STRATEGICKINGHOMELOC;
    Unit* caesar = king("Caesar", roman, 4, 2);
    unit("Legio", roman, 5, 2);
    roman->lostGame = roman->endOfTurn = true;
    roman->playThisGame = false;
    roman->clockCycleForEachTurn = 7;
    printed([&] { roman->initGameScenario(Variant()); });
    EXPECT_TRUE(roman->cpu);
    EXPECT_TRUE(roman->playThisGame);
    EXPECT_FALSE(roman->lostGame || roman->wonTheGame || roman->endOfTurn);
    EXPECT_EQ(roman->clockCycleForEachTurn, 0);
    EXPECT_EQ(roman->endTurnStat_unitsAtCommandBeginning, 2);
    EXPECT_TRUE(roman->isEnemyOf(celtic));
    EXPECT_EQ(roman->kingUnit.get(), caesar);
    // The home cell of category 2 becomes a strategic location and the king's home.
    EXPECT_EQ(roman->kingHome.get(), roma);
    EXPECT_EQ(roma->category, MapCell::CATEGORY_STRATEGICLOC);
    EXPECT_EQ(roman->gamePoints, 100);
    EXPECT_NE(roman->toString().find(" kingHome " + roma->toString()), String::npos) << roman->toString();
    // A side without a king: recognizeKing answers false.
    bool found = true;
    printed([&] { found = celtic->recognizeKing(); });
    EXPECT_FALSE(found);
    EXPECT_EQ(celtic->toString().find(" kingHome "), String::npos);
    // Made king by hand: its own cell becomes the home when it is a strategic location.
    MapCell* alesia = place("Alesia", "StrategicCELTIC", 3, 12);
    Unit* brennus = king("Brennus", celtic, 3, 12);
    printed([&] { celtic->setKingUnit(brennus); });
    EXPECT_EQ(celtic->kingUnit.get(), brennus);
    EXPECT_EQ(celtic->kingHome.get(), alesia);
    printed([&] { celtic->setKingUnit(nullptr); });
    EXPECT_EQ(celtic->kingUnit.get(), nullptr);
    EXPECT_EQ(celtic->kingHome.get(), nullptr);
}

TEST_F(WarPlayerKingTest, LossRulesInTheirOrder) {
    start_battle();
    WarPlayer* roman = side("ROMAN");
    WarPlayer* celtic = side("CELTIC");
    roman->setEnemy(celtic);
    celtic->setEnemy(roman);
    // A living king keeps the side in the game, home lost and army at high alarm or not.
    MapCell* roma = place("Roma", "StrategicROMAN", 4, 2);
    Unit* caesar = king("Caesar", roman, 1, 1);
    Unit* legio = unit("Legio", roman, 2, 2);
    legio->alarmLevel = Unit::SEVERITY_HIGH;
    printed([&] { roman->recognizeKing(); });
    roman->kingHome = roma;
    roma->setPlayerOwnerOfTheCell(celtic);
    EXPECT_FALSE(lost(roman));
    // A dead king: not lost while the side does not play or the switch is off, lost otherwise.
    caesar->lifePoints = 0;
    EXPECT_TRUE(roman->isTheKingDead());
    roman->playThisGame = false;
    EXPECT_FALSE(lost(roman));
    roman->playThisGame = true;
    ws()->lostCondition_AllUnitDead = false;
    EXPECT_FALSE(lost(roman));
    ws()->lostCondition_AllUnitDead = true;
    String out;
    EXPECT_TRUE(lost(roman, &out));
    EXPECT_EQ(count_of(out, "Lost for leader Caesar dead"), 1) << out;
    // Once lost, lost.
    caesar->lifePoints = 10;
    EXPECT_TRUE(lost(roman));

    // No king unit, the king's home held by an enemy: lost even with a full army.
    WarPlayer* etruscan = side("ETRUSCAN");
    etruscan->setEnemy(celtic);
    MapCell* veii = place("Veii", "StrategicETRUSCAN", 8, 8);
    unit("Hoplitae", etruscan, 9, 9);
    etruscan->kingHome = veii;
    veii->setPlayerOwnerOfTheCell(etruscan);
    EXPECT_FALSE(lost(etruscan));
    veii->setPlayerOwnerOfTheCell(celtic);
    EXPECT_TRUE(lost(etruscan, &out));
    EXPECT_EQ(count_of(out, "Lost for leader home " + veii->toString() + " occupied."), 1) << out;

    // No king, no home: lost when no unit is both below high alarm and in supply.
    WarPlayer* germanic = side("GERMANIC");
    Unit* alarmed = unit("Suebi", germanic, 6, 6);
    Unit* cut_off = unit("Chatti", germanic, 6, 7);
    Unit* fit = unit("Cherusci", germanic, 6, 8);
    alarmed->alarmLevel = Unit::SEVERITY_HIGH;
    cut_off->isOutOfSupply = true;
    EXPECT_FALSE(lost(germanic));
    fit->alarmLevel = Unit::SEVERITY_MEDIUM;
    EXPECT_FALSE(lost(germanic));
    fit->isOutOfSupply = true;
    EXPECT_TRUE(lost(germanic, &out));
    EXPECT_EQ(count_of(out, "Lost because all units are dead or have been heavy damaged."), 1) << out;
    // ... and with no unit at all.
    WarPlayer* carthaginian = side("CARTHAGINIAN");
    EXPECT_TRUE(lost(carthaginian));
}

TEST_F(WarPlayerKingTest, KingDeathReportedBeforeTheTestStillEndsTheGame) {
    start_battle();
    WarPlayer* roman = side("ROMAN");
    Unit* caesar = king("Caesar", roman, 1, 1);
    unit("Legio", roman, 2, 2);
    printed([&] { roman->recognizeKing(); });
    ASSERT_EQ(roman->kingUnit.get(), caesar);
    caesar->lifePoints = 0;
    roman->spriteIsDead(caesar);
    EXPECT_EQ(roman->kingUnit.get(), nullptr);
    String out;
    EXPECT_TRUE(lost(roman, &out));
    EXPECT_EQ(count_of(out, "Lost for leader Caesar dead"), 1) << out;
    // A new scenario forgets the report.
    WarPlayer* celtic = side("CELTIC");
    Unit* brennus = king("Brennus", celtic, 8, 8);
    unit("Galli", celtic, 8, 9);
    printed([&] { celtic->initGameScenario(Variant()); });
    brennus->lifePoints = 0;
    celtic->spriteIsDead(brennus);
    printed([&] { celtic->initGameScenario(Variant()); });
    EXPECT_FALSE(lost(celtic));
}

TEST_F(WarPlayerKingTest, DefeatFreesTheCellsAndKillsTheArmy) {
    start_battle();
    WarPlayer* roman = side("ROMAN");
    WarPlayer* celtic = side("CELTIC");
    MapCell* roma = place("Roma", "StrategicROMAN", 4, 2);
    MapCell* alesia = place("Alesia", "StrategicCELTIC", 4, 12);
    ASSERT_EQ(roma->getPlayerOwnerOfTheCell(), roman);
    const int category = roma->category;
    Unit* caesar = king("Caesar", roman, 1, 1);
    Unit* legio = unit("Legio", roman, 2, 2);
    Unit* galli = unit("Galli", celtic, 8, 8);
    printed([&] { roman->recognizeKing(); });
    printed([&] { roman->die(); });
    EXPECT_TRUE(roman->lostGame);
    EXPECT_EQ(roma->getPlayerOwnerOfTheCell(), nullptr);
    EXPECT_EQ(roma->category, category);
    EXPECT_EQ(alesia->getPlayerOwnerOfTheCell(), celtic);
    EXPECT_FALSE(caesar->isAliveUnit());
    EXPECT_FALSE(legio->isAliveUnit());
    EXPECT_TRUE(galli->isAliveUnit());
    EXPECT_EQ(roman->kingUnit.get(), nullptr);
    EXPECT_EQ(roman->kingHome.get(), nullptr);
}

TEST_F(WarPlayerKingTest, TurnLossCountHoldsOwnDeathsOnly) {
    start_battle();
    WarPlayer* roman = side("ROMAN");
    WarPlayer* celtic = side("CELTIC");
    Unit* legio = unit("Legio", roman, 2, 2);
    Unit* ala = unit("Ala", roman, 2, 3);
    Unit* galli = unit("Galli", celtic, 8, 8);
    MapCell* roma = place("Roma", "StrategicROMAN", 4, 2);
    roman->wing(1)->units.push_back(Variant(legio));
    for (Node* dead : {static_cast<Node*>(legio), static_cast<Node*>(galli), static_cast<Node*>(roma)})
        roman->spriteIsDead(dead);
    EXPECT_EQ(roman->endTurnStat_unitsAtCommandDied, 2);
    EXPECT_FALSE(roman->unitsAtCommand.has(Variant(legio)));
    EXPECT_FALSE(roman->wing(1)->containsUnit(legio));
    EXPECT_TRUE(roman->unitsAtCommand.has(Variant(ala)));
    roman->closeDayTurn();
    EXPECT_EQ(roman->endTurnStat_unitsAtCommandDied, 0);
}

}  // namespace
