// The side: collision bits by index, relations from name lists, allied, neutral and
// attacked-by, the loss and win rules, king and home, and the state dictionary saved and
// loaded with the session.
#include <gtest/gtest.h>

#include "src/AppGames/GameSession_support.h"
#include "src/lib/Date.h"
#include "src/lib/Lib_io_load_save.h"
#include "tests/src/AppGames/SessionFixture.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using session_support::as_node;
using session_test::SessionTest;

namespace {

// Checks how a side derives its state from its place among the players, from saved name texts and
// from the cells and units it holds. Relations are parsed from texts into live lists that play
// then changes, while the state dictionary keeps saving the texts. Loss and victory are stored
// flags, which is why the tests reset them between cases. The last tests send the state through a
// save file and through a damaged dictionary. Each test calls start() first, since sides are
// looked up by name in the loaded scene.
TEST_F(SessionTest, EachSideTakesTheWorldBitAndItsOwnFromItsIndexUpTo18Sides) {
    start();
    // Bit 0 is the world and the side's own bit is its index plus 1: Red at index 0 gets 1 + 2 =
    // 3, Blue 1 + 4 = 5 and Green 1 + 8 = 9.
    EXPECT_EQ(player("Red")->collision_layer, 3);
    EXPECT_EQ(player("Blue")->collision_mask, 5);
    EXPECT_EQ(player("Green")->collision_layer, 9);
    EXPECT_EQ(player("Green")->node_index, 2);
    String out;
    std::vector<Player*> more;
    // The scene already holds indexes 0 to 2, so these sixteen sides take 3 to 18, and more[k] has
    // index k + 3.
    for (int i = 3; i <= 18; ++i) {
        auto* p = new Player();
        p->set_name("P" + std::to_string(i));
        out += printed([&] { gv->playersNodeContainer->add_child(p); });
        more.push_back(p);
    }
    EXPECT_EQ(more[14]->collision_layer, 1 + (int64_t(1) << 18));  // index 17
    Player* last = more[15];                                          // index 18
    // Past the last own bit a side keeps only the world bit and a line is printed; it does not
    // share another side's bit.
    EXPECT_EQ(last->collision_layer, 1);
    EXPECT_EQ(last->collision_mask, 1);
    EXPECT_NE(out.find("Player:P18 index 18 has no collision bit of its own"), String::npos) << out;
}

TEST_F(SessionTest, RelationsComeFromTheNameListsAndChangeByPlay) {
    start();
    Player* red = player("Red");
    Player* blue = player("Blue");
    Player* green = player("Green");
    EXPECT_TRUE(red->isEnemyOf(blue));
    EXPECT_TRUE(red->isAlliedOf(green));
    // A side counts as its own ally and never as its own enemy; a null side is neither.
    EXPECT_TRUE(red->isAlliedOf(red));
    EXPECT_FALSE(red->isEnemyOf(red));
    EXPECT_FALSE(red->isEnemyOf(nullptr));
    EXPECT_FALSE(red->isAlliedOf(nullptr));

    struct Case {
        const char* enemies;
        const char* expected;  // the enemies found, by name
    };
    // Names are split at commas and matched exactly, and unknown or empty names are skipped. A
    // text that is not empty replaces the list, so Green from the first row is gone in the second.
    // The last row depends on the Blue left by the row before it.
    const Case cases[] = {
        {"Blue,Green", "Blue Green"},
        {"Blue, Green", "Blue"},  // the blank starts the second name
        {"Blue,,Purple", "Blue"},
        {"", "Blue"},  // an empty text leaves the list
    };
    red->playersEnemy = Array{Variant(blue)};
    red->playersAlliedNames = "";  // the allies are parsed after the enemies and would take Green back
    for (const Case& c : cases) {
        red->playersEnemyNames = c.enemies;
        // Changing the text alone does nothing; the live list follows only when it is parsed.
        red->parsePlayersRelationship();
        String found;
        for (const Variant& v : red->playersEnemy) found += (found.empty() ? "" : " ") + as_node(v)->get_name();
        EXPECT_EQ(found, c.expected) << c.enemies;
    }

    // Allied moves from the enemies, neutral leaves both; the saved texts do not change.
    red->playersEnemyNames = "Blue";
    red->playersAlliedNames = "Green";
    red->parsePlayersRelationship();
    red->setAllied(blue);
    EXPECT_TRUE(red->isAlliedOf(blue));
    EXPECT_FALSE(red->isEnemyOf(blue));
    red->setNeutral(blue);
    EXPECT_FALSE(red->isAlliedOf(blue));
    EXPECT_FALSE(red->isEnemyOf(blue));
    // Allying a side with itself must not put it into its own list, since isAlliedOf already
    // answers for that case.
    red->setAllied(red);
    EXPECT_FALSE(red->playersAllied.has(Variant(red)));

    // Attacked by a neutral side and by an ally: both become enemies, with the event.
    std::vector<String> attacks;
    // The event carries the attacked side, the attacker and the position, in that order.
    red->connect_fn("_on_AttackedByPlayer", nullptr, [&](const Array& a) {
        attacks.push_back(as_node(a[0])->get_name() + "<" + as_node(a[1])->get_name() + "@" + mx::str(a[2]));
    });
    // Blue was made neutral above and Green is still an ally, so the two calls cover both starting
    // points.
    red->isAttackedBy(blue, Vector2(3, 4));
    red->isAttackedBy(green, Vector2(1, 1));
    EXPECT_EQ(attacks, (std::vector<String>{"Red<Blue@(3, 4)", "Red<Green@(1, 1)"}));
    EXPECT_TRUE(red->isEnemyOf(blue));
    EXPECT_TRUE(red->isEnemyOf(green));
    EXPECT_FALSE(red->isAlliedOf(green));
    // The saved texts still name Green as an ally although the live lists now hold it as an enemy:
    // play changes the lists, not the texts.
    EXPECT_EQ(red->get_state()["playerEnemies"].to_string(), "Blue");
    EXPECT_EQ(red->get_state()["playerAllies"].to_string(), "Green");
}

TEST_F(SessionTest, TheLossRulesCombineByOrAndAndAndStaySet) {
    start();
    Player* red = player("Red");
    struct Case {
        int criteria;
        bool byUnits, byCells, hasUnit, ownsCell, plays;
        bool lost;
    };
    // Under OR one enabled rule that is met is enough, and with no rule enabled nobody loses.
    // Under AND a disabled rule counts as met, so the eighth row is lost with a unit and a cell
    // still in hand. The last row meets its rule but the side does not play.
    const Case cases[] = {
        {GameSession::LOST_CONDITIONS_OR, true, false, false, true, true, true},
        {GameSession::LOST_CONDITIONS_OR, true, false, true, false, true, false},
        {GameSession::LOST_CONDITIONS_OR, false, true, true, false, true, true},
        {GameSession::LOST_CONDITIONS_OR, true, true, true, true, true, false},
        {GameSession::LOST_CONDITIONS_OR, false, false, false, false, true, false},
        {GameSession::LOST_CONDITIONS_AND, true, true, false, true, true, false},
        {GameSession::LOST_CONDITIONS_AND, true, true, false, false, true, true},
        {GameSession::LOST_CONDITIONS_AND, false, false, true, true, true, true},
        {GameSession::LOST_CONDITIONS_OR, true, false, false, false, false, false},
    };
    // One cell serves both rules: as the owned building and, put into unitsAtCommand, as an entry
    // that keeps the list from being empty.
    MapCell* cell = building("Keep", Vector2(2, 2), nullptr);
    int i = 0;
    for (const Case& c : cases) {
        session->lostCondition_Criteria = c.criteria;
        session->lostCondition_AllUnitDead = c.byUnits;
        session->lostCondition_AllMapCellBuildingConquered = c.byCells;
        // A loss is kept once found, so without this reset each row after the first would inherit
        // it.
        red->lostGame = false;
        red->playThisGame = c.plays;
        red->unitsAtCommand.clear();
        if (c.hasUnit) red->unitsAtCommand.push_back(Variant(cell));
        cell->setPlayerOwnerOfTheCell(c.ownsCell ? red : nullptr);
        EXPECT_EQ(red->isLostTheGame(), c.lost) << "case " << i;
        // isLostTheGame() also stores its answer, and the saved state must show the same one.
        EXPECT_EQ(red->get_state()["lostGame"].to_bool(), c.lost) << "case " << i;
        ++i;
    }
    // Lost stays lost when an actor comes back; a side that does not play never counts.
    session->lostCondition_Criteria = GameSession::LOST_CONDITIONS_OR;
    session->lostCondition_AllUnitDead = true;
    red->playThisGame = true;
    red->unitsAtCommand.clear();
    EXPECT_TRUE(red->isLostTheGame());
    // The rule is no longer met now, but the stored loss still decides the answer.
    red->unitsAtCommand.push_back(Variant(cell));
    EXPECT_TRUE(red->isLostTheGame());
    EXPECT_FALSE(red->isWonTheGame());
    Player* blue = player("Blue");
    // Gives Blue a unit, so that the all-units-dead rule does not apply to Blue itself.
    blue->unitsAtCommand.push_back(Variant(cell));
    EXPECT_TRUE(blue->isWonTheGame());  // its only enemy has lost
    red->lostGame = false;
    red->playThisGame = false;
    // The victory is cleared so that the next call has to work it out again, this time with Red
    // not lost but out of the game.
    blue->wonTheGame = false;
    EXPECT_TRUE(blue->isWonTheGame());  // a side out of the game is no enemy left
}

TEST_F(SessionTest, TheComputerPicksThePlayingEnemyInListOrder) {
    start();
    Player* blue = player("Blue");
    Player* red = player("Red");
    Player* green = player("Green");
    // The order of the names becomes the order of the list, and the first enemy still in play is
    // picked: Red, then Green once Red has lost.
    blue->playersEnemyNames = "Red,Green";
    blue->parsePlayersRelationship();
    // Each side holds itself as a unit, only so that its command list is not empty.
    red->unitsAtCommand.push_back(Variant(red));
    green->unitsAtCommand.push_back(Variant(green));
    blue->actionLookAround(0);
    EXPECT_EQ(blue->enemyPlayerToAttack.get(), red);
    red->lostGame = true;
    blue->actionLookAround(0);
    EXPECT_EQ(blue->enemyPlayerToAttack.get(), green);
    // A cell it meant to conquer that it now owns is dropped.
    MapCell* fort = building("Fort", Vector2(3, 3), blue);
    blue->fkLocToAttack = fort;
    printed([&] { blue->actionLookAround(0); });
    EXPECT_EQ(blue->fkLocToAttack.get(), nullptr);
}

TEST_F(SessionTest, KingHomeIsTheLastOwnedHomeCellAndAllOfThemBecomeStrategic) {
    start();
    Player* red = player("Red");
    MapCell* first = building("First", Vector2(1, 1), red, MapCell::CATEGORY_STRATEGICKINGHOMELOC);
    // Red owns two home cells; the one met later in the building list wins, while both lose the
    // home category. Blue's home is there to show that foreign cells are left alone.
    MapCell* second = building("Second", Vector2(6, 2), red, MapCell::CATEGORY_STRATEGICKINGHOMELOC);
    MapCell* other = building("Other", Vector2(4, 4), player("Blue"), MapCell::CATEGORY_STRATEGICKINGHOMELOC);
    String out;
    bool known = false;
    out = printed([&] { known = red->recognizeKingHome(map()->getMapCellBuildings()); });
    EXPECT_TRUE(known);
    EXPECT_EQ(first->category, MapCell::CATEGORY_STRATEGICLOC);
    EXPECT_EQ(second->category, MapCell::CATEGORY_STRATEGICLOC);
    EXPECT_EQ(other->category, MapCell::CATEGORY_STRATEGICKINGHOMELOC);
    EXPECT_EQ(red->kingHome.get(), second);
    EXPECT_EQ(red->playerHome.get(), second);
    EXPECT_EQ(red->fkLocToDefend.get(), second);
    // The side's own node moves to its king home as well.
    EXPECT_EQ(red->get_position(), second->get_position());
    EXPECT_NE(out.find("recognizeKingHome() Red kingHome "), String::npos);

    // Without home cells the home is the owned strategic cell nearest to the sum of their
    // positions divided by the number of all cells given: (0 + 128) / 5 lies by G1.
    Player* green = player("Green");
    // The divisor counts all five cells on the map, not Green's two: 128 / 5 = 25.6 is 25.6 from
    // G1 and 102.4 from G2. The plain mean of 64 would lie equally far from both.
    MapCell* g1 = building("G1", Vector2(0, 0), green, MapCell::CATEGORY_STRATEGICLOC);
    building("G2", Vector2(2, 0), green, MapCell::CATEGORY_STRATEGICLOC);
    printed([&] { known = green->recognizeKingHome(map()->getMapCellBuildings()); });
    // The result tells only whether a king home was found; the home is set even though it is
    // false.
    EXPECT_FALSE(known);
    EXPECT_EQ(green->playerHome.get(), g1);

    // The king: the base search finds no cell and hands on none, never a list.
    auto* king = new mx::Node2D();
    king->set_name("King");
    gv->unitArmyNodeContainer->add_child(king);
    red->setKingUnit(king);
    EXPECT_EQ(red->getKingUnit(), king);
    // Naming a king searches for a base again and so clears playerHome, while kingHome stays until
    // the king is taken away.
    EXPECT_EQ(red->playerHome.get(), nullptr);
    EXPECT_EQ(red->kingHome.get(), second);
    red->setKingUnit(nullptr);
    EXPECT_EQ(red->kingHome.get(), nullptr);
    // A dying home drops out of every reference.
    red->setKingHome(first);
    red->spriteIsDead(first);
    EXPECT_EQ(red->playerHome.get(), nullptr);
    EXPECT_EQ(red->kingHome.get(), nullptr);
    EXPECT_EQ(red->fkLocToDefend.get(), nullptr);
}

TEST_F(SessionTest, TheSessionAndThreeSidesComeBackFromASaveWithTheSameHashes) {
    start();
    gv->GAME_SAVE_PATH = "user://session_test_save.json";
    gv->realtimeMode = false;
    session->realtimeMode = false;
    session->turnNumber = 6;
    session->setCurrentPlayer(player("Blue"));
    player("Red")->money = 250;
    player("Red")->resource_Food = 12;
    player("Blue")->endOfTurn = true;
    player("Green")->gamePoints = 31;
    gv->date->setDateYYYYMMDD("20280717");
    // Looks the sides up by name on each call, because loading replaces Green and a kept pointer
    // would refer to the freed node.
    auto hashes = [&] {
        std::vector<uint32_t> h{session->get_state().hash()};
        for (const char* n : {"Red", "Blue", "Green"}) h.push_back(player(n)->get_state().hash());
        return h;
    };
    // Taken after the last setting and before the save, so it describes exactly what the file
    // holds.
    const std::vector<uint32_t> before = hashes();
    auto* io = dynamic_cast<Lib_io_load_save*>(gv->lib_IoLoadSave.get());
    ASSERT_NE(io, nullptr);
    printed([&] { io->save_game(); });

    // Moves the live values away from the saved ones, so that equal hashes afterwards can only
    // come from the load.
    session->turnNumber = 0;
    session->setCurrentPlayer(player("Red"));
    player("Red")->money = 0;
    player("Blue")->endOfTurn = false;
    gv->date->setDateYYYYMMDD("20200101");
    // The loader makes a side that is missing from its scene file: it starts from the
    // scene's empty lists and must take the saved ones.
    player("Green")->free();
    String out = printed([&] { io->load_game(); });
    ASSERT_NE(player("Green"), nullptr) << out;
    EXPECT_EQ(player("Green")->playersAlliedNames, "Red");
    // The name alone is not enough: the new Green's list has to point to the Red that is in the
    // tree.
    EXPECT_TRUE(player("Green")->isAlliedOf(player("Red")));
    EXPECT_EQ(hashes(), before) << out;
    EXPECT_EQ(session->turnNumber, 6);
    EXPECT_EQ(session->currentPlayer.get(), player("Blue"));
    EXPECT_EQ(player("Red")->money, 250);
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20280717");
    // A full save must load without a complaint about a missing key or a wrong type.
    EXPECT_EQ(out.find("set_state() no"), String::npos) << out;
    EXPECT_EQ(out.find("is not"), String::npos) << out;
}

TEST_F(SessionTest, PlayerSetStateWithBadKeysRestoresWhatItCan) {
    start();
    Player* red = player("Red");
    // Works on a copy of a valid state, so only the keys changed below are bad or different.
    Dictionary d = red->get_state().duplicate();
    d.erase("money");
    // The number 1 is not accepted as a flag and cpu keeps its value, whereas the fraction type of
    // 44.0 is accepted for a whole number and gives 44.
    d["cpu"] = 1;
    d["gamePoints"] = 44.0;
    d["playerEnemies"] = "Blue,Green";
    d["playerAllies"] = "";
    // A value other than the one the copy was taken from, so that keeping 9 proves the missing key
    // was passed over and not filled with a default.
    red->money = 9;
    const String out = printed([&] { red->set_state(d); });
    EXPECT_NE(out.find("Player:Red:set_state() no \"money\"; it stays as it is"), String::npos) << out;
    EXPECT_NE(out.find("Player:Red:set_state() \"cpu\" is not a flag"), String::npos) << out;
    EXPECT_EQ(red->money, 9);
    EXPECT_FALSE(red->cpu);
    EXPECT_EQ(red->gamePoints, 44);
    // Green began as an ally, so this also shows that the restored texts were parsed into the live
    // lists.
    EXPECT_TRUE(red->isEnemyOf(player("Green")));
    // After the restore the remembered hash matches the side's actual state, including the values
    // that were kept, not the dictionary that was passed in.
    EXPECT_EQ(red->data_dict_lastHash, int64_t(red->get_state().hash()));
}

}  // namespace
