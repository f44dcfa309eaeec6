// The game session's game: the player modes, the first start and later resumes, the
// controllers' leash, the mixed-mode snap back, the end of the game with its completed-game
// keys and statistics sent to the local web-service stand-in, and the state push to peers.
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "src/AuthenticatedUser.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "tests/src/AppGames/SessionFixture.h"
#include "tests/support/RecordingMultiplayer.h"
#include "tests/support/ServiceTree.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using session_test::SessionTest;

// An actor with what the session asks of one; it logs what it is asked to do.
class SessionActorDouble : public mx::Node2D {
    // Replaces a real actor, so a test can read the session's requests from a list instead of
    // judging movement or selection by their effects.
    MX_CLASS(SessionActorDouble, mx::Node2D)
public:
    // The last position and its type start with values, so a test can tell that the session
    // cleared them to nil. The owner and the last cell start as nil and are filled in by the tests
    // that need them.
    Variant ownerPlayer, pos_last = Vector2(1, 1), pos_last_type = 3, loc_last;
    // Kept in call order, so comparing the whole list also proves which request came first. It is
    // not bound below; tests read it directly.
    std::vector<String> calls;
    void _selectUnit(const Variant&) { calls.push_back("select"); }
    // The target is written into the entry, which lets a test check the pixel position as well as
    // the call.
    void _move_and_collide_to_target(Vector2 target) { calls.push_back("move " + mx::str(target)); }
    void closeDayTurn() { calls.push_back("close"); }
};
MX_REGISTER_CLASS(SessionActorDouble)
void SessionActorDouble::_bind(mx::ClassBinder<SessionActorDouble>& b) {
    // These strings are the names under which the members are reached at run time. Renaming a C++
    // member is harmless as long as its string stays the same.
    b.property("ownerPlayer", &SessionActorDouble::ownerPlayer);
    b.property("pos_last", &SessionActorDouble::pos_last);
    b.property("pos_last_type", &SessionActorDouble::pos_last_type);
    b.property("loc_last", &SessionActorDouble::loc_last);
    b.method("_selectUnit", &SessionActorDouble::_selectUnit);
    b.method("_move_and_collide_to_target", &SessionActorDouble::_move_and_collide_to_target);
    b.method("closeDayTurn", &SessionActorDouble::closeDayTurn);
}

// A controller in the holder: the two-player leash is its switch.
class LeashControllerDouble : public mx::Node {
    // Holds just the switch the player mode sets, with no controller behaviour behind it.
    MX_CLASS(LeashControllerDouble, mx::Node)
public:
    bool limitMovementAccoringiToOtherHumanPlayer = false;
    // Does nothing, so the switch above changes only when someone sets it.
    void choosePlayerSpriteToLimitMovements() {}
};
MX_REGISTER_CLASS(LeashControllerDouble)
void LeashControllerDouble::_bind(mx::ClassBinder<LeashControllerDouble>& b) {
    b.property("limitMovementAccoringiToOtherHumanPlayer",
               &LeashControllerDouble::limitMovementAccoringiToOtherHumanPlayer);
    b.method("choosePlayerSpriteToLimitMovements", &LeashControllerDouble::choosePlayerSpriteToLimitMovements);
}

namespace {

// Adds to the base fixture actors that log their calls and a network queue whose requests can be
// read back. Tests that compare request bodies call use_web_service() first and collect with
// stats().
class SessionGameTest : public SessionTest {
protected:
    // An owned actor is also entered in its side's unitsAtCommand, and a side with nothing in that
    // list counts as lost. Creating an actor here therefore also decides who can win. Without an
    // owner the actor only joins the container.
    SessionActorDouble* actor(const String& name, Player* owner) {
        auto* a = new SessionActorDouble();
        a->set_name(name);
        a->ownerPlayer = Variant(owner);
        gv->unitArmyNodeContainer->add_child(a);
        if (owner) owner->unitsAtCommand.push_back(Variant(a));
        return a;
    }
    // The network queue under the root, pointed at the web-service stand-in.
    void use_web_service() {
        ASSERT_TRUE(mx::test::web_service().reset());
        net = new Lib_network_DataLayer();
        net->set_name("network_DataLayer");
        net->stall_timeout_sec = 20;
        tree()->get_root()->add_child(net);
        gv->TECH_WEBSITE = mx::test::web_service().site();
        // These four values come back in the expected request bodies as FILTER, VERSION, SCEN and
        // DEID, so changing one here means changing the bodies too.
        gv->APPLICATION_TITLE = "Motorix";
        gv->VERSION = "1.0";
        gv->gameSession_scenarioName = "Hill";
        gv->authenticatedUser->userId = "dev-1";
    }
    // The statistics bodies the stand-in received, oldest first.
    std::vector<String> stats() {
        EXPECT_TRUE(mx::test::run_until(*tree(), [this] { return net->queue.empty() && !net->downloading; }, 20));
        std::vector<String> out;
        for (const Dictionary& r : mx::test::web_service().requests())
            if (r["path"].to_string() == "/php/SoftwareDistribution/viewApplicationField.php")
                out.push_back(r["body"].to_string());
        return out;
    }
    static int count(const String& text, const String& what) {
        int n = 0;
        // Moves on by one character after a hit, so overlapping hits count too: "aa" is found
        // twice in "aaa".
        for (size_t p = text.find(what); p != String::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
    // Null until use_web_service() has run, which is why stats() must not be called before it.
    Lib_network_DataLayer* net = nullptr;
};

// ---- player modes and start ----------------------------------------------------------------

TEST_F(SessionGameTest, TheModeTableSetsDemoHotSeatSidesAndTheCurrentPlayer) {
    start();
    // Choosing a side sends a statistics request of its own when this is on; the test is about the
    // modes alone.
    gv->SEND_STATS = false;
    // One row is a mode call and the state expected after it. The digit strings hold one flag per
    // side, so "101" means Red and Green are on and Blue is off.
    struct Case {
        const char* op;
        bool demo, hotseat;
        const char* current;
        const char* cpu;          // Red, Blue, Green
        const char* endOfTurn;
    };
    // The rows run on one session and their order matters, as each starts from the flags the
    // previous one left. "Purple" is no side of the game: it leaves no current player, and the cpu
    // flags stay as the "Blue" row had them.
    const Case cases[] = {
        {"allCpu", true, false, "Red", "111", "111"},
        {"allHumans", false, true, "Red", "000", "000"},
        {"Blue", false, false, "Blue", "101", "000"},  // after all humans: the others keep theirs
        {"Purple", false, false, "", "101", "000"},
    };
    for (const Case& c : cases) {
        printed([&] {
            if (String(c.op) == "allCpu") session->setPlayerModeAllCpu();
            else if (String(c.op) == "allHumans") session->setPlayerModeAllHumans();
            else {
                // The hot-seat row has just made all three sides human. Red and Green are switched
                // back by hand to show that choosing Blue leaves the flags of the others alone.
                if (String(c.op) == "Blue") {
                    player("Red")->cpu = true;
                    player("Green")->cpu = true;
                }
                session->setPlayerMode(c.op);
            }
        });
        EXPECT_EQ(session->demoMode, c.demo) << c.op;
        EXPECT_EQ(session->hotseatMode, c.hotseat) << c.op;
        Node* current = session->currentPlayer.get();
        // A missing current player is compared as an empty name, which is what the "Purple" row
        // expects.
        EXPECT_EQ(current ? current->get_name() : String(), c.current) << c.op;
        String cpu, ends;
        for (const char* n : {"Red", "Blue", "Green"}) {
            cpu += player(n)->cpu ? "1" : "0";
            ends += player(n)->endOfTurn ? "1" : "0";
        }
        EXPECT_EQ(cpu, c.cpu) << c.op;
        EXPECT_EQ(ends, c.endOfTurn) << c.op;
        // The mode must also reach the session's dictionary, not just the member.
        EXPECT_EQ(session->data_dict["demoMode"].to_bool(), c.demo) << c.op;
    }
}

TEST_F(SessionGameTest, TheFirstStartStartsAndActivatesOnceAndAResumeOnlyUnpauses) {
    start();
    SessionActorDouble* mine = actor("RedKnight", player("Red"));
    SessionActorDouble* theirs = actor("BlueKnight", player("Blue"));
    // Drops the events raised while the test was set up, so the next call returns only those of
    // the start.
    take_events();
    const String out = printed([&] { session->execGameStart(); });
    EXPECT_NE(out.find("GameSession:activatePlayerSprite RedKnight Red"), String::npos) << out;
    EXPECT_EQ(take_events(), "GameStart UpdateUI UpdateUI");  // production and houses, then the start
    // Only the current side's actor is selected; Blue's log stays empty.
    EXPECT_EQ(mine->calls, (std::vector<String>{"select"}));
    // The start forgets the last position, (1, 1) and type 3 in the double, so the actor begins
    // without an old one.
    EXPECT_TRUE(mine->pos_last.is_nil());
    EXPECT_TRUE(mine->pos_last_type.is_nil());
    EXPECT_TRUE(theirs->calls.empty());
    EXPECT_FALSE(gv->GAME_PAUSE);
    EXPECT_TRUE(session->gameStarted);

    // Pausing between the two calls turns the second start into a resume.
    gv->prepareUIfor_GamePause();
    EXPECT_TRUE(gv->GAME_PAUSE);
    printed([&] { session->execGameStart(); });
    // GameStart is missing this time, and the actor's log still has its single entry: a resume
    // takes the pause off without activating anyone again.
    EXPECT_EQ(take_events(), "UpdateUI UpdateUI");
    EXPECT_EQ(mine->calls.size(), 1u);
    EXPECT_FALSE(gv->GAME_PAUSE);
}

TEST_F(SessionGameTest, ThePlayerModeArmsTheLeashOnlyBeforeTheGameIsInitialised) {
    start();
    gv->SEND_STATS = false;
    auto* leash = new LeashControllerDouble();
    leash->set_name("UnitController1");
    // The controller has to be in the container before the mode is chosen, as that call is what
    // arms it.
    gv->unitNodeContainer->add_child(leash);
    printed([&] { session->setPlayerMode("Red"); });
    EXPECT_TRUE(leash->limitMovementAccoringiToOtherHumanPlayer);
    // Reset by hand; otherwise the flag left from the first call would hide whether the later one
    // armed it again.
    leash->limitMovementAccoringiToOtherHumanPlayer = false;
    printed([&] { session->initGame(); });
    EXPECT_TRUE(session->gameInited);
    // The same call as before. The one difference is that initGame() has run, and that alone keeps
    // the leash off.
    printed([&] { session->setPlayerMode("Red"); });
    EXPECT_FALSE(leash->limitMovementAccoringiToOtherHumanPlayer);
}

TEST_F(SessionGameTest, MixedModeDroppingToTurnsSnapsEveryActorBackAndClosesOnlyTheCurrentDay) {
    start();
    gv->SEND_STATS = false;
    session->mixedMode = true;
    SessionActorDouble* red = actor("RedKnight", player("Red"));
    SessionActorDouble* blue = actor("BlueKnight", player("Blue"));
    // The last cell is given as column and row, and the move goes to its middle in pixels: 2 * 64
    // + 32 = 160 and 3 * 64 + 32 = 224. Blue's (0, 1) becomes (32, 96) in the same way.
    red->loc_last = Vector2(2, 3);   // column 2, row 3
    blue->loc_last = Vector2(0, 1);
    // Makes Red the current side, which decides whose day is closed below.
    printed([&] { session->setPlayerMode("Red"); });
    // Both sides start with their turn ended, so the single flag that gets cleared shows which
    // side the switch acted on.
    player("Red")->endOfTurn = player("Blue")->endOfTurn = true;
    session->setRealtimeMode(false);
    EXPECT_FALSE(gv->realtimeMode);
    // The move comes before the close, so the actor is back on its cell when its day ends. Blue's
    // actor is moved too but gets no close.
    EXPECT_EQ(red->calls, (std::vector<String>{"move (160, 224)", "close"}));
    EXPECT_EQ(blue->calls, (std::vector<String>{"move (32, 96)"}));
    EXPECT_FALSE(player("Red")->endOfTurn);
    EXPECT_TRUE(player("Blue")->endOfTurn);
    // Back to real time, or without the mixed mode, nothing moves.
    session->setRealtimeMode(true);
    // Turned off only after the return to real time, so the next line is a true drop to turns and
    // differs from the first one just in this switch.
    session->mixedMode = false;
    session->setRealtimeMode(false);
    EXPECT_EQ(red->calls.size(), 2u);
}

// ---- game over and statistics --------------------------------------------------------------

TEST_F(SessionGameTest, AWinRecordsItsKeyOnceSendsItsPointsAndAResultIsActedOnOnce) {
    start();
    use_web_service();
    AuthenticatedUser* user = gv->authenticatedUser;
    actor("RedKnight", player("Red"));  // Blue has none: it has lost, so Red has won
    printed([&] { session->setPlayerMode("Red"); });
    printed([&] { session->initGame(); });
    // Set once for all three wins: initGame() keeps the points, so each of the later bodies
    // carries PTS=120 as well.
    player("Red")->gamePoints = 120;
    printed([&] { session->execGameStart(); });
    take_events();

    String out = frames(5, 1.0);  // five periodic checks; no screen sets GAME_END
    // One GameOver for five checks: a result already handled is not handled again on the next
    // check.
    EXPECT_EQ(take_events(), "UpdateUI GameOver");
    EXPECT_EQ(count(out, "Saving Configuration file:"), 1);
    // The key is the scenario name with the played side in brackets.
    EXPECT_EQ(user->USER_GAMES_COMPLETED, Array{"Hill(Red)"});
    EXPECT_EQ(user->gameCompleted.to_int(), 1);
    EXPECT_EQ(user->points.to_int(), 120);
    EXPECT_EQ(user->gameLost.to_int(), 0);

    // The same scenario won again: the key is not added again and the settings not saved.
    // (The queue is let go first: an equal request still queued would be joined to it.)
    EXPECT_EQ(stats().size(), 2u);
    // Without this call the result would count as handled and the frames below would raise no
    // second GameOver.
    printed([&] { session->initGame(); });
    out = frames(3, 1.0);
    EXPECT_EQ(take_events(), "UpdateUI GameOver");
    EXPECT_EQ(count(out, "Saving Configuration file:"), 0);
    EXPECT_EQ(user->USER_GAMES_COMPLETED.size(), 1);
    // The counter rises with each win, even when the key is already in the list.
    EXPECT_EQ(user->gameCompleted.to_int(), 2);

    // With the start set-up used the key ends in " R" and is added as well.
    session->startGameSetupMode_Used = true;
    printed([&] { session->initGame(); });
    out = frames(1, 1.0);
    EXPECT_EQ(count(out, "Saving Configuration file:"), 1);
    EXPECT_EQ(user->USER_GAMES_COMPLETED, (Array{"Hill(Red)", "Hill(Red) R"}));

    // The first body comes from choosing the side: it has a COUN field and no PTS. The other three
    // are the wins in order. Brackets and the blank are percent-encoded, so the key "Hill(Red) R"
    // travels as "Hill%28Red%29%20R".
    EXPECT_EQ(stats(), (std::vector<String>{
                           "FIELD=VERSION&FILTER=Motorix&VERSION=1.0&DEID=dev-1&COUN=&SCEN=Hill%28Red%29&OP=STORE",
                           "FIELD=VERSION&FILTER=Motorix&VERSION=1.0&DEID=dev-1&SCEN=Hill%28Red%29&PTS=120&OP=STORE",
                           "FIELD=VERSION&FILTER=Motorix&VERSION=1.0&DEID=dev-1&SCEN=Hill%28Red%29&PTS=120&OP=STORE",
                           "FIELD=VERSION&FILTER=Motorix&VERSION=1.0&DEID=dev-1&SCEN=Hill%28Red%29%20R&PTS=120&OP=STORE",
                       }));
    // The stand-in stored the records with their fields.
    EXPECT_EQ(mx::test::web_service().value("SELECT COUNT(*) FROM SWD_USER_STATS WHERE GAME_SCENARIO = 'Hill(Red) R' "
                                            "AND POINTS = 120 AND DEVICE_ID = 'dev-1'").to_int(),
              1);
}

TEST_F(SessionGameTest, LossesAndUserScenariosAndDemoGamesRecordAndSendByTheSwitches) {
    start();
    use_web_service();
    AuthenticatedUser* user = gv->authenticatedUser;
    // The first three switches set up a game. The rest is what must follow from it: the request
    // body, the three user counters, and whether the key was added.
    struct Case {
        const char* what;
        bool stats, userMade, win;
        const char* body;  // "" when nothing is sent
        int completed, lost, points;
        bool keyed;
    };
    // A loss counts as a completed game too and sends PTS=0, although Red has 50 points. With
    // statistics off the counters do not move either. A win in a user-made scenario sends and
    // counts nothing, yet its key is still added.
    const Case cases[] = {
        {"loss", true, false, false, "FIELD=VERSION&FILTER=Motorix&VERSION=1.0&DEID=dev-1&SCEN=Hill%28Red%29&PTS=0&OP=STORE", 1, 1, 0, false},
        {"loss, statistics off", false, false, false, "", 0, 0, 0, false},
        {"user-made win", true, true, true, "", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Empties the service's list, so stats() returns only the requests of this row.
        ASSERT_TRUE(mx::test::web_service().reset());
        user->gameCompleted = user->gameLost = user->points = 0;
        user->USER_GAMES_COMPLETED.clear();
        gv->SEND_STATS = c.stats;
        gv->GAME_SAVE_USER_CUTOMIZED = c.userMade;
        Player* red = player("Red");
        red->lostGame = red->wonTheGame = false;
        // With nothing at command Red loses; the winning row puts an entry back.
        red->unitsAtCommand.clear();
        if (c.win) red->unitsAtCommand.push_back(Variant(red));  // anything at command keeps it in the game
        red->gamePoints = 50;
        const bool stats_on = gv->SEND_STATS;
        // Choosing the side would send its own request, which does not belong to the expected
        // body. The switch is therefore off for that call only and gets the row's value back
        // before the game is set up.
        gv->SEND_STATS = false;
        printed([&] { session->setPlayerMode("Red"); });
        gv->SEND_STATS = stats_on;
        printed([&] { session->initGame(); });
        take_events();
        // Called directly instead of waiting for a periodic check, so each row ends its game
        // exactly once.
        printed([&] { session->execGameOver(); });
        EXPECT_EQ(take_events(), "UpdateUI GameOver") << c.what;
        const std::vector<String> sent = stats();
        if (String(c.body).empty())
            EXPECT_TRUE(sent.empty()) << c.what;
        else
            EXPECT_EQ(sent, std::vector<String>{c.body}) << c.what;
        EXPECT_EQ(user->gameCompleted.to_int(), c.completed) << c.what;
        EXPECT_EQ(user->gameLost.to_int(), c.lost) << c.what;
        EXPECT_EQ(user->points.to_int(), c.points) << c.what;
        EXPECT_EQ(user->USER_GAMES_COMPLETED.has(Variant("Hill(Red)")), c.keyed) << c.what;
    }

    // Demo mode: over as soon as a playing side has won; nothing recorded or sent.
    ASSERT_TRUE(mx::test::web_service().reset());
    // Statistics are on and the scenario is not user-made, so demo mode is the one thing left that
    // can keep the request and the counter back.
    gv->SEND_STATS = true;
    gv->GAME_SAVE_USER_CUTOMIZED = false;
    user->gameCompleted = 0;
    printed([&] { session->setPlayerModeAllCpu(); });
    printed([&] { session->initGame(); });
    player("Blue")->unitsAtCommand.push_back(Variant(player("Blue")));
    // The two flags are set after initGame() and describe the result directly: Blue is still in
    // the game and Red is out.
    player("Blue")->lostGame = false;
    player("Red")->lostGame = true;
    take_events();
    printed([&] { session->execGameOver(); });
    // Here GameOver comes alone, without the UpdateUI seen when a human side's game ends.
    EXPECT_EQ(take_events(), "GameOver");
    EXPECT_TRUE(stats().empty());
    EXPECT_EQ(user->gameCompleted.to_int(), 0);
}

// ---- relays and texts ----------------------------------------------------------------------

TEST_F(SessionGameTest, RelaysRaiseTheSessionsEventsWithTheSameArguments) {
    start();
    std::vector<String> got;
    for (const char* e : {"_on_Collision", "_on_ChangeLoc", "_on_ChangeLocType", "_on_LookAround_In",
                          "_on_LookAround_Out", "_on_CreateSprite", "_on_CreateObject", "_on_CreateMapCell",
                          "_on_UpgradeSprite", "_on_UpgradeMapCell", "_on_UpgradeObject"}) {
        const String name = e;
        // The list is captured by reference, so all handlers write to the same one. The name is
        // copied, as the loop variable is gone by the time the event is raised.
        session->connect_fn(e, nullptr, [&got, name](const Array& a) { got.push_back(name + mx::str(a)); });
    }
    Player* blue = player("Blue");
    // Different numbers for the arguments, so a dropped or swapped one shows in the text.
    const Variant p(blue), a(1), b(2), c(3), d(4);
    session->_on_Collision(p, a, b, c);
    session->_on_ChangeLoc(p, a, b);
    session->_on_ChangeLocType(p, a, b, c, d);
    session->_on_LookAround_In(p, a);
    session->_on_LookAround_Out(p, b);
    // From here on relay and event differ in name: _on_createSpriteIn raises _on_CreateSprite. The
    // connected list uses the event names.
    session->_on_createSpriteIn(p, a);
    session->_on_createObjectIn(p, b);
    session->_on_upgradeSprite(p, a);
    session->_on_upgradeMapCell(p, b);
    session->_on_upgradeObject(p, c);
    const String who = mx::str(p);
    // Ten of the eleven connected events are compared here, in the order they were raised. The map
    // cell relay is left for the end because it also changes the player.
    EXPECT_EQ(got, (std::vector<String>{
                       "_on_Collision[" + who + ", 1, 2, 3]", "_on_ChangeLoc[" + who + ", 1, 2]",
                       "_on_ChangeLocType[" + who + ", 1, 2, 3, 4]", "_on_LookAround_In[" + who + ", 1]",
                       "_on_LookAround_Out[" + who + ", 2]", "_on_CreateSprite[" + who + ", 1]",
                       "_on_CreateObject[" + who + ", 2]", "_on_UpgradeSprite[" + who + ", 1]",
                       "_on_UpgradeMapCell[" + who + ", 2]", "_on_UpgradeObject[" + who + ", 3]"}));
    // A side's first building makes its home known before the event.
    MapCell* fort = building("Fort", Vector2(2, 2), blue, MapCell::CATEGORY_STRATEGICLOC);
    // Leaves only what the next relay raises, so a size of 1 means a single event.
    got.clear();
    printed([&] { session->_on_createMapCellIn(p, Variant(fort)); });
    EXPECT_EQ(blue->playerHome.get(), fort);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(SessionGameTest, TheTextsListTheModesTheStateAndTheSides) {
    start();
    gv->SEND_STATS = false;
    printed([&] { session->setPlayerMode("Red"); });
    EXPECT_EQ(player("Red")->toString(), "Red(cpu=False playThisGame:True endOfTurn:False enemy:Blue)");
    const String text = session->toString();
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with this block. The checks after it use find, as their place in the text is not
    // fixed.
    EXPECT_EQ(text.rfind("*************\nGameSession: \n*************\nGLOBAL:realtimeMode=True\n"
                         "GLOBAL:netGameMode=False\nGLOBAL:GAME_PAUSE=True\nGLOBAL:GAME_END=False\n"
                         "currentPlayer=Red(cpu=False playThisGame:True endOfTurn:False enemy:Blue)\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\nturnNumber=0\n"), String::npos);
    EXPECT_NE(text.find("\ncurrentPlayerName=Red\n"), String::npos);
    EXPECT_NE(text.find("\n\n---Players: ---\nRed(cpu=False"), String::npos);
    EXPECT_NE(text.find("unitsAtCommand:0\nplayThisGame:True\nendOfTurn:False\n"), String::npos);
    // Without a current side both lines must read NULL instead of failing on the missing player.
    session->setCurrentPlayer(nullptr);
    EXPECT_NE(session->toString().find("currentPlayer=NULL\n"), String::npos);
    EXPECT_NE(session->toString().find("\ncurrentPlayerName=NULL\n"), String::npos);
}

// ---- network push --------------------------------------------------------------------------

TEST_F(SessionGameTest, InRealTimeOnlyTheServerPushesTheSessionInTurnsEveryPeerOncePerChange) {
    start();
    auto* peer = new mx::test::RecordingMultiplayer();
    peer->set_name("NetworkMultiplayer");
    scene->add_child(peer);
    gv->networkMultiplayer = peer;
    gv->netGameMode = true;
    // The recorder files states by node path, so this picks the session's pushes out from those of
    // other nodes.
    const String path = session->get_path();

    // A client in a real-time game: two calls with two different turn numbers push nothing. The
    // number has to change, since an unchanged state would not be pushed anyway and would prove
    // nothing.
    peer->server = false;
    gv->realtimeMode = true;
    session->turnNumber = 1;
    session->execNetworkSync();
    session->turnNumber = 2;
    session->execNetworkSync();
    EXPECT_EQ(peer->states_for(path), 0);

    // The peer is still no server; dropping to turns is what allows it to push.
    gv->realtimeMode = false;
    session->turnNumber = 3;
    session->execNetworkSync();
    // The second call finds the state it has already sent and adds nothing, so the count is 1.
    session->execNetworkSync();
    EXPECT_EQ(peer->states_for(path), 1);
    EXPECT_EQ(peer->sent.back().state["turnNumber"].to_int(), 3);
    session->turnNumber = 4;
    session->execNetworkSync();
    EXPECT_EQ(peer->states_for(path), 2);

    // The per-frame step pushes at most every timeNetworkSyncMs, and only changes (the
    // pause flag is one).
    gv->GAME_PAUSE = false;
    // Thirty frames add one push for the changed pause flag. The next thirty add one more for the
    // new turn number.
    frames(30);
    EXPECT_EQ(peer->states_for(path), 3);
    session->turnNumber = 5;
    frames(30);
    EXPECT_EQ(peer->states_for(path), 4);
    // The session sends its state and no method calls in this whole test.
    for (const auto& s : peer->sent) EXPECT_EQ(s.kind, "state");

    // With the network debug switches the bottom label shows the multiplayer node's text.
    auto* label = new mx::Label();
    scene->add_child(label);
    gv->screenBottomLabel = label;
    // Both switches are set, and the label is registered before the frames run, as the text is
    // written by the per-frame step.
    gv->DEBUG = gv->debugNetworkMultiplayer = true;
    peer->status = "peers: 2";
    frames(30);
    EXPECT_EQ(label->get_text(), "peers: 2");
}

TEST_F(SessionGameTest, APlayerPushesItsOwnStateOnlyWhenItIsTheLocalUsersSide) {
    start();
    auto* peer = new mx::test::RecordingMultiplayer();
    scene->add_child(peer);
    gv->networkMultiplayer = peer;
    gv->netGameMode = true;
    // Names the side this machine plays, and with it the one player that may push.
    gv->authenticatedUser->userGamePlayerName = "Blue";
    // Both sides get an actor, so neither counts as lost while the frames run.
    actor("RedKnight", player("Red"));
    actor("BlueKnight", player("Blue"));
    // Set directly instead of through initGame(), which keeps the test to the per-frame step of
    // the players.
    session->gameInited = true;
    gv->GAME_PAUSE = false;
    frames(1);
    // The first frame already pushes once, before any value was changed by the test.
    EXPECT_EQ(peer->states_for(player("Blue")->get_path()), 1);
    // Both sides change by the same amount, so the difference in pushes comes from the side alone.
    player("Red")->money = 10;
    player("Blue")->money = 10;
    frames(1, 1.0);
    EXPECT_EQ(peer->states_for(player("Red")->get_path()), 0);
    EXPECT_EQ(peer->states_for(player("Blue")->get_path()), 2);
    // Another step of the same length without a change: the count stays at 2.
    frames(1, 1.0);
    EXPECT_EQ(peer->states_for(player("Blue")->get_path()), 2);
    // A method call goes out at once as its own kind of message, with the player's path and the
    // method's name, and needs no frame in between.
    player("Blue")->execNetworkMethod("closeDayTurn", Array());
    EXPECT_EQ(peer->sent.back().kind, "call");
    EXPECT_EQ(peer->sent.back().path, player("Blue")->get_path());
    EXPECT_EQ(peer->sent.back().method, "closeDayTurn");
}

}  // namespace
