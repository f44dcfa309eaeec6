// The UDP multiplayer peer on ENet: a host (peer id 1) that clients join, each client given
// its id by the host; one reliable, ordered channel; a client talks to the host only, the
// host to one client or to all. Nothing waits: poll() moves the traffic on and queues what
// arrived as events, in arrival order. close_connection() drops every link at once, and
// the same peer object can then host or join again.
#pragma once

#include <deque>
#include <unordered_map>

#include "engine/core/Object.h"

struct _ENetHost;
struct _ENetPeer;

namespace mx {

class NetworkedMultiplayerENet : public Object {
    MX_CLASS(NetworkedMultiplayerENet, Object)
public:
    enum ConnectionStatus { CONNECTION_DISCONNECTED, CONNECTION_CONNECTING, CONNECTION_CONNECTED };
    static constexpr int TARGET_PEER_BROADCAST = 0;
    static constexpr int TARGET_PEER_SERVER = 1;
    static constexpr size_t MAX_PACKET_SIZE = 1 << 20;

    struct Event {
        enum Kind { PEER_CONNECTED, PEER_DISCONNECTED, CONNECTED_TO_SERVER, CONNECTION_FAILED, SERVER_DISCONNECTED, PACKET };
        Kind kind = PACKET;
        int peer = 0;  // the peer it concerns; for a packet its sender
        PackedByteArray data;
    };

    NetworkedMultiplayerENet();
    ~NetworkedMultiplayerENet() override;

    // Hosts on `port` for up to `max_clients` clients, on the address set_bind_ip gave ("*":
    // every interface). ERR_INVALID_PARAMETER for a bad port or count, ERR_CANT_CONNECT when
    // the port cannot be bound. An open connection is closed first.
    Error create_server(int port, int max_clients = 32);
    // Joins the host at an IPv4 address or name; connected once the host has given the id.
    Error create_client(const String& address, int port);
    void close_connection();
    void set_bind_ip(const String& ip) { bind_ip_ = ip; }
    String get_bind_ip() const { return bind_ip_; }

    void poll();
    bool get_next_event(Event& out);
    // Sends over the reliable channel: the host to a client or to all (0); a client only to
    // the host (1 or 0). It leaves with the next poll(). False when it cannot go.
    bool put_packet(int target_peer, const PackedByteArray& data);

    int get_unique_id() const { return unique_id_; }
    bool is_server() const { return server_; }
    ConnectionStatus get_connection_status() const { return status_; }
    // The clients known here (on the host its clients; on a client the others the host told of).
    std::vector<int> get_peer_ids() const;
    bool has_peer(int id) const;

private:
    void drop_links();
    void send_raw(_ENetPeer* peer, const PackedByteArray& bytes);
    void on_connect(_ENetPeer* p);
    void on_disconnect(_ENetPeer* p);
    void on_receive(_ENetPeer* p, const uint8_t* data, size_t size);
    void push(Event::Kind kind, int peer, PackedByteArray data = {});
    int new_client_id();

    _ENetHost* host_ = nullptr;
    _ENetPeer* server_peer_ = nullptr;  // on a client
    std::unordered_map<int, _ENetPeer*> clients_;  // on the host
    std::vector<int> other_clients_;              // on a client
    std::deque<Event> events_;
    String bind_ip_ = "*";
    int unique_id_ = 0;
    bool server_ = false;
    ConnectionStatus status_ = CONNECTION_DISCONNECTED;
    uint32_t seed_ = 0;

    int connection_status_v() const { return int(status_); }
    int create_server_v(int port, int max_clients) { return int(create_server(port, max_clients)); }
    int create_client_v(const String& address, int port) { return int(create_client(address, port)); }
};

}  // namespace mx
