// The game session's game: initialisation and start, who plays which side, turns and the
// mixed mode, the end of the game with the completed-game keys and the statistics, the
// state push to network peers, and the relays of the actors' and players' events.
#include "engine/core/Print.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/GameSession_support.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Player.h"
#include "engine/scene/SceneTree.h"
#include "src/AuthenticatedUser.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;
using namespace session_support;

namespace {

// The cast yields null for a null object and for one of another type, so the loops below skip such
// entries in place of failing on them.
Player* player_of(const Variant& v) { return dynamic_cast<Player*>(v.to_object()); }

}  // namespace

// ---- initialisation and start --------------------------------------------------------------

void GameSession::initGame() {
    // The flag is false while the players initialise and true only once the loop is done, so code
    // that runs inside a player's initGame still sees an uninitialised session.
    gameInited = false;
    // Clearing this lets execGameOver act again; without it a second game in the same session
    // would end with no signal and no statistics.
    gameOverActedOn_ = false;
    print_line("gameSession:initGame(): Players:" + std::to_string(players.size()));
    // The loop walks a copy, so a player whose initGame adds or removes players cannot disturb the
    // iteration.
    for (const Variant& v : players.duplicate())
        if (Player* p = player_of(v)) p->initGame();
    gameInited = true;
}

// Repeated calls are allowed. Players are started and the signal is sent on the first call; later
// calls refresh the resources, lift the pause and end flags and redraw.
void GameSession::execGameStart() {
    print_line("gameSession:execGameStart(): Players:" + std::to_string(players.size()));
    if (!gameStarted) {
        for (const Variant& v : players.duplicate()) {
            Player* p = player_of(v);
            if (!p) continue;
            p->startGame();
            // Runs after that player's own startGame, so units made there can be found. With
            // several human sides it runs for each in list order.
            if (on_start_activate_player_sprite && p->playThisGame && !p->cpu) activatePlayerSprite(p);
        }
        emit_signal("_on_GameStart");
    }
    updatePlayerResources();
    if (global_var* g = get_global_var()) {
        g->GAME_PAUSE = false;
        g->GAME_END = false;
    }
    // Set after the signal, so handlers of _on_GameStart still read gameStarted as false.
    gameStarted = true;
    updateUI();
}

// Finds the player's first unit by comparing its ownerPlayer with the given node, then selects and
// shows it. The army container is searched when there is one, otherwise the session's own units
// node. Returns null, with a printed line, when the player is null or owns no unit there.
Node* GameSession::activatePlayerSprite(Node* playerNode) {
    global_var* g = get_global_var();
    Node* box = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (!box) box = unitsNode.get();
    Node* found = nullptr;
    if (box && playerNode)
        for (Node* c : box->get_children())
            if (c->has_property("ownerPlayer") && as_node(c->get("ownerPlayer")) == playerNode) {
                found = c;
                break;
            }
    if (!found) {
        print_line("GameSession:activatePlayerSprite no sprite found for player " +
                   (playerNode ? playerNode->get_name() : String("NULL")));
        return nullptr;
    }
    // A found unit implies a non-null playerNode, because the search is skipped without one; both
    // names can be read here.
    print_line("GameSession:activatePlayerSprite " + found->get_name() + " " + playerNode->get_name());
    Node* camera = g ? g->current_camera.get() : nullptr;
    // The zoom stays nil when there is no camera or it has no such property, and _selectUnit is
    // then called with nil.
    Variant zoom = camera && camera->has_property("zoom") ? camera->get("zoom") : Variant();
    if (found->has_method("_selectUnit")) found->call("_selectUnit", zoom);
    set_node_visible(found, true);
    if (found->has_property("pos_last")) found->set("pos_last", Variant());
    if (found->has_property("pos_last_type")) found->set("pos_last_type", Variant());
    return found;
}

// ---- player modes --------------------------------------------------------------------------

void GameSession::setPlayerModeAllCpu() {
    // The current side is dropped before the flags change, so a player's get_state in the loop
    // never runs with a current side left over from the former mode.
    currentPlayer.reset();
    // With demoMode on and a computer side current, execGameOver looks for a winner among all the
    // players rather than at the current one.
    demoMode = true;
    hotseatMode = false;
    for (const Variant& v : players)
        if (Player* p = player_of(v)) {
            p->cpu = true;
            p->endOfTurn = true;
            p->get_state();
        }
    // The first listed player becomes current; an empty list gives null, which setCurrentPlayer
    // accepts.
    setCurrentPlayer(players.empty() ? nullptr : as_node(players[0]));
    get_state();
}

void GameSession::setPlayerModeAllHumans() {
    currentPlayer.reset();
    demoMode = false;
    // The reverse of the all-computer mode: each side is human with its turn still open, and play
    // again begins with the first in the list.
    hotseatMode = true;
    for (const Variant& v : players)
        if (Player* p = player_of(v)) {
            p->cpu = false;
            p->endOfTurn = false;
            p->get_state();
        }
    setCurrentPlayer(players.empty() ? nullptr : as_node(players[0]));
    get_state();
}

// Gives one named side to the user. Only that player's flags are changed, so the other sides keep
// the cpu value they had. An unknown name leaves the session with no current player, yet the steps
// after it still run.
void GameSession::setPlayerMode(const String& playerName) {
    currentPlayer.reset();
    demoMode = false;
    hotseatMode = false;
    Node* found = nullptr;
    // A map answers the lookup if there is one; the players node is asked only when there is no
    // map, not when the map fails to find the name.
    if (Map* m = dynamic_cast<Map*>(map.get())) found = m->getPlayerFromName(playerName);
    else if (Node* box = playersNode.get()) found = box->get_node(playerName);
    Player* p = dynamic_cast<Player*>(found);
    if (p) {
        p->cpu = false;
        p->playThisGame = true;
        p->endOfTurn = false;
        p->get_state();
    }
    setCurrentPlayer(p);
    global_var* g = get_global_var();
    // Reached only before initGame has finished. A caller that runs initGame first, as the
    // screen's automatic start does, leaves the units' limit untouched.
    if (!gameInited)
        if (Node* holder = g ? g->unitNodeContainer.get() : nullptr)
            for (Node* c : holder->get_children())
                if (c->has_method("choosePlayerSpriteToLimitMovements"))
                    c->set("limitMovementAccoringiToOtherHumanPlayer", true);
    // In a network game the chosen side is recorded on the user before get_state is called there,
    // so the state gathered includes the new name.
    if (g && g->netGameMode && g->authenticatedUser) {
        g->authenticatedUser->userGamePlayerName = playerName;
        g->authenticatedUser->get_state();
    }
    if (g && g->SEND_STATS) {
        AuthenticatedUser* u = g->authenticatedUser;
        sendStatistics(Array{Array{"FIELD", "VERSION"}, Array{"FILTER", g->APPLICATION_TITLE},
                             Array{"VERSION", g->VERSION}, Array{"DEID", u ? mx::str(u->userId) : String()},
                             Array{"COUN", ""},
                             Array{"SCEN", g->gameSession_scenarioName + "(" + playerName + ")"},
                             Array{"OP", "STORE"}});
    }
    get_state();
}

// ---- turns and modes -----------------------------------------------------------------------

void GameSession::setCurrentPlayer(Node* play) {
    global_var* g = get_global_var();
    // The old side's picture is cleared first. A null player triggers no updateUI below, so the
    // panel then stays without a picture.
    if (Node* panel = g ? g->currentPlayerInfo.get() : nullptr; panel && panel->has_property("texture"))
        panel->set("texture", Variant());
    // Assigned before updateUI, because the screen's handler reads the current player to fill its
    // widgets.
    currentPlayer = play;
    if (auto* p = dynamic_cast<Player*>(play)) {
        print_line("GameSession.setCurrentPlayer " + p->toString());
        updateUI();
    } else if (play) {
        print_line("GameSession.setCurrentPlayer " + play->get_name());
        updateUI();
    } else {
        print_line("GameSession.setCurrentPlayer NULL");
    }
}

void GameSession::execPlayNextTurn() { emit_signal("_on_PlayNextTurn"); }

// Stores the mode here and in the global state, which execNetworkSync reads. In mixed mode, a
// switch to turns also brings moving actors to rest in their cells and closes the current player's
// day.
void GameSession::setRealtimeMode(bool value) {
    realtimeMode = value;
    if (global_var* g = get_global_var()) g->realtimeMode = value;
    if (!mixedMode || value) return;
    Map* m = dynamic_cast<Map*>(map.get());
    const Array sides = m ? m->getPlayers() : players;
    for (const Variant& v : sides) {
        Player* p = player_of(v);
        if (!p) continue;
        // A copy is walked because the moves and turn closings called here may change the player's
        // list of units.
        for (const Variant& a : p->unitsAtCommand.duplicate()) {
            Node* actor = as_node(a);
            if (!actor || !actor->has_property("loc_last") || !actor->has_method("_move_and_collide_to_target"))
                continue;
            Variant loc = actor->get("loc_last");
            // Without a map, or with a last location that is not a 2D vector, there is no cell to
            // aim for and the actor is left alone.
            if (!m || loc.get_type() != Variant::VECTOR2) continue;
            // map_to_world gives the cell's origin and the half size moves the target to its
            // middle: origin (128, 64) with half size (32, 32) gives (160, 96).
            actor->call("_move_and_collide_to_target", m->map_to_world(loc.to_vector2()) + m->_half_cell_size);
        }
    }
    if (Player* p = getCurrentPlayer()) {
        // The player closes its day before its actors do; actors without that method are passed
        // over.
        p->closeDayTurn();
        for (const Variant& a : p->unitsAtCommand.duplicate())
            if (Node* actor = as_node(a); actor && actor->has_method("closeDayTurn")) actor->call("closeDayTurn");
    }
}

// ---- end of the game -----------------------------------------------------------------------

String GameSession::gameCompletedKey() const {
    // Builds the text under which a finished game is remembered: "Alps(Red)", or "Alps(Red) R"
    // once the setup mode was used, so the two count as different games. Empty when there is no
    // global state or current player.
    global_var* g = get_global_var();
    Node* p = currentPlayer.get();
    if (!g || !p) return "";
    return g->gameSession_scenarioName + "(" + p->get_name() + ")" + (startGameSetupMode_Used ? " R" : "");
}

void GameSession::execGameOver() {
    // A result is acted on once: a scene whose screen does not set GAME_END would repeat it.
    if (gameOverActedOn_) return;
    global_var* g = get_global_var();
    Player* current = getCurrentPlayer();
    // A human current side is judged by its own result alone. The demo search further down is
    // reached only when the current side is missing or played by the computer.
    if (current && !current->getCpu()) {
        const String key = gameCompletedKey();
        AuthenticatedUser* u = g ? g->authenticatedUser : nullptr;
        // The flag includes the check that g exists, which is what lets the fields lambda below
        // use g unchecked; call that lambda only when send is true.
        const bool send = g && g->SEND_STATS && !g->GAME_SAVE_USER_CUTOMIZED;
        auto fields = [&](const String& points) {
            return Array{Array{"FIELD", "VERSION"}, Array{"FILTER", g->APPLICATION_TITLE},
                         Array{"VERSION", g->VERSION},  Array{"DEID", u ? mx::str(u->userId) : String()},
                         Array{"SCEN", key},            Array{"PTS", points},
                         Array{"OP", "STORE"}};
        };
        // The counters are variants, so the old value is read as a whole number before adding: 4
        // plus 1 is stored as 5.
        auto add = [](Variant& counter, int64_t n) { counter = counter.to_int() + n; };
        if (current->isLostTheGame()) {
            // Set before the signal, so a handler that leads back into execGameOver returns at the
            // top. While the game is neither lost nor won the flag stays false and the next call
            // checks again.
            gameOverActedOn_ = true;
            updateUI();
            emit_signal("_on_GameOver");
            if (send) {
                sendStatistics(fields("0"));
                if (u) {
                    add(u->gameCompleted, 1);
                    add(u->gameLost, 1);
                }
            }
        } else if (current->isWonTheGame()) {
            gameOverActedOn_ = true;
            // The points are read before updateUI and the signal, so what handlers do to the
            // player cannot alter the number that is sent.
            const int64_t points = current->gamePoints;
            updateUI();
            emit_signal("_on_GameOver");
            // The key is stored once however often the game is won, and settings are saved only
            // when it is new. This does not depend on the statistics being switched on.
            if (u && g && !u->USER_GAMES_COMPLETED.has(Variant(key))) {
                u->USER_GAMES_COMPLETED.push_back(key);
                g->save_settings();
            }
            if (send) {
                sendStatistics(fields(std::to_string(points)));
                if (u) {
                    add(u->gameCompleted, 1);
                    add(u->points, points);
                }
            }
        }
        return;
    }
    // The first playing winner in list order ends the demo; no key is stored and no statistics are
    // sent for it.
    if (demoMode)
        for (const Variant& v : players)
            if (Player* p = player_of(v); p && p->playThisGame && p->isWonTheGame()) {
                gameOverActedOn_ = true;
                emit_signal("_on_GameOver");
                return;
            }
}

void GameSession::sendStatistics(const Array& fields) {
    global_var* g = get_global_var();
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!g || !net) {
        // The record is dropped here; nothing is queued for a later try.
        print_line("GameSession: no network_DataLayer; the statistics are not sent");
        return;
    }
    net->getRemotePage(g->TECH_WEBSITE + STATS_PAGE, Lib_network_http::buildFormData(fields), nullptr, Variant(),
                       Array());
}

// ---- network -------------------------------------------------------------------------------

void GameSession::execNetworkSync() {
    // get_state comes first, so the hash below is taken from the present state. An unchanged state
    // ends the call there, which keeps repeated calls from sending the same dictionary again.
    get_state();
    const int64_t h = int64_t(data_dict.hash());
    if (h == data_dict_lastHash) return;
    data_dict_lastHash = h;
    global_var* g = get_global_var();
    Node* net = g ? g->networkMultiplayer.get() : nullptr;
    if (!g || !g->netGameMode || !net) return;
    // In real time the server speaks for the session; in turns every peer does.
    if (g->realtimeMode && !(net->has_method("isServer") && net->call("isServer").to_bool())) return;
    net->call("update_network_node_info", String(get_path()), data_dict);
}

void GameSession::networkSyncAllGame() {
    mx::SceneTree* tree = get_tree();
    if (!tree) return;
    // Asks each node of the group that has both methods and whose get_state yields a dictionary;
    // other nodes in the group are passed over.
    for (Node* n : tree->get_nodes_in_group("persistent"))
        if (n->has_method("execNetworkSync") && n->has_method("get_state") &&
            n->call("get_state").is_dictionary())
            n->call("execNetworkSync");
}

// ---- relays --------------------------------------------------------------------------------

void GameSession::_on_Collision(const Variant& source, const Variant& colliderType, const Variant& collider,
                                const Variant& where) {
    emit_signal("_on_Collision", source, colliderType, collider, where);
}
void GameSession::_on_ChangeLoc(const Variant& sprite, const Variant& pos_last, const Variant& newPos) {
    emit_signal("_on_ChangeLoc", sprite, pos_last, newPos);
}
void GameSession::_on_ChangeLocType(const Variant& sprite, const Variant& pos_last, const Variant& pos_last_type,
                                    const Variant& newPos, const Variant& newPos_type) {
    emit_signal("_on_ChangeLocType", sprite, pos_last, pos_last_type, newPos, newPos_type);
}
void GameSession::_on_LookAround_In(const Variant& sprite, const Variant& targetObj) {
    emit_signal("_on_LookAround_In", sprite, targetObj);
}
void GameSession::_on_LookAround_Out(const Variant& sprite, const Variant& targetObj) {
    emit_signal("_on_LookAround_Out", sprite, targetObj);
}
// From here the emitted names differ from the handlers' own: _on_createSpriteIn sends
// _on_CreateSprite. Listeners must connect to the emitted name.
void GameSession::_on_createSpriteIn(const Variant& player, const Variant& obj) {
    emit_signal("_on_CreateSprite", player, obj);
}
void GameSession::_on_createObjectIn(const Variant& player, const Variant& obj) {
    emit_signal("_on_CreateObject", player, obj);
}
void GameSession::_on_createMapCellIn(const Variant& player, const Variant& obj) {
    Player* p = player_of(player);
    // A player without a home looks for one among the map's buildings, before the signal goes out,
    // so listeners can already find it. With no map the search gets an empty list.
    if (p && !p->playerHome.get()) {
        Map* m = dynamic_cast<Map*>(map.get());
        p->recognizeKingHome(m ? m->getMapCellBuildings() : Array());
    }
    emit_signal("_on_CreateMapCell", player, obj);
}
void GameSession::_on_upgradeSprite(const Variant& player, const Variant& obj) {
    emit_signal("_on_UpgradeSprite", player, obj);
}
void GameSession::_on_upgradeMapCell(const Variant& player, const Variant& obj) {
    emit_signal("_on_UpgradeMapCell", player, obj);
}
void GameSession::_on_upgradeObject(const Variant& player, const Variant& obj) {
    emit_signal("_on_UpgradeObject", player, obj);
}
