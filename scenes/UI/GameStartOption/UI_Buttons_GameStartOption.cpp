// The game-start options: local, network and continued games.
#include "scenes/UI/GameStartOption/UI_Buttons_GameStartOption.h"

#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

// Starts a game in one of three ways: local, networked or continued from a save. Each way sets
// netGameMode on global_var and, where the session has that property, on the session too, then
// initialises the session and has global_var prepare the game UI. The session, map, multiplayer
// node and loader are reached by method and property name, and a missing method is skipped without
// a message. _ready must run before Continue is used, because it sets the save path.
MX_REGISTER_CLASS(UI_Buttons_GameStartOption)
void UI_Buttons_GameStartOption::_bind(mx::ClassBinder<UI_Buttons_GameStartOption>& b) {
    b.property("startGameAfterConnection", &UI_Buttons_GameStartOption::startGameAfterConnection);
    b.property("setLabelOnPlayerSprite", &UI_Buttons_GameStartOption::setLabelOnPlayerSprite);
    b.property("gameServerMailDomain", &UI_Buttons_GameStartOption::gameServerMailDomain);
    b.method("gameLocalMode", &UI_Buttons_GameStartOption::gameLocalMode);
    b.method("gameNetworkMode", &UI_Buttons_GameStartOption::gameNetworkMode);
    b.method("_on_Button_Local_button_up", &UI_Buttons_GameStartOption::_on_Button_Local_button_up);
    b.method("_on_Button_Local2_button_up", &UI_Buttons_GameStartOption::_on_Button_Local2_button_up);
    b.method("_on_Button_NetworkMode_button_up", &UI_Buttons_GameStartOption::_on_Button_NetworkMode_button_up);
    b.method("_on_Button_Server_button_up", &UI_Buttons_GameStartOption::_on_Button_Server_button_up);
    b.method("_on_Button_Client_button_up", &UI_Buttons_GameStartOption::_on_Button_Client_button_up);
    b.method("_on_Button_Continue_button_up", &UI_Buttons_GameStartOption::_on_Button_Continue_button_up);
    b.method("_on_Button_Exit_button_up", &UI_Buttons_GameStartOption::_on_Button_Exit_button_up);
    b.ready(&UI_Buttons_GameStartOption::_ready);
}

mx::Node* UI_Buttons_GameStartOption::buttons() const {
    mx::Node* box = get_node("HBoxContainer");
    // Horizontal and vertical layouts are both supported; the result is null when the scene has
    // neither container.
    return box ? box : get_node("VBoxContainer");
}

mx::Node* UI_Buttons_GameStartOption::player(int index) const {
    global_var* g = get_global_var();
    mx::Node* players = g ? g->playersNodeContainer.get() : nullptr;
    // Players are identified by child order in the container, so reordering its children changes
    // who is player 0. An index out of range gives null.
    return players && index >= 0 && index < players->get_child_count() ? players->get_child(index) : nullptr;
}

void UI_Buttons_GameStartOption::_ready() {
    global_var* g = get_global_var();
    if (!g) return;
    g->GAME_SAVE_PATH = "user://save_" + g->APPLICATION_TITLE_KEYNAME + "_" + g->gameSession_scenarioName + ".json";
    mx::Node* box = buttons();
    if (mx::Node* cont = box ? box->get_node("Button_Continue") : nullptr)
        wr::show(cont, g->file_exist(g->GAME_SAVE_PATH));
}

void UI_Buttons_GameStartOption::gameLocalMode(int playerIndex) {
    global_var* g = get_global_var();
    if (!g) return;
    g->printDebug(get_name() + ":play local game ");
    mx::Node* p = player(playerIndex);
    const String name = p ? p->get_name() : String();
    // Set ahead of the checks below, so network mode is off even when the start fails with an
    // alert.
    g->netGameMode = false;
    mx::Node* session = g->gameSession.get();
    if (!session || !p) {
        g->alertWindow("No sprite is available  for player " + name);
        return;
    }
    // The gameInited test lets the two-player start call this method twice without setting up
    // again a session that is already initialised.
    if (!session->get("gameInited").to_bool() && session->has_method("initGame")) session->call("initGame");
    if (session->has_property("netGameMode")) session->set("netGameMode", false);
    if (session->has_method("setPlayerMode")) session->call("setPlayerMode", name);
    // Any index above 0 means a second player shares the screen, so that player's info bar is
    // shown.
    if (playerIndex > 0)
        if (mx::Node* layer = g->userInterfaceCanvasLayer.get(); layer && layer->get_node("Infobar"))
            wr::show(layer->get_node("Infobar/Infobar_Player2"), true);
}

void UI_Buttons_GameStartOption::label_step() {
    global_var* g = get_global_var();
    mx::Node* map = g ? g->map.get() : nullptr;
    // The label is optional: the step does nothing unless the setting is on and the map can report
    // a selected sprite.
    if (!setLabelOnPlayerSprite || !map || !map->has_method("getSelectedSprite")) return;
    auto* sprite = dynamic_cast<mx::Node*>(map->call("getSelectedSprite").to_object());
    if (sprite && sprite->has_method("setLabel") && g->authenticatedUser)
        sprite->call("setLabel", g->authenticatedUser->userLogin);
}

void UI_Buttons_GameStartOption::_on_Button_Local_button_up() {
    gameLocalMode(0);
    if (global_var* g = get_global_var()) g->prepareUIfor_GameStart();
    label_step();
}

void UI_Buttons_GameStartOption::_on_Button_Local2_button_up() {
    gameLocalMode(0);
    // Player 1 goes second, so setPlayerMode is last called with that player's name. The UI is
    // prepared once, after both calls.
    gameLocalMode(1);
    if (global_var* g = get_global_var()) g->prepareUIfor_GameStart();
    label_step();
}

void UI_Buttons_GameStartOption::_on_Button_NetworkMode_button_up() {
    mx::Node* box = buttons();
    if (!box) return;
    // The visibility of Button_Server serves as the mode, so there is no separate flag to keep in
    // step. If it is hidden, the press shows the network buttons and game list and hides the local
    // ones; the next press reverses that.
    const bool to_network = !wr::is_shown(box->get_node("Button_Server"));
    wr::show(box->get_node("Button_Local"), !to_network);
    wr::show(box->get_node("Button_Local2"), !to_network);
    wr::show(box->get_node("Button_Server"), to_network);
    wr::show(box->get_node("Button_Client"), to_network);
    wr::show(get_node("NetworkGameList"), to_network);
}

Dictionary UI_Buttons_GameStartOption::gameServerHandOver(const String& playerName) {
    global_var* g = get_global_var();
    AuthenticatedUser* u = g ? g->authenticatedUser : nullptr;
    if (!u) return Dictionary();
    Dictionary state = u->get_state();
    state["userName"] = playerName;
    // User id 42 gives "user42@" followed by gameServerMailDomain.
    state["userLogin"] = "user" + mx::str(u->userId) + "@" + gameServerMailDomain;
    u->set_state(state);  // the record takes the login
    // The password is added to a duplicate taken after set_state, so the hand-over carries the new
    // login while the user's own state doesn't gain the password key here.
    Dictionary handover = u->get_state().duplicate();
    handover[AuthenticatedUser::USER_PWD_KEY] = u->getGameServerPassword();
    return handover;
}

void UI_Buttons_GameStartOption::gameNetworkMode(int playerIndex, int peerType) {
    global_var* g = get_global_var();
    mx::Node* mp = g ? g->networkMultiplayer.get() : nullptr;
    // Without a multiplayer node the method leaves before touching netGameMode, so the current
    // mode stays as it was.
    if (!mp) return;
    mx::Node* p = player(playerIndex);
    const String name = p ? p->get_name() : String();
    g->netGameMode = true;
    mx::Node* session = g->gameSession.get();
    if (!session || !p) {
        g->alertWindow("No sprite is available  for player " + name);
        return;
    }
    if (session->has_method("initGame")) session->call("initGame");
    if (session->has_property("netGameMode")) session->set("netGameMode", true);
    if (session->has_method("setPlayerMode")) session->call("setPlayerMode", name);
    // Built after the player check, because it writes the player's name and the login into the
    // authenticated user's record.
    Dictionary handover = gameServerHandOver(name);
    // Peer type 0 creates a server; any other value connects as a client. Both get the same player
    // name and hand-over dictionary.
    if (peerType == 0) {
        g->printDebug(get_name() + ":netGameMode:Create Server");
        if (mp->has_method("create_server")) mp->call("create_server", name, handover);
    } else {
        g->printDebug(get_name() + ":netGameMode:Create Client");
        if (mp->has_method("connect_to_server")) mp->call("connect_to_server", name, handover);
    }
    // With startGameAfterConnection set, the UI isn't prepared here, and that step is left to
    // whatever handles the connection.
    if (!startGameAfterConnection) g->prepareUIfor_GameStart();
}

void UI_Buttons_GameStartOption::_on_Button_Continue_button_up() {
    global_var* g = get_global_var();
    if (!g) return;
    g->netGameMode = false;
    mx::Node* session = g->gameSession.get();
    if (session) {
        // Initialising comes before load_game, so the saved state is applied to a session that is
        // already set up rather than being overwritten by the setup.
        if (session->has_method("initGame")) session->call("initGame");
        if (session->has_property("netGameMode")) session->set("netGameMode", false);
        if (session->has_property("currentPlayer") && player(0)) session->set("currentPlayer", Variant(player(0)));
    }
    mx::Node* io = g->lib_IoLoadSave.get();
    // Without a loader nothing is loaded and the game UI isn't prepared, though the session has
    // been initialised by now.
    if (!io) return;
    wr::print("\nGame Start Toolbar:Load Game from " + g->GAME_SAVE_PATH);
    if (io->has_method("load_game")) io->call("load_game");
    if (session) wr::print(session->to_string());
    g->prepareUIfor_GameStart();
    // The session refreshes last, when the loaded values are in place and the UI has been
    // prepared.
    if (session && session->has_method("updateUI")) session->call("updateUI");
}

void UI_Buttons_GameStartOption::_on_Button_Exit_button_up() {
    // Hidden before global_var is looked up, so the panel closes even without it. After that the
    // main menu is shown if there is one; otherwise the game goes back a scene.
    set_visible(false);
    global_var* g = get_global_var();
    if (!g) return;
    if (g->mainMenu.get())
        wr::show(g->mainMenu.get(), true);
    else
        g->goback_scene_deferred(true);
}
