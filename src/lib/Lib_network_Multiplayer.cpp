// The multiplayer node: hosting and joining, discovery through the web service, the join
// sequence, the relay of states and of the day-turn call, and the checks of each message.
#include "src/lib/Lib_network_Multiplayer.h"

#include "engine/input/InputEvents.h"
#include "engine/core/Print.h"
#include "engine/net/IP.h"
#include "engine/net/MultiplayerAPI.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "src/AuthenticatedUser.h"
#include "src/NodeVisibility.h"
#include "src/Scene.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

// Hosts or joins a game over ENet and passes node states and the day-turn call between the peers,
// with the host in the middle. create_server opens the port at once, while connect_to_server may
// first ask the web service for the host's address and join from the reply handler. Once
// connected, a client registers its player with the host and has it announced to all. The RPC_
// methods check each message, then emit signals for others to act on, and the host sends states
// and calls onward. network_players and the owner mark on player nodes are the state they share.
MX_REGISTER_CLASS(Lib_network_Multiplayer)

void Lib_network_Multiplayer::_bind(mx::ClassBinder<Lib_network_Multiplayer>& b) {
    b.ready(&Lib_network_Multiplayer::_ready);
    b.property("DEFAULT_IP", &Lib_network_Multiplayer::DEFAULT_IP);
    b.property("AUTODISCOVER_SERVER_IP", &Lib_network_Multiplayer::AUTODISCOVER_SERVER_IP);
    b.property("DEFAULT_PORT", &Lib_network_Multiplayer::DEFAULT_PORT);
    b.property("MAX_PLAYERS", &Lib_network_Multiplayer::MAX_PLAYERS);
    b.property("LISTEN_IP", &Lib_network_Multiplayer::LISTEN_IP);
    b.property("network_players", &Lib_network_Multiplayer::network_players);
    b.property("network_player_name", &Lib_network_Multiplayer::network_player_name);
    b.property("network_player_data", &Lib_network_Multiplayer::network_player_data);
    b.method("create_server", &Lib_network_Multiplayer::create_server);
    b.method("connect_to_server", &Lib_network_Multiplayer::connect_to_server);
    // Bound because the data layer calls it by name when the address request has ended.
    b.method("connect_to_server_HttpHandler", &Lib_network_Multiplayer::connect_to_server_HttpHandler);
    b.method("update_network_node_info", &Lib_network_Multiplayer::update_network_node_info);
    // The default lets callers leave out the method arguments.
    b.method("exec_method_network_node", &Lib_network_Multiplayer::exec_method_network_node, {Variant()});
    b.method("isServer", &Lib_network_Multiplayer::isServer);
    b.method("isMyNetworkTurn", &Lib_network_Multiplayer::isMyNetworkTurn);
    b.method("setDefaultIP", &Lib_network_Multiplayer::setDefaultIP);
    b.method("getLocalMainAddress", &Lib_network_Multiplayer::getLocalMainAddress);
    b.method("getLocalNetworkInfoStr", &Lib_network_Multiplayer::getLocalNetworkInfoStr);
    b.method("toString", &Lib_network_Multiplayer::toString);
    // This method and the next three are bound because _ready connects the API's signals to them
    // by name.
    b.method("_on_player_connected", &Lib_network_Multiplayer::_on_player_connected);
    b.method("_on_player_disconnected", &Lib_network_Multiplayer::_on_player_disconnected);
    b.method("_on_server_disconnected", &Lib_network_Multiplayer::_on_server_disconnected);
    b.method("_connected_to_server", &Lib_network_Multiplayer::_connected_to_server);
    b.method("_on_TextureRect_Status_Server_gui_input", &Lib_network_Multiplayer::_on_TextureRect_Status_Server_gui_input);
    // The six messages are the only methods a peer may run here.
    b.method("RPC_set_player_info", &Lib_network_Multiplayer::RPC_set_player_info).remote("RPC_set_player_info");
    b.method("RPC_get_player_info_broadcast", &Lib_network_Multiplayer::RPC_get_player_info_broadcast)
        .remote("RPC_get_player_info_broadcast");
    b.method("RPC_get_player_info", &Lib_network_Multiplayer::RPC_get_player_info).remote("RPC_get_player_info");
    b.method("RPC_get_ALL_player_info", &Lib_network_Multiplayer::RPC_get_ALL_player_info)
        .remote("RPC_get_ALL_player_info");
    b.method("RPC_set_node_info", &Lib_network_Multiplayer::RPC_set_node_info).remote("RPC_set_node_info");
    b.method("RPC_exec_method_node", &Lib_network_Multiplayer::RPC_exec_method_node).remote("RPC_exec_method_node");
    b.signal("notify_player_connected", {"playerId", "playerName"});
    b.signal("notify_player_disconnected", {"playerId", "playerName"});
    // This signal and the next carry accepted messages out; the class does not change the named
    // node itself, so a listener has to apply them.
    b.signal("notify_node_changes", {"networkMasterId", "node_path_name", "info"});
    b.signal("notify_node_exec_method", {"networkMasterId", "node_path_name", "methodName", "methodArgs"});
}

namespace {

// Metadata key on a player's node holding the id of the peer that plays it. set_player_info writes
// it; state_acceptable and RPC_set_player_info compare against it.
const char* const NETWORK_MASTER_META = "network_master";
const char* const DAY_TURN_METHOD = "closeDayTurn";

String id_text(const Variant& v) { return mx::str(v); }

// A peer id given as a whole number (ints, or reals without a fraction from JSON-minded peers).
bool whole_id(const Variant& v, int64_t& out) {
    if (!v.is_num()) return false;
    const double d = v.to_real();
    // The cast drops a fraction, so comparing back finds it: 3.0 passes, 2.5 becomes 2 and is
    // refused. out is written only on success, which lets callers preset it.
    if (d != double(int64_t(d))) return false;
    out = int64_t(d);
    return true;
}

// Null, an empty list and an empty text all count as "no arguments"; a number or a dictionary does
// not, not even an empty dictionary.
bool empty_args(const Variant& a) {
    return a.is_nil() || (a.is_array() && a.to_array().empty()) || (a.is_string() && a.to_string().empty());
}

}  // namespace

Node* network_current_scene(const Node* any) {
    mx::SceneTree* tree = any ? any->get_tree() : nullptr;
    return tree ? tree->get_current_scene() : nullptr;
}

// Decides whether a state for an unknown node may lead to a new one: its parent must be the
// scene's World node or lie below it, and its file must be one of the project's scenes. In a scene
// at "/root/Main" the parent "/root/Main/World/Units" passes and "/root/Main/Worlds" does not. A
// missing key reads as null and fails the text test.
bool network_new_node_allowed(const Node* scene, const Dictionary& info) {
    const Variant parent = info.get("parent", Variant()), filename = info.get("filename", Variant());
    return scene && parent.is_string() && filename.is_string() &&
           network_path_inside(parent.to_string(), scene->get_path() + "/World") &&
           Scene::is_project_scene(filename.to_string());
}

bool network_turn_of(const String& local_player_name) {
    global_var* g = get_global_var();
    Node* session = g ? g->gameSession.get() : nullptr;
    // Without a session, or with one that has no current player, nobody is kept waiting: the
    // answer is true. Otherwise the nickname is compared with the current player's node name, so
    // the two must be spelled alike.
    if (!session || !session->has_property("currentPlayer")) return true;
    Node* current = dynamic_cast<Node*>(session->get("currentPlayer").to_object());
    return !current || local_player_name == current->get_name();
}

// Works on the text alone, without looking up nodes. The base itself counts as inside; an empty
// base contains nothing.
bool network_path_inside(const String& path, const String& base) {
    if (base.empty() || path.size() < base.size() || path.compare(0, base.size(), base) != 0) return false;
    // A matching prefix must end at a step: with the base "/root/Main", "/root/Main2" is a
    // neighbour and not a child.
    if (path.size() > base.size() && path[base.size()] != '/') return false;
    size_t start = base.size();
    while (start < path.size()) {
        size_t end = path.find('/', start + 1);
        if (end == String::npos) end = path.size();
        // start stands on the "/" before a step. For "/root/Main/A/B" it begins at 10, the next
        // "/" is at 12, and the step is the one character at 11, "A".
        const String step = path.substr(start + 1, end - start - 1);
        // A ".." would climb out again after the prefix has matched. An empty step refuses doubled
        // and closing slashes.
        if (step.empty() || step == "." || step == "..") return false;
        start = end;
    }
    return true;
}

// ---- ready and the panel ---------------------------------------------------------------

void Lib_network_Multiplayer::_ready() {
    print_line(get_name() + " ready.");
    // The connections are made on the API and not on a peer, so they hold for every later hosting
    // or joining and must not be made again there.
    if (mx::MultiplayerAPI* a = api()) {
        a->connect("network_peer_connected", this, "_on_player_connected");
        a->connect("network_peer_disconnected", this, "_on_player_disconnected");
        a->connect("server_disconnected", this, "_on_server_disconnected");
        a->connect("connected_to_server", this, "_connected_to_server");
    }
    setDefaultIP(getLocalMainAddress());
}

mx::MultiplayerAPI* Lib_network_Multiplayer::api() const { return mx::MultiplayerAPI::of(get_tree()); }

// A borrowed pointer, null until a peer has been set; the owning references are in the API and in
// global_var.
mx::NetworkedMultiplayerENet* Lib_network_Multiplayer::peer() const {
    mx::MultiplayerAPI* a = api();
    return a ? a->get_network_peer().get() : nullptr;
}

// Gives 0 while there is no peer or it is still connecting. Callers use 0 for "offline", and an id
// above HOST_ID for "a connected client".
int Lib_network_Multiplayer::own_id() const {
    mx::NetworkedMultiplayerENet* p = peer();
    return p && p->get_connection_status() == mx::NetworkedMultiplayerENet::CONNECTION_CONNECTED ? p->get_unique_id() : 0;
}

// One peer object is kept in global_var and used again for each game. Closing it first ends the
// game before, so a new one can be opened on it.
mx::Ref<mx::NetworkedMultiplayerENet> Lib_network_Multiplayer::take_peer() {
    global_var* g = get_global_var();
    if (!g) return nullptr;
    auto held = std::dynamic_pointer_cast<mx::NetworkedMultiplayerENet>(g->networkedMultiplayerENet_peer.to_shared_object());
    if (held) {
        held->close_connection();
    } else {
        held = std::make_shared<mx::NetworkedMultiplayerENet>();
        g->networkedMultiplayerENet_peer = Variant(std::static_pointer_cast<mx::Object>(held));
    }
    // Set here because the callers open the connection right after taking the peer.
    held->set_bind_ip(LISTEN_IP);
    return held;
}

void Lib_network_Multiplayer::set_label(const String& path, const String& text) {
    // A missing label is passed over, so the network part also works without its panel.
    if (auto* l = dynamic_cast<mx::Label*>(get_node(path))) l->set_text(text);
}

// DEFAULT_IP is this machine's address when hosting and the host's address when joining. Changing
// it here keeps the label in step; writing the field directly would not.
void Lib_network_Multiplayer::setDefaultIP(const String& value) {
    DEFAULT_IP = value;
    set_label("Label_IP", DEFAULT_IP);
}

// The panel must not be null, but its parts and the player's node may be missing. The icon is
// copied from the "TextureRect" of the node named like the player, and it stays as it is when that
// node or its picture is not found. Exactly one of the two status pictures is meant to show, so
// both are set from the same flag.
void network_show_panel(Node* panel, const String& player_name, const String& address, bool server) {
    global_var* g = get_global_var();
    if (auto* l = dynamic_cast<mx::Label*>(panel->get_node("HBoxContainer/TextureRect_LocalPlayerIcon/Label_LocalPlayerName")))
        l->set_text(player_name);
    if (auto* l = dynamic_cast<mx::Label*>(panel->get_node("Label_IP"))) l->set_text(address);
    Node* players = g ? g->playersNodeContainer.get() : nullptr;
    Node* own = players && !player_name.empty() ? players->get_node(player_name) : nullptr;
    auto* flag = own ? dynamic_cast<mx::TextureRect*>(own->get_node("TextureRect")) : nullptr;
    if (auto* icon = dynamic_cast<mx::TextureRect*>(panel->get_node("HBoxContainer/TextureRect_LocalPlayerIcon")); icon && flag)
        icon->set_texture(flag->get_texture());
    set_node_visible(panel->get_node("HBoxContainer/TextureRect_Status_Server"), server);
    set_node_visible(panel->get_node("HBoxContainer/TextureRect_Status_Client"), !server);
    set_node_visible(panel, true);
}

void Lib_network_Multiplayer::_on_TextureRect_Status_Server_gui_input(const mx::InputEventRef& event) {
    global_var* g = get_global_var();
    // While a modal window is up, clicks must not open another.
    if (!g || g->uxModalMode) return;
    auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get());
    // Acts on the release of the left button, so one click opens one window.
    if (!mb || mb->button_index != mx::BUTTON_LEFT || mb->pressed || mb->is_echo()) return;
    g->alertWindow(getLocalNetworkInfoStr());
}

// ---- addresses --------------------------------------------------------------------------

namespace {

// The place in an interface's address list to look at first: 0 on a mobile system, 1 elsewhere,
// also when global_var is missing.
int address_index() {
    global_var* g = get_global_var();
    return g && g->OS_TYPE == "Mobile" ? 0 : 1;
}

// The interface's address at the index, else its first one, when not the loopback; "".
String pick_address(const Array& addresses, int index) {
    // With index 1 a list [A, B] gives B and a list [A] falls through to A. A loopback entry at
    // the index also falls through, and a list holding nothing else gives an empty text.
    if (addresses.size() > index && addresses[index].to_string() != "127.0.0.1") return addresses[index].to_string();
    if (addresses.size() > 0 && addresses[0].to_string() != "127.0.0.1") return addresses[0].to_string();
    return "";
}

}  // namespace

// Wireless wins over wired: its interface ends the search and replaces an "Ethernet" address found
// before it, while "Ethernet" lets the search go on. If the wireless interface has no usable
// address, the wired one found earlier stays. With neither, the result is the loopback address.
String Lib_network_Multiplayer::getLocalMainAddress() const {
    String result = "127.0.0.1";
    const int index = address_index();
    for (const Variant& v : mx::IP::get_local_interfaces()) {
        const Dictionary i = v.to_dictionary();
        const String name = i.get("friendly", "").to_string();
        const Array addresses = i.get("addresses", Array()).to_array();
        if (name == "wlan0" || name == "Wi-Fi") {
            if (String a = pick_address(addresses, index); !a.empty()) result = a;
            break;
        }
        if (name == "Ethernet")
            if (String a = pick_address(addresses, index); !a.empty()) result = a;
    }
    return result;
}

String Lib_network_Multiplayer::getLocalNetworkInfoStr() const {
    String out;
    const int index = address_index();
    for (const Variant& v : mx::IP::get_local_interfaces()) {
        const Dictionary i = v.to_dictionary();
        const Array addresses = i.get("addresses", Array()).to_array();
        // No fallback to the first address here, unlike getLocalMainAddress: an interface with too
        // few addresses is left out of the list.
        if (addresses.size() > index && addresses[index].to_string() != "127.0.0.1")
            out += i.get("friendly", "").to_string() + ":" + addresses[index].to_string() + "\n";
    }
    return out;
}

String Lib_network_Multiplayer::toString() const {
    String ids;
    // Each id is followed by a comma, the last one too: players 1 and 7 show as "(1,7,)".
    for (const auto& e : network_players) ids += id_text(e.first) + ",";
    return "NetworkMultiplayer:" + DEFAULT_IP + ":" + std::to_string(DEFAULT_PORT) + " (" + ids + ")";
}

// False for a client, but also for a closed or missing peer, so "not the server" does not yet mean
// "a client"; code that needs that asks own_id as well.
bool Lib_network_Multiplayer::isServer() const {
    mx::NetworkedMultiplayerENet* p = peer();
    return p && p->is_server() && p->get_connection_status() == mx::NetworkedMultiplayerENet::CONNECTION_CONNECTED;
}

bool Lib_network_Multiplayer::isMyNetworkTurn() const { return network_turn_of(network_player_name); }

// ---- hosting and joining ----------------------------------------------------------------

void Lib_network_Multiplayer::keep_player(const String& player_nickname, const Dictionary& node_player_data_dict) {
    network_player_name = player_nickname;
    // The info goes to every peer: a game-server password handed along stays here.
    network_player_data = node_player_data_dict.duplicate();
    // Erased from the duplicate, so the caller's dictionary keeps its password.
    network_player_data.erase("userPwd");
}

void Lib_network_Multiplayer::create_server(const String& player_nickname, const Dictionary& node_player_data_dict) {
    global_var* g = get_global_var();
    setDefaultIP(getLocalMainAddress());
    print_line("Lib_network_Multiplayer: create_server (" + DEFAULT_IP + "): local player=" +
               mx::str(node_player_data_dict.get("name", "")));
    // Has to come before set_player_info below, which stores the copy without the password.
    keep_player(player_nickname, node_player_data_dict);
    // The scenario "Alps" hosted by "Red" is announced as "Alps(Red)", so two hosts of one
    // scenario get different keys.
    scenario_key = (g ? g->gameSession_scenarioName : String()) + "(" + player_nickname + ")";
    // The host enters itself directly, as no message will do it. The entry is there before the
    // port opens, so the first client that asks about the host gets an answer; it also marks the
    // host's own side as taken.
    set_player_info(HOST_ID, network_player_data);
    mx::Ref<mx::NetworkedMultiplayerENet> p = take_peer();
    if (!p || p->create_server(DEFAULT_PORT, MAX_PLAYERS) != mx::OK) {
        if (g) g->alertWindow("Network error.");
        return;
    }
    // The API gets the peer only after the port has been opened; on an error the method has
    // already returned without showing the panel.
    api()->set_network_peer(p);
    // The address reaches the web service only with SEND_STATS on; otherwise clients need it from
    // elsewhere.
    if (g && g->SEND_STATS) post_host_announcement(scenario_key);
    network_show_panel(this, network_player_name, DEFAULT_IP, true);
}

// Tells the web service where this game can be reached: COUN carries the address and SCEN the key.
// It goes out as a plain form post and not through the encrypted getData. No handler is given, so
// a failed post goes unnoticed here and hosting carries on.
void Lib_network_Multiplayer::post_host_announcement(const String& key) {
    global_var* g = get_global_var();
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!g || !net) return;
    AuthenticatedUser* u = g->authenticatedUser;
    const Array fields{Array{"FIELD", "VERSION"}, Array{"FILTER", g->APPLICATION_TITLE}, Array{"VERSION", g->VERSION},
                       Array{"DEID", u ? mx::str(u->userId) : String()}, Array{"COUN", DEFAULT_IP},
                       Array{"SCEN", key}, Array{"OP", "STORE"}};
    net->getRemotePage(g->TECH_WEBSITE + "/php/SoftwareDistribution/viewApplicationField.php",
                       Lib_network_http::buildFormData(fields), nullptr, Variant(), Array());
}

void Lib_network_Multiplayer::connect_to_server(const String& player_nickname, const Dictionary& node_player_data_dict) {
    global_var* g = get_global_var();
    print_line("Lib_network_Multiplayer: connect_to_server(" + DEFAULT_IP + "): local player=" +
               mx::str(node_player_data_dict.get("name", "")));
    keep_player(player_nickname, node_player_data_dict);
    scenario_key = g ? g->gameSession_scenarioName : String();
    Lib_network_DataLayer* net = get_network_DataLayer();
    // With discovery this method only sends the question, and join runs later from
    // connect_to_server_HttpHandler. Without it the address in DEFAULT_IP is used at once, so it
    // must have been set to the host's before.
    if (AUTODISCOVER_SERVER_IP && g && g->NETWORK_ACTIVE && net) {
        print_line("Discovering server local IP address");
        // Needed before getOperation, which posts to the address that init sets.
        net->init(g->TECH_WEBSITE);
        net->getOperation("MULTIPLAYER_HOST_ADDRESS", Array{scenario_key}, this, "connect_to_server_HttpHandler",
                          Array{"GET_SERVER_IP"});
        return;
    }
    join();
}

void Lib_network_Multiplayer::connect_to_server_HttpHandler(const Variant& parameters) {
    global_var* g = get_global_var();
    if (!parameters.is_array() || parameters.to_array().empty()) {
        print_line("connect_to_server_HttpHandler:parameters null!!!");
        return;
    }
    Array params = parameters.to_array();
    const Dictionary request = params.back().to_dictionary();
    const String rid = mx::str(request.get("id", ""));
    const bool ok = request.get("result_code", -1).is_num() &&
                    request.get("result_code", -1).to_int() == Lib_network_http::RESULT_SUCCESS;
    if (!ok) {
        print_line("connect_to_server_HttpHandler(" + rid + ") get or download FAILED for Network error");
    } else if (params.size() >= 2 && params[0].to_string() == "GET_SERVER_IP") {
        print_line("connect_to_server_HttpHandler(" + rid + ") get http SUCCESS");
        Lib_network_DataLayer* net = get_network_DataLayer();
        const Variant table = net ? net->parseData(request.get("response_body", "")) : Variant();
        String found;
        if (table.is_array())
            for (const Variant& row : table.to_array()) {
                const Array cells = row.to_array();
                const String value = cells.empty() ? String() : cells[0].to_string();
                // The first row whose first cell is an IPv4 address wins. The test keeps a
                // heading, a message or a host name in the reply from ending up in DEFAULT_IP.
                if (mx::IP::is_ipv4_address(value)) {
                    found = value;
                    break;
                }
                print_line("connect_to_server_HttpHandler: skipped a host address that is not an IP address: " + value);
            }
        if (!found.empty()) {
            setDefaultIP(found);
            print_line("connect_to_server_HttpHandler: SERVER LOCAL IP=" + DEFAULT_IP);
            // Joins only after setDefaultIP, because join connects to DEFAULT_IP.
            join();
        } else if (g) {
            g->alertWindow(
                "Remote server player can not be found, verify to be connected to the same LAN or Wifi. Otherwise "
                "choose from network game list the correct LocalIP\\PublicIP for of the server player and retry.");
        }
    }
    // Runs after a failed request as well as a good one. connect_to_server asks only while
    // NETWORK_ACTIVE is on, so this speaks up when the network has gone since.
    if (g && g->NETWORK_REQUIRED && !g->NETWORK_ACTIVE) g->alertWindow("The game requires an internet connection");
}

// A good result from create_client means that the attempt has begun, not that the host has
// answered. The panel already shows the client side; the player is registered later, in
// _connected_to_server.
void Lib_network_Multiplayer::join() {
    global_var* g = get_global_var();
    mx::Ref<mx::NetworkedMultiplayerENet> p = take_peer();
    if (!p || p->create_client(DEFAULT_IP, DEFAULT_PORT) != mx::OK) {
        if (g) g->alertWindow("Network error.");
        return;
    }
    api()->set_network_peer(p);
    network_show_panel(this, network_player_name, DEFAULT_IP, false);
}

void Lib_network_Multiplayer::_connected_to_server() {
    const int own = own_id();
    // Goes on only with a real client id; 0 means the connection is not up.
    if (own <= HOST_ID) return;
    network_players[Variant(int64_t(own))] = network_player_data;
    // The order matters: the host must hold this player's entry before it is asked to broadcast
    // it, or RPC_get_player_info_broadcast finds nothing and sends nothing. The broadcast also
    // comes back to this client, and set_player_info then marks its own player node.
    rpc(HOST_ID, "RPC_set_player_info", Array{int64_t(own), network_player_data});
    rpc(HOST_ID, "RPC_get_player_info_broadcast", Array{int64_t(own)});
}

void Lib_network_Multiplayer::_on_player_connected(int id) {
    // The host waits for the newcomer's own messages; a client asks the host about the peer.
    if (isServer()) return;
    const int own = own_id();
    // The host answers only if it already knows that peer. If the peer has not registered yet, the
    // announcement it asks for itself will bring its info later.
    if (own > HOST_ID) rpc(HOST_ID, "RPC_get_player_info", Array{int64_t(own), int64_t(id)});
}

void Lib_network_Multiplayer::_on_player_disconnected(int id) {
    print_line("Lib_network_Multiplayer _on_player_disconnected:" + std::to_string(id));
    const Variant key = int64_t(id);
    // An id that is not registered is ignored, so a second report about the same peer emits
    // nothing.
    if (!network_players.has(key)) return;
    // Read before the entry is erased, since the signal needs the name.
    const Dictionary info = network_players[key].to_dictionary();
    network_players.erase(key);
    set_label("Label_ConnectedUsers", std::to_string(network_players.size()));
    // A peer that registered with empty info was never announced as a player, so its leaving is
    // not announced either.
    if (!info.empty()) emit_signal("notify_player_disconnected", int64_t(id), mx::str(info.get("name", "")));
}

void Lib_network_Multiplayer::_on_server_disconnected() {
    // Closed first, so own_id gives 0 and listeners of the signal that follows cannot send into
    // the dead game. The host's leaving is then reported like that of any other player.
    if (mx::NetworkedMultiplayerENet* p = peer()) p->close_connection();
    _on_player_disconnected(HOST_ID);
}

bool Lib_network_Multiplayer::rpc(int target, const String& method, const Array& args) {
    mx::MultiplayerAPI* a = api();
    return a && a->rpc_id(target, this, method, args);
}

// ---- relay ------------------------------------------------------------------------------

void Lib_network_Multiplayer::update_network_node_info(const String& node_path_name, const Dictionary& info) {
    // With fewer than two registered players there is nobody to tell.
    if (network_players.size() < 2) return;
    global_var* g = get_global_var();
    const int own = own_id();
    if (own == 0) return;
    if (g && g->debugNetworkMultiplayer)
        g->printDebug("Lib_network_Multiplayer update_network_node_info: node_path_name=" + node_path_name + " from " +
                      std::to_string(own));
    // The host reaches every peer directly. A client sends to the host alone, whose
    // RPC_set_node_info checks the state and passes it on.
    if (isServer()) {
        if (g && g->debugNetworkMultiplayer) g->printDebug("Lib_network_Multiplayer update_network_node_info: host to all");
        rpc(mx::NetworkedMultiplayerENet::TARGET_PEER_BROADCAST, "RPC_set_node_info", Array{int64_t(own), node_path_name, info});
    } else {
        if (g && g->debugNetworkMultiplayer) g->printDebug("Lib_network_Multiplayer update_network_node_info: client to host");
        rpc(HOST_ID, "RPC_set_node_info", Array{int64_t(own), node_path_name, info});
    }
}

void Lib_network_Multiplayer::exec_method_network_node(const String& node_path_name, const String& methodName,
                                                       const Variant& methodArgs) {
    if (network_players.size() < 2) return;
    const int own = own_id();
    if (own == 0) return;
    // The same path as for states. The name is sent as given, but receivers run only the day-turn
    // method without arguments and drop the rest.
    const int target = isServer() ? mx::NetworkedMultiplayerENet::TARGET_PEER_BROADCAST : HOST_ID;
    rpc(target, "RPC_exec_method_node", Array{int64_t(own), node_path_name, methodName, methodArgs});
}

// ---- the checks -------------------------------------------------------------------------

bool Lib_network_Multiplayer::from_host_or_client(const char* message) const {
    // Decides by the sender the connection reports and not by anything in the message. The host
    // accepts its connected clients, a client accepts the host alone, and a node that is offline
    // accepts nobody. Without an API the sender is 0 and the message is dropped.
    mx::MultiplayerAPI* a = api();
    const int sender = a ? a->get_rpc_sender_id() : 0;
    bool ok = false;
    if (isServer()) {
        ok = sender > HOST_ID && peer()->has_peer(sender);
    } else {
        ok = sender == HOST_ID && own_id() > HOST_ID;
    }
    if (!ok) print_line(String("Lib_network_Multiplayer:") + message + ": dropped, sent by peer " + std::to_string(sender));
    return ok;
}

// Compares the id written in the message with the peer that sent it. It uses api() untested, so
// from_host_or_client has to pass first.
bool Lib_network_Multiplayer::sender_is(const Variant& id, const char* message) const {
    int64_t given = 0;
    if (!whole_id(id, given)) {
        print_line(String("Lib_network_Multiplayer:") + message + ": dropped, the peer id is not a number: " + id_text(id));
        return false;
    }
    // A client stops here, because the host passes on messages under the id of the peer they began
    // with. If peer 7 writes the id 9, the host drops it; if the host sends a client the id 9,
    // that is a normal relay.
    if (!isServer()) return true;
    const int sender = api()->get_rpc_sender_id();
    if (given == sender) return true;
    print_line(String("Lib_network_Multiplayer:") + message + ": dropped, peer " + std::to_string(sender) +
               " gave the id " + std::to_string(given));
    return false;
}

bool Lib_network_Multiplayer::fits(const char* message) const {
    // Reads the size of the message now being handled, so it belongs inside an RPC_ method, after
    // from_host_or_client has shown that there is an API. A message of exactly MAX_MESSAGE_BYTES
    // still passes.
    const size_t size = api()->get_rpc_packet_size();
    if (size <= MAX_MESSAGE_BYTES) return true;
    print_line(String("Lib_network_Multiplayer:") + message + ": dropped, " + std::to_string(size) + " bytes");
    return false;
}

// Measured against the scene now running, so a message for a scene already left is dropped.
bool Lib_network_Multiplayer::path_in_scene(const String& path) const {
    Node* scene = network_current_scene(this);
    return scene && network_path_inside(path, scene->get_path());
}

// Expects a path that path_in_scene has accepted. If the node exists, its owner decides; if not,
// the state must describe a node that may be created. On a client sender_id is the peer the state
// began with, not the host that relayed it.
bool Lib_network_Multiplayer::state_acceptable(int64_t sender_id, const String& path, const Dictionary& info) const {
    global_var* g = get_global_var();
    Node* scene = network_current_scene(this);
    Node* node = scene ? scene->get_tree()->get_root()->get_node(path) : nullptr;
    if (!node) {
        if (!network_new_node_allowed(scene, info)) {
            print_line("Lib_network_Multiplayer:RPC_set_node_info: dropped, no node " + path + " and it may not be made from " +
                       mx::str(info.get("filename", "")) + " under " + mx::str(info.get("parent", "")));
            return false;
        }
        return true;
    }
    // An existing node takes states only from its owning peer; the session from every peer.
    if (g && node == g->gameSession.get()) return true;
    const Variant owner = node->get_meta(NETWORK_MASTER_META);
    int64_t owner_id = 0;
    // A node marked for peer 7 refuses a state from peer 9. Without a mark there is no owner to
    // compare with, and the state is accepted.
    if (!owner.is_nil() && whole_id(owner, owner_id) && owner_id != sender_id) {
        print_line("Lib_network_Multiplayer:RPC_set_node_info: dropped, " + path + " belongs to peer " + id_text(owner));
        return false;
    }
    return true;
}

// ---- the six messages -------------------------------------------------------------------

void Lib_network_Multiplayer::set_player_info(int64_t id, const Dictionary& info) {
    global_var* g = get_global_var();
    // Stored before the node is looked up, so the host can answer questions about this peer even
    // if its node is not found.
    network_players[Variant(id)] = info;
    set_label("Label_ConnectedUsers", std::to_string(network_players.size()));
    // Empty info registers the peer and counts it, but marks no node and announces no player.
    if (info.empty()) return;
    const String name = mx::str(info.get("name", ""));
    Node* players = g ? g->playersNodeContainer.get() : nullptr;
    // The name is used as a node path, so one with a "/" is refused: it could lead to a node that
    // is not a direct child of the players' container.
    Node* node = players && !name.empty() && name.find('/') == String::npos ? players->get_node(name) : nullptr;
    if (!node) {
        print_line("RPC_set_player_info: " + name + " con not be found!!!");
        return;
    }
    node->set_meta(NETWORK_MASTER_META, id);
    if (node->has_method("set_state")) node->call("set_state", info);
    print_line("Lib_network_Multiplayer:RPC_set_player_info: " +
               (node->has_method("toString") ? mx::str(node->call("toString")) : node->get_name()));
    // Emitted last, so listeners find the node already marked and in its new state.
    emit_signal("notify_player_connected", id, name);
}

void Lib_network_Multiplayer::RPC_set_player_info(const Variant& id, const Variant& info) {
    // The sender is checked first, since the id and size checks rely on the API and on a known
    // sender.
    if (!from_host_or_client("RPC_set_player_info") || !sender_is(id, "RPC_set_player_info") ||
        !fits("RPC_set_player_info"))
        return;
    if (!info.is_dictionary()) {
        print_line("Lib_network_Multiplayer:RPC_set_player_info: dropped, the info is not a dictionary");
        return;
    }
    int64_t peer_id = 0;
    // The result needs no test: sender_is has already found the id to be a whole number.
    whole_id(id, peer_id);
    const Dictionary d = info.to_dictionary();
    if (isServer() && !d.empty()) {
        // A client names its own side; it cannot take a side another peer holds.
        global_var* g = get_global_var();
        Node* players = g ? g->playersNodeContainer.get() : nullptr;
        const String name = mx::str(d.get("name", ""));
        Node* node = players && !name.empty() && name.find('/') == String::npos ? players->get_node(name) : nullptr;
        int64_t owner = 0;
        // An unmarked side is free, as whole_id fails on null. The same peer may send its info
        // again; the host's own side, marked with HOST_ID in create_server, is refused to every
        // client.
        if (node && whole_id(node->get_meta(NETWORK_MASTER_META), owner) && owner != peer_id) {
            print_line("Lib_network_Multiplayer:RPC_set_player_info: dropped, " + name + " is held by peer " +
                       std::to_string(owner));
            return;
        }
    }
    set_player_info(peer_id, d);
}

void Lib_network_Multiplayer::RPC_get_player_info_broadcast(const Variant& player_id) {
    if (!isServer() || !from_host_or_client("RPC_get_player_info_broadcast") ||
        !sender_is(player_id, "RPC_get_player_info_broadcast"))
        return;
    const Variant key = int64_t(player_id.to_int());
    if (!network_players.has(key)) return;
    // Goes to all peers, the one that asked included, and that is how its own node gets marked
    // there.
    rpc(mx::NetworkedMultiplayerENet::TARGET_PEER_BROADCAST, "RPC_set_player_info", Array{key, network_players[key]});
}

void Lib_network_Multiplayer::RPC_get_player_info(const Variant& request_from_id, const Variant& player_id) {
    int64_t asked = 0;
    if (!isServer() || !from_host_or_client("RPC_get_player_info") || !sender_is(request_from_id, "RPC_get_player_info") ||
        !whole_id(player_id, asked))
        return;
    const Variant key(asked);
    // An unknown peer gets no answer; its own announcement will reach the asker later.
    if (!network_players.has(key)) return;
    const int to = int(request_from_id.to_int());
    rpc(to, "RPC_set_player_info", Array{key, network_players[key]});
    global_var* g = get_global_var();
    Node* session = g ? g->gameSession.get() : nullptr;
    // The session's state follows the player info, so a newcomer catches up with the running game.
    // It is sent under HOST_ID, and state_acceptable takes session states from every peer.
    if (session && session->has_method("get_state"))
        rpc(to, "RPC_set_node_info", Array{int64_t(HOST_ID), String(session->get_path()), session->call("get_state")});
}

void Lib_network_Multiplayer::RPC_get_ALL_player_info(const Variant& request_from_id) {
    if (!isServer() || !from_host_or_client("RPC_get_ALL_player_info") ||
        !sender_is(request_from_id, "RPC_get_ALL_player_info"))
        return;
    const int to = int(request_from_id.to_int());
    // Leaves out the asker's own entry, which it already has. The host's is included, as
    // create_server stored it with the others.
    for (const auto& e : network_players)
        if (e.first.to_int() != to) rpc(to, "RPC_set_player_info", Array{e.first, e.second});
}

void Lib_network_Multiplayer::RPC_set_node_info(const Variant& networkMasterId, const Variant& node_path_name,
                                                const Variant& info) {
    if (!from_host_or_client("RPC_set_node_info") || !sender_is(networkMasterId, "RPC_set_node_info") ||
        !fits("RPC_set_node_info"))
        return;
    int64_t master = 0;
    whole_id(networkMasterId, master);
    // The host's broadcast also reaches the peer the state came from; without this test that peer
    // would apply its own, perhaps older, state again.
    if (master == own_id()) return;  // our own state, back from the host
    if (!node_path_name.is_string() || !info.is_dictionary()) {
        print_line("Lib_network_Multiplayer:RPC_set_node_info: dropped, not a path and a state dictionary");
        return;
    }
    const String path = node_path_name.to_string();
    if (!path_in_scene(path)) {
        print_line("Lib_network_Multiplayer:RPC_set_node_info: dropped, outside the scene: " + path);
        return;
    }
    const Dictionary state = info.to_dictionary();
    // A state refused by the host is not passed on either, so the clients never see it.
    if (!state_acceptable(master, path, state)) return;
    emit_signal("notify_node_changes", master, path, state);
    // Only the host passes the state on, and it keeps the first sender's id: the clients compare
    // that id with the node's owner, and the first sender knows its own state by it.
    if (isServer())
        rpc(mx::NetworkedMultiplayerENet::TARGET_PEER_BROADCAST, "RPC_set_node_info", Array{master, path, state});
}

void Lib_network_Multiplayer::RPC_exec_method_node(const Variant& networkMasterId, const Variant& node_path_name,
                                                   const Variant& methodName, const Variant& methodArgs) {
    if (!from_host_or_client("RPC_exec_method_node") || !sender_is(networkMasterId, "RPC_exec_method_node") ||
        !fits("RPC_exec_method_node"))
        return;
    int64_t master = 0;
    whole_id(networkMasterId, master);
    // As with states, the peer that made the call gets it back from the host and must not run it
    // twice.
    if (master == own_id()) return;
    // Anything but the day-turn method without arguments stops here, before a signal is emitted or
    // the call is relayed, so a peer cannot choose what is run.
    if (!methodName.is_string() || methodName.to_string() != DAY_TURN_METHOD || !empty_args(methodArgs)) {
        print_line("Lib_network_Multiplayer:RPC_exec_method_node: dropped, only " + String(DAY_TURN_METHOD) +
                   " without arguments is run: " + id_text(methodName));
        return;
    }
    // A path that is not text becomes an empty one, which path_in_scene refuses.
    const String path = node_path_name.is_string() ? node_path_name.to_string() : String();
    if (!path_in_scene(path)) {
        print_line("Lib_network_Multiplayer:RPC_exec_method_node: dropped, outside the scene: " + path);
        return;
    }
    // Passes the constant and a null argument instead of the received values; the relay below does
    // the same.
    emit_signal("notify_node_exec_method", master, path, String(DAY_TURN_METHOD), Variant());
    if (isServer())
        rpc(mx::NetworkedMultiplayerENet::TARGET_PEER_BROADCAST, "RPC_exec_method_node",
            Array{master, path, String(DAY_TURN_METHOD), Variant()});
}
