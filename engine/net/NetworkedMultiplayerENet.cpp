// ENet under the peer. Every ENet packet starts with one byte: 0 for a notice of the host
// (1 your id, 2 a peer joined, 3 a peer left, each with a 32-bit id), 1 for data.
#include "engine/net/NetworkedMultiplayerENet.h"

#include <enet/enet.h>

#include <algorithm>
#include <random>

#include "engine/core/Print.h"

namespace mx {

// Runs a server or a client over one ENet host and turns what arrives into a queue of events.
// poll() services the host and routes what it reports to on_connect(), on_disconnect() or
// on_receive(), which update the peer tables and push events; the caller then takes them with
// get_next_event(). The server picks the client ids and tells clients about each other with
// notices, so a client counts as connected only when its own id arrives. ENet's peers belong to
// the host, so pointers to them must be dropped when it is destroyed.
MX_REGISTER_CLASS(NetworkedMultiplayerENet)

void NetworkedMultiplayerENet::_bind(ClassBinder<NetworkedMultiplayerENet>& b) {
    b.method("create_server", &NetworkedMultiplayerENet::create_server_v, {Variant(32)});
    b.method("create_client", &NetworkedMultiplayerENet::create_client_v);
    b.method("close_connection", &NetworkedMultiplayerENet::close_connection);
    b.method("poll", &NetworkedMultiplayerENet::poll);
    b.method("get_unique_id", &NetworkedMultiplayerENet::get_unique_id);
    b.method("is_server", &NetworkedMultiplayerENet::is_server);
    b.method("get_connection_status", &NetworkedMultiplayerENet::connection_status_v);
    b.property("bind_ip", &NetworkedMultiplayerENet::get_bind_ip, &NetworkedMultiplayerENet::set_bind_ip);
}

namespace {

enum : uint8_t { KIND_NOTICE = 0, KIND_DATA = 1 };
enum : uint8_t { NOTICE_YOUR_ID = 1, NOTICE_PEER_JOINED = 2, NOTICE_PEER_LEFT = 3 };

// The static runs the setup once, at the first call; a failure is remembered and not tried again.
bool enet_ready() {
    static const bool ok = [] {
        if (enet_initialize() != 0) {
            print_line("NetworkedMultiplayerENet: ENet could not be initialised");
            return false;
        }
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

// The result is 6 bytes long, the size on_receive() insists on: "your id" with 258 gives 0, 1, 2,
// 1, 0, 0.
PackedByteArray notice(uint8_t what, int id) {
    PackedByteArray out{KIND_NOTICE, what};
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(id) >> (8 * i)));
    return out;
}

// The id is stored in the pointer value itself, so there is nothing to free; a link without an id
// gives 0, which no client has.
int peer_id(const ENetPeer* p) { return int(reinterpret_cast<intptr_t>(p->data)); }

}  // namespace

NetworkedMultiplayerENet::NetworkedMultiplayerENet() : seed_(std::random_device{}()) {}

NetworkedMultiplayerENet::~NetworkedMultiplayerENet() { close_connection(); }

Error NetworkedMultiplayerENet::create_server(int port, int max_clients) {
    // Comes before the checks, so a refused call also ends the connection that was open.
    close_connection();
    if (port < 1 || port > 65535 || max_clients < 1 || max_clients > 4095) return ERR_INVALID_PARAMETER;
    if (!enet_ready()) return ERR_CANT_CONNECT;
    ENetAddress address{};
    address.port = uint16_t(port);
    if (bind_ip_.empty() || bind_ip_ == "*") address.host = ENET_HOST_ANY;
    else if (enet_address_set_host_ip(&address, bind_ip_.c_str()) != 0) return ERR_INVALID_PARAMETER;
    // One channel, no bandwidth limits. ENet takes at most 4095 peers per host, which the check
    // above respects.
    host_ = enet_host_create(&address, size_t(max_clients), 1, 0, 0);
    if (!host_) return ERR_CANT_CONNECT;
    server_ = true;
    unique_id_ = 1;
    status_ = CONNECTION_CONNECTED;
    return OK;
}

Error NetworkedMultiplayerENet::create_client(const String& address, int port) {
    close_connection();
    if (address.empty() || port < 1 || port > 65535) return ERR_INVALID_PARAMETER;
    if (!enet_ready()) return ERR_CANT_CONNECT;
    ENetAddress to{};
    to.port = uint16_t(port);
    // The numeric form is tried first, so only names cost a lookup, which can block.
    if (enet_address_set_host_ip(&to, address.c_str()) != 0 && enet_address_set_host(&to, address.c_str()) != 0)
        return ERR_CANT_CONNECT;
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host_) return ERR_CANT_CONNECT;
    server_peer_ = enet_host_connect(host_, &to, 1, 0);
    if (!server_peer_) {
        close_connection();
        return ERR_CANT_CONNECT;
    }
    server_ = false;
    // The link is only started here; poll() must run until the id notice or a failure arrives.
    status_ = CONNECTION_CONNECTING;
    return OK;
}

void NetworkedMultiplayerENet::close_connection() {
    drop_links();
    events_.clear();
}

// Leaves `events_` alone, unlike close_connection(), so on_disconnect() can still deliver what
// came before the loss.
void NetworkedMultiplayerENet::drop_links() {
    if (host_) {
        enet_host_flush(host_);  // what was put before the close still leaves
        // Each link is dropped at once; the other side gets a notice if it arrives.
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer* p = &host_->peers[i];
            if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(p, 0);
        }
        enet_host_destroy(host_);
    }
    host_ = nullptr;
    server_peer_ = nullptr;
    clients_.clear();
    other_clients_.clear();
    unique_id_ = 0;
    server_ = false;
    status_ = CONNECTION_DISCONNECTED;
}

// The mask keeps ids from being negative, and 0, 1 (the server) and ids in use are skipped:
// 0x80000001 masks to 1, so another number is drawn. Each output becomes the next seed, so later
// calls continue from there.
int NetworkedMultiplayerENet::new_client_id() {
    std::mt19937 rng(seed_);
    for (;;) {
        seed_ = rng();
        const int id = int(seed_ & 0x7fffffff);
        if (id > 1 && !clients_.count(id)) return id;
    }
}

void NetworkedMultiplayerENet::push(Event::Kind kind, int peer, PackedByteArray data) {
    events_.push_back(Event{kind, peer, std::move(data)});
}

// ENet copies the bytes, so one buffer can go to several peers. Reliable packets on one channel
// arrive in order, which the notices rely on. A packet sent belongs to ENet; after a failed send
// it is still ours to destroy.
void NetworkedMultiplayerENet::send_raw(ENetPeer* peer, const PackedByteArray& bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

void NetworkedMultiplayerENet::poll() {
    if (!host_) return;
    ENetEvent ev;
    // `host_` is tested again each turn because on_disconnect() destroys it on a client.
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: on_connect(ev.peer); break;
            case ENET_EVENT_TYPE_DISCONNECT: on_disconnect(ev.peer); break;
            case ENET_EVENT_TYPE_RECEIVE:
                on_receive(ev.peer, ev.packet->data, ev.packet->dataLength);
                // on_receive() has copied what it keeps by now.
                enet_packet_destroy(ev.packet);
                break;
            default: break;
        }
    }
    // Sends the notices queued above now instead of at the next poll.
    if (host_) enet_host_flush(host_);
}

void NetworkedMultiplayerENet::on_connect(ENetPeer* p) {
    if (!server_) return;  // a client waits for its id
    const int id = new_client_id();
    p->data = reinterpret_cast<void*>(intptr_t(id));
    // The id goes first, as a client ignores "joined" notices until it is connected. With 5 and 9
    // present and 12 joining, 12 hears of 5 and 9, and each of them hears of 12.
    send_raw(p, notice(NOTICE_YOUR_ID, id));
    for (const auto& c : clients_) {
        send_raw(p, notice(NOTICE_PEER_JOINED, c.first));
        send_raw(c.second, notice(NOTICE_PEER_JOINED, id));
    }
    // Added after the loop, so the newcomer is not told of itself.
    clients_[id] = p;
    push(Event::PEER_CONNECTED, id);
}

void NetworkedMultiplayerENet::on_disconnect(ENetPeer* p) {
    if (!server_) {
        // Read before drop_links() resets it; it tells a lost server from a connection that never
        // came up.
        const bool was_connected = status_ == CONNECTION_CONNECTED;
        drop_links();  // what arrived before stays queued
        push(was_connected ? Event::SERVER_DISCONNECTED : Event::CONNECTION_FAILED, 1);
        return;
    }
    const int id = peer_id(p);
    p->data = nullptr;
    // Erased before the notices go out, so none is sent to the closed link.
    if (!clients_.erase(id)) return;
    for (const auto& c : clients_) send_raw(c.second, notice(NOTICE_PEER_LEFT, id));
    push(Event::PEER_DISCONNECTED, id);
}

void NetworkedMultiplayerENet::on_receive(ENetPeer* p, const uint8_t* data, size_t size) {
    if (size < 1 || size > MAX_PACKET_SIZE + 1) return;
    if (server_) {
        // The sender's id comes from the link, not from the packet.
        const int id = peer_id(p);
        if (data[0] != KIND_DATA || !clients_.count(id)) return;  // clients send no notices
        push(Event::PACKET, id, PackedByteArray(data + 1, data + size));
        return;
    }
    if (p != server_peer_) return;
    if (data[0] == KIND_DATA) {
        if (status_ == CONNECTION_CONNECTED) push(Event::PACKET, 1, PackedByteArray(data + 1, data + size));
        return;
    }
    if (size != 6) return;
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= uint32_t(data[2 + i]) << (8 * i);
    const int id = int(raw);
    // Also refuses raw values above 0x7fffffff, which turn negative.
    if (id <= 1) return;
    switch (data[1]) {
        case NOTICE_YOUR_ID:
            if (status_ != CONNECTION_CONNECTING) return;
            unique_id_ = id;
            status_ = CONNECTION_CONNECTED;
            push(Event::PEER_CONNECTED, 1);
            push(Event::CONNECTED_TO_SERVER, 1);
            break;
        case NOTICE_PEER_JOINED:
            // Repeats are dropped, so an id is announced once until it leaves.
            if (status_ != CONNECTION_CONNECTED || id == unique_id_ ||
                std::find(other_clients_.begin(), other_clients_.end(), id) != other_clients_.end())
                return;
            other_clients_.push_back(id);
            push(Event::PEER_CONNECTED, id);
            break;
        case NOTICE_PEER_LEFT: {
            auto it = std::find(other_clients_.begin(), other_clients_.end(), id);
            if (it == other_clients_.end()) return;
            other_clients_.erase(it);
            push(Event::PEER_DISCONNECTED, id);
            break;
        }
        default: break;
    }
}

bool NetworkedMultiplayerENet::get_next_event(Event& out) {
    if (events_.empty()) return false;
    out = std::move(events_.front());
    events_.pop_front();
    return true;
}

// True means handed to ENet, not delivered; a server's broadcast with no clients gives true as
// well. A client reaches only the server, even when it broadcasts.
bool NetworkedMultiplayerENet::put_packet(int target_peer, const PackedByteArray& data) {
    if (!host_ || status_ != CONNECTION_CONNECTED) return false;
    if (data.size() > MAX_PACKET_SIZE) {
        print_line("NetworkedMultiplayerENet: a packet of " + std::to_string(data.size()) + " bytes is too large");
        return false;
    }
    PackedByteArray bytes;
    bytes.reserve(data.size() + 1);
    bytes.push_back(KIND_DATA);
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (server_) {
        if (target_peer == TARGET_PEER_BROADCAST) {
            for (const auto& c : clients_) send_raw(c.second, bytes);
        } else {
            auto it = clients_.find(target_peer);
            if (it == clients_.end()) return false;
            send_raw(it->second, bytes);
        }
    } else {
        if (target_peer != TARGET_PEER_SERVER && target_peer != TARGET_PEER_BROADCAST) return false;
        send_raw(server_peer_, bytes);
    }
    return true;
}

bool NetworkedMultiplayerENet::has_peer(int id) const {
    if (server_) return clients_.count(id) > 0;
    return id == TARGET_PEER_SERVER ? status_ == CONNECTION_CONNECTED
                                    : std::find(other_clients_.begin(), other_clients_.end(), id) != other_clients_.end();
}

// A client's list holds the other clients in the order their notices came and leaves out the
// server, though has_peer() answers for it; a server's list is sorted.
std::vector<int> NetworkedMultiplayerENet::get_peer_ids() const {
    if (!server_) return other_clients_;
    std::vector<int> out;
    for (const auto& c : clients_) out.push_back(c.first);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace mx
