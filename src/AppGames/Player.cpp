// The side of a game: ready step with its collision bits, the computer's step, relations,
// king and home, lost and won, the state dictionary and its network push, and its texts.
#include "src/AppGames/Player.h"

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/GameSession_support.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "engine/scene/SceneTree.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;
using namespace session_support;

// Runs one side of a game as a scene node. On ready it finds the map and session, resolves the
// names of enemies, allies and home into nodes and derives its collision bits. Each frame may then
// start a step: a computer side looks around, defends and attacks through its children, and the
// state is copied into data_dict, whose hash tells whether anything changed and needs a network
// push. The lost and won flags latch once set and stop later steps or answers. Nodes are held
// through weak references and reached by method name, so lookups are tested for null before use.
MX_REGISTER_CLASS(Player)

void Player::_bind(mx::ClassBinder<Player>& b) {
// The macros use the member's own identifier as its registered name. Code that reaches a side
// through has_property, get or call uses these strings, so renaming a member also renames what
// such callers must ask for.
#define P(name) b.property(#name, &Player::name)
#define M(name) b.method(#name, &Player::name)
    P(DEBUG); P(cpu); P(playThisGame); P(timeTriggerMs); P(playersEnemyNames); P(playersAlliedNames);
    P(playerHomeName); P(disabledPayCost); P(money); P(resource_Food); P(resource_Wood); P(resource_Mineral);
    P(resource_Production); P(resource_House);
    P(type); P(map); P(gameSession); P(unitsAtCommand); P(playersAllied); P(playersEnemy); P(playersSubmittedTo);
    P(kingUnit); P(kingHome); P(playerHome); P(enemyPlayerToAttack); P(fkLocToAttack); P(fkLocToDefend);
    P(collision_layer); P(collision_mask); P(node_index); P(lostGame); P(wonTheGame); P(endOfTurn); P(gamePoints);
    P(money_flow_balance); P(resource_Mineral_flow_balance); P(resource_Wood_flow_balance);
    P(resource_Food_flow_balance); P(resource_Production_flow_balance); P(resource_House_flow_balance);
    P(debugTrace); P(data_dict); P(data_dict_lastHash); P(clock_execute_start_ms);
    M(giveLife); M(actionLookAround); M(actionDefend); M(actionAttack); M(initGame); M(startGame); M(closeDayTurn);
    M(parsePlayersRelationship); M(setEnemy); M(setAllied); M(setNeutral); M(isEnemyOf); M(isAlliedOf);
    M(isSubmittedTo); M(isSubmitterOf); M(isAttackedBy); M(_on_unit_LookAround_In); M(_on_unit_LookAround_Out);
    M(getKingUnit); M(setKingUnit); M(setKingHome); M(recognizeKingHome); M(isLostTheGame);
    M(isLostTheGame_AllUnitsDead); M(isLostTheGame_AllMapCellBuildingConquered); M(isWonTheGame); M(spriteIsDead);
    M(resetFlowBalance); M(get_state); M(set_state); M(complete_state); M(execNetworkSync); M(execNetworkMethod);
    M(getName); M(setName); M(getType); M(getCpu); M(toString); M(toStringDebug); M(toStringDebugAI); M(printDebug);
#undef P
#undef M
    // These six signals share one pair of arguments because creation_done emits them all in the
    // same way, by name. A name changed here must change in its callers as well.
    for (const char* s : {"_on_CreateSprite", "_on_CreateObject", "_on_CreateMapCell", "_on_UpgradeSprite",
                          "_on_UpgradeObject", "_on_UpgradeMapCell"})
        b.signal(s, {"player", "obj"});
    b.signal("_on_AttackedByPlayer", {"player", "enemyPlayer", "wherePos"});
    b.signal("_on_unit_LookAround_In", {"player", "sprite", "targetObj"});
    b.signal("_on_unit_LookAround_Out", {"player", "sprite", "targetObj"});
    b.ready(&Player::_ready);
    b.process(&Player::_process);
    bind_creation(b);
}

// Gives nullptr both when the reference is empty and when the node is not a GameSession. Callers
// test the result and fall back to their own defaults.
GameSession* Player::getGameSession() const { return dynamic_cast<GameSession*>(gameSession.get()); }

// The shared container wins over the parent, so names still resolve for a side placed elsewhere in
// the tree. The result can be null for a node without a parent.
Node* Player::players_container() const {
    global_var* g = get_global_var();
    if (Node* box = g ? g->playersNodeContainer.get() : nullptr) return box;
    return get_parent();
}

// Needs map to be set already, which is why _ready assigns the map before it resolves
// playerHomeName.
Node* Player::building_named(const String& name) const {
    Map* m = dynamic_cast<Map*>(map.get());
    return m ? m->getMapCellFromName(name) : nullptr;
}

// ---- ready and step ------------------------------------------------------------------------

void Player::set_collision_masks() {
    // A negative index is taken as 0, so the shift below never gets a negative count.
    node_index = get_index() < 0 ? 0 : get_index();
    if (node_index >= MAX_PLAYERS_WITH_OWN_BIT) {
        print_line("Player:" + get_name() + " index " + std::to_string(node_index) +
                   " has no collision bit of its own (bit 19 is the turn-based projectile's); layer and mask 1");
        collision_layer = collision_mask = 1;
        return;
    }
    // Bit 0 is common to the sides and bit node_index + 1 is the side's own. Index 0 gives 1 + 2 =
    // 3, index 2 gives 1 + 8 = 9, and the last permitted index, 17, gives 1 + 262144 = 262145.
    // Index 18 would land on bit 19, hence the limit above.
    collision_layer = collision_mask = 1 + (int64_t(1) << (node_index + 1));
}

void Player::_ready() {
    // The dictionary is emptied before anything else because setName below already writes into it.
    // The filename, type and parent entries are written here and not by get_state, so they stay as
    // they are when the state is refreshed.
    data_dict = Dictionary();
    data_dict["filename"] = get_filename();
    data_dict["name"] = get_name();
    data_dict["type"] = type;
    data_dict["parent"] = get_parent() ? get_parent()->get_path() : String();
    setName(get_name());
    global_var* g = get_global_var();
    map = g ? g->map.get() : nullptr;
    gameSession = g ? g->gameSession.get() : nullptr;
    // The fixed scene path is tried only when the global reference holds no session.
    if (!gameSession.get())
        if (mx::SceneTree* tree = get_tree()) gameSession = tree->get_root()->get_node("Scene/World/GameSession");
    lostGame = wonTheGame = endOfTurn = false;
    gamePoints = 0;
    // With an interval of 0 the elapsed-time test in _process would not hold a step back, and the
    // side would act on every frame.
    if (timeTriggerMs < 1) {
        print_line("Player:" + get_name() + " timeTriggerMs " + std::to_string(timeTriggerMs) +
                   " is below 1 ms; it keeps 1000");
        timeTriggerMs = 1000;
    }
    parsePlayersRelationship();
    if (!playerHomeName.empty()) playerHome = building_named(playerHomeName);
    set_collision_masks();
    // Comes after the flags, points and names are settled, so the first dictionary describes the
    // side as it starts.
    get_state();
    if (Node* s = g ? g->gameSession.get() : nullptr; s && s->has_property("spriteDeadListeners"))
        s->get("spriteDeadListeners").to_array().push_back(Variant(this));
    print_line("Player:" + get_name() + " collision_layer " + std::to_string(collision_layer) + " collision_mask " +
               std::to_string(collision_mask));
}

void Player::_process(double delta) {
    global_var* g = get_global_var();
    // isLostTheGame is more than a question here: it can set lostGame and refresh the state. A
    // side that has lost takes no further steps, and neither does one in a paused or ended game.
    if (!g || g->GAME_PAUSE || g->GAME_END || isLostTheGame()) return;
    if (GameSession* s = getGameSession(); s && !s->gameInited) return;
    const int64_t now = mx::Clock::system_time_msecs();
    // The interval runs from the start of one step to the start of the next, and any overshoot is
    // dropped. With frames 400 ms apart and an interval of 1000, steps come 1200 ms apart.
    if (now - clock_execute_start_ms < timeTriggerMs) return;
    clock_execute_start_ms = now;
    giveLife(delta);
    get_state();
    const int64_t h = int64_t(data_dict.hash());
    if (h == data_dict_lastHash) return;
    // The hash is stored before the network test, so a change made offline, or on a side that is
    // not this user's, also counts as seen. Only the side named like the user's player pushes its
    // state from here.
    data_dict_lastHash = h;
    AuthenticatedUser* u = g->authenticatedUser;
    if (g->netGameMode && g->networkMultiplayer && u && mx::str(u->userGamePlayerName) == get_name())
        execNetworkSync();
}

// A side with cpu off does nothing here, though _process still tracks its state. Looking around
// comes first so that overrides of the other two find the enemy already chosen. The delta passed
// on is that of the current frame, not the time since the last step.
void Player::giveLife(double delta) {
    if (!cpu) return;
    actionLookAround(delta);
    actionDefend(delta);
    actionAttack(delta);
}

void Player::actionLookAround(double delta) {
    global_var* g = get_global_var();
    const bool trace = g && g->DEBUG && g->debugPlayerDecisionMode;
    if (trace) printDebug("actionLookAround()");
    // The current target is kept until it stops playing, loses or is no longer an enemy, so the
    // side does not switch targets at every step.
    if (auto* e = dynamic_cast<Player*>(enemyPlayerToAttack.get());
        e && (!e->playThisGame || e->isLostTheGame() || !isEnemyOf(e)))
        enemyPlayerToAttack.reset();
    // Takes the first fit in list order, not the nearest or weakest. With enemies A (lost), B and
    // C, the choice is B. When none fits, the reference stays empty.
    if (!enemyPlayerToAttack.get())
        for (const Variant& v : playersEnemy)
            if (auto* e = dynamic_cast<Player*>(v.to_object()); e && e->playThisGame && !e->isLostTheGame()) {
                enemyPlayerToAttack = e;
                break;
            }
    if (trace && enemyPlayerToAttack.get())
        printDebug("actionLookAround():decided to attack " + enemyPlayerToAttack->get_name());
    // A place to conquer is given up once this side or an ally holds it. An unowned cell, or one
    // without the owner method, remains the target.
    if (Node* cell = fkLocToAttack.get()) {
        Node* owner = cell->has_method("getPlayerOwnerOfTheCell") ? as_node(cell->call("getPlayerOwnerOfTheCell"))
                                                                 : nullptr;
        if (owner && (owner == this || isAlliedOf(owner))) {
            printDebug("actionLookAround():stop conquering " + cell->get_name() + " it is already owned by the player.");
            fkLocToAttack.reset();
        }
    }
    // The behaviours are child nodes recognised by the method they offer; other children are
    // passed over.
    for (Node* c : get_children())
        if (c->has_method("actionLookAround")) c->call("actionLookAround", delta);
}

// The home is recognised before the children are initialised, so their initGame can already rely
// on it. Without a map the search gets an empty array.
void Player::initGame() {
    Map* m = dynamic_cast<Map*>(map.get());
    recognizeKingHome(m ? m->getMapCellBuildings() : Array());
    for (Node* c : get_children())
        if (c->has_method("initGame")) c->call("initGame");
    if (global_var* g = get_global_var(); g && g->DEBUG) set_visible(true);
}

void Player::startGame() {
    for (Node* c : get_children())
        if (c->has_method("startGame")) c->call("startGame");
}

// ---- relations -----------------------------------------------------------------------------

void Player::parsePlayersRelationship() {
    Node* box = players_container();
    // Cuts the text at commas and passes each node found to the given setter. An empty text leaves
    // the list untouched, while a non-empty one replaces it. "A,,B" yields A, an empty piece that
    // is skipped, and B. Pieces are not trimmed, so "A, B" looks for a node whose name begins with
    // a space.
    auto parse = [&](const String& names, Array& list, void (Player::*add)(Node*)) {
        if (names.empty()) return;
        list.clear();
        size_t start = 0;
        while (true) {
            const size_t comma = names.find(',', start);
            const String name = names.substr(start, comma == String::npos ? String::npos : comma - start);
            if (!name.empty() && box)
                if (Node* p = box->get_node(name)) (this->*add)(p);
            if (comma == String::npos) break;
            start = comma + 1;
        }
    };
    // The order decides conflicts: a side named in both texts ends up allied, because setAllied
    // takes it out of the enemies.
    parse(playersEnemyNames, playersEnemy, &Player::setEnemy);
    parse(playersAlliedNames, playersAllied, &Player::setAllied);
}

// Removing the side from the allies first keeps it from being in both lists, and the test before
// the push prevents duplicates. Only this side's lists change; the other side's view of the
// relation is its own.
void Player::setEnemy(Node* player) {
    if (!player) return;
    playersAllied.erase(Variant(player));
    if (!isEnemyOf(player)) playersEnemy.push_back(Variant(player));
}

void Player::setAllied(Node* player) {
    if (!player) return;
    playersEnemy.erase(Variant(player));
    if (!isAlliedOf(player)) playersAllied.push_back(Variant(player));
}

void Player::setNeutral(Node* player) {
    if (!player) return;
    playersEnemy.erase(Variant(player));
    playersAllied.erase(Variant(player));
}

bool Player::isEnemyOf(Node* player) const {
    if (!player || player == this) return false;
    return playersEnemy.has(Variant(player));
}

// A side counts as its own ally but, in isEnemyOf, never as its own enemy. Ownership tests can
// therefore treat own and allied cells alike.
bool Player::isAlliedOf(Node* player) const {
    if (!player) return false;
    if (player == this) return true;
    return playersAllied.has(Variant(player));
}

bool Player::isSubmittedTo(Node* player) const {
    if (!player || player == this) return false;
    return playersSubmittedTo.has(Variant(player));
}

// Asks the other side for its list, so the relation is stored once, with the side that submitted.
// The const_cast is needed only because the parameter type is a non-const Node; nothing is
// modified.
bool Player::isSubmitterOf(Node* player) const {
    auto* p = dynamic_cast<Player*>(player);
    if (!p || p == this) return false;
    return p->isSubmittedTo(const_cast<Player*>(this));
}

// The signal goes out before the relation changes, so a listener can still tell whether the
// attacker was an enemy until now. An ally that attacks is moved to the enemies by setEnemy.
void Player::isAttackedBy(Node* enemyPlayer, const Variant& wherePos) {
    emit_signal("_on_AttackedByPlayer", Variant(this), Variant(enemyPlayer), wherePos);
    if (!isEnemyOf(enemyPlayer)) setEnemy(enemyPlayer);
}

void Player::_on_unit_LookAround_In(const Variant& sprite, const Variant& targetObj) {
    emit_signal("_on_unit_LookAround_In", Variant(this), sprite, targetObj);
}

void Player::_on_unit_LookAround_Out(const Variant& sprite, const Variant& targetObj) {
    emit_signal("_on_unit_LookAround_Out", Variant(this), sprite, targetObj);
}

// ---- king and home -------------------------------------------------------------------------

void Player::setKingUnit(Node* unit) {
    kingUnit = unit;
    if (!unit) {
        kingHome.reset();
        return;
    }
    // The search spans no distance at all, so it finds nothing; only one cell (the first)
    // or none is ever handed on.
    Node* home = nullptr;
    if (Map* m = dynamic_cast<Map*>(map.get()); m && unit->has_method("getPosition")) {
        const Array near = m->findMapCellBuildingsNearPosition(unit->call("getPosition").to_vector2(), 0,
                                                               global_var::Integer_MAX_VALUE);
        if (!near.empty()) home = as_node(near[0]);
    }
    setKingHome(home);
    global_var* g = get_global_var();
    if (Node* h = playerHome.get(); h && g && g->DEBUG && g->debugPlayerDecisionMode)
        g->printDebug("setKingUnit()" + get_name() + " in " + mx::str(h->call("toString")));
}

// A null cell clears playerHome only and leaves kingHome, while a cell of another category clears
// both. An accepted cell becomes king home, player home and the place to defend, and the side's
// own node moves to it.
void Player::setKingHome(Node* cell) {
    playerHome.reset();
    if (!cell) return;
    if (!cell->has_property("category") || cell->get("category").to_int() != MapCell::CATEGORY_STRATEGICLOC) {
        kingHome.reset();
        return;
    }
    kingHome = playerHome = fkLocToDefend = cell;
    if (cell->has_method("getPosition")) set_position(cell->call("getPosition").to_vector2());
    // Only a cell that still has the placeholder name is renamed. A country entry of "Northland"
    // gives "Northland Home"; the entry comes from loaded state, since get_state does not write
    // it.
    if (cell->get_name() == MapCell::STR_NAME_UNKNOWN) {
        const String country = data_dict.has("country") ? mx::str(data_dict["country"]) : String();
        if (cell->has_method("setName")) cell->call("setName", country + " Home");
    }
}

// A known king home is simply applied again. Otherwise the side's strategic cells are searched for
// one marked as king home, and failing that a playerHome is picked among them. The result then
// tells whether a king home exists, so it is false when only a playerHome was found.
bool Player::recognizeKingHome(const Array& cellVector) {
    if (Node* k = kingHome.get()) {
        setKingHome(k);
        return true;
    }
    kingHome.reset();
    mx::Vector2 sum;
    std::vector<Node*> owned;
    for (const Variant& v : cellVector) {
        auto* c = dynamic_cast<MapCell*>(v.to_object());
        if (!c || c->getType() != "MapCell") continue;
        if (c->getPlayerOwnerOfTheCell() != this || !c->isStrategicCell()) continue;
        owned.push_back(c);
        sum += c->getPosition();
        if (c->category == MapCell::CATEGORY_STRATEGICKINGHOMELOC) {
            // The category has to be lowered before the call, because setKingHome accepts only
            // CATEGORY_STRATEGICLOC and would otherwise clear both homes. If several owned cells
            // carry the mark, the last one in the array stays.
            c->category = MapCell::CATEGORY_STRATEGICLOC;
            setKingHome(c);
        }
    }
    if (!cellVector.empty()) sum = sum / double(cellVector.size());
    if (Node* k = kingHome.get()) {
        playerHome = k;
    } else if (!playerHome.get() && !cellVector.empty()) {
        double best = -1;
        for (Node* c : owned) {
            const double d = static_cast<MapCell*>(c)->getPosition().distance_to(sum);
            // A negative best means nothing has been chosen yet. Because of <= the later of two
            // equally near cells wins: distances 5, 3, 3 select the third.
            if (best < 0 || d <= best) {
                best = d;
                playerHome = c;
            }
        }
    }
    if (auto* h = dynamic_cast<MapCell*>(playerHome.get())) set_position(h->getPosition());
    auto text = [](Node* n) { return n ? mx::str(n->call("toString")) : String("NULL"); };
    const String line =
        "recognizeKingHome() " + get_name() + " kingHome " + text(kingHome.get()) + " home " + text(playerHome.get());
    print_line(line);
    if (global_var* g = get_global_var(); g && g->DEBUG && g->debugPlayerDecisionMode) printDebug(line);
    return kingHome.get() != nullptr;
}

// ---- lost and won --------------------------------------------------------------------------

bool Player::isLostTheGame() {
    if (lostGame) return true;
    if (!playThisGame) return false;
    GameSession* s = getGameSession();
    const bool byUnits = s ? s->lostCondition_AllUnitDead : true;
    const bool byCells = s ? s->lostCondition_AllMapCellBuildingConquered : false;
    const bool both = s && s->lostCondition_Criteria == GameSession::LOST_CONDITIONS_AND;
    bool lost;
    // Under the AND criterion a switched-off condition counts as met, so the one that is on
    // decides alone. In the branch below it counts as not met, for the same effect.
    if (both)
        lost = (!byUnits || isLostTheGame_AllUnitsDead()) && (!byCells || isLostTheGame_AllMapCellBuildingConquered());
    else
        lost = (byUnits && isLostTheGame_AllUnitsDead()) || (byCells && isLostTheGame_AllMapCellBuildingConquered());
    if (lost) {
        lostGame = true;
        // Puts the new flag into data_dict at once, for readers that do not wait for the next
        // step.
        get_state();
    }
    return lostGame;
}

bool Player::isLostTheGame_AllUnitsDead() {
    if (lostGame) return true;
    if (!playThisGame) return false;
    return unitsAtCommand.empty();
}

// One owned building cell of any category is enough to stay in the game. Without a map there is no
// cell to hold, so the answer is true.
bool Player::isLostTheGame_AllMapCellBuildingConquered() {
    if (lostGame) return true;
    if (!playThisGame) return false;
    Map* m = dynamic_cast<Map*>(map.get());
    if (!m) return true;
    for (const Variant& v : m->getMapCellBuildings())
        if (auto* c = dynamic_cast<MapCell*>(v.to_object()); c && c->getPlayerOwnerOfTheCell() == this) return false;
    return true;
}

// Losing is tested first and overrides an earlier win. Only listed enemies that play and have not
// lost hold the win back; neutral and allied sides do not. With no such enemy the first call
// already wins, and the flag then latches.
bool Player::isWonTheGame() {
    if (isLostTheGame()) return false;
    if (wonTheGame) return true;
    GameSession* s = getGameSession();
    if (!s || !s->winCondition_AllPlayersLost) return false;
    for (const Variant& v : s->players)
        if (auto* p = dynamic_cast<Player*>(v.to_object());
            p && p != this && p->playThisGame && isEnemyOf(p) && !p->isLostTheGame())
            return false;
    wonTheGame = true;
    get_state();
    return true;
}

// Drops each reference to the dead node that the side may hold, since cells as well as units can
// be reported here. Emptying unitsAtCommand is what makes the next units check report a loss.
void Player::spriteIsDead(Node* sprite) {
    if (!sprite) return;
    const Variant dead(sprite);
    unitsAtCommand.erase(dead);
    for (mx::WeakRef<Node>* ref : {&fkLocToDefend, &fkLocToAttack, &playerHome, &kingUnit, &kingHome})
        if (ref->get() == sprite) ref->reset();
}

void Player::resetFlowBalance() {
    money_flow_balance = resource_Mineral_flow_balance = resource_Wood_flow_balance = resource_Food_flow_balance =
        resource_Production_flow_balance = resource_House_flow_balance = 0;
    // Houses are the one stock cleared along with the balances. Until they are counted again, a
    // template that costs houses cannot be afforded.
    resource_House = 0;
}

// ---- state and network ---------------------------------------------------------------------

Dictionary Player::get_state() {
    data_dict["name"] = get_name();
    data_dict["cpu"] = cpu;
    data_dict["playThisGame"] = playThisGame;
    data_dict["lostGame"] = lostGame;
    data_dict["wonTheGame"] = wonTheGame;
    data_dict["endOfTurn"] = endOfTurn;
    data_dict["gamePoints"] = gamePoints;
    data_dict["money"] = money;
    data_dict["resource_Mineral"] = resource_Mineral;
    data_dict["resource_Wood"] = resource_Wood;
    data_dict["resource_Food"] = resource_Food;
    data_dict["resource_Production"] = resource_Production;
    data_dict["resource_House"] = resource_House;
    data_dict["playerEnemies"] = playersEnemyNames;
    data_dict["playerAllies"] = playersAlliedNames;
    data_dict["playerHomeName"] = playerHomeName;
    return data_dict;
}

void Player::set_state(const Dictionary& data) {
    // Everything is merged first, including keys the reader below does not know, so they remain in
    // the dictionary for later saves.
    for (const auto& e : data) data_dict[e.first] = e.second;
    StateReader r(data, "Player:" + get_name() + ":set_state()");
    // The saved sides come first, so a player the loader has just made from its scene
    // (with the scene's empty lists) keeps them.
    r.text("playerEnemies", playersEnemyNames);
    r.text("playerAllies", playersAlliedNames);
    parsePlayersRelationship();
    // An empty home name leaves the present playerHome in place.
    if (r.text("playerHomeName", playerHomeName) && !playerHomeName.empty()) playerHome = building_named(playerHomeName);
    r.flag("cpu", cpu);
    r.flag("playThisGame", playThisGame);
    r.flag("lostGame", lostGame);
    r.flag("wonTheGame", wonTheGame);
    r.flag("endOfTurn", endOfTurn);
    r.whole("gamePoints", gamePoints);
    r.whole("money", money);
    r.whole("resource_Mineral", resource_Mineral);
    r.whole("resource_Wood", resource_Wood);
    r.whole("resource_Food", resource_Food);
    r.whole("resource_Production", resource_Production);
    r.whole("resource_House", resource_House);
    get_state();
    // Recording the hash here keeps state that has just been received or loaded from looking like
    // a local change, which the next step would push out again.
    data_dict_lastHash = int64_t(data_dict.hash());
}

// Fills gaps only. If the dictionary has money 9 and data brings money 5 and a country, only the
// country is added. The member fields are not changed.
void Player::complete_state(const Dictionary& data) {
    for (const auto& e : data)
        if (!data_dict.has(e.first)) data_dict[e.first] = e.second;
}

void Player::execNetworkSync() {
    global_var* g = get_global_var();
    Node* net = g ? g->networkMultiplayer.get() : nullptr;
    if (!g || !g->netGameMode || !net) return;
    get_state();
    // Storing the hash also covers direct calls: the next step does not send the same state a
    // second time.
    data_dict_lastHash = int64_t(data_dict.hash());
    net->call("update_network_node_info", String(get_path()), data_dict);
}

// Forwards a method call under this node's path. Unlike execNetworkSync it sends no state and
// leaves the hash alone; outside a network game it does nothing.
void Player::execNetworkMethod(const String& methodName, const Variant& methodArgs) {
    global_var* g = get_global_var();
    Node* net = g ? g->networkMultiplayer.get() : nullptr;
    if (!g || !g->netGameMode || !net) return;
    net->call("exec_method_network_node", String(get_path()), methodName, methodArgs);
}

// ---- names and texts -----------------------------------------------------------------------

void Player::setName(const String& value) {
    set_name(value);
    // Reads the name back from the node, so the entry holds the name the node ended up with.
    data_dict["name"] = get_name();
}

String Player::toString() const {
    return get_name() + "(cpu=" + flag_text(cpu) + " playThisGame:" + flag_text(playThisGame) + " endOfTurn:" + flag_text(endOfTurn) +
           " enemy:" + playersEnemyNames + ")";
}

String Player::toStringDebug() {
    String s = toString() + "\n";
    get_state();
    s += "unitsAtCommand:" + std::to_string(unitsAtCommand.size()) + "\n";
    s += "playThisGame:" + flag_text(playThisGame) + "\n";
    s += "endOfTurn:" + flag_text(endOfTurn) + "\n";
    return s;
}

String Player::toStringDebugAI() {
    String s;
    // Behaviours are picked by actionLookAround and then asked for toStringDebug, so a child
    // behaviour is expected to offer both.
    for (Node* c : get_children())
        if (c->has_method("actionLookAround")) s += mx::str(c->call("toStringDebug")) + "\n";
    return s;
}

// Two switches apply: the global DEBUG fills the trace, which keeps the latest 20 texts by
// dropping the oldest, and this side's own DEBUG prints the line. The trace holds the bare text,
// without the side's name in front.
void Player::printDebug(const String& text) {
    global_var* g = get_global_var();
    if (g && g->DEBUG) {
        debugTrace.push_back(text);
        while (debugTrace.size() > 20) debugTrace.remove(0);
    }
    const String line = "Player:" + get_name() + ":" + text;
    if (g) g->printDebug(line);
    if (DEBUG) print_line(line);
}
