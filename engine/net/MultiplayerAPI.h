// The remote calls of a tree over its network peer: a call names a node by path and a
// method; the receiving tree runs it on the node at the same path, only when the node's
// class registered the method as remote (ClassBinder::remote). The peer is polled once a
// frame from the tree's idle step, so calls and notices arrive on the main loop between
// frames. Notices: network_peer_connected(id), network_peer_disconnected(id),
// connected_to_server, connection_failed, server_disconnected.
#pragma once

#include "engine/net/NetworkedMultiplayerENet.h"

namespace mx {

class Node;
class SceneTree;

class MultiplayerAPI : public Object {
    MX_CLASS(MultiplayerAPI, Object)
public:
    // The tree's own, made on first use and kept with the tree.
    static MultiplayerAPI* of(SceneTree* tree);

    void set_network_peer(const Ref<NetworkedMultiplayerENet>& peer);
    Ref<NetworkedMultiplayerENet> get_network_peer() const { return peer_; }
    int get_network_unique_id() const;
    bool is_network_server() const;
    // While a remote call runs: the peer that sent it and its size in bytes; else 0.
    int get_rpc_sender_id() const { return rpc_sender_id_; }
    size_t get_rpc_packet_size() const { return rpc_packet_size_; }

    // Asks peer `target` (0: every peer the transport reaches from here) to run `method`
    // with `args` on the node at the same path. It never runs here. False when it cannot go.
    bool rpc_id(int target, const Node* node, const String& method, const Array& args);
    void poll();

private:
    void dispatch(int sender, const PackedByteArray& bytes);

    SceneTree* tree_ = nullptr;
    Ref<NetworkedMultiplayerENet> peer_;
    int rpc_sender_id_ = 0;
    size_t rpc_packet_size_ = 0;
};

}  // namespace mx
