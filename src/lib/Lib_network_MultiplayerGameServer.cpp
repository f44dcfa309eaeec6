// The game-server variant of the multiplayer node; see Lib_network_MultiplayerGameServer.h.
#include "src/lib/Lib_network_MultiplayerGameServer.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Label.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_Multiplayer.h"

using mx::Array;
using mx::Dictionary;
using mx::GameServerClient;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

// Connects the panel to a game server through a GameServerClient child node and relays node states
// and the day-turn call through a joined match. Connecting is one coroutine: log in, register if
// the login is unknown, open the realtime connection, then join the main match. Each step sends a
// request and waits for the answer with the same id. Outgoing messages go through send(); incoming
// match data is checked in _on_data_received, which changes no node itself but passes accepted
// messages on as signals. The user id kept at login marks outgoing messages and filters out their
// echoes, so login has to come first.
MX_REGISTER_CLASS(Lib_network_MultiplayerGameServer)

void Lib_network_MultiplayerGameServer::_bind(mx::ClassBinder<Lib_network_MultiplayerGameServer>& b) {
    using S = Lib_network_MultiplayerGameServer;
    b.ready(&S::_ready);
    b.property("DEFAULT_IP", &S::DEFAULT_IP);
    b.property("DEFAULT_PORT", &S::DEFAULT_PORT);
    b.property("DEFAULT_KEY", &S::DEFAULT_KEY);
    b.property("TEST_LOGIN", &S::TEST_LOGIN);
    b.property("TEST_PASSWORD", &S::TEST_PASSWORD);
    b.property("network_players", &S::network_players);
    b.property("lastResultCode", &S::lastResultCode);
    b.method("connect_to_server", &S::connect_to_server_v);
    b.method("create_server", &S::create_server_v);
    b.method("update_network_node_info", &S::update_network_node_info);
    // The default makes methodArgs optional: a caller who leaves it out passes nil, which
    // exec_method_network_node counts as no arguments.
    b.method("exec_method_network_node", &S::exec_method_network_node, {Variant()});
    b.method("isServer", &S::isServer);
    b.method("isMyNetworkTurn", &S::isMyNetworkTurn);
    b.method("setDefaultIP", &S::setDefaultIP);
    b.method("get_game_matches", &S::get_game_matches_v);
    b.method("create_game_match", &S::create_game_match_v);
    b.method("toString", &S::toString);
    b.method("test", &S::test);
    b.method("_on_player_presence", &S::_on_player_presence);
    b.method("_on_data_received", &S::_on_data_received);
    b.method("_on_connected", &S::_on_connected);
    b.method("_on_disconnected", &S::_on_disconnected);
    b.method("_on_player_connected", &S::_on_player_connected);
    b.method("_on_player_disconnected", &S::_on_player_disconnected);
    b.signal("notify_player_connected", {"playerId", "playerName"});
    b.signal("notify_player_disconnected", {"playerId", "playerName"});
    // This signal and the next carry only messages that passed every check in _on_data_received;
    // whoever listens applies the state or runs the call.
    b.signal("notify_node_changes", {"networkMasterId", "node_path_name", "info"});
    b.signal("notify_node_exec_method", {"networkMasterId", "node_path_name", "methodName", "methodArgs"});
    b.signal("_on_connection_finished", {"code"});
    b.signal("_on_answer", {"answer"});
}

namespace {

// The one method name that may cross the match. Sender and receiver both compare against it, so
// all players need the same value.
const char* const DAY_TURN_METHOD = "closeDayTurn";
const char* const PREFIX = "Lib_network_MultiplayerGameServer:";

void set_label(Node* panel, const String& path, const String& text) {
    // A missing node and a node that is not a Label both give a null cast, so a panel without that
    // label is left as it is.
    if (auto* l = dynamic_cast<mx::Label*>(panel->get_node(path))) l->set_text(text);
}

}  // namespace

// Settings replace the key and the test password only when they are not empty. This has to happen
// before the first connect, which hands DEFAULT_KEY to the client.
void Lib_network_MultiplayerGameServer::_ready() {
    print_line(get_name() + " ready.");
    if (global_var* g = get_global_var()) {
        if (String key = mx::str(g->get_setting("network", "GameServerKey")); !key.empty()) DEFAULT_KEY = key;
        if (String pwd = mx::str(g->get_setting("network", "GameServerTestPwd")); !pwd.empty()) TEST_PASSWORD = pwd;
    }
    // A client put in place earlier through set_client() is kept; the TCP one is made only when
    // there is none.
    if (!client()) {
        auto* c = new mx::GameServerClientTCP();
        c->set_name("GameServerClient");
        add_child(c);
    }
}

// The client is looked up among the children on every call rather than cached, so there is no
// pointer to keep in step with the tree. Callers must handle null.
GameServerClient* Lib_network_MultiplayerGameServer::client() const {
    for (Node* c : get_children())
        if (auto* gs = dynamic_cast<GameServerClient*>(c)) return gs;
    return nullptr;
}

void Lib_network_MultiplayerGameServer::set_client(GameServerClient* c) {
    if (GameServerClient* old = client()) old->queue_free();
    c->set_name("GameServerClient");
    add_child(c);
}

// Gives an empty string when there is no global_var, no authenticated user or no "userName" entry.
String Lib_network_MultiplayerGameServer::local_player_name() const {
    global_var* g = get_global_var();
    AuthenticatedUser* u = g ? g->authenticatedUser : nullptr;
    return u ? mx::str(u->data_dict.get("userName", "")) : String();
}

// Also true when there is no game session or no current player, as network_turn_of() decides.
bool Lib_network_MultiplayerGameServer::isMyNetworkTurn() const { return network_turn_of(local_player_name()); }

// Changes the stored address and its label only. connect_and_join passes the address to the client
// just while that client is not initialised, so call this before the first connect.
void Lib_network_MultiplayerGameServer::setDefaultIP(const String& value) {
    DEFAULT_IP = value;
    set_label(this, "Label_IP", DEFAULT_IP);
}

String Lib_network_MultiplayerGameServer::toString() const {
    return "NetworkMultiplayer:" + DEFAULT_IP + ":" + std::to_string(DEFAULT_PORT) + " (" + ")";
}

// ---- connecting ---------------------------------------------------------------------------

mx::Task Lib_network_MultiplayerGameServer::wait_answer(int64_t request_id, Dictionary* out) {
    GameServerClient* c = client();
    for (;;) {
        // The signal is shared by all requests, so answers to others are skipped: waiting for 7,
        // an answer [6, {...}] loops again and [7, {...}] is stored. The answer has to be emitted
        // after the wait has begun, not from inside the request call.
        Array a = co_await mx::wait_signal(c, "answered");
        if (a.size() >= 2 && a[0].to_int() == request_id) {
            *out = a[1].to_dictionary();
            co_return;
        }
    }
}

mx::Task Lib_network_MultiplayerGameServer::connect_to_server(String player_nickname, Dictionary node_player_data_dict) {
    return connect_and_join(player_nickname, node_player_data_dict, false);
}

mx::Task Lib_network_MultiplayerGameServer::create_server(String player_nickname, Dictionary node_player_data_dict) {
    return connect_and_join(player_nickname, node_player_data_dict, true);
}

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle after the first suspension. Without a client it ends early, and _on_connection_finished
// is not emitted.
mx::Task Lib_network_MultiplayerGameServer::connect_and_join(String player_nickname, Dictionary dict, bool host) {
    // The password leaves the caller's dictionary before anything else happens.
    const String login = mx::str(dict.get("userLogin", ""));
    // The copy has to be taken before the entry is blanked, since the login and a possible
    // registration below both need it. The has() test avoids adding the key to a dictionary
    // without one.
    const String password = dict.has("userPwd") ? mx::str(dict["userPwd"]) : String();
    if (dict.has("userPwd")) dict["userPwd"] = "";
    global_var* g = get_global_var();
    GameServerClient* c = client();
    if (!c) co_return;
    if (!c->initialised) c->initialise(this, DEFAULT_KEY, DEFAULT_IP, DEFAULT_PORT);
    // Each request is made before its wait: no temporary lives across a suspension.
    Dictionary answer;
    int64_t rid = c->authenticate(login, password, true);
    co_await wait_answer(rid, &answer);
    // An answer without a code counts as the server not responding, here and after the later
    // steps.
    int code = int(answer.get("code", GameServerClient::CODE_NOT_RESPONDING).to_int());
    // An unknown login is registered with the same credentials. The new answer replaces the code,
    // so a successful registration continues below exactly like a successful login.
    if (code == GameServerClient::CODE_NOT_FOUND) {
        print_line(String(PREFIX) + "connect_to_server: login not found, registering " + login);
        rid = c->register_account(login, password, true);
        co_await wait_answer(rid, &answer);
        code = int(answer.get("code", GameServerClient::CODE_NOT_RESPONDING).to_int());
    }
    if (code == GameServerClient::CODE_OK) {
        print_line(String(PREFIX) + "connect_to_server: logged in as " + login);
        // Kept for the messages: send() writes it as the sender's id, and _on_data_received uses
        // it to recognise our own data.
        userId_GameServer = c->get_user_id();
        dict["userId_GameServer"] = userId_GameServer;
        AuthenticatedUser* u = g ? g->authenticatedUser : nullptr;
        const Dictionary user = u ? u->data_dict : Dictionary();
        rid = c->connect_realtime(local_player_name(), user);
        co_await wait_answer(rid, &answer);
        code = int(answer.get("code", GameServerClient::CODE_NOT_RESPONDING).to_int());
        // The match lookup has its own check and does not change "code"; from here on only the
        // answer to join_match can turn the realtime step's success into an error.
        if (code == GameServerClient::CODE_OK) {
            print_line(String(PREFIX) + "connect_to_server: realtime connection open");
            // Shown as a client first; a host's panel is redrawn at the end, once the whole
            // sequence has succeeded.
            network_show_panel(this, local_player_name(), DEFAULT_IP, false);
            rid = c->get_main_match();
            co_await wait_answer(rid, &answer);
            const String match = mx::str(answer.get("match_id", ""));
            if (answer.get("code", 8).to_int() == GameServerClient::CODE_OK && !match.empty()) {
                rid = c->join_match(match);
                co_await wait_answer(rid, &answer);
                code = int(answer.get("code", GameServerClient::CODE_NOT_RESPONDING).to_int());
                if (code == GameServerClient::CODE_OK) {
                    dict["userJoinedMatch"] = c->get_match_id();
                    print_line(String(PREFIX) + "connect_to_server: joined the match " + c->get_match_id());
                }
            }
        }
    }
    if (code != GameServerClient::CODE_OK) {
        String reason;
        // Only these two codes have a text. For any other the reason stays empty, nothing is
        // printed, and the alert shows just the number followed by a colon.
        if (code == GameServerClient::CODE_NOT_RESPONDING) reason = "Server is not responding.";
        if (code == GameServerClient::CODE_UNAUTHORIZED) reason = "Login\\Pwd are not correct.";
        if (!reason.empty()) print_line(String(PREFIX) + "connect_to_server: " + reason);
        if (g) g->alertWindow("Network error n." + std::to_string(code) + ":" + reason);
    } else if (host) {
        server = true;
        network_show_panel(this, local_player_name(), DEFAULT_IP, true);
    }
    // Stored before the signal, so a handler that reads lastResultCode sees this attempt's result.
    lastResultCode = code;
    emit_signal("_on_connection_finished", code);
}

mx::Task Lib_network_MultiplayerGameServer::get_game_matches() {
    GameServerClient* c = client();
    if (!c) co_return;
    Dictionary answer;
    const int64_t rid = c->list_matches();
    co_await wait_answer(rid, &answer);
    // Only the list is kept, and an answer without "matches" becomes an empty array, so listeners
    // of _on_answer get an array here. create_game_match hands them the whole answer instead.
    lastAnswer = answer.get("matches", Array());
    emit_signal("_on_answer", lastAnswer);
}

// The String argument is not passed on: create_match() takes no name.
mx::Task Lib_network_MultiplayerGameServer::create_game_match(String) {
    GameServerClient* c = client();
    if (!c) co_return;
    Dictionary answer;
    const int64_t rid = c->create_match();
    co_await wait_answer(rid, &answer);
    lastAnswer = answer;
    emit_signal("_on_answer", lastAnswer);
}

void Lib_network_MultiplayerGameServer::test() {
    print_line("**************************************************");
    print_line("Lib_network_MultiplayerGameServer: test()");
    print_line("**************************************************");
    global_var* g = get_global_var();
    AuthenticatedUser* u = g ? g->authenticatedUser : nullptr;
    if (!u) return;
    u->data_dict["userLogin"] = TEST_LOGIN;
    u->data_dict["userPwd"] = TEST_PASSWORD;
    connect_to_server("Player1", u->data_dict);
}

// ---- sending and receiving ----------------------------------------------------------------

void Lib_network_MultiplayerGameServer::send(int op_code, const String& path, const String& dataDict) {
    GameServerClient* c = client();
    if (!c) return;
    const String data = mx::JSON::print(Dictionary{{"id", userId_GameServer}, {"nm", path}, {"dataDict", dataDict}});
    c->send_match_data(op_code, data);
}

void Lib_network_MultiplayerGameServer::update_network_node_info(const String& node_path_name, const Dictionary& info) {
    send(GameServerClient::OP_NODE_DATA, node_path_name, mx::JSON::print(info));
}

void Lib_network_MultiplayerGameServer::exec_method_network_node(const String& node_path_name, const String& methodName,
                                                                 const Variant& methodArgs) {
    // Nil and an empty array both mean no arguments; an array such as [1] is refused, as is any
    // method other than the day turn.
    const bool no_args = methodArgs.is_nil() || (methodArgs.is_array() && methodArgs.to_array().empty());
    if (methodName != DAY_TURN_METHOD || !no_args) {
        print_line(String(PREFIX) + "exec_method_network_node: only " + DAY_TURN_METHOD + " without arguments is sent");
        return;
    }
    // The receiver accepts a call only if this dictionary has exactly one entry, so adding a field
    // here would make other players drop the message.
    send(GameServerClient::OP_NODE_CALL, node_path_name, mx::JSON::print(Dictionary{{"method", DAY_TURN_METHOD}}));
}

// Filters match data from cheap checks to costly ones and emits a signal only for what passes.
// Refusals print one line; state updates and our own echoes are ignored silently.
void Lib_network_MultiplayerGameServer::_on_data_received(const Dictionary& match_state) {
    const int op = int(match_state.get("op_code", -1).to_int());
    if (op == GameServerClient::OP_STATE_UPDATE) return;
    const String text = mx::str(match_state.get("data", ""));
    auto drop = [](const String& why) { print_line(String(PREFIX) + "_on_data_received: dropped, " + why); };
    // The size is tested before parsing, so an oversized message costs no parsing work.
    if (text.size() > MAX_MESSAGE_BYTES) return drop(std::to_string(text.size()) + " bytes");
    mx::JSONParseResult outer = mx::JSON::parse(text);
    const Dictionary d = outer.result.is_dictionary() ? outer.result.to_dictionary() : Dictionary();
    // A missing key yields nil, which is not a string, so this one test covers both absent and
    // wrongly typed fields and makes the reads below valid.
    if (!d.get("id", Variant()).is_string() || !d.get("nm", Variant()).is_string() || !d.get("dataDict", Variant()).is_string())
        return drop("not match data of a node");
    const String id = d["id"].to_string(), path = d["nm"].to_string();
    mx::JSONParseResult inner = mx::JSON::parse(d["dataDict"].to_string());
    if (!inner.result.is_dictionary()) return drop("the state is not a dictionary");
    const Dictionary state = inner.result.to_dictionary();
    if (id == userId_GameServer) return;  // our own, back from the match
    const Variant sender = match_state.get("sender", Dictionary()).to_dictionary().get("user_id", Variant());
    // "id" is written by the sender into the message body, while "sender" comes with the match
    // state around it. Both must name the same user, or one player could speak for another.
    if (!sender.is_string() || sender.to_string() != id) return drop("sent by " + mx::str(sender) + " as " + id);
    Node* scene = network_current_scene(this);
    // With the scene at "/root/Scene", a path such as "/root/Scene/World" passes, while
    // "/root/Other" or a path with ".." steps is dropped.
    if (!scene || !network_path_inside(path, scene->get_path())) return drop("outside the scene: " + path);
    if (op == GameServerClient::OP_NODE_CALL) {
        if (state.size() != 1 || mx::str(state.get("method", "")) != DAY_TURN_METHOD)
            return drop("only " + String(DAY_TURN_METHOD) + " without arguments is run");
        // The name emitted is the local constant and the arguments are nil, so listeners get
        // nothing here from the message except the id and the checked path.
        emit_signal("notify_node_exec_method", id, path, String(DAY_TURN_METHOD), Variant());
        return;
    }
    if (op != GameServerClient::OP_NODE_DATA) return drop("operation " + std::to_string(op));
    // A state for an existing node goes straight through. Only when the path finds nothing must
    // the state also qualify for making a new node.
    if (!scene->get_tree()->get_root()->get_node(path) && !network_new_node_allowed(scene, state))
        return drop("no node " + path + " and it may not be made from " + mx::str(state.get("filename", "")));
    emit_signal("notify_node_changes", id, path, state);
}

// Joins are handled before leaves, so an id in both lists ends up removed. Entries are keyed by
// user id and a repeated join overwrites: with two players, one new join and one leave of a known
// player, the label shows 2.
void Lib_network_MultiplayerGameServer::_on_player_presence(const Dictionary& new_presences) {
    for (const Variant& j : new_presences.get("joins", Array()).to_array()) {
        const Dictionary m = j.to_dictionary();
        const String id = mx::str(m.get("user_id", ""));
        network_players[id] = Dictionary{{"userLogin", m.get("username", "")}, {"userId_GameServer", id}};
        print_line(String(PREFIX) + "_on_player_presence: joined " + id);
    }
    for (const Variant& l : new_presences.get("leaves", Array()).to_array()) {
        const String id = mx::str(l.to_dictionary().get("user_id", ""));
        print_line(String(PREFIX) + "_on_player_presence: left " + id);
        network_players.erase(id);
    }
    set_label(this, "Label_ConnectedUsers", std::to_string(network_players.size()));
}

// This notice and the three after it only print; the player list is kept by _on_player_presence.
void Lib_network_MultiplayerGameServer::_on_connected() { print_line(String(PREFIX) + "_on_connected"); }
void Lib_network_MultiplayerGameServer::_on_disconnected() { print_line(String(PREFIX) + "_on_disconnected"); }
void Lib_network_MultiplayerGameServer::_on_player_connected(const Variant& id) {
    print_line(String(PREFIX) + "_on_player_connected " + mx::str(id));
}
void Lib_network_MultiplayerGameServer::_on_player_disconnected(const Variant& id) {
    print_line(String(PREFIX) + "_on_player_disconnected " + mx::str(id));
}
