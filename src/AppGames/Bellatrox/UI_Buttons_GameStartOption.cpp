// The battle start panel; see UI_Buttons_GameStartOption.h.
#include "src/AppGames/Bellatrox/UI_Buttons_GameStartOption.h"

#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "engine/core/Json.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

using Panel = Bellatrox_UI_Buttons_GameStartOption;

// Runs the panel shown before a battle: ways to play, save, load, network mode and exit. showPanel
// pauses the game and opens the panel. The handlers that start a battle first set the current
// player, then prepare the session through init_session; the start buttons next decide who plays
// the sides, while a load restores the saved state. Session, players and mode flags are reached
// through global_var and are shared with the rest of the game. get_state puts the battle's marks
// into a save, and saveFileFits compares them before a load changes anything.
MX_REGISTER_CLASS(Bellatrox_UI_Buttons_GameStartOption)

void Panel::_bind(mx::ClassBinder<Panel>& b) {
#define M(n) b.method(#n, &Panel::n)
    M(_on_Button_DemoMode_button_up); M(_on_Button_HotSeatMode_button_down); M(_on_Button_Player1_button_up);
    M(_on_Button_Player2_button_up); M(_on_Button_Player3_button_up); M(_on_Button_Player_button_up);
    M(_on_Button_Save_button_up); M(_on_Button_Load_button_up); M(_on_Button_NetworkMode_button_down);
    M(_on_Button_Exit_button_up); M(showPanel); M(visibleButtons); M(get_state); M(set_state);
#undef M
    b.signal("_on_Input_Action", {"type", "targetType", "targetRef"});
    b.signal("_on_GameStart_Chosen", {"mode", "playerName"});
    b.ready(&Panel::_ready);
}

namespace {

const String WHO = "UI_Buttons_GameStartOption: ";

// Null without globals or when the session is of another class, so callers test the result.
WarGameSession* session_of(global_var* g) { return g ? dynamic_cast<WarGameSession*>(g->gameSession.get()) : nullptr; }

Node* multiplayer_of(global_var* g) {
    Node* mp = g ? g->networkMultiplayer.get() : nullptr;
    // A node lacking either method counts as no multiplayer node, so callers may use both calls
    // untested.
    return mp && mp->has_method("create_server") && mp->has_method("connect_to_server") ? mp : nullptr;
}

}  // namespace

void Panel::_ready() {
    // The mark goes into every save of the battle, the session's autosaves too.
    add_to_group("persistent");
    // Stays hidden until network mode is switched on.
    set_node_visible(get_node("NetworkGameList"), false);
}

Node* Panel::row() const { return get_node("HBoxContainer"); }

Node* Panel::player(int index) const {
    global_var* g = get_global_var();
    Node* players = g ? g->playersNodeContainer.get() : nullptr;
    // Counts from 0, and an index out of range gives null, which is also how the loop over the
    // sides in showPanel ends.
    return players && index >= 0 && index < players->get_child_count() ? players->get_child(index) : nullptr;
}

// touch("Save") reports Button_Save. Most handlers call this before their guards, so the touch is
// told even when nothing comes of it; the side buttons call it late, and not at all for a missing
// side.
void Panel::touch(const String& name) { emit_signal("_on_Input_Action", String("TOUCH"), String("UI"), "Button_" + name); }

void Panel::log_start() {
    WarGameSession* s = session_of(get_global_var());
    print_line("Game Start Toolbar:\n" + (s ? s->toString() : String()));
}

void Panel::init_session(bool always) {
    global_var* g = get_global_var();
    WarGameSession* s = session_of(g);
    // A load passes true to set the scenario up afresh; the start buttons pass false and keep a
    // session that is already set up. Without a session nothing happens.
    if (s && (always || !s->gameInited)) s->initGameScenario(g->gameSession_initDate);
}

// Writes the two marks that saveFileFits later compares with the running battle.
Dictionary Panel::get_state() {
    global_var* g = get_global_var();
    Dictionary d;
    d[MARK_SCENARIO] = g ? g->gameSession_scenarioName : String();
    d[MARK_TITLE] = g ? g->APPLICATION_TITLE_KEYNAME : String();
    return d;
}

Array Panel::visibleButtons() const {
    Array out;
    Node* r = row();
    // A missing row gives an empty list; otherwise the names come in the order of the row.
    for (int i = 0; r && i < r->get_child_count(); ++i)
        if (is_node_visible(r->get_child(i))) out.push_back(r->get_child(i)->get_name());
    return out;
}

// ---- shown ---------------------------------------------------------------------------------

void Panel::showPanel() {
    global_var* g = get_global_var();
    if (!g) return;
    g->prepareUIfor_GamePause();
    // The start panel stands in for the pause panel until the battle starts.
    set_node_visible(g->mainMenu.get(), false);
    g->uxModalMode = true;
    // The side buttons are named after the sides once; a second showing keeps them.
    if (Node* ui = g->userInterface.get(); ui && ui->has_method("updateGameStartToolbar") && get_node("HBoxContainer/Button_Player1"))
        ui->call("updateGameStartToolbar");
    // Each side's button shows the side's name.
    for (int i = 0; player(i); ++i)
        if (Node* button = get_node("HBoxContainer/Button_" + player(i)->get_name()); button && button->has_property("text"))
            button->set("text", player(i)->get_name());
    set_node_visible(get_node("NetworkBestScore"), !g->GAME_SAVE_USER_CUTOMIZED);
    // Offered only outside the tutorial and when a save file exists. Whether that save fits this
    // battle is checked when the button is used.
    if (Node* load = get_node("HBoxContainer/Button_Load"))
        set_node_visible(load, !g->tutorialMode && mx::FileAccess::file_exists(g->GAME_SAVE_PATH));
    // Shown last, once the buttons have their names and visibility.
    set_node_visible(this, true);
}

// ---- the ways to play ----------------------------------------------------------------------

void Panel::_on_Button_DemoMode_button_up() {
    global_var* g = get_global_var();
    WarGameSession* s = session_of(g);
    touch("DemoMode");
    // session_of gives null without globals, so a session that passes this test also means g is
    // set.
    if (!s) return;
    s->setCurrentPlayer(player(0));
    init_session(false);
    // Comes after init_session, so that setting up the scenario cannot undo the modes chosen here.
    s->setPlayerModeAllCpu();
    // No human is there to end a turn, so the first side's turn is marked as over and
    // execPlayNextTurn moves the battle on.
    if (Player* p = s->getCurrentPlayer()) p->endOfTurn = true;
    s->execPlayNextTurn();
    g->prepareUIfor_GameStart();
    log_start();
    emit_signal("_on_GameStart_Chosen", String("DEMO"), String());
}

void Panel::_on_Button_HotSeatMode_button_down() {
    global_var* g = get_global_var();
    WarGameSession* s = session_of(g);
    touch("HotSeatMode");
    if (!s) return;
    s->setCurrentPlayer(player(0));
    init_session(false);
    // Unlike the demo, no turn is ended here: the first side waits for its player.
    s->setPlayerModeAllHumans();
    g->prepareUIfor_GameStart();
    log_start();
    emit_signal("_on_GameStart_Chosen", String("HOTSEAT"), String());
}

// Starts the battle with the chosen side in the player's hands and the others left to the
// computer. In a network game side 0 hosts and any other side joins.
void Panel::_on_Button_Player_button_up(int index) {
    global_var* g = get_global_var();
    WarGameSession* s = session_of(g);
    Node* p = player(index);
    if (!g || !s || !p) {
        // index counts from 0 but the message from 1, so index 0 is reported as side 1.
        print_line(WHO + "no side " + std::to_string(index + 1) + " in this battle");
        return;
    }
    const String name = p->get_name();
    s->setCurrentPlayer(p);
    init_session(false);
    // All sides go to the computer first and the chosen one is then set by name; the other way
    // round the choice would be overwritten.
    s->setPlayerModeAllCpu();
    s->setPlayerMode(name);
    Node* mp = multiplayer_of(g);
    const bool network = g->netGameMode && mp;
    if (g->netGameMode && !mp) {
        // Network mode is switched on only with a node; one that went away plays here.
        print_line(WHO + "no multiplayer node in this scene; " + name + " is played on this device");
        // Both the globals and the session carry the flag, so they are cleared together to stay in
        // agreement.
        g->netGameMode = s->netGameMode = false;
    }
    if (network) {
        // The side's own get_state is preferred over data_dict. Anything but a dictionary is sent
        // as an empty one.
        const Variant data = p->has_method("get_state") ? p->call("get_state") : p->get("data_dict");
        const Dictionary dict = data.is_dictionary() ? data.to_dictionary() : Dictionary();
        g->printDebug(get_name() + ":netGameMode:Create Server");
        if (index == 0) {
            g->printDebug(get_name() + ":netGameMode:Server Player");
            mp->call("create_server", name, dict);
            // A host that could not open its port has shown "Network error.": the panel stays.
            if (mp->has_method("isServer") && !mp->call("isServer").to_bool()) {
                // Leaves before log_start and _on_GameStart_Chosen, so no listener takes the
                // battle as started; the touch itself is still reported.
                print_line(WHO + "the battle cannot be hosted; choose again");
                touch(name);
                return;
            }
        } else {
            g->printDebug(get_name() + ":netGameMode:Join Player");
            mp->call("connect_to_server", name, dict);
        }
    } else {
        // Done here only for a battle on this device; the network branch leaves this step out.
        g->prepareUIfor_GameStart();
    }
    log_start();
    if (Node* ui = g->userInterface.get()) {
        if (ui->has_method("showScenarioDescription")) ui->call("showScenarioDescription");
        // The order-of-battle setup is opened only for a local battle outside the tutorial.
        if (!g->tutorialMode && !network)
            set_node_visible(ui->get_node("UserInterfaceCanvasLayer/GameStartOrderOfBattle"), true);
    }
    touch(name);
    emit_signal("_on_GameStart_Chosen", String(network ? "NETWORK" : "PLAYER"), name);
}

// ---- save and load -------------------------------------------------------------------------

bool Panel::save_name_ok(const char* what) {
    global_var* g = get_global_var();
    // The battle's name must pass as a file name before either saving or loading. On a refusal,
    // what completes the sentence for the log and the alert: "nothing to save" or "nothing to
    // load".
    if (g && Lib_io_load_save::is_scenario_file_name(g->gameSession_scenarioName)) return true;
    const String line = String("The battle's name cannot name a save file; nothing to ") + what + ".";
    print_line(WHO + line);
    if (g) g->alertWindow(line);
    return false;
}

void Panel::_on_Button_Save_button_up() {
    global_var* g = get_global_var();
    touch("Save");
    Node* io = g ? g->lib_IoLoadSave.get() : nullptr;
    // The node is tested first, so without it the handler ends with no alert about the name.
    if (!io || !save_name_ok("save")) return;
    io->call("save_game");
    print_line(WHO + "saved to " + g->GAME_SAVE_PATH);
}

// Reads the save into entries and returns true only when its first marked entry has this battle's
// scenario name and title. On false, why holds the text for the player.
bool Panel::saveFileFits(Dictionary& entries, String& why) const {
    global_var* g = get_global_var();
    const String path = g ? g->GAME_SAVE_PATH : String();
    const mx::JSONParseResult parsed = mx::JSON::parse(mx::FileAccess::get_file_as_string(path));
    if (!parsed.result.is_dictionary()) {
        why = "The save file " + path + " cannot be read; the battle stays as it was.";
        return false;
    }
    // Filled before the marks are compared, so after a false result it may hold another battle's
    // save and must not be restored.
    entries = parsed.result.to_dictionary();
    for (const auto& [key, value] : entries) {
        // Entries without the scenario mark belong to something else in the save and are passed
        // over.
        if (!value.is_dictionary() || !value.as_dictionary_ref().has(MARK_SCENARIO)) continue;
        const Dictionary& mark = value.as_dictionary_ref();
        if (mx::str(mark[MARK_SCENARIO]) == g->gameSession_scenarioName &&
            mx::str(mark.get(MARK_TITLE, String())) == g->APPLICATION_TITLE_KEYNAME)
            return true;
        // The first marked entry settles the matter; later ones are not looked at.
        why = "The save file " + path + " holds the battle " + mx::str(mark[MARK_SCENARIO]) + ", not " +
              g->gameSession_scenarioName + "; the battle stays as it was.";
        return false;
    }
    // Reached only when no entry carries the mark.
    why = "The save file " + path + " is not a save of a battle; the battle stays as it was.";
    return false;
}

void Panel::_on_Button_Load_button_up() {
    global_var* g = get_global_var();
    WarGameSession* s = session_of(g);
    touch("Load");
    if (!g || !save_name_ok("load")) return;
    auto* io = dynamic_cast<Lib_io_load_save*>(g->lib_IoLoadSave.get());
    Dictionary entries;
    // A save that does not fit is refused before anything of the battle changes.
    if (String why; io && mx::FileAccess::file_exists(g->GAME_SAVE_PATH) && !saveFileFits(entries, why)) {
        g->alertWindow(why);
        return;
    }
    if (s) s->setCurrentPlayer(player(0));
    if (!io) {
        log_start();
        return;
    }
    // True forces a new set-up even for a session already running, so the save is laid over a
    // fresh scenario.
    init_session(true);
    // entries can be empty here only because there was no file and saveFileFits was skipped; a
    // save that passed holds at least its marked entry.
    if (entries.empty()) io->load_game();  // says that the file does not exist
    else io->restore_game(entries);
    g->prepareUIfor_GameStart();
    // Follows the restore, so the display is refreshed from the loaded values.
    if (s) s->updateUI();
    log_start();
    emit_signal("_on_GameStart_Chosen", String("LOAD"), String());
}

// ---- network mode and exit -----------------------------------------------------------------

void Panel::_on_Button_NetworkMode_button_down() {
    global_var* g = get_global_var();
    WarGameSession* s = session_of(g);
    touch("NetworkMode");
    if (!g) return;
    const bool on = !g->netGameMode;
    // Only switching on needs a node, so network mode can still be left after the node has gone.
    if (on && !multiplayer_of(g)) {
        print_line(WHO + "no multiplayer node in this scene; the battle is played on this device");
        return;
    }
    g->netGameMode = on;
    // The session keeps its own copy of the flag, which has to change together with the global
    // one.
    if (s) s->netGameMode = on;
    // Local ways to play and the save buttons make room while network mode is on, and the same
    // loop brings them back when it is switched off.
    for (const char* name : {"Button_HotSeatMode", "Button_DemoMode", "Button_Load", "Button_Save"})
        set_node_visible(get_node(String("HBoxContainer/") + name), !on);
    Node* hosts = get_node("NetworkGameList");
    set_node_visible(hosts, on);
    // The hosts of this scenario, asked again each time network mode is chosen.
    if (on && hosts && hosts->has_method("_on_RefreshButton_button_up")) hosts->call("_on_RefreshButton_button_up");
}

void Panel::_on_Button_Exit_button_up() {
    touch("Exit");
    // Deferred, so the scene is not taken away while this handler of one of its nodes is still
    // running.
    if (global_var* g = get_global_var()) g->goback_scene_deferred(true);
}
