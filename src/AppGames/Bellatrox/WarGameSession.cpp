// The war session: settings, ready step, the state dictionary, the scenario start, the
// population war takes, and the peers' method rule. The turns are in
// WarGameSession_turns.cpp, the report and the labels in WarGameSession_texts.cpp.
#include "src/AppGames/Bellatrox/WarGameSession.h"

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "src/lib/Date.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

MX_REGISTER_CLASS(WarGameSession)

void WarGameSession::_bind(mx::ClassBinder<WarGameSession>& b) {
// Both macros make the bound name out of the member's own name, so renaming a member also renames
// what scenes and scripts see. They are undefined after use to keep such short names from leaking.
#define P(name) b.property(#name, &WarGameSession::name)
#define M(name) b.method(#name, &WarGameSession::name)
    // A static constant has no pointer to member, so it is bound through constant_, a getter that
    // returns its template argument.
    b.property("POPULATION_FORYEAR", &WarGameSession::constant_<POPULATION_FORYEAR>);
    P(turnBased_ActionBooking_feature); P(playerTacticFeature); P(clockCycleForEachTurnDefault);
    P(clockCycleForEachTurn); P(turnBasedCurrentSpriteActionBooking); P(turnBasedCurrentSpriteActionBookingTimeStart);
    P(totalUnitsToMove); P(currentUnitsMoved);
    M(initGameScenario); M(updateScenarioTurnReport); M(turnReportText); M(populationDecreaseForWar);
    M(_on_NetworkMultiplayer__on_player_connected);
#undef P
#undef M
    b.ready(&WarGameSession::_ready);
}

// The counter starts at 0 whatever value it was given before. The field is reset before get_state,
// which copies the field into the dictionary.
void WarGameSession::_ready() {
    clockCycleForEachTurn = 0;
    data_dict["clockCycleForEachTurn"] = int64_t(0);
    get_state();
}

// The session's own map wins over the global one. The result can be null, so callers test it.
Node* WarGameSession::war_map() const {
    if (Node* m = map.get()) return m;
    global_var* g = get_global_var();
    return g ? g->map.get() : nullptr;
}

// ---- state dictionary ----------------------------------------------------------------------

Dictionary WarGameSession::get_state() {
    // The base refreshes its keys first, then this class lays its own on top.
    GameSession::get_state();
    data_dict["clockCycleForEachTurn"] = clockCycleForEachTurn;
    return data_dict;
}

// Must name the same key that get_state writes; the base answers for the rest.
bool WarGameSession::isOwnStateKey(const String& key) const {
    return key == "clockCycleForEachTurn" || GameSession::isOwnStateKey(key);
}

void WarGameSession::set_state(const Dictionary& data) {
    // Read first: the dictionary may be the session's own, which the base's refresh rewrites.
    const bool has = data.has("clockCycleForEachTurn");
    const Variant v = data.get("clockCycleForEachTurn");
    // A peer's state from before a close of turn made here does not reopen the day.
    const bool from_peer = state_from_peer();
    // The test comes before anything is written, so a late state is dropped whole. At turn 7 a
    // peer's state of turn 6 is refused and one of turn 7 is applied. A state that did not come
    // from a peer, such as an earlier save, may lower the turn.
    if (const Variant turn = data.get("turnNumber"); from_peer && turn.is_num() && turn.to_int() < turnNumber) {
        print_line("WarGameSession:set_state() a peer's state of turn " + std::to_string(turn.to_int()) +
                   " is behind turn " + std::to_string(turnNumber) + " here; not applied");
        return;
    }
    GameSession::set_state(data);
    // Runs after the base has applied the state, because the flags are set relative to the current
    // player as it stands then.
    if (from_peer) follow_peer_hand_over();
    // Accepts whole numbers in either numeric form: 12.0 becomes 12, while 12.5 differs from its
    // cut value 12 and leaves the counter alone. A missing key is passed over silently; `has` is
    // what tells it from a bad value.
    if (v.is_num() && v.to_real() == double(v.to_int()))
        clockCycleForEachTurn = v.to_int();
    else if (has)
        print_line("WarGameSession:set_state() \"clockCycleForEachTurn\" is not a whole number; it stays " +
                   std::to_string(clockCycleForEachTurn));
    // The refresh comes before the hash, so that the stored hash belongs to the dictionary with
    // the counter finally accepted.
    get_state();
    data_dict_lastHash = int64_t(data_dict.hash());
}

// ---- scenario start ------------------------------------------------------------------------

void WarGameSession::initGameScenario(const String& initDate) {
    global_var* g = get_global_var();
    print_line("WarGameSession:initGame " + initDate + " scenario:" + (g ? g->gameSession_scenarioFullNameDescr : String()));
    initGame();
    // Held false until the last step, so code that looks at the flag during the start does not
    // take a half-built scenario for a running one.
    gameInited = false;
    historyStartDate = initDate;
    get_state();
    auto scenario_date = std::make_shared<Date>();
    scenario_date->setDateYYYYMMDD(initDate);
    // One Date object is stored in the session and handed to the players and units below, rather
    // than a new one for each.
    date = Variant(std::static_pointer_cast<mx::Object>(scenario_date));
    // The loop walks a copy, so a player whose start adds or removes players does not disturb it.
    // The unit lists below are copied for the same reason.
    for (const Variant& v : players.duplicate())
        if (Node* p = dynamic_cast<Node*>(v.to_object()); p && p->has_method("initGameScenario"))
            p->call("initGameScenario", date);
    if (Node* m = war_map()) {
        // A map may lack any of these lists: a missing getter or a result that is no array is
        // skipped, and the next list is tried.
        for (const char* getter : {"getUnitsAnimals", "getUnitsCivils", "getUnits"}) {
            if (!m->has_method(getter)) continue;
            const Variant units = m->call(getter);
            if (!units.is_array()) continue;
            for (const Variant& u : units.to_array().duplicate())
                if (Node* n = dynamic_cast<Node*>(u.to_object()); n && n->has_method("initGameScenario"))
                    n->call("initGameScenario", date);
        }
        // The tactical model is built after the units have been started, so it meets them in their
        // scenario state.
        if (playerTacticFeature && m->has_property("mapTacticalModelNode") &&
            m->get("mapTacticalModelNode").to_object() && m->has_method("initMapTacticalModel"))
            m->call("initMapTacticalModel");
    }
    // Drops a booking left from before, which would otherwise name a unit of the former battle as
    // the one acting.
    turnBasedCurrentSpriteActionBooking = Variant();
    if (g) g->GAME_END = false;
    gameInited = true;
}

// ---- population ----------------------------------------------------------------------------

void WarGameSession::populationDecreaseForWar(Node* cell) {
    // Each call takes 100 / 2 = 50 people, so a city of 120 goes to 70. A null node or one that is
    // no MapCell is ignored.
    auto* c = dynamic_cast<MapCell*>(cell);
    if (!c) return;
    c->setPopulation(c->getPopulation() - int(POPULATION_FORYEAR / 2));
}

// ---- network -------------------------------------------------------------------------------

void WarGameSession::_on_NetworkMultiplayer__on_player_connected(const Variant& playerId, const String& playerName) {
    print_line("WaGameSession:_on_NetworkMultiplayer__on_player_connected" + mx::str(playerId) + " " + playerName);
}
