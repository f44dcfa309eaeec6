// The war session's turns: the run-time check that ends a computer side's turn, the hand-over
// from side to side with the progress bar and the autosave, and the close of turn.
#include "engine/core/Print.h"
#include "engine/net/MultiplayerAPI.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

namespace {

Player* player_of(const Variant& v) { return dynamic_cast<Player*>(v.to_object()); }

// Prefers the map's list of players; the caller's list serves when the node is null or is no Map.
Array players_of_map(Node* m, const Array& fallback) {
    if (auto* plain = dynamic_cast<Map*>(m)) return plain->getPlayers();
    return fallback;
}

}  // namespace

// The tests go from the most specific to the most general, and the first that applies decides. No
// side at all counts as finished, so nothing waits for it.
bool WarGameSession::playerEndedTheTurn(Player* p) {
    if (!p) return true;
    if (p->has_method("isEndedTheTurn")) return p->call("isEndedTheTurn").to_bool();
    if (p->endOfTurn) return true;
    // A side without its own turn test: its units cannot act in turns, so it has nothing to do.
    if (!p->has_method("isMyDayTurn")) return true;
    // Dead units are passed over, so a side that has lost all its units is finished.
    for (const Variant& v : p->unitsAtCommand)
        if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && u->isAliveUnit() && !u->isEndedTheTurn()) return false;
    return true;
}

// Picks by the order of `players`. With notEnded false the endOfTurn flags are ignored, which is
// how the first side of a new turn is found.
Player* WarGameSession::first_player(bool cpu, bool notEnded) const {
    for (const Variant& v : players)
        if (Player* p = player_of(v); p && p->cpu == cpu && (!notEnded || !p->endOfTurn)) return p;
    return nullptr;
}

// ---- network turns -------------------------------------------------------------------------

Node* WarGameSession::network_turns_node() const {
    // Null means that the turns are played locally: callers then apply no network rule. That holds
    // in real time, outside a network game, and when the network node is absent.
    global_var* g = get_global_var();
    if (!g || g->realtimeMode || !g->netGameMode) return nullptr;
    return g->networkMultiplayer.get();
}

bool WarGameSession::handsOnTurnHere(Player* current) const {
    Node* net = network_turns_node();
    if (!net || !current) return true;
    // A computer side asks whether this device is the host, a human side whether the turn belongs
    // to this device. A network node that lacks the method counts as a yes.
    const char* test = current->getCpu() ? "isServer" : "isMyNetworkTurn";
    return !net->has_method(test) || net->call(test).to_bool();
}

bool WarGameSession::state_from_peer() const {
    mx::SceneTree* tree = get_tree();
    // A sender id of 0 stands for no remote call in progress, so the state was applied by this
    // device itself.
    return tree && network_turns_node() && mx::MultiplayerAPI::of(tree)->get_rpc_sender_id() != 0;
}

// The hand-over a peer made: the sides before the current one in the turn's order (computer
// sides, then human sides) have ended their turn, the current one and those after have not.
void WarGameSession::follow_peer_hand_over() {
    Player* current = getCurrentPlayer();
    if (!current) return;
    // With computer side A, human sides B and C, and B as current, A is marked as ended while B
    // and C are open. The flag flips at the current side before it is written, so that side itself
    // stays open.
    bool before = true;
    for (bool cpu : {true, false})
        for (const Variant& v : players)
            if (Player* p = player_of(v); p && p->cpu == cpu) {
                if (p == current) before = false;
                p->endOfTurn = before;
            }
}

// ---- run-time check ------------------------------------------------------------------------

void WarGameSession::execRuntimeCheck() {
    Player* current = getCurrentPlayer();
    if (!current || !current->getCpu()) return;
    global_var* g = get_global_var();
    // The bar is updated before the test for the handing device, so devices that only watch see
    // the progress too.
    if (Node* bar = g ? g->node_progressBar_TextureProgress.get() : nullptr; bar && bar->has_property("value"))
        bar->set("value", currentUnitsMoved);
    // In a network game the host plays the computer sides and hands their turns on.
    if (!handsOnTurnHere(current)) return;
    // The flag is tested and then raised before the hand-over, so one finished turn is handed on
    // once, however often this check runs.
    if (!current->endOfTurn && playerEndedTheTurn(current)) {
        current->endOfTurn = true;
        print_line("gameSession:execRuntimeCheck():JUST ENDED TURN:" + current->toString());
        execPlayNextTurn();
    }
}

// ---- hand-over -----------------------------------------------------------------------------

void WarGameSession::execPlayNextTurn() {
    global_var* g = get_global_var();
    const bool turns = g && !g->realtimeMode;
    // In mixed mode a turn with neither attack nor damage switches the game to real time instead
    // of handing on: no flag is raised, no side chosen and nothing saved on this path.
    if (mixedMode && turns && !lifeDayLastTick_hasAttacked && !lifeDayLastTick_hasBeenDamaged) {
        setRealtimeMode(true);
    } else if (turns) {
        Player* current = getCurrentPlayer();
        if (!current) {
            print_line("WarGameSession:execPlayNextTurn() there is no current player; the turn is not handed on");
            return;
        }
        if (!handsOnTurnHere(current)) {
            print_line("WarGameSession:execPlayNextTurn() it is " + current->get_name() + "'s turn, handed on by " +
                       (current->getCpu() ? "the host" : "the device that plays it") + "; not here");
            return;
        }
        // Must come before the search below, which would otherwise find the same side again. A
        // computer side arrives with the flag already raised by execRuntimeCheck; other callers
        // rely on this line.
        current->endOfTurn = true;
        // The human side's selected unit is released so that it does not stay selected in the next
        // side's turn. A computer's unit is left as it is.
        if (auto* m = dynamic_cast<Map*>(war_map())) {
            Node* selected = m->userSelectedUnit.get();
            ActorCore* a = ActorCore::of(selected);
            if (a && !a->getCpu()) a->_deselectUnit();
        }
        // Computer sides that have not ended go first, then human ones. Players listed as H1, C1,
        // H2, C2 therefore act as C1, C2, H1, H2.
        Player* next = first_player(true, true);
        if (!next) next = first_player(false, true);
        if (next) {
            setCurrentPlayer(next);
        } else {
            totalUnitsToMove = 0;
            currentUnitsMoved = 0;
            // Every side has ended, so the turn closes before the next one gets its first side.
            // That choice ignores the endOfTurn flags and so does not depend on what the close
            // does to them. With no players it passes null, which setCurrentPlayer accepts.
            closeDayTurn();
            Player* first = first_player(true, false);
            setCurrentPlayer(first ? first : first_player(false, false));
        }
        update_progress_bar();
        // Saved last, so that the save holds the side that is now to play and, after a close, the
        // new turn number.
        if (Node* io = g->lib_IoLoadSave.get(); io && autoSaveGame) {
            print_line("WarGameSession:execPlayNextTurn():Game Save:" + g->GAME_SAVE_PATH);
            io->call("save_game");
        }
    }
    if (g && g->DEBUG) print_line(toString());
}

void WarGameSession::update_progress_bar() {
    global_var* g = get_global_var();
    Node* bar = g ? g->progress_bar.get() : nullptr;
    if (!bar) return;
    // Counted afresh over all computer sides, not just the current one: sides with 8 and 5 units
    // give a maximum of 13. The bar's value comes from execRuntimeCheck.
    totalUnitsToMove = 0;
    for (const Variant& v : players)
        if (Player* p = player_of(v); p && p->cpu) totalUnitsToMove += int64_t(p->unitsAtCommand.size());
    if (Node* texture = g->node_progressBar_TextureProgress.get()) {
        texture->set("min_value", 0.0);
        texture->set("max_value", double(totalUnitsToMove));
    }
    Player* current = getCurrentPlayer();
    // The bar is visible only while a computer side plays.
    set_node_visible(bar, current && current->cpu);
}

void WarGameSession::setCurrentPlayer(Node* play) {
    GameSession::setCurrentPlayer(play);
    // The base refreshes the UI only for a player.
    if (!play) updateUI();
}

// ---- close of turn -------------------------------------------------------------------------

void WarGameSession::close_units_turn() {
    auto* m = dynamic_cast<Map*>(war_map());
    if (!m) return;
    for (const Variant& v : m->getUnits()) {
        auto* u = dynamic_cast<Unit*>(v.to_object());
        if (!u || !u->isAliveUnit()) continue;
        // The unit closes its turn here first, so the state sent next is the closed one; the peers
        // are then told to run the same method by name. Dead units are left out of all three
        // steps.
        u->closeDayTurn();
        u->execNetworkSync();
        u->execNetworkMethod(PEER_METHOD, Variant());
    }
}

// Uses the same order of close, sync and peer call as the units. Unlike the report, it does not
// skip sides that are out of this game.
void WarGameSession::close_players_turn() {
    for (const Variant& v : players_of_map(war_map(), players)) {
        Player* p = player_of(v);
        if (!p) continue;
        p->closeDayTurn();
        p->execNetworkSync();
        p->execNetworkMethod(PEER_METHOD, Variant());
    }
}

void WarGameSession::closeDayTurn() {
    print_line("GameSession:closeDayTurn()");
    // The report goes first because it reads traces and turn statistics as they stand before units
    // and sides close their turn.
    updateScenarioTurnReport();
    close_units_turn();
    close_players_turn();
    // Frees the booking, so that no unit of the closed turn holds back the computer units of the
    // next.
    turnBasedCurrentSpriteActionBooking = Variant();
    // execPlayNextTurn reads the attack and damage flags in mixed mode; cleared here, they speak
    // only of fights after this close.
    lifeDayLastTick_hasMoved = lifeDayLastTick_hasAttacked = lifeDayLastTick_hasBeenDamaged =
        lifeDayLastTick_hasChangedObjBag = lifeDayLastTick_hasSuffered = lifeDayLastTick_hasBeenHealed =
            lifeDayLastTick_isPanic = lifeDayLastTick_hasBeenFlankAttacked = lifeDayLastTick_hasDied = false;
    // Raised after the report, which must carry the number of the turn that ends: the report says
    // 4, then the counter becomes 5.
    ++turnNumber;
    // The tactical model is updated once units and sides have closed, so it works from their new
    // state. It is skipped when the feature is off or the map has no model.
    if (Node* m = war_map(); m && playerTacticFeature && m->has_property("mapTacticalModelNode")) {
        if (Node* model = dynamic_cast<Node*>(m->get("mapTacticalModelNode").to_object());
            model && model->has_method("update"))
            model->call("update");
    }
    // Comes last, so the turn label shows the raised number.
    updateUI();
}
