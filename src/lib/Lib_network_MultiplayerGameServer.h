// `Lib_network_MultiplayerGameServer`: the panel "NetworkMultiplayer" over a game server
// instead of the local network. Every player logs in (the account is registered on first
// use), connects in real time and joins the one shared match; node states and the day-turn
// call travel as match data {"id", "nm", "dataDict"} stamped by the server with the sender.
#pragma once

#include "engine/core/Task.h"
#include "engine/net/GameServerClient.h"
#include "engine/ui/Panel.h"

class Lib_network_MultiplayerGameServer : public mx::Panel {
    MX_CLASS(Lib_network_MultiplayerGameServer, mx::Panel)
public:
    // Settings (exported); the key and the developer password may also come from the
    // settings file ("network": "GameServerKey", "GameServerTestPwd"). Neither is printed.
    mx::String DEFAULT_IP = "127.0.0.1";
    int DEFAULT_PORT = 7350;
    mx::String DEFAULT_KEY = "rodiv_uzara_vovar";
    mx::String TEST_LOGIN = "";
    mx::String TEST_PASSWORD = "pobule38q";
    static constexpr size_t MAX_MESSAGE_BYTES = 256 * 1024;

    mx::Dictionary network_players;  // game-server user id -> {"userLogin", "userId_GameServer"}
    mx::String userId_GameServer;
    bool server = false;
    int lastResultCode = -1;  // of the last connect_to_server or create_server
    mx::Variant lastAnswer;   // of the last get_game_matches or create_game_match

    // Each starts at once and finishes later, raising `_on_connection_finished(code)`.
    mx::Task connect_to_server(mx::String player_nickname, mx::Dictionary node_player_data_dict);
    mx::Task create_server(mx::String player_nickname, mx::Dictionary node_player_data_dict);
    void update_network_node_info(const mx::String& node_path_name, const mx::Dictionary& info);
    void exec_method_network_node(const mx::String& node_path_name, const mx::String& methodName,
                                  const mx::Variant& methodArgs);
    bool isServer() const { return server; }
    bool isMyNetworkTurn() const;
    void setDefaultIP(const mx::String& value);
    // Raise `_on_answer(answer)` when the server has answered.
    mx::Task get_game_matches();
    mx::Task create_game_match(mx::String matchName);
    mx::String toString() const;
    void test();

    // Callbacks of the game-server client.
    void _on_player_presence(const mx::Dictionary& new_presences);
    void _on_data_received(const mx::Dictionary& match_state);
    void _on_connected();
    void _on_disconnected();
    void _on_player_connected(const mx::Variant& id);
    void _on_player_disconnected(const mx::Variant& id);

    mx::GameServerClient* client() const;
    // Puts another client in place of the TCP one (before the first call).
    void set_client(mx::GameServerClient* c);

private:
    void _ready();
    // The same, reached by name.
    void connect_to_server_v(const mx::String& n, const mx::Dictionary& d) { connect_to_server(n, d); }
    void create_server_v(const mx::String& n, const mx::Dictionary& d) { create_server(n, d); }
    void get_game_matches_v() { get_game_matches(); }
    void create_game_match_v(const mx::String& name) { create_game_match(name); }
    mx::Task connect_and_join(mx::String player_nickname, mx::Dictionary node_player_data_dict, bool host);
    mx::Task wait_answer(int64_t request_id, mx::Dictionary* out);
    void send(int op_code, const mx::String& path, const mx::String& dataDict);
    mx::String local_player_name() const;
};
