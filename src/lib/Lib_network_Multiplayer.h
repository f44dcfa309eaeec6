// `Lib_network_Multiplayer`: the panel "NetworkMultiplayer" of local-network play. One
// device hosts (peer 1), up to MAX_PLAYERS join it over the UDP multiplayer peer; the node
// keeps the players taking part and relays node states and the day-turn call between the
// peers, always through the host, checking every message before it acts on it.
#pragma once

#include "engine/net/NetworkedMultiplayerENet.h"
#include "engine/ui/Panel.h"

namespace mx {
class MultiplayerAPI;
}  // namespace mx

class Lib_network_Multiplayer : public mx::Panel {
    MX_CLASS(Lib_network_Multiplayer, mx::Panel)
public:
    // Settings (exported).
    mx::String DEFAULT_IP = "127.0.0.1";
    bool AUTODISCOVER_SERVER_IP = true;
    int DEFAULT_PORT = 6375;
    int MAX_PLAYERS = 5;
    // The address the host listens on: every interface ("*"), or one (tests: "127.0.0.1").
    mx::String LISTEN_IP = "*";

    // A relayed state or call larger than this (encoded) is dropped.
    static constexpr size_t MAX_MESSAGE_BYTES = 256 * 1024;
    static constexpr int HOST_ID = 1;

    mx::Dictionary network_players;  // peer id -> player info dictionary
    mx::String network_player_name;
    mx::Dictionary network_player_data;

    void create_server(const mx::String& player_nickname, const mx::Dictionary& node_player_data_dict);
    void connect_to_server(const mx::String& player_nickname, const mx::Dictionary& node_player_data_dict);
    void connect_to_server_HttpHandler(const mx::Variant& parameters);
    void update_network_node_info(const mx::String& node_path_name, const mx::Dictionary& info);
    void exec_method_network_node(const mx::String& node_path_name, const mx::String& methodName,
                                  const mx::Variant& methodArgs);
    bool isServer() const;
    bool isMyNetworkTurn() const;
    void setDefaultIP(const mx::String& value);
    mx::String getLocalMainAddress() const;
    mx::String getLocalNetworkInfoStr() const;
    mx::String toString() const;

    // Remote messages (run on the receiving peer only).
    void RPC_set_player_info(const mx::Variant& id, const mx::Variant& info);
    void RPC_get_player_info_broadcast(const mx::Variant& player_id);
    void RPC_get_player_info(const mx::Variant& request_from_id, const mx::Variant& player_id);
    void RPC_get_ALL_player_info(const mx::Variant& request_from_id);
    void RPC_set_node_info(const mx::Variant& networkMasterId, const mx::Variant& node_path_name, const mx::Variant& info);
    void RPC_exec_method_node(const mx::Variant& networkMasterId, const mx::Variant& node_path_name,
                              const mx::Variant& methodName, const mx::Variant& methodArgs);

    // Transport notices.
    void _on_player_connected(int id);
    void _on_player_disconnected(int id);
    void _on_server_disconnected();
    void _connected_to_server();
    void _on_TextureRect_Status_Server_gui_input(const mx::InputEventRef& event);

    // The peer id here (1 on the host, 0 without a connection).
    int own_id() const;

private:
    void _ready();
    mx::MultiplayerAPI* api() const;
    mx::NetworkedMultiplayerENet* peer() const;
    // The application-wide peer, made on first use, its connection closed on reuse.
    mx::Ref<mx::NetworkedMultiplayerENet> take_peer();
    void keep_player(const mx::String& player_nickname, const mx::Dictionary& node_player_data_dict);
    void join();
    void set_player_info(int64_t id, const mx::Dictionary& info);
    void set_label(const mx::String& path, const mx::String& text);
    void post_host_announcement(const mx::String& scenario_key);
    bool rpc(int target, const mx::String& method, const mx::Array& args);

    // The checks every message passes first; each prints one line when it refuses.
    bool from_host_or_client(const char* message) const;
    bool sender_is(const mx::Variant& id, const char* message) const;
    bool fits(const char* message) const;
    bool path_in_scene(const mx::String& path) const;
    bool state_acceptable(int64_t sender_id, const mx::String& path, const mx::Dictionary& info) const;

    mx::String scenario_key;
};

// A node path under `base` ("/root/Scene" itself or below it), with no "." or ".." steps.
bool network_path_inside(const mx::String& path, const mx::String& base);
// A state for a node the receiver lacks may make it only under the world of the current
// scene `scene`, from a scene file of the project's resources.
bool network_new_node_allowed(const mx::Node* scene, const mx::Dictionary& info);
// True when `local_player_name` plays the game session's current player, or when there is
// no session or no current player.
bool network_turn_of(const mx::String& local_player_name);
// The panel shown as connected: the player's name, the address, the player's flag as the
// icon, the host's or the client's status image.
void network_show_panel(mx::Node* panel, const mx::String& player_name, const mx::String& address, bool server);
// The current scene's root, seen from a node of the tree.
mx::Node* network_current_scene(const mx::Node* any);
