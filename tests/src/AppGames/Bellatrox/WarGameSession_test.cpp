// The war session: the order of the hand-overs with and without computer sides, the autosave
// at each, the report (when it opens, its exact text), the turn label and the progress bar,
// the mixed-mode hand-over, the population war takes, the peers' relay and its one method.
#include <gtest/gtest.h>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/NodeVisibility.h"
#include "tests/src/AppGames/Bellatrox/WarDoubles.h"
#include "tests/src/AppGames/Bellatrox/WarSessionFixture.h"
#include "tests/support/RecordingMultiplayer.h"

using mx::Node;
using mx::String;
using mx::Variant;
using war_test::count_of;
using war_test::printed;

namespace {

// The tests drive the real session of the scene. Setup lies in begin and not in SetUp, because
// each test chooses whether ROMAN is human or all sides are run by the computer.
class WarGameSessionTest : public war_test::WarSessionSceneTest {
protected:
    void begin(bool oneHuman = true) {
        start_session_scene();
        gv->GAME_SAVE_PATH = "user://save_session_test.json";
        // A save left by an earlier run is removed, so finding the file later proves that this run
        // wrote it.
        if (mx::FileAccess::file_exists(gv->GAME_SAVE_PATH)) mx::DirAccess::remove(gv->GAME_SAVE_PATH);
        s = dynamic_cast<WarGameSession*>(gv->gameSession.get());
        ASSERT_NE(s, nullptr);
        out = printed([&] {
            s->setCurrentPlayer(side("ROMAN"));
            s->initGameScenario("20180101");
            // All sides become computer sides first and ROMAN is made human afterwards. The other
            // way round, ROMAN would be set back to the computer.
            s->setPlayerModeAllCpu();
            if (oneHuman) s->setPlayerMode("ROMAN");
            gv->GAME_PAUSE = false;
        });
    }
    Player* side(const char* name) { return dynamic_cast<Player*>(gv->playersNodeContainer.get()->get_node(name)); }
    String current() const { return s->currentPlayer.get() ? s->currentPlayer.get()->get_name() : String("-"); }
    // Hand-overs until the current side is human again (computer sides end at their check).
    std::vector<String> one_turn() {
        std::vector<String> seen;
        // The first call ends the current side's turn. After that execRuntimeCheck passes on each
        // computer side that has no unit left to act. The output is kept in out, so the caller can
        // count saves and closes.
        out = printed([&] {
            s->execPlayNextTurn();
            seen.push_back(std::to_string(s->turnNumber) + ":" + current());
            // The limit of 5 checks keeps the loop finite if a computer side does not end.
            for (int i = 0; i < 5 && s->getCurrentPlayer()->cpu; ++i) {
                s->execRuntimeCheck();
                seen.push_back(std::to_string(s->turnNumber) + ":" + current());
            }
        });
        return seen;
    }
    Unit* unit(const char* name, const char* type, const char* owner, int row, int col) {
        return place_unit(name, type, owner, row, col);
    }
    WarGameSession* s = nullptr;
    String out;
};

TEST_F(WarGameSessionTest, ComputerSidesFirstThenTheHumanSavedAtEveryHandOver) {
    begin();
    EXPECT_EQ(current(), "ROMAN");
    // Turn 0 is the human's alone; from turn 1 on: computer 1, computer 2, human, close.
    EXPECT_EQ(one_turn(), (std::vector<String>{"1:CELTIC", "1:GERMANIC", "1:ROMAN"}));
    // One turn has three hand-overs and each of them saves, but the turn is closed only once.
    EXPECT_EQ(count_of(out, "WarGameSession:execPlayNextTurn():Game Save:user://save_session_test.json"), 3) << out;
    EXPECT_EQ(count_of(out, "GameSession:closeDayTurn()"), 1);
    EXPECT_TRUE(mx::FileAccess::file_exists("user://save_session_test.json"));
    // The hand-over from the human side pauses the game to show the report, so the next round
    // starts by lifting the pause.
    gv->GAME_PAUSE = false;
    EXPECT_EQ(one_turn(), (std::vector<String>{"2:CELTIC", "2:GERMANIC", "2:ROMAN"}));
    EXPECT_EQ(count_of(out, "gameSession:execRuntimeCheck():JUST ENDED TURN:CELTIC"), 1) << out;
    // A computer side without units passes at its check; one with a unit still acting waits.
    gv->GAME_PAUSE = false;
    Unit* u = unit("Arverni", "Soldier_CELTIC", "CELTIC", 2, 6);
    printed([&] { s->execPlayNextTurn(); });
    EXPECT_EQ(current(), "CELTIC");
    printed([&] { s->execRuntimeCheck(); });
    EXPECT_EQ(current(), "CELTIC") << "its unit has not ended its turn";
    // Setting the counter to the full budget stands for a unit that has used all its ticks. The
    // next check then finds nobody left to wait for and passes the turn on.
    u->clockCycleForEachTurn = s->clockCycleForEachTurnDefault;
    printed([&] { s->execRuntimeCheck(); });
    EXPECT_EQ(current(), "GERMANIC");
}

// The sides follow each other as CELTIC, GERMANIC, ROMAN, and the turn number rises when ROMAN
// hands on to CELTIC. The pause is lifted after each step because a hand-over may have set it.
TEST_F(WarGameSessionTest, WithoutComputerSidesEveryTurnStartsWithTheFirstHuman) {
    begin(false);
    printed([&] { s->setPlayerModeAllHumans(); });
    std::vector<String> seen;
    printed([&] {
        for (int i = 0; i < 4; ++i) {
            s->execPlayNextTurn();
            seen.push_back(std::to_string(s->turnNumber) + ":" + current());
            gv->GAME_PAUSE = false;
        }
    });
    EXPECT_EQ(seen, (std::vector<String>{"0:GERMANIC", "0:ROMAN", "1:CELTIC", "1:GERMANIC"}));
}

// One hand-over by the human side does the whole work: it writes the report with the trace lines
// of the units, closes the turn and opens the window. The trace has to be read before the close
// empties it. The heading names turn 0, the turn just ended.
TEST_F(WarGameSessionTest, TheReportOpensPausedAfterTheHumansTurnWithItsText) {
    begin();
    printed([&] {
        war->buildMapSingleCell("Roma", "StrategicROMAN", 2, 1, 1, Variant("ROMAN"));
        war->buildMapSingleCell("Alesia", "StrategicCELTIC", 2, 1, 6, Variant("CELTIC"));
    });
    Unit* legio = unit("Legio", "Soldier_ROMAN", "ROMAN", 2, 2);
    legio->debugTrace.push_back(String("Legio hit Arverni"));
    legio->attackPoints = 4;
    legio->defendPoints = 2;
    Node* report = gv->reportWindow.get();
    ASSERT_NE(report, nullptr);
    printed([&] { s->execPlayNextTurn(); });
    EXPECT_TRUE(is_node_visible(report));
    EXPECT_TRUE(gv->GAME_PAUSE);
    // The strength comes from the unit's own method where it has one. Otherwise it is attack plus
    // defence times life, and the 6 is the 4 + 2 set above.
    const int64_t army = legio->has_method("getStrenghtEvaluation") ? legio->call("getStrenghtEvaluation").to_int()
                                                                     : 6 * legio->lifePoints;
    const String text = mx::str(report->call("getText"));
    const String expected = "TURN 0 REPORT:\n" + String(45, '-') + " \n" +
                            "Player CELTIC units: 0 of 0, turn unit loss: 0\nArmy tot strenght: 0\n"
                            "LeftWing strenght: 0\nCenter strenght: 0\nRightWing strenght: 0\n"
                            "Owned locations:\nAlesia(1,6)\n\n"
                            "Player GERMANIC units: 0 of 0, turn unit loss: 0\nArmy tot strenght: 0\n"
                            "LeftWing strenght: 0\nCenter strenght: 0\nRightWing strenght: 0\n\n"
                            "Player ROMAN units: 1 of 0, turn unit loss: 0\nArmy tot strenght: " +
                            std::to_string(army) +
                            "\nLeftWing strenght: 0\nCenter strenght: 0\nRightWing strenght: 0\n"
                            "Owned locations:\nRoma(1,1)\n\nLegio hit Arverni\n\n";
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(legio->debugTrace.empty()) << "the close of turn empties the trace";
    // The army's strength is also credited to the side as its points.
    EXPECT_EQ(side("ROMAN")->gamePoints, army);
    // The computer sides' hand-overs close no turn and open nothing.
    set_node_visible(report, false);
    gv->GAME_PAUSE = false;
    printed([&] { s->execRuntimeCheck(); s->execRuntimeCheck(); });
    EXPECT_FALSE(is_node_visible(report));
}

// With computer sides alone nobody could close the window, so the game must not pause. The text is
// written all the same: after four hand-overs the number stands at 2, and the report is that of
// turn 1.
TEST_F(WarGameSessionTest, InDemoModeTheReportNeverOpens) {
    begin(false);
    printed([&] {
        for (int i = 0; i < 4; ++i) s->execPlayNextTurn();
    });
    EXPECT_EQ(s->turnNumber, 2);
    EXPECT_FALSE(is_node_visible(gv->reportWindow.get()));
    EXPECT_FALSE(gv->GAME_PAUSE);
    EXPECT_NE(mx::str(gv->reportWindow.get()->call("getText")).find("TURN 1 REPORT:"), String::npos);
}

TEST_F(WarGameSessionTest, TheTurnLabelShowsTheTurnAndThePause) {
    begin();
    Node* label = gv->label_turn.get();
    ASSERT_NE(label, nullptr);
    struct Case {
        bool realtime, paused;
        const char* text;
    };
    // Real time leaves out the turn number and the pause adds " P". Paused real time therefore
    // shows the mark with its leading space and nothing in front of it.
    for (Case c : {Case{false, true, "3 P"}, Case{false, false, "3"}, Case{true, true, " P"}, Case{true, false, ""}}) {
        s->turnNumber = 3;
        gv->realtimeMode = c.realtime;
        gv->GAME_PAUSE = c.paused;
        printed([&] { s->updateUI(); });
        EXPECT_EQ(mx::str(label->get("text")), c.text) << c.realtime << c.paused;
    }
    EXPECT_EQ(mx::str(gv->screenBottomLabel.get()->get("text")), "Current player is " + side("ROMAN")->toString());
    // The bottom label changes with setCurrentPlayer itself, without a call of updateUI, and a
    // missing player is written as null.
    printed([&] { s->setCurrentPlayer(nullptr); });
    EXPECT_EQ(mx::str(gv->screenBottomLabel.get()->get("text")), "Current player is null");
}

TEST_F(WarGameSessionTest, TheProgressBarCountsTheComputerUnits) {
    begin();
    unit("Arverni", "Soldier_CELTIC", "CELTIC", 2, 6);
    unit("Aedui", "Soldier_CELTIC", "CELTIC", 3, 6);
    unit("Cherusci", "Soldier_GERMANIC", "GERMANIC", 4, 6);
    unit("Legio", "Soldier_ROMAN", "ROMAN", 2, 2);
    Node* bar = gv->progress_bar.get();
    Node* texture = gv->node_progressBar_TextureProgress.get();
    ASSERT_TRUE(bar && texture);
    printed([&] { s->execPlayNextTurn(); });
    gv->GAME_PAUSE = false;
    EXPECT_EQ(current(), "CELTIC");
    EXPECT_TRUE(is_node_visible(bar));
    // The total covers the two CELTIC units and the GERMANIC one. Legio belongs to the human side
    // and is left out.
    EXPECT_EQ(s->totalUnitsToMove, 3);
    EXPECT_EQ(texture->get("max_value").to_real(), 3.0);
    EXPECT_EQ(texture->get("min_value").to_real(), 0.0);
    // The count is set by hand, and the runtime check copies it to the bar. The units of CELTIC
    // have not ended, so the side stays current.
    s->currentUnitsMoved = 2;
    printed([&] { s->execRuntimeCheck(); });
    EXPECT_EQ(texture->get("value").to_real(), 2.0);
    // Both computer sides are marked as done and ROMAN is made current, so the next hand-over
    // closes turn 1 without playing it out.
    side("CELTIC")->endOfTurn = side("GERMANIC")->endOfTurn = true;
    s->setCurrentPlayer(side("ROMAN"));
    printed([&] { s->execPlayNextTurn(); });
    EXPECT_EQ(s->turnNumber, 2);
    EXPECT_EQ(s->currentUnitsMoved, 0) << "the close of turn";
}

// The fight flag of the session decides. The first hand-over finds it set, passes the turn as
// usual and clears it. The second finds no fight and switches to real time instead of passing the
// turn.
TEST_F(WarGameSessionTest, MixedModeHandOverAfterAFightFreeTurnSwitchesToRealTime) {
    begin();
    s->mixedMode = true;
    s->lifeDayLastTick_hasAttacked = true;
    printed([&] { s->execPlayNextTurn(); });
    EXPECT_FALSE(gv->realtimeMode);
    EXPECT_EQ(s->turnNumber, 1) << "a turn with a fight hands on as usual";
    EXPECT_FALSE(s->lifeDayLastTick_hasAttacked);
    const String before = current();
    printed([&] { s->execPlayNextTurn(); });
    EXPECT_TRUE(gv->realtimeMode);
    EXPECT_EQ(current(), before) << "no turn is passed";
}

TEST_F(WarGameSessionTest, PopulationWarAndTheHandOverWithoutAPlayer) {
    begin();
    MapCell* city = nullptr;
    printed([&] { city = war->buildMapSingleCell("Roma", "StrategicROMAN", 2, 1, 1, Variant("ROMAN")); });
    ASSERT_NE(city, nullptr);
    // Each call takes 50 and stops at zero: 120 leaves 70, 50 leaves 0, and 30 also gives 0
    // instead of -20.
    for (auto [from, to] : {std::pair{30, 0}, {120, 70}, {50, 0}}) {
        city->setPopulation(from);
        s->populationDecreaseForWar(city);
        EXPECT_EQ(city->getPopulation(), to) << from;
    }
    printed([&] { s->setCurrentPlayer(nullptr); });
    const int64_t turn = s->turnNumber;
    const String said = printed([&] { s->execPlayNextTurn(); });
    EXPECT_EQ(count_of(said, "WarGameSession:execPlayNextTurn() there is no current player"), 1) << said;
    EXPECT_EQ(s->turnNumber, turn);
    // The file removed in begin has not come back, so a refused hand-over does not save either.
    EXPECT_FALSE(mx::FileAccess::file_exists(gv->GAME_SAVE_PATH));
}

// For each object the state is sent before the call, and all units come before the sides. The
// units appear in the order they were placed here, Legio before Arverni, although CELTIC comes
// first among the sides.
TEST_F(WarGameSessionTest, TheCloseOfTurnRelaysUnitsThenSidesToThePeers) {
    begin();
    Unit* a = unit("Legio", "Soldier_ROMAN", "ROMAN", 2, 2);
    Unit* b = unit("Arverni", "Soldier_CELTIC", "CELTIC", 2, 6);
    auto* net = new mx::test::RecordingMultiplayer();
    gv->add_child(net);
    gv->networkMultiplayer = net;
    gv->netGameMode = true;
    printed([&] { s->closeDayTurn(); });
    std::vector<String> seen;
    // Entries of the session itself are filtered out by their path. The rest is cut to the last
    // part of the path, with the method name added for calls.
    for (const auto& e : net->sent)
        if (e.path.find("GameSession") == String::npos) seen.push_back(e.kind + " " + e.path.substr(e.path.rfind('/') + 1) + (e.kind == "call" ? " " + e.method : String()));
    EXPECT_EQ(seen, (std::vector<String>{"state Legio", "call Legio closeDayTurn", "state Arverni",
                                          "call Arverni closeDayTurn", "state CELTIC", "call CELTIC closeDayTurn",
                                          "state GERMANIC", "call GERMANIC closeDayTurn", "state ROMAN",
                                          "call ROMAN closeDayTurn"}));
    (void)a;
    (void)b;
    EXPECT_EQ(a->get("peerMethods"), Variant(mx::Array{String("closeDayTurn")}));
    gv->netGameMode = false;
    gv->networkMultiplayer.reset();
}

// The same session is used as host and as guest by switching net->server. The human side's
// hand-over runs first, so that a computer side without units is current when the guest tries.
TEST_F(WarGameSessionTest, InANetworkGameOnlyTheHostHandsOnAComputerSidesTurn) {
    begin();
    auto* net = new mx::test::RecordingMultiplayer();
    gv->add_child(net);
    gv->networkMultiplayer = net;
    gv->netGameMode = true;
    printed([&] { s->execPlayNextTurn(); });
    ASSERT_EQ(current(), "CELTIC");
    // A guest waits for the host's hand-over of the computer side, which has no unit left.
    net->server = false;
    const String said = printed([&] {
        s->execRuntimeCheck();
        s->execPlayNextTurn();
    });
    EXPECT_EQ(current(), "CELTIC");
    EXPECT_FALSE(side("CELTIC")->endOfTurn);
    // The guest makes two calls, a check and a direct hand-over, but the refusal is printed once.
    EXPECT_EQ(count_of(said, "WarGameSession:execPlayNextTurn() it is CELTIC's turn, handed on by the host; not here"), 1)
        << said;
    net->server = true;
    // Nothing but the server flag has changed, and the same check now passes the turn on.
    printed([&] { s->execRuntimeCheck(); });
    EXPECT_EQ(current(), "GERMANIC");
    gv->netGameMode = false;
    gv->networkMultiplayer.reset();
}

TEST_F(WarGameSessionTest, TheStateAddsTheTickCounterAfterTheBaseKeys) {
    begin();
    mx::Dictionary d = s->get_state();
    ASSERT_TRUE(d.has("clockCycleForEachTurn"));
    EXPECT_EQ(mx::str(d.keys().back()), "clockCycleForEachTurn");
    // Both a key of the base and the added one are changed before loading, so the test shows that
    // set_state takes over the two kinds together.
    d["clockCycleForEachTurn"] = int64_t(7);
    d["turnNumber"] = int64_t(4);
    const String said = printed([&] { s->set_state(d); });
    EXPECT_EQ(s->clockCycleForEachTurn, 7);
    EXPECT_EQ(s->turnNumber, 4);
    // Every key written by get_state has to be known to set_state. A key added on one side alone
    // would be reported here.
    EXPECT_EQ(said.find("unknown key"), String::npos) << said;
}

}  // namespace
