// The first battle's starter; see BattleStandInScreen.h.
#include "scenes/AppGames/BellatroxVetera/BattleStandInScreen.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "src/AppGames/Bellatrox/UI_Buttons_GameStartOption.h"
#include "src/AppGames/Bellatrox/UI_Screen_LevelBattleTemplate.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

// Sets up a battle on the war map, waits until a way to play it is chosen, and then leaves it to
// the user or plays one side from an order script. _on_Scene_Loaded leads to start_battle, which
// shows the start panel; the panel's signal sets started, and from then on _process watches
// hand-overs, the end of the battle, the turn limit and the script, frame by frame. Script orders
// go through selectUnit first, then orderTargetCell or orderAttack, which act on the map's
// selected unit. The flags built_, started, failed_ and ended_ decide which part of _process runs.
MX_REGISTER_CLASS(BattleStandInScreen)

void BattleStandInScreen::_bind(mx::ClassBinder<BattleStandInScreen>& b) {
// Both macros bind a member under its own name, so renaming a member also changes the name other
// nodes connect to or call. The panel connection in start_battle spells such a name as a string
// and must be changed with it.
#define P(n) b.property(#n, &BattleStandInScreen::n)
#define M(n) b.method(#n, &BattleStandInScreen::n)
    P(scenario_file); P(scenario_title); P(human_side); P(order_script); P(turn_limit); P(handOvers); P(started);
    M(_on_Scene_Loaded); M(_on_GameSession__on_GameOver); M(_on_Play_Button_button_up); M(_on_Menu_Button_button_up);
    M(_on_Continue_Button_button_up); M(_on_ReportWindow_Exit_button_up); M(selectUnit); M(orderTargetCell);
    M(orderAttack); M(_on_GameStartOptions__on_GameStart_Chosen); M(loadOrderScript); M(ordersCount); M(battleStateText); M(battleStateHash);
#undef P
#undef M
    b.process(&BattleStandInScreen::_process);
}

namespace {

const String WHO = "BattleStandInScreen: ";

// Gives null when global_var or the canvas layer is absent, so callers test the result.
Node* ui_node(global_var* g, const char* path) {
    Node* layer = g ? g->userInterfaceCanvasLayer.get() : nullptr;
    return layer ? layer->get_node(path) : nullptr;
}

void set_text(Node* n, const String& text) {
    if (n && n->has_property("text")) n->set("text", text);
}

// Takes plain digits only: "12" gives 12, while "-1", "+3" and "" are refused and leave out as it
// was. The limit of nine digits keeps std::stoll from overflowing and throwing.
bool whole_number(const std::string& s, int64_t& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoll(s);
    return true;
}

// 64-bit FNV-1a: the same text gives the same number on every run and machine.
uint64_t fnv1a(const String& s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace

// A dictionary counts as handed over only when its "Content" is a dictionary with something in it;
// otherwise start_battle loads the scene's own scenario.
bool BattleStandInScreen::handed_over_battle(global_var* g) {
    const Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!meta.is_dictionary()) return false;
    const Variant content = meta.to_dictionary().get("Content");
    return content.is_dictionary() && !content.to_dictionary().empty();
}

WarGameSession* BattleStandInScreen::session() const {
    global_var* g = get_global_var();
    return g ? dynamic_cast<WarGameSession*>(g->gameSession.get()) : nullptr;
}

WarMap* BattleStandInScreen::war_map() const {
    global_var* g = get_global_var();
    return g ? dynamic_cast<WarMap*>(g->map.get()) : nullptr;
}

// A dead unit is treated like a missing one, so script orders for it or against it are skipped
// with a line.
Unit* BattleStandInScreen::unit_named(const String& name) const {
    global_var* g = get_global_var();
    Node* box = g ? g->unitArmyNodeContainer.get() : nullptr;
    auto* u = box ? dynamic_cast<Unit*>(box->get_node(name)) : nullptr;
    return u && u->isAliveUnit() ? u : nullptr;
}

// True only while a started battle is neither paused nor ended and the current player is a human
// who has not ended the turn. The play button and the script both depend on it.
bool BattleStandInScreen::human_turn() const {
    global_var* g = get_global_var();
    WarGameSession* s = session();
    Player* p = s ? s->getCurrentPlayer() : nullptr;
    return started && g && !g->GAME_PAUSE && !g->GAME_END && p && !p->cpu && !p->endOfTurn;
}

// ---- start ---------------------------------------------------------------------------------

void BattleStandInScreen::fail(const String& line) {
    print_line(WHO + line);
    // _process sees this flag, waits until the alert is closed and then leaves the scene, so the
    // user can read the reason first.
    failed_ = true;
    if (global_var* g = get_global_var()) g->alertWindow(line);
}

void BattleStandInScreen::_on_Scene_Loaded() {
    // The orders are read before the battle starts, so they are in place when the first turn is
    // played.
    if (!order_script.empty()) loadOrderScript(order_script);
    start_battle();
}

void BattleStandInScreen::start_battle() {
    global_var* g = get_global_var();
    WarGameSession* s = session();
    WarMap* m = war_map();
    Node* io = g ? g->lib_IoLoadSave.get() : nullptr;
    if (!g || !s || !m || !io || !g->playersNodeContainer.get()) {
        fail("The battle scene lacks its war session, war map, players or load-and-save node.");
        return;
    }
    g->realtimeMode = false;
    // A battle dictionary handed over (by the battle list or the province map) is played as it
    // stands; a scene started on its own reads its own scenario.
    if (handed_over_battle(g)) {
        print_line(WHO + "playing the battle dictionary handed over: " + g->gameSession_scenarioName);
    } else {
        g->APPLICATION_TITLE_KEYNAME = scenario_title;
        io->call("load_game_xmlWargame", scenario_file, scenario_title);
    }
    // Read again after the load: what the load left in the shared dictionary decides whether there
    // is a battle, not the outcome of the call.
    const Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!meta.is_dictionary() || meta.to_dictionary().empty()) {
        fail("The scenario " + scenario_file + " cannot be read.");
        return;
    }
    const String name = g->gameSession_scenarioName;
    // In editor mode the map is built for the editor toolbar; no battle starts.
    if (g->editorMode) {
        m->build();
        g->prepareUIfor_GameEditor();
        // The pause panel the scene opened with does not cover the map being edited.
        if (Node* menu = g->mainMenu.get()) menu->set("visible", false);
        print_line(WHO + "editing the scenario " + name);
        return;
    }
    // The name becomes part of a file path, so it must pass this check before a save path is made
    // from it.
    if (Lib_io_load_save::is_scenario_file_name(name))
        g->GAME_SAVE_PATH = "user://save_" + name + ".json";
    else {
        // The path left from another battle is never written over by this one's autosaves.
        s->autoSaveGame = false;
        print_line(WHO + "the scenario's name \"" + name + "\" cannot name a save file; the battle is not saved");
    }
    m->build();
    // The sides the map made; the start panel chooses how they are played.
    s->players = Array();
    int human = -1;
    // human becomes the side's place in the players list, taken before the push: if human_side is
    // the second child, one player is already in the list and human is 1. The start panel is given
    // this index further down, so the list must keep the order of the children.
    for (Node* p : g->playersNodeContainer.get()->get_children()) {
        if (p->get_name() == human_side) human = int(s->players.size());
        s->players.push_back(Variant(p));
        p->add_to_group("persistent");
    }
    s->add_to_group("persistent");
    auto* panel = dynamic_cast<Bellatrox_UI_Buttons_GameStartOption*>(g->gameStartOption.get());
    if (!panel) {
        fail("The battle scene lacks its start panel.");
        return;
    }
    // An empty human_side is allowed and leaves the choice to the panel; a name that matches no
    // side stops here, before -1 could be passed on as an index.
    if (!human_side.empty() && human < 0) {
        fail("The scenario has no side " + human_side + ".");
        return;
    }
    // Sides that name no enemies fight each other, as the tactical model would have them.
    if (auto* first = s->players.empty() ? nullptr : dynamic_cast<Player*>(s->players[0].to_object());
        first && first->playersEnemy.empty())
        for (const Variant& a : s->players)
            for (const Variant& b : s->players)
                if (auto* pa = dynamic_cast<Player*>(a.to_object()); pa && a != b)
                    pa->setEnemy(dynamic_cast<Node*>(b.to_object()));
    g->tutorialMode = UI_Screen_LevelBattleTemplate::isTutorialLabel(g->gameSession_scenarioFullNameDescr);
    // The check keeps a second start from connecting the signal twice, which would run the handler
    // twice for one choice.
    if (!panel->is_connected("_on_GameStart_Chosen", this, "_on_GameStartOptions__on_GameStart_Chosen"))
        panel->connect("_on_GameStart_Chosen", this, "_on_GameStartOptions__on_GameStart_Chosen");
    // From here on _process may show the panel again if something hides it before a choice is
    // made.
    built_ = true;
    panel->showPanel();
    if (human_side.empty()) {
        print_line(WHO + "the battle " + name + " waits for the start panel");
        return;
    }
    // A set side is chosen as the user would: its button, then the description closed.
    panel->_on_Button_Player_button_up(human);
    if (Node* report = g->reportWindow.get(); report && is_node_visible(report)) {
        set_node_visible(report, false);
        if (Node* ui = g->userInterface.get(); ui && ui->has_method("_on_ReportWindow__on_MsgBoxTextScrolling_Exit_Button"))
            ui->call("_on_ReportWindow__on_MsgBoxTextScrolling_Exit_Button");
    }
}

void BattleStandInScreen::_on_GameStartOptions__on_GameStart_Chosen(const String& mode, const String& playerName) {
    global_var* g = get_global_var();
    const String name = g ? g->gameSession_scenarioName : String();
    // Opens the battle part of _process, and human_turn can be true only after this. The rest of
    // the method only prints how the battle is played.
    started = true;
    if (mode == "DEMO")
        print_line(WHO + "the battle " + name + " starts, every side played by the computer");
    else if (mode == "HOTSEAT")
        print_line(WHO + "the battle " + name + " starts, every side played at this device");
    else if (mode == "LOAD")
        print_line(WHO + "the battle " + name + " goes on from " + (g ? g->GAME_SAVE_PATH : String()));
    else
        print_line(WHO + "the battle " + name + " starts, " + playerName + " played " +
                   (order_script.empty() || playerName != human_side ? String("by the user") : "by " + order_script) +
                   (mode == "NETWORK" ? " over the network" : ""));
}

// ---- the orders' calls ----------------------------------------------------------------------

bool BattleStandInScreen::selectUnit(Node* unit) {
    auto* u = dynamic_cast<Unit*>(unit);
    WarGameSession* s = session();
    // Only a living unit of the side whose turn it is can be selected, so a script cannot command
    // another side's units.
    if (!u || !u->isAliveUnit() || !s || u->getOwnerPlayer() != s->currentPlayer.get()) return false;
    global_var* g = get_global_var();
    Node* camera = g ? g->current_camera.get() : nullptr;
    // The camera's zoom is passed along when there is one; without a camera, or with one that has
    // no zoom, the unit gets an empty Variant.
    u->_selectUnit(camera && camera->has_property("zoom") ? camera->get("zoom") : Variant());
    show_manifest(u);
    return true;
}

bool BattleStandInScreen::orderTargetCell(int64_t row, int64_t col) {
    WarMap* m = war_map();
    auto* u = m ? dynamic_cast<Unit*>(m->userSelectedUnit.get()) : nullptr;
    // The order goes to the map's selected unit, so without a selection it is refused. The cell is
    // checked against the map before getLoc is asked for it.
    if (!u || !m->isValidMapCell(row, col)) return false;
    MapCell* cell = m->getLoc(row, col);
    if (!cell) return false;
    u->setTargetLoc(Variant(cell));
    return true;
}

bool BattleStandInScreen::orderAttack(Node* enemy) {
    WarMap* m = war_map();
    auto* u = m ? dynamic_cast<Unit*>(m->userSelectedUnit.get()) : nullptr;
    auto* e = dynamic_cast<Unit*>(enemy);
    // A null enemy fails the cast above and is refused here, which lets play_script_turn pass on
    // the result of unit_named without a test of its own.
    if (!u || !e || !e->isAliveUnit() || !u->isEnemyOf(e)) return false;
    u->setUnitToAttack(Variant(e));
    return true;
}

// Given null, it empties the panel's text and hides it; given a unit, it shows the unit's
// toStringManifest text, or toString where that method is absent.
void BattleStandInScreen::show_manifest(Unit* u) {
    global_var* g = get_global_var();
    Node* panel = g ? g->current_unit_manifest.get() : nullptr;
    if (!panel) return;
    const String text = u ? (u->has_method("toStringManifest") ? mx::str(u->call("toStringManifest")) : u->toString())
                          : String();
    set_text(panel->get_node("Label"), text);
    set_node_visible(panel, u != nullptr);
}

// ---- buttons and panels --------------------------------------------------------------------

void BattleStandInScreen::_on_Play_Button_button_up() {
    WarGameSession* s = session();
    // Checked here as well as in play_script_turn, because a button can be pressed at any time,
    // even during the computer's turn or a pause.
    if (!human_turn() || !s) return;
    show_manifest(nullptr);
    s->execPlayNextTurn();
}

void BattleStandInScreen::_on_Menu_Button_button_up() {
    if (global_var* g = get_global_var()) g->goback_scene_deferred(true);
}

void BattleStandInScreen::_on_Continue_Button_button_up() {
    global_var* g = get_global_var();
    // Closing a panel goes back to the battle view only while a battle is running; before the
    // start or after the end it does nothing.
    if (g && started && !g->GAME_END) g->prepareUIfor_GameStart();
}

void BattleStandInScreen::_on_ReportWindow_Exit_button_up() {
    global_var* g = get_global_var();
    if (g && started && !g->GAME_END) g->prepareUIfor_GameStart();
}

void BattleStandInScreen::_on_GameSession__on_GameOver() {
    global_var* g = get_global_var();
    WarGameSession* s = session();
    // ended_ lets the signal count once, so a repeat cannot print the result again or change which
    // panel is shown.
    if (!g || !s || ended_) return;
    ended_ = true;
    g->GAME_END = true;
    Player* p = s->getCurrentPlayer();
    // The result is told from the current player's side: the winning screen appears only if that
    // player has won, otherwise the game-over screen does.
    const bool won = p && p->isWonTheGame();
    Node* panel = won ? g->screenYouWin.get() : g->screenGameOver.get();
    const String text = p ? p->get_name() + (won ? " has won the battle with " + std::to_string(p->gamePoints) + " points."
                                                 : " has lost the battle.")
                          : String("The battle is over.");
    print_line(WHO + "end of the battle at turn " + std::to_string(s->turnNumber) + ": " + text);
    if (panel) {
        set_text(panel->get_node("Label"), text);
        set_node_visible(panel, true);
    }
}

// ---- the order script ----------------------------------------------------------------------

void BattleStandInScreen::loadOrderScript(const String& path) {
    // Cleared before the file is looked for, so a missing script leaves no orders rather than
    // those of an earlier one.
    orders_.clear();
    if (!mx::FileAccess::file_exists(path)) {
        print_line(WHO + "the order script " + path + " cannot be read; no orders are given");
        return;
    }
    std::istringstream in(mx::FileAccess::get_file_as_string(path));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // std::getline leaves the carriage return of a Windows line ending in place; without this
        // step it could stick to the last word, and "7\r" would not pass as a number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        Order o;
        o.line = number;
        int64_t turn = -1;
        // Turn, unit and verb are needed by both kinds of order. "3 Scout move 4 7" gives five
        // words and is stored under turn 3 with row 4 and column 7; "3 Scout attack Guard" gives
        // four. Words are split at white space, so a unit name containing a space cannot be
        // written.
        bool ok = w.size() >= 3 && whole_number(w[0], turn);
        if (ok) {
            o.unit = w[1];
            o.verb = w[2];
            if (o.verb == "move") ok = w.size() == 5 && whole_number(w[3], o.row) && whole_number(w[4], o.col);
            else if (o.verb == "attack") ok = w.size() == 4, o.target = ok ? String(w[3]) : String();
            else ok = false;
        }
        if (!ok) {
            print_line(WHO + path + ":" + std::to_string(number) + ": not an order (TURN UNIT move ROW COL, or TURN UNIT attack ENEMY); skipped");
            continue;
        }
        // Orders of one turn keep the order of the file, and turns themselves may appear in any
        // sequence.
        orders_[turn].push_back(o);
    }
}

int64_t BattleStandInScreen::ordersCount() const {
    int64_t n = 0;
    // Adds up the lists and not the turns, so the empty lists that play_script_turn may create do
    // not change the count.
    for (const auto& [turn, list] : orders_) n += int64_t(list.size());
    return n;
}

// Runs once a frame and takes one step each time: close the report, give the turn's orders, or
// wait for the units and then end the turn. Each of the first two steps returns, leaving the next
// one to a later frame.
void BattleStandInScreen::play_script_turn() {
    global_var* g = get_global_var();
    WarGameSession* s = session();
    WarMap* m = war_map();
    if (!g || !s || !m) return;
    // The report after the human's turn: read, closed.
    if (Node* report = g->reportWindow.get(); report && is_node_visible(report) && !g->GAME_END) {
        set_node_visible(report, false);
        _on_ReportWindow_Exit_button_up();
        return;
    }
    if (!human_turn()) return;
    // Orders are given once for a turn number, in the first frame in which the human side may act;
    // later frames with the same number only wait.
    if (scripted_turn_ != s->turnNumber) {
        scripted_turn_ = s->turnNumber;
        wait_frames_ = still_frames_ = 0;
        // Indexing a turn that has no orders makes an empty list, so the loop does nothing and the
        // turn is still played after the wait.
        for (const Order& o : orders_[s->turnNumber]) {
            const String where = order_script + ":" + std::to_string(o.line) + ": ";
            Unit* u = unit_named(o.unit);
            // The unit must be selected before its order, because both order calls take the unit
            // from the map's selection. A failed selection skips the order, which would otherwise
            // go to the unit selected before.
            if (!u || !selectUnit(u)) {
                print_line(WHO + where + "no unit " + o.unit + " of " + human_side + " on the map; order skipped");
                continue;
            }
            if (o.verb == "move") {
                if (!orderTargetCell(o.row, o.col))
                    print_line(WHO + where + "the cell (" + std::to_string(o.row) + ", " + std::to_string(o.col) +
                               ") is off the map; order skipped");
            } else if (!orderAttack(unit_named(o.target))) {
                print_line(WHO + where + "no enemy unit " + o.target + " on the map; order skipped");
            }
        }
        return;
    }
    // Play once the side's units have stood still for half a second, or after ten seconds.
    ++wait_frames_;
    mx::Vector2 where;
    // The positions of the living units are added into one sum to notice movement. Units at (100,
    // 50) and (300, 50) give (400, 100); if one moves two to the right the sum is (402, 100) and
    // the count of still frames starts again.
    if (Player* p = s->getCurrentPlayer())
        for (const Variant& v : p->unitsAtCommand)
            if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && u->isAliveUnit()) where += u->get_position();
    if (where != last_positions_) still_frames_ = 0;
    else ++still_frames_;
    last_positions_ = where;
    // The limits are counted in frames, so the times named above hold at 60 frames a second. The
    // second limit ends a turn in which some unit never comes to rest.
    if (still_frames_ >= 30 || wait_frames_ >= 600) _on_Play_Button_button_up();
}

// ---- hand-overs and state ------------------------------------------------------------------

void BattleStandInScreen::watch_hand_over() {
    WarGameSession* s = session();
    Node* p = s ? s->currentPlayer.get() : nullptr;
    if (!s || !started) return;
    // Turn number and player together make the key, such as "3:Red", so a new side within the same
    // turn counts as a hand-over too. The first call after the start also differs from the stored
    // key and is recorded.
    const String key = std::to_string(s->turnNumber) + ":" + (p ? p->get_name() : String("-"));
    if (key == last_turn_key_) return;
    last_turn_key_ = key;
    // The state is hashed at the moment the change is seen, before this frame's script step, so
    // two runs can be compared entry by entry to find the first turn where they part.
    const String entry = key + ":" + battleStateHash();
    handOvers.push_back(entry);
    if (!order_script.empty()) print_line(WHO + "hand-over " + entry);
}

void BattleStandInScreen::_process(double) {
    global_var* g = get_global_var();
    if (!g) return;
    if (failed_) {
        Node* box = g->msgBox.get();
        // A missing message box counts as closed, so a failed start cannot hold the user in the
        // scene.
        if (!box || !is_node_visible(box)) {
            failed_ = false;
            g->goback_scene_deferred(true);
        }
        return;
    }
    // The start panel stays up until a way to play is chosen (the scene's first showing hides it).
    if (!started) {
        // Before start_battle has finished its setup there is nothing to choose, so the panel is
        // left alone.
        if (built_ && !ended_)
            if (Node* panel = g->gameStartOption.get(); panel && !is_node_visible(panel) && panel->has_method("showPanel"))
                panel->call("showPanel");
        return;
    }
    // The turn report pauses the game; the pause panel stays hidden under it.
    if (Node* report = g->reportWindow.get(); report && is_node_visible(report))
        set_node_visible(g->mainMenu.get(), false);
    // The scene's label for the turn, beside the session's number.
    if (WarGameSession* s = session(); s && !ended_)
        if (Node* label = ui_node(g, "ToolbarDesktop/Label_Turn_Title")) {
            Player* p = s->getCurrentPlayer();
            set_text(label, "Turn " + std::to_string(s->turnNumber) + ": " + (p ? p->get_name() : String("-")));
        }
    // Comes before the test of ended_, so a change of player seen in the frame after the end is
    // still recorded.
    watch_hand_over();
    if (ended_) {
        Node* win = g->screenYouWin.get();
        Node* over = g->screenGameOver.get();
        // Without a script the scene is left once both result screens are closed; with one, it
        // stays on the result. Clearing started keeps this branch from running again in the next
        // frame.
        if (order_script.empty() && !is_node_visible(win) && !is_node_visible(over)) {
            ended_ = false;
            started = false;
            g->goback_scene_deferred(true);
        }
        return;
    }
    if (order_script.empty()) return;
    WarGameSession* s = session();
    // Tested before the script plays, so the turn that reaches the limit gets no orders: with a
    // limit of 5, turn 4 is the last one scripted. GAME_END then keeps play_script_turn from being
    // called.
    if (s && s->turnNumber >= turn_limit && !limit_reached_) {
        limit_reached_ = true;
        print_line(WHO + "turn " + std::to_string(turn_limit) + " reached; the battle ends here, state hash " +
                   battleStateHash());
        g->GAME_END = true;
        return;
    }
    if (!g->GAME_END) play_script_turn();
}

// Writes the state as plain lines for the session, players, units and named cells, for example
// "unit Scout Red at 4,7 life=10". The hash covers this exact text, so any change of wording or
// order here changes every hash.
String BattleStandInScreen::battleStateText() const {
    global_var* g = get_global_var();
    WarGameSession* s = session();
    WarMap* m = war_map();
    String t;
    if (!g || !s || !m) return t;
    Node* current = s->currentPlayer.get();
    t += "session turn=" + std::to_string(s->turnNumber) + " current=" + (current ? current->get_name() : String("-")) +
         " end=" + (g->GAME_END ? "True" : "False") + "\n";
    for (const Variant& v : m->getPlayers())
        if (auto* p = dynamic_cast<Player*>(v.to_object()))
            t += "player " + p->get_name() + " cpu=" + (p->cpu ? "True" : "False") + " endOfTurn=" +
                 (p->endOfTurn ? "True" : "False") + " lost=" + (p->lostGame ? "True" : "False") +
                 " units=" + std::to_string(p->unitsAtCommand.size()) + "\n";
    std::vector<String> units;
    // Dead units are listed as well as living ones, so a loss stays visible in the state instead
    // of a line just vanishing.
    for (Node* box : {g->unitArmyNodeContainer.get(), g->unitsDeadNode.get()}) {
        for (int i = 0; box && i < box->get_child_count(); ++i) {
            auto* u = dynamic_cast<Unit*>(box->get_child(i));
            if (!u) continue;
            MapCell* c = u->getLoc();
            Node* owner = u->getOwnerPlayer();
            units.push_back("unit " + u->get_name() + " " + (owner ? owner->get_name() : String("-")) + " at " +
                            (c && c->row.is_num() ? std::to_string(c->row.to_int()) + "," + std::to_string(c->col.to_int())
                                                  : String("-")) +
                            " life=" + std::to_string(u->lifePoints) + "\n");
        }
    }
    // Sorting makes the text independent of the order of the child nodes, which would otherwise
    // change the hash without any change in the battle.
    std::sort(units.begin(), units.end());
    for (const String& u : units) t += u;
    for (const Variant& v : m->cellsWithName)
        if (auto* c = dynamic_cast<MapCell*>(v.to_object())) {
            Node* owner = c->getPlayerOwnerOfTheCell();
            t += "cell " + c->get_name() + " owner=" + (owner ? owner->get_name() : String("-")) + "\n";
        }
    return t;
}

String BattleStandInScreen::battleStateHash() const { return std::to_string(fnv1a(battleStateText())); }
