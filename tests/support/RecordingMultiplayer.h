// The recording stand-in of the multiplayer node: it records every state and method call it
// is asked to relay, and answers isServer() and toString() as the tests set them. The
// game-session, war-rule and battle-screen tests use it until the multiplayer node lands.
#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace mx::test {

class RecordingMultiplayer : public Node {
    MX_CLASS(RecordingMultiplayer, Node)
public:
    struct Sent {
        String kind;  // "state" or "call"
        String path;
        Dictionary state;  // a copy of what was sent
        String method;
        Variant args;
    };
    bool server = true;
    String status = "RecordingMultiplayer";
    std::vector<Sent> sent;

    bool isServer() const { return server; }
    void update_network_node_info(const String& node_path_name, const Dictionary& info);
    void exec_method_network_node(const String& node_path_name, const String& methodName, const Variant& methodArgs);
    String toString() const { return status; }
    // How many states were sent for the path.
    int states_for(const String& path) const;
};

}  // namespace mx::test
