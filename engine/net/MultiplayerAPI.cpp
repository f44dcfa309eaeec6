// A remote call travels as one marshalled array: [node path, method, [arguments]].
#include "engine/net/MultiplayerAPI.h"

#include "engine/core/Print.h"
#include "engine/net/Marshal.h"
#include "engine/scene/SceneTree.h"

namespace mx {

// Sends and runs the remote calls of one scene tree. rpc_id() packs a call and hands it to the
// peer; on the receiving side poll(), connected to the tree's idle_frame, drains the peer's
// events, turning notices into signals and passing packets to dispatch(), which checks the call
// and runs it. Without a peer the queries give 0 or false and poll() does nothing.
MX_REGISTER_CLASS(MultiplayerAPI)

void MultiplayerAPI::_bind(ClassBinder<MultiplayerAPI>& b) {
    b.method("poll", &MultiplayerAPI::poll);
    b.method("get_network_unique_id", &MultiplayerAPI::get_network_unique_id);
    b.method("is_network_server", &MultiplayerAPI::is_network_server);
    b.method("get_rpc_sender_id", &MultiplayerAPI::get_rpc_sender_id);
    b.signal("network_peer_connected", {"id"});
    b.signal("network_peer_disconnected", {"id"});
    b.signal("connected_to_server");
    b.signal("connection_failed");
    b.signal("server_disconnected");
}

namespace {
const char* const MODULE_KEY = "multiplayer";
}

MultiplayerAPI* MultiplayerAPI::of(SceneTree* tree) {
    if (!tree) return nullptr;
    // A module of another type under this key casts to null and is replaced below.
    if (auto* api = dynamic_cast<MultiplayerAPI*>(tree->get_module(MODULE_KEY))) return api;
    auto api = std::make_shared<MultiplayerAPI>();
    api->tree_ = tree;
    tree->connect("idle_frame", api.get(), "poll");
    tree->set_module(MODULE_KEY, api);
    return api.get();
}

// The old peer is not closed here. When a handler calls this during poll(), the loop there ends
// and the events still queued stay in the old peer.
void MultiplayerAPI::set_network_peer(const Ref<NetworkedMultiplayerENet>& peer) { peer_ = peer; }

int MultiplayerAPI::get_network_unique_id() const { return peer_ ? peer_->get_unique_id() : 0; }

bool MultiplayerAPI::is_network_server() const { return peer_ && peer_->is_server(); }

// True means the transport accepted the call, not that it arrived or ran.
bool MultiplayerAPI::rpc_id(int target, const Node* node, const String& method, const Array& args) {
    if (!peer_ || !node || !node->is_inside_tree()) return false;
    PackedByteArray bytes;
    marshal::encode(Array{node->get_path(), method, args}, bytes);
    return peer_->put_packet(target, bytes);
}

void MultiplayerAPI::poll() {
    Ref<NetworkedMultiplayerENet> peer = peer_;  // kept while handlers run, whatever they do
    if (!peer) return;
    peer->poll();
    NetworkedMultiplayerENet::Event e;
    while (peer_ == peer && peer->get_next_event(e)) {
        using E = NetworkedMultiplayerENet::Event;
        switch (e.kind) {
            case E::PEER_CONNECTED: emit_signal("network_peer_connected", e.peer); break;
            case E::PEER_DISCONNECTED: emit_signal("network_peer_disconnected", e.peer); break;
            case E::CONNECTED_TO_SERVER: emit_signal("connected_to_server"); break;
            case E::CONNECTION_FAILED: emit_signal("connection_failed"); break;
            case E::SERVER_DISCONNECTED: emit_signal("server_disconnected"); break;
            case E::PACKET: dispatch(e.peer, e.data); break;
        }
    }
}

void MultiplayerAPI::dispatch(int sender, const PackedByteArray& bytes) {
    const String from = " from " + std::to_string(sender);
    Variant call;
    size_t pos = 0;
    // The bytes must form exactly one value; anything left after it drops the packet.
    if (!marshal::decode(bytes.data(), bytes.size(), pos, call) || pos != bytes.size() || !call.is_array()) {
        print_line("MultiplayerAPI: dropped a packet that is not a remote call" + from);
        return;
    }
    Array parts = call.to_array();
    if (parts.size() != 3 || !parts[0].is_string() || !parts[1].is_string() || !parts[2].is_array()) {
        print_line("MultiplayerAPI: dropped a packet that is not a remote call" + from);
        return;
    }
    const String path = parts[0].to_string(), method = parts[1].to_string();
    Node* root = tree_ ? tree_->get_root() : nullptr;
    // Only a path that starts with '/' is looked up; a relative one counts as no node.
    Node* node = root && !path.empty() && path[0] == '/' ? root->get_node(path) : nullptr;
    if (!node) {
        print_line("MultiplayerAPI: dropped " + method + from + ": no node " + path);
        return;
    }
    const MethodInfo* mi = node->get_class_info().find_method(method);
    if (!mi || !mi->remote) {
        print_line("MultiplayerAPI: dropped " + method + from + ": not a remote method of " + node->get_class());
        return;
    }
    // Saved and put back because a method may itself call poll() and so run another call: while a
    // call from 7 runs one from 9 the id is 9, then 7 again, and 0 after the outermost.
    const int outer_sender = rpc_sender_id_;
    const size_t outer_size = rpc_packet_size_;
    rpc_sender_id_ = sender;
    rpc_packet_size_ = bytes.size();
    // The method may change the tree, so nothing below uses `node` or `mi`.
    node->callv(method, parts[2].to_array());
    rpc_sender_id_ = outer_sender;
    rpc_packet_size_ = outer_size;
}

}  // namespace mx
