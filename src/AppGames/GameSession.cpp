// The game session: settings, ready step, the per-frame clock with the date step, the
// state dictionary and the dead-actor listeners. Start, turns and game over are in
// GameSession_game.cpp, the cash flow in GameSession_cashflow.cpp.
#include "src/AppGames/GameSession.h"

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "src/AppGames/GameSession_support.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "src/lib/Date.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;
using namespace session_support;

MX_REGISTER_CLASS(GameSession)

void GameSession::_bind(mx::ClassBinder<GameSession>& b) {
// Both macros turn the member's name into the registered name, so renaming a field or method in
// the class also renames what scripts, scenes and by-name calls look up. They are undefined again
// at the end of the list, which keeps the short names out of the code below.
#define P(name) b.property(#name, &GameSession::name)
#define M(name) b.method(#name, &GameSession::name)
    // The three constants are static, so no pointer to member can be formed from them. Each gets
    // its own instance of the `constant_` template instead, a member function that returns the
    // value.
    b.property("DATETIME_ONE_DAY_MS", &GameSession::constant_<DATETIME_ONE_DAY_MS>);
    b.property("LOST_CONDITIONS_OR", &GameSession::constant_<LOST_CONDITIONS_OR>);
    b.property("LOST_CONDITIONS_AND", &GameSession::constant_<LOST_CONDITIONS_AND>);
    // settings
    P(timeTriggerMs); P(timeNetworkSyncMs); P(timeProgressionActive); P(timeProgressionStepMs);
    P(timeProgressionStepTriggerMs); P(autoSaveGame); P(on_start_activate_player_sprite); P(realtimeMode);
    P(mixedMode); P(netGameMode); P(difficulty_level); P(lostCondition_Criteria); P(lostCondition_AllUnitDead);
    P(lostCondition_AllMapCellBuildingConquered); P(winCondition_AllPlayersLost); P(historyStartDate); P(DEBUG);
    P(debugActionMode); P(debugLookAroundMode); P(debugAttackDefendMode); P(debugMoveMode); P(debugMapMode);
    P(debugPlayerDecisionMode); P(debugNetworkMode); P(debugNetworkMultiplayer);
    // state
    P(currentPlayer); P(players); P(map); P(unitsNode); P(objectsNode); P(playersNode); P(demoMode);
    P(hotseatMode); P(startGameSetupMode_Used); P(gameInited); P(gameStarted); P(turnNumber); P(endOfTurn);
    P(spriteDeadListeners); P(date); P(lifeDayLastTick_hasMoved); P(lifeDayLastTick_hasAttacked);
    P(lifeDayLastTick_hasBeenDamaged); P(lifeDayLastTick_hasChangedObjBag); P(lifeDayLastTick_hasSuffered);
    P(lifeDayLastTick_hasBeenHealed); P(lifeDayLastTick_isPanic); P(lifeDayLastTick_hasBeenFlankAttacked);
    P(lifeDayLastTick_hasDied); P(data_dict); P(data_dict_lastHash); P(clock_execute_start_ms);
    P(clock_networkSync_start_ms); P(clock_timeProgression_start_ms); P(clock_timeProgression_lastDay);
    P(clock_timeProgression_lastMonth); P(clock_timeProgression_lastYear);
    // clock, state, listeners
    M(get_state); M(set_state); M(updateUI); M(spriteDeadListenersInform); M(printDeadListeners); M(toString);
    // start, turns, game over
    M(initGame); M(execGameStart); M(activatePlayerSprite); M(setPlayerModeAllCpu); M(setPlayerModeAllHumans);
    M(setPlayerMode); M(setCurrentPlayer); M(execPlayNextTurn); M(execRuntimeCheck); M(closeDayTurn);
    M(setRealtimeMode); M(setDifficultyLevel); M(execGameOver); M(execNetworkSync); M(networkSyncAllGame);
    M(_on_Collision); M(_on_ChangeLoc); M(_on_ChangeLocType); M(_on_LookAround_In); M(_on_LookAround_Out);
    M(_on_createSpriteIn); M(_on_createObjectIn); M(_on_createMapCellIn); M(_on_upgradeSprite);
    M(_on_upgradeMapCell); M(_on_upgradeObject);
    // cash flow
    M(execCashFlow); M(updatePlayerResources); M(toStringCashFlow); M(toStringPlayer);
#undef P
#undef M
    // The names in braces are the arguments each signal carries, in the order an emitter must pass
    // them.
    b.signal("_on_Collision", {"source", "colliderType", "collider", "where"});
    b.signal("_on_LookAround_In", {"sprite", "targetObj"});
    b.signal("_on_LookAround_Out", {"sprite", "targetObj"});
    b.signal("_on_ChangeLoc", {"sprite", "pos_last", "newPos"});
    b.signal("_on_ChangeLocType", {"sprite", "pos_last", "pos_last_type", "newPos", "newPos_type"});
    for (const char* s : {"_on_CreateSprite", "_on_CreateObject", "_on_CreateMapCell", "_on_UpgradeSprite",
                          "_on_UpgradeMapCell", "_on_UpgradeObject"})
        b.signal(s, {"player", "obj"});
    // These carry no arguments, so a listener has to read what it needs, such as the date or the
    // current player, from the session or the global object.
    for (const char* s : {"_on_TimeProgressionTrigger", "_on_TimeProgressionDayTrigger",
                          "_on_TimeProgressionMonthTrigger", "_on_TimeProgressionYearTrigger", "_on_GameStart",
                          "_on_PlayNextTurn", "_on_GameOver", "_on_UpdateUI"})
        b.signal(s);
    b.ready(&GameSession::_ready);
    b.process(&GameSession::_process);
}

// ---- ready ---------------------------------------------------------------------------------

void GameSession::check_periods() {
    // Takes the period by reference and repairs it in place. The message is printed before the
    // assignment so that it can still show the rejected value: a `timeTriggerMs` of 0 is reported
    // as 0 and then becomes 1000. A period of 0 or less would make the elapsed-time tests in
    // `_process` true on every frame.
    auto keep_default = [](int64_t& period, int64_t fallback, const char* name) {
        if (period >= 1) return;
        print_line("GameSession:_ready() " + String(name) + " " + std::to_string(period) +
                   " is below 1 ms; it keeps " + std::to_string(fallback));
        period = fallback;
    };
    // The fallbacks repeat the initial values in the class declaration; change them together.
    keep_default(timeTriggerMs, 1000, "timeTriggerMs");
    keep_default(timeNetworkSyncMs, 200, "timeNetworkSyncMs");
    keep_default(timeProgressionStepTriggerMs, 10000, "timeProgressionStepTriggerMs");
}

// The order matters: the identity entries go into a fresh dictionary, the calendar is settled
// next, and only then does `get_state` record the date. The settings are copied to the global
// object after that, and the containers are looked up last because they may fall back on nodes it
// holds.
void GameSession::_ready() {
    data_dict = Dictionary();
    data_dict["filename"] = get_filename();
    data_dict["name"] = get_name();
    data_dict["type"] = String("GameSession");
    data_dict["parent"] = get_parent() ? get_parent()->get_path() : String();

    global_var* g = get_global_var();
    Date* calendar = g && g->date ? g->date.get() : nullptr;
    if (calendar) {
        // On leaving this block `historyStartDate` is the calendar's own date. The default
        // "00000000" adopts the date the calendar already has, a valid date moves the calendar and
        // is read back from it, and anything else is reported and replaced by the calendar's date.
        if (historyStartDate == "00000000") {
            historyStartDate = calendar->getDateYYYYMMDD();
        } else if (is_valid_yyyymmdd(historyStartDate)) {
            calendar->setDateYYYYMMDD(historyStartDate);
            historyStartDate = calendar->getDateYYYYMMDD();
        } else {
            print_line("GameSession:_ready() historyStartDate \"" + historyStartDate +
                       "\" is not a date; the calendar stays at " + calendar->getDateYYYYMMDD());
            historyStartDate = calendar->getDateYYYYMMDD();
        }
    }
    check_periods();
    turnNumber = 0;
    endOfTurn = false;
    currentPlayer.reset();
    demoMode = hotseatMode = false;
    // Fills the dictionary once with the reset values, beside the four identity entries written
    // above, so it is complete before the first frame.
    get_state();

    if (g) {
        g->realtimeMode = realtimeMode;
        // This flag is only ever raised here: a session with `DEBUG` off leaves the global flag as
        // it found it. The flags below are copied both ways, on or off, and overwrite the global
        // value.
        if (DEBUG) g->DEBUG = true;
        g->debugActionMode = debugActionMode;
        g->debugLookAroundMode = debugLookAroundMode;
        g->debugAttackDefendMode = debugAttackDefendMode;
        g->debugMoveMode = debugMoveMode;
        g->debugMapMode = debugMapMode;
        g->debugPlayerDecisionMode = debugPlayerDecisionMode;
        g->debugNetworkMode = debugNetworkMode;
        g->debugNetworkMultiplayer = debugNetworkMultiplayer;
        g->netGameMode = netGameMode;
        map = g->map.get();
    }
    Node* world = get_parent();
    // Looks for a node of that name beside this one, under the same parent, and takes the global
    // container if there is none. The result may still be null, so each use of the three
    // references below has to test it.
    auto sibling = [&](const char* name, mx::WeakRef<Node> fallback) -> Node* {
        if (Node* n = world ? world->get_node(name) : nullptr) return n;
        return fallback.get();
    };
    unitsNode = sibling("Units", g ? g->unitArmyNodeContainer : mx::WeakRef<Node>());
    objectsNode = sibling("Objects", g ? g->objectsNodeContainer : mx::WeakRef<Node>());
    playersNode = sibling("Players", g ? g->playersNodeContainer : mx::WeakRef<Node>());
    String missing;
    // The pairs hold pointers to the weak references, so the test sees what was just assigned.
    // With `Units` and `Players` absent, the text becomes "Units, Players".
    for (auto [name, node] : {std::pair{"Units", &unitsNode}, {"Objects", &objectsNode}, {"Players", &playersNode}})
        if (!node->get()) missing += missing.empty() ? String(name) : ", " + String(name);
    if (!missing.empty())
        print_line("GameSession:_ready() the scene has no " + missing + " under World; what needs them is skipped");
    // A list of the children present at this moment, whatever their class. Code that needs a
    // `Player` therefore casts each entry and passes over those that fail.
    players = Array();
    if (Node* box = playersNode.get())
        for (Node* p : box->get_children()) players.push_back(Variant(p));
}

// ---- per frame -----------------------------------------------------------------------------

void GameSession::_process(double) {
    // Nothing below runs while the game is paused or ended, but the system clock goes on. After a
    // pause longer than a period, that period counts as elapsed on the first frame that gets past
    // this test.
    global_var* g = get_global_var();
    if (!g || g->GAME_PAUSE || g->GAME_END) return;
    const int64_t now = mx::Clock::system_time_msecs();
    if (now - clock_execute_start_ms >= timeTriggerMs) {
        // The clock is set to now, not advanced by one period, so lost time is not made up: after
        // a stall of 3500 ms with a period of 1000 ms the checks run once, not three times.
        clock_execute_start_ms = now;
        execGameOver();
        execRuntimeCheck();
    }
    if (timeProgressionActive && now - clock_timeProgression_start_ms >= timeProgressionStepTriggerMs)
        time_progression_step(now);
    // Tests the global flag, which `_ready` copied from the session's setting; changing the
    // session's field alone does not switch the synchronisation on or off.
    if (g->netGameMode && now - clock_networkSync_start_ms >= timeNetworkSyncMs) {
        clock_networkSync_start_ms = now;
        execNetworkSync();
        if (g->DEBUG && g->debugNetworkMultiplayer && g->networkMultiplayer && g->screenBottomLabel)
            g->alertScreenBottomLabel(mx::str(g->networkMultiplayer->call("toString")));
    }
}

// The order inside a step is fixed: date, UI, step, day, cash flow, save, month, year.
void GameSession::time_progression_step(int64_t now) {
    // The start clock is still 0 only before the first step. That call just records day, month and
    // year as a baseline. Without it, the initial -1 values would differ from the real date, and a
    // cash flow and a save would run at once.
    const bool first = clock_timeProgression_start_ms == 0;
    clock_timeProgression_start_ms = now;
    global_var* g = get_global_var();
    Date* calendar = g && g->date ? g->date.get() : nullptr;
    if (!calendar) return;
    if (!first) {
        // By default one day is added per step. Going from 31 January to 1 February fires the day
        // and month triggers, and from 31 December to 1 January the year trigger as well. The
        // dates before and after are merely compared, so a step that crosses several months still
        // brings one cash flow.
        calendar->addMs(timeProgressionStepMs);
        updateUI();
        emit_signal("_on_TimeProgressionTrigger");
        if (calendar->getDay() != clock_timeProgression_lastDay) emit_signal("_on_TimeProgressionDayTrigger");
        if (calendar->getMonth() != clock_timeProgression_lastMonth) {
            execCashFlow();
            // The save comes after `execCashFlow`, so it holds the credited income, and before the
            // month signal, so whatever listeners do in answer to it is not yet in the file.
            if (Node* io = g->lib_IoLoadSave.get(); io && autoSaveGame) {
                print_line("gameSession:Game Save: " + g->GAME_SAVE_PATH);
                io->call("save_game");
            }
            emit_signal("_on_TimeProgressionMonthTrigger");
        }
        if (calendar->getYear() != clock_timeProgression_lastYear) emit_signal("_on_TimeProgressionYearTrigger");
    }
    // The new baseline is stored only after the comparisons above; storing it earlier would make
    // them all equal and no trigger would fire.
    clock_timeProgression_lastDay = calendar->getDay();
    clock_timeProgression_lastMonth = calendar->getMonth();
    clock_timeProgression_lastYear = calendar->getYear();
}

void GameSession::updateUI() { emit_signal("_on_UpdateUI"); }

// ---- state dictionary ----------------------------------------------------------------------

Dictionary GameSession::get_state() {
    // Updates the member dictionary in place and leaves its other keys alone, so the identity
    // entries and unknown keys merged by `set_state` survive. A key added here also belongs in
    // `state_keys`, or `set_state` will report it as unknown when the dictionary comes back.
    global_var* g = get_global_var();
    data_dict["GAME_END"] = g ? g->GAME_END : false;
    // Without a global object the session reports itself as paused but not ended.
    data_dict["GAME_PAUSE"] = g ? g->GAME_PAUSE : true;
    data_dict["historyStartDate"] = historyStartDate;
    data_dict["date"] = g && g->date ? g->date->getDateYYYYMMDD() : String();
    data_dict["turnNumber"] = turnNumber;
    data_dict["endOfTurn"] = endOfTurn;
    data_dict["demoMode"] = demoMode;
    data_dict["hotseatMode"] = hotseatMode;
    data_dict["realtimeMode"] = realtimeMode;
    data_dict["mixedMode"] = mixedMode;
    data_dict["netGameMode"] = netGameMode;
    data_dict["difficulty_level"] = difficulty_level;
    // The reference is weak, so a player that was never set and one that has been freed both give
    // a nil name.
    Node* p = currentPlayer.get();
    data_dict["currentPlayerName"] = p ? Variant(p->get_name()) : Variant();
    return data_dict;
}

namespace {

// The keys set_state reads, with the kind of value each must hold.
const std::vector<std::pair<const char*, ValueKind>>& state_keys() {
    // Built on the first call and shared by later ones.
    static const std::vector<std::pair<const char*, ValueKind>> keys = {
        {"GAME_END", ValueKind::Flag},        {"GAME_PAUSE", ValueKind::Flag},
        {"historyStartDate", ValueKind::Text}, {"date", ValueKind::Text},
        {"turnNumber", ValueKind::Whole},     {"endOfTurn", ValueKind::Flag},
        {"demoMode", ValueKind::Flag},        {"hotseatMode", ValueKind::Flag},
        {"realtimeMode", ValueKind::Flag},    {"mixedMode", ValueKind::Flag},
        {"netGameMode", ValueKind::Flag},     {"difficulty_level", ValueKind::Whole},
        {"currentPlayerName", ValueKind::TextOrNull},
    };
    return keys;
}

}  // namespace

bool GameSession::isOwnStateKey(const String& key) const {
    // These four describe the node and are written by `_ready`. `set_state` merges them but reads
    // no field from them; they are accepted here only so that a dictionary made by `get_state`
    // raises no message.
    if (key == "filename" || key == "name" || key == "type" || key == "parent") return true;
    for (const auto& [k, kind] : state_keys())
        if (key == k) return true;
    return false;
}

// Works in three stages: all entries are merged into the dictionary, the known keys are read into
// the fields with a check of their kind, and `get_state` then writes the fields back. The last
// stage replaces a rejected value: a "date" of "abc" leaves the calendar alone, and the calendar's
// real day ends up in the dictionary.
void GameSession::set_state(const Dictionary& data) {
    for (const auto& e : data) data_dict[e.first] = e.second;
    const String who = "GameSession:set_state()";
    for (const auto& e : data)
        if (!e.first.is_string() || !isOwnStateKey(e.first.to_string()))
            print_line(who + " unknown key \"" + mx::str(e.first) + "\" kept as it is");
    StateReader r(data, who);
    global_var* g = get_global_var();
    if (g) {
        r.flag("GAME_END", g->GAME_END);
        r.flag("GAME_PAUSE", g->GAME_PAUSE);
    }
    r.text("historyStartDate", historyStartDate);
    String day;
    // Two checks apply: the reader first decides whether there is a usable text at all, then the
    // text must be a date. An absent key changes nothing.
    if (r.text("date", day)) {
        Date* calendar = g && g->date ? g->date.get() : nullptr;
        if (!is_valid_yyyymmdd(day))
            print_line(who + " \"date\" \"" + day + "\" is not a date; the calendar stays");
        else if (calendar)
            calendar->setDateYYYYMMDD(day);
    }
    r.whole("turnNumber", turnNumber);
    r.flag("endOfTurn", endOfTurn);
    Variant current;
    const bool has_current = r.text_or_null("currentPlayerName", current);
    // The test uses the global mode; the "realtimeMode" entry of this same dictionary is read
    // further down and goes only into the session's field. An absent or null name keeps the
    // current player, while a name that matches nobody clears it.
    if (g && !g->realtimeMode && has_current && !current.is_nil()) {
        Node* p = nullptr;
        // A map that offers the look-up has the last word: if it finds no player, the children of
        // the player container are not searched.
        if (Node* m = map.get(); m && m->has_method("getPlayerFromName"))
            p = as_node(m->call("getPlayerFromName", current));
        else if (Node* box = playersNode.get())
            p = box->get_node(current.to_string());
        if (!p) print_line(who + " no player named \"" + current.to_string() + "\"; no current player");
        setCurrentPlayer(p);
    }
    r.flag("demoMode", demoMode);
    r.flag("hotseatMode", hotseatMode);
    r.flag("realtimeMode", realtimeMode);
    r.flag("mixedMode", mixedMode);
    r.flag("netGameMode", netGameMode);
    int64_t level = difficulty_level;
    if (r.whole("difficulty_level", level)) setDifficultyLevel(level);
    get_state();
    // Taken after `get_state`, so the hash covers the values that were accepted and not the raw
    // input.
    data_dict_lastHash = int64_t(data_dict.hash());
}

// ---- dead-actor listeners ------------------------------------------------------------------

void GameSession::spriteDeadListenersInform(Node* sprite) {
    // Runs in a fixed order: drop the dead actor's own entry, drop the empty entries, then tell
    // those that remain.
    static const String REMOVING_NULL = "spriteDeadListenersInform removing NULL from queue at:";
    std::vector<Variant>& list = spriteDeadListeners.items();
    if (sprite) {
        // Removes the first matching entry, so an actor registered once is not told of its own
        // death. A null `sprite` skips this, and the listeners are then called with a null
        // argument.
        const Variant me(sprite);
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == me) {
                list.erase(it);
                break;
            }
    }
    // One pass drops every empty entry; each is reported at the index it has when the scan,
    // restarted after every removal, reaches it: its index less the entries dropped before.
    String removed;
    // `kept` is both the number of live entries so far and the slot for the next one. With [A,
    // null, B, null] the reported indexes are 1 and 2: B moves to slot 1, `kept` becomes 2, and
    // the resize leaves [A, B].
    size_t kept = 0;
    std::vector<mx::Object*> live;
    live.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        mx::Object* o = list[i].to_object();
        if (!o) {
            if (!removed.empty()) removed += '\n';
            removed.append(REMOVING_NULL).append(std::to_string(kept));
            continue;
        }
        live.push_back(o);
        // The guard avoids moving an entry onto itself while nothing has been dropped yet.
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
    if (!removed.empty()) print_line(removed);
    // The members present now are each told once, whatever a listener does to the list;
    // one freed by an earlier listener is passed over.
    std::vector<mx::ObjectID> ids;
    // The raw pointers are used just once, here, before any listener runs. From then on only ids
    // are held, because `spriteIsDead` may free another listener and an id can be checked where a
    // pointer cannot.
    ids.reserve(live.size());
    for (mx::Object* o : live) ids.push_back(o->get_instance_id());
    const Variant arg(sprite);
    for (mx::ObjectID id : ids)
        if (mx::Object* o = mx::ObjectDB::get_instance(id)) o->call("spriteIsDead", arg);
    updateUI();
}

void GameSession::printDeadListeners() {
    // Only prints: an empty entry is shown as NULL and stays in the list until the next
    // `spriteDeadListenersInform`.
    print_line("GameSession Listners ----------------");
    for (int i = 0; i < spriteDeadListeners.size(); ++i) {
        Node* n = as_node(spriteDeadListeners[i]);
        if (!n) {
            print_line(std::to_string(i) + ":NULL");
            continue;
        }
        Node* parent = n->get_parent();
        print_line(std::to_string(i) + ":" + n->get_name() + " childOf " + (parent ? parent->get_name() : String()));
    }
}

// ---- texts ---------------------------------------------------------------------------------

String GameSession::toString() {
    // Without a global object the four flags below print as false.
    global_var* g = get_global_var();
    String s = "*************\nGameSession: \n*************\n";
    s += "GLOBAL:realtimeMode=" + flag_text(g && g->realtimeMode) + "\n";
    s += "GLOBAL:netGameMode=" + flag_text(g && g->netGameMode) + "\n";
    s += "GLOBAL:GAME_PAUSE=" + flag_text(g && g->GAME_PAUSE) + "\n";
    s += "GLOBAL:GAME_END=" + flag_text(g && g->GAME_END) + "\n";
    Player* p = getCurrentPlayer();
    s += "currentPlayer=" + (p ? p->toString() : String("NULL")) + "\n";
    // Refreshes the dictionary first, since fields may have changed since it was last filled.
    get_state();
    for (const auto& [k, v] : data_dict) s += mx::str(k) + "=" + (v.is_nil() ? String("NULL") : mx::str(v)) + "\n";
    s += "\n---Players: ---\n";
    for (const Variant& v : players)
        if (auto* pl = dynamic_cast<Player*>(v.to_object())) s += pl->toStringDebug() + "\n";
    return s;
}

// Null when no player is set, when the player has been freed, and also when the node is not a
// `Player`.
Player* GameSession::getCurrentPlayer() const { return dynamic_cast<Player*>(currentPlayer.get()); }
