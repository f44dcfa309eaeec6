// The game session's clock on the virtual clock (periodic checks, the date step with its
// day, month and year events, cash flow and save), its state dictionary with bad input,
// and the dead-actor listener pass.
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "src/lib/Date.h"
#include "tests/src/AppGames/SessionFixture.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using session_test::SessionTest;

// The load-and-save node: it logs each save among the session's events.
class SaveRecorder : public mx::Node {
    MX_CLASS(SaveRecorder, mx::Node)
public:
    // Borrowed from the test, which sets it before the session can reach the node, because
    // save_game() writes straight through it.
    std::vector<String>* log = nullptr;
    // Bound by name in _bind below, so a caller that holds a plain Node can reach it. The "Save"
    // entry lands in the same list as the session's events, which lets one string check the order
    // of both.
    void save_game() { log->push_back("Save"); }
};
MX_REGISTER_CLASS(SaveRecorder)
void SaveRecorder::_bind(mx::ClassBinder<SaveRecorder>& b) { b.method("save_game", &SaveRecorder::save_game); }

// A dead-actor listener that logs who it heard of; it may leave the list or free another.
class ListenerDouble : public mx::Node {
    MX_CLASS(ListenerDouble, mx::Node)
public:
    std::vector<String>* log = nullptr;
    // When set, the listener erases itself from spriteDeadListeners while the session is still
    // going through its pass.
    bool leave = false;
    // Weak, so it reads as null once the victim is freed: a listener told a second time then frees
    // nothing.
    mx::WeakRef<Node> victim;
    void spriteIsDead(mx::Node* sprite) {
        log->push_back(get_name() + ":" + (sprite ? sprite->get_name() : String("null")));
        if (auto* s = dynamic_cast<GameSession*>(get_global_var()->gameSession.get()); s && leave)
            s->spriteDeadListeners.erase(Variant(this));
        // The victim goes at once, in the middle of the pass, so a listener that was due later in
        // the same pass no longer exists when its turn comes.
        if (Node* v = victim.get()) v->free();
    }
};
MX_REGISTER_CLASS(ListenerDouble)
void ListenerDouble::_bind(mx::ClassBinder<ListenerDouble>& b) {
    b.method("spriteIsDead", &ListenerDouble::spriteIsDead);
}

namespace {

// For the callbacks given to start(), which work on the scene's nodes by path and not through the
// fixture's session pointer.
Node* session_node(Node* scene) { return scene->get_node("World/GameSession"); }

// ---- clock ---------------------------------------------------------------------------------

TEST_F(SessionTest, ScriptedDaysArmThenStepDayCashFlowSaveMonthAndYearInOrder) {
    // The date step is off unless this flag is set; the next test leaves it alone and sees the
    // calendar stand still.
    start([](Node* s) { session_node(s)->set("timeProgressionActive", true); });
    auto* save = new SaveRecorder();
    save->log = &events;
    scene->add_child(save);
    gv->lib_IoLoadSave = save;
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20250131");
    session->execGameStart();
    take_events();
    // Midnight leaves room for the one-hour step further down; from a late hour such a step could
    // cross into the next day.
    gv->date->time["hour"] = 0;

    // The first due step only arms the clock.
    frames(1);
    EXPECT_EQ(take_events(), "");
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20250131");
    // Half a second is not enough for a step. The next half second completes the full second, and
    // the calendar moves then.
    frames(1, 0.5);
    EXPECT_EQ(take_events(), "");

    // One day from 31 January: step, day, cash flow (its UI refresh), one save, month.
    String out = frames(1, 0.5);
    // The order matters as much as the names: the save comes after the cash flow's UI refresh but
    // before the month event, so a handler of the month event runs when the save has already been
    // made.
    EXPECT_EQ(take_events(), "UpdateUI TimeProgressionTrigger TimeProgressionDayTrigger UpdateUI Save TimeProgressionMonthTrigger");
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20250201");
    EXPECT_NE(out.find("gameSession:Game Save: " + gv->GAME_SAVE_PATH), String::npos);

    // 31 December adds the year after the month.
    gv->date->setDateYYYYMMDD("20251230");
    frames(1, 1.0);  // the calendar was moved from February: this step sees a new month too
    take_events();
    frames(1, 1.0);
    EXPECT_EQ(take_events(), "UpdateUI TimeProgressionTrigger TimeProgressionDayTrigger UpdateUI Save TimeProgressionMonthTrigger TimeProgressionYearTrigger");
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20260101");

    // A step that does not change the day raises only the step.
    session->timeProgressionStepMs = 3600 * 1000;
    frames(1, 1.0);
    EXPECT_EQ(take_events(), "UpdateUI TimeProgressionTrigger");

    // A paused minute gives one step on resuming, not sixty.
    session->timeProgressionStepMs = GameSession::DATETIME_ONE_DAY_MS;
    gv->GAME_PAUSE = true;
    // One frame of sixty virtual seconds, enough for many steps if the clock were not held by the
    // pause.
    frames(1, 60.0);
    EXPECT_EQ(take_events(), "");
    gv->GAME_PAUSE = false;
    frames(1);
    // This day step brings no second UpdateUI and no Save, unlike the steps onto 1 February and 1
    // January: a new day alone does not lead to a cash flow.
    EXPECT_EQ(take_events(), "UpdateUI TimeProgressionTrigger TimeProgressionDayTrigger");
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20260102");
    // The time lost in the pause is not made up in later frames either.
    frames(30);
    EXPECT_EQ(take_events(), "");
}

TEST_F(SessionTest, WithoutTheDateStepTheCalendarCashFlowAndSaveNeverMove) {
    start();
    auto* save = new SaveRecorder();
    save->log = &events;
    scene->add_child(save);
    gv->lib_IoLoadSave = save;
    session->execGameStart();
    take_events();
    // 40 frames of 3 seconds are 120 virtual seconds, far beyond the one second that moves the
    // date in the test above.
    frames(40, 3.0);
    EXPECT_EQ(take_events(), "");
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20250131");
}

TEST_F(SessionTest, ThePeriodicCheckRunsOnTheFirstUnpausedFrameAndActsOnAResultOnce) {
    start();
    session->setPlayerModeAllCpu();  // demo mode: a check with a winner raises the game over
    // With the rule about dead units off, the result rests on the wonTheGame flag set on the next
    // line.
    session->lostCondition_AllUnitDead = false;
    player("Blue")->wonTheGame = true;
    gv->GAME_PAUSE = false;
    take_events();
    frames(1);
    EXPECT_EQ(take_events(), "GameOver");
    // No screen sets GAME_END here: the later checks do not raise it again.
    frames(5, 1.0);
    EXPECT_EQ(take_events(), "");
}

// ---- ready and state dictionary ------------------------------------------------------------

TEST_F(SessionTest, ReadyTakesTheCalendarModesPlayersAndFirstState) {
    start();
    EXPECT_EQ(session->historyStartDate, "20250131");
    EXPECT_EQ(session->players.size(), 3);
    EXPECT_EQ(session->playersNode.get(), gv->playersNodeContainer.get());
    EXPECT_TRUE(gv->realtimeMode);
    const Array keys = session->get_state().keys();
    String joined;
    for (const Variant& k : keys) joined += k.to_string() + ",";
    // Joining the keys checks their order as well as their names, so a key that is added, dropped
    // or moved in get_state() has to be changed here too.
    EXPECT_EQ(joined,
              "filename,name,type,parent,GAME_END,GAME_PAUSE,historyStartDate,date,turnNumber,endOfTurn,demoMode,"
              "hotseatMode,realtimeMode,mixedMode,netGameMode,difficulty_level,currentPlayerName,");
    EXPECT_EQ(session->data_dict["type"].to_string(), "GameSession");
    EXPECT_TRUE(session->data_dict["currentPlayerName"].is_nil());
    // "00000000" continues from the application date.
    TearDown();
    SetUp();
    // Set before start(), because the session takes its start date from the calendar when it
    // becomes ready.
    gv->date->setDateYYYYMMDD("20300405");
    start([](Node* s) { session_node(s)->set("historyStartDate", String("00000000")); });
    EXPECT_EQ(session->historyStartDate, "20300405");
}

TEST_F(SessionTest, BadSettingsAndAMissingContainerGiveOneLineEach) {
    gv->date->setDateYYYYMMDD("20300405");
    start([](Node* s) {
        // Month 13 and day 40 do not exist, so the text is refused and the calendar's own 5 April
        // 2030 becomes the start date.
        session_node(s)->set("historyStartDate", String("20251340"));
        session_node(s)->set("timeTriggerMs", 0);
        session_node(s)->set("timeNetworkSyncMs", -5);
        // Freed before the scene is ready, so the session meets the gap during its setup and logs
        // it.
        s->get_node("World/Objects")->free();
    });
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20300405");
    EXPECT_EQ(session->historyStartDate, "20300405");
    EXPECT_EQ(session->timeTriggerMs, 1000);
    EXPECT_EQ(session->timeNetworkSyncMs, 200);
    EXPECT_NE(log.find("historyStartDate \"20251340\" is not a date"), String::npos);
    EXPECT_NE(log.find("timeTriggerMs 0 is below 1 ms; it keeps 1000"), String::npos);
    EXPECT_NE(log.find("timeNetworkSyncMs -5 is below 1 ms; it keeps 200"), String::npos);
    EXPECT_NE(log.find("the scene has no Objects under World; what needs them is skipped"), String::npos);
    // The cash flow still runs without the missing container.
    session->execCashFlow();
}

TEST_F(SessionTest, SetStateRestoresAStateAndKeepsItsHashSoItIsNotSentBack) {
    start();
    // In real time set_state() does not take the saved current player, and the check for Blue
    // below would fail.
    gv->realtimeMode = false;
    session->turnNumber = 4;
    session->mixedMode = true;
    session->setCurrentPlayer(player("Blue"));
    gv->date->setDateYYYYMMDD("20270315");
    // Going through JSON text and back gives set_state() parsed values instead of the live ones,
    // as a stored state would.
    const Dictionary saved = mx::JSON::parse(mx::JSON::print(session->get_state())).result.to_dictionary();
    // Taken before the fields are changed, so it stands for the saved state and not for the
    // altered one.
    const uint32_t hash = session->get_state().hash();

    session->turnNumber = 0;
    session->mixedMode = false;
    session->setCurrentPlayer(nullptr);
    gv->date->setDateYYYYMMDD("20200101");
    const String out = printed([&] { session->set_state(saved); });
    EXPECT_EQ(out.find("set_state()"), String::npos) << out;
    EXPECT_EQ(session->turnNumber, 4);
    EXPECT_TRUE(session->mixedMode);
    EXPECT_EQ(session->currentPlayer.get(), player("Blue"));
    EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20270315");
    EXPECT_EQ(session->get_state().hash(), hash);
    // The restored state's hash is remembered as the last one, so a later comparison sees no
    // change. The cast is needed because the field is a signed 64-bit number and hash() gives 32
    // unsigned bits.
    EXPECT_EQ(session->data_dict_lastHash, int64_t(hash));
}

TEST_F(SessionTest, SetStateWithBadKeysRestoresWhatItCanOneLineEach) {
    start();
    gv->realtimeMode = false;
    session->setCurrentPlayer(player("Red"));
    gv->date->setDateYYYYMMDD("20270315");
    // A copy, because the cases edit their dictionaries and must not touch this one or the
    // session's own.
    Dictionary good = session->get_state().duplicate();

    struct Case {
        const char* what;
        std::function<void(Dictionary&)> change;
        const char* line;
    };
    const Case cases[] = {
        {"missing", [](Dictionary& d) { d.erase("turnNumber"); }, "no \"turnNumber\"; it stays as it is"},
        {"extra", [](Dictionary& d) { d["colour"] = "red"; }, "unknown key \"colour\" kept as it is"},
        {"wrong type", [](Dictionary& d) { d["turnNumber"] = "seven"; }, "\"turnNumber\" is not a whole number"},
        {"fraction", [](Dictionary& d) { d["difficulty_level"] = 1.5; }, "\"difficulty_level\" is not a whole number"},
        {"flag as text", [](Dictionary& d) { d["mixedMode"] = "yes"; }, "\"mixedMode\" is not a flag"},
        {"bad date", [](Dictionary& d) { d["date"] = "20270230"; }, "\"date\" \"20270230\" is not a date; the calendar stays"},
        {"unknown player", [](Dictionary& d) { d["currentPlayerName"] = "Purple"; }, "no player named \"Purple\"; no current player"},
    };
    for (const Case& c : cases) {
        Dictionary d = good.duplicate();
        // The dictionary says 9 and the session starts at 2, so the number afterwards tells
        // whether the key was taken. It is set before change(), which may erase or spoil it.
        d["turnNumber"] = 9;
        c.change(d);
        session->turnNumber = 2;
        const String out = printed([&] { session->set_state(d); });
        EXPECT_NE(out.find(String("GameSession:set_state() ") + c.line), String::npos) << c.what << "\n" << out;
        size_t lines = 0;
        // Counts the complaints: one bad key must give one line, and the good keys beside it none.
        for (size_t p = out.find("set_state()"); p != String::npos; p = out.find("set_state()", p + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << c.what << "\n" << out;
        // Holds for the bad date too: 30 February is refused and the calendar keeps 15 March 2027.
        EXPECT_EQ(gv->date->getDateYYYYMMDD(), "20270315") << c.what;
        if (String(c.what) == "missing" || String(c.what) == "wrong type")
            EXPECT_EQ(session->turnNumber, 2) << c.what;
        else
            EXPECT_EQ(session->turnNumber, 9) << c.what;
        // The unknown name clears the current player instead of leaving Red in place; the other
        // dictionaries name Red.
        if (String(c.what) == "unknown player")
            EXPECT_EQ(session->currentPlayer.get(), nullptr);
        else
            EXPECT_EQ(session->currentPlayer.get(), player("Red")) << c.what;
    }
    // The "extra" case was the second of seven, so the unknown key has outlived five later calls
    // whose dictionaries did not have it.
    EXPECT_EQ(session->data_dict["colour"].to_string(), "red");
    // In real time the saved current player is not taken.
    gv->realtimeMode = true;
    session->setCurrentPlayer(player("Red"));
    Dictionary d = good.duplicate();
    d["currentPlayerName"] = "Blue";
    printed([&] { session->set_state(d); });
    EXPECT_EQ(session->currentPlayer.get(), player("Red"));
}

// ---- dead-actor listeners ------------------------------------------------------------------

TEST_F(SessionTest, EveryListenerPresentAtTheStartIsToldOnceWhateverTheOthersDo) {
    start();
    std::vector<String> heard;
    auto listener = [&](const char* name) {
        auto* l = new ListenerDouble();
        l->set_name(name);
        l->log = &heard;
        scene->add_child(l);
        return l;
    };
    Node* sprite = listener("Sprite");
    ListenerDouble* a = listener("A");  // leaves the list while it is told
    ListenerDouble* b = listener("B");  // frees D
    Node* gone1 = listener("Gone1");
    ListenerDouble* c = listener("C");
    ListenerDouble* d = listener("D");
    ListenerDouble* f = listener("F");
    Node* gone2 = listener("Gone2");
    a->leave = true;
    b->victim = d;
    Array& list = session->spriteDeadListeners;
    // The players put themselves in this list when they became ready; without the clear they would
    // shift the positions checked below.
    list.clear();
    for (Node* n : {sprite, static_cast<Node*>(a), static_cast<Node*>(b), gone1, static_cast<Node*>(c),
                    static_cast<Node*>(d), static_cast<Node*>(f), gone2})
        list.push_back(Variant(n));
    gone1->free();
    gone2->free();
    take_events();

    const String out = printed([&] { session->spriteDeadListenersInform(sprite); });
    // The positions show the order of work. Sprite is taken out first, which moves Gone1 from 3 to
    // 2; with Gone1 dropped as well, Gone2 moves from 7 to 5. A leaves later, while being told, or
    // both numbers would be lower.
    EXPECT_EQ(out,
              "spriteDeadListenersInform removing NULL from queue at:2\n"
              "spriteDeadListenersInform removing NULL from queue at:5\n");
    // A walk by index over the live list would step over B once A erased itself. D is missing
    // because B freed it before its turn, and Sprite because it does not hear of its own death.
    EXPECT_EQ(heard, (std::vector<String>{"A:Sprite", "B:Sprite", "C:Sprite", "F:Sprite"}));
    EXPECT_EQ(take_events(), "UpdateUI");
    // A left; D was freed and reads as an empty entry until the next pass drops it.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].to_object(), b);
    EXPECT_EQ(list[1].to_object(), c);
    EXPECT_EQ(list[2].to_object(), nullptr);
    EXPECT_EQ(list[3].to_object(), f);

    // A node that is not in the list removes nothing and everybody hears of it.
    heard.clear();
    // A left the list in the first pass, so there is no entry to take out for it; the one line
    // comes from D's empty entry at position 2.
    const String out2 = printed([&] { session->spriteDeadListenersInform(a); });
    EXPECT_EQ(out2, "spriteDeadListenersInform removing NULL from queue at:2\n");
    EXPECT_EQ(heard, (std::vector<String>{"B:A", "C:A", "F:A"}));
    EXPECT_EQ(list.size(), 3);

    const String listed = printed([&] { session->printDeadListeners(); });
    EXPECT_EQ(listed, "GameSession Listners ----------------\n0:B childOf Scene\n1:C childOf Scene\n2:F childOf Scene\n");
}

TEST_F(SessionTest, PlayersJoinTheListenersWhenReady) {
    start();
    const Array& list = session->spriteDeadListeners;
    // Looked up by identity of the player node, with no demand on the order in which the three
    // joined.
    for (const char* name : {"Red", "Blue", "Green"}) EXPECT_TRUE(list.has(Variant(player(name)))) << name;
}

}  // namespace
