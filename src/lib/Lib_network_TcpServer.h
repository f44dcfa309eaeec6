// `Lib_network_TcpServer`: listens for TCP clients on one port, accepts at most one a
// frame, drops those whose stream ends, and each frame hands what every client sent to
// the hook `process_msg`, which an extending node fills in and answers with `write_msg`.
#pragma once

#include <vector>

#include "engine/net/TCPServer.h"
#include "engine/scene/Node.h"

class Lib_network_TcpServer : public mx::Node {
    MX_CLASS(Lib_network_TcpServer, mx::Node)
public:
    // Settings (exported).
    bool disabled = false;
    int port = 3560;  // 0: any free port
    // The address listened on: loopback unless set to "*" (every interface) or another one.
    mx::String bind_address = "127.0.0.1";

    mx::Ref<mx::TCPServer> server;
    std::vector<mx::Ref<mx::StreamPeerTCP>> connection;  // accepted clients, in order
    std::vector<mx::Ref<mx::StreamPeerTCP>> peerstream;  // the same streams, read each frame
    bool inited = false;
    static constexpr size_t MAX_READ_PER_FRAME = 1 << 20;

    // All the bytes the client has sent, handed to process_msg; nil when there are none.
    virtual mx::Variant read_msg(const mx::Ref<mx::StreamPeerTCP>& streamPeerTcp);
    bool write_msg(const mx::Ref<mx::StreamPeerTCP>& streamPeerTcp, const mx::PackedByteArray& data);
    // The hook: true when the message was understood. Here it does nothing.
    virtual bool process_msg(const mx::Ref<mx::StreamPeerTCP>& streamPeerTcp, const mx::PackedByteArray& msg);
    // "[h:m:s] TcpServer:" + s.
    void log_string(const mx::String& s);
    void stop();
    // The port listened on (the one taken when `port` is 0); 0 when not listening.
    int get_listening_port() const { return server ? server->get_local_port() : 0; }

protected:
    // Called for a client just before it leaves the lists.
    virtual void client_dropped(const mx::Ref<mx::StreamPeerTCP>&) {}

private:
    void _ready();
    void _process(double delta);

    mx::Variant read_msg_v(const mx::Variant& s);
    bool write_msg_v(const mx::Variant& s, const mx::PackedByteArray& data);
    bool process_msg_v(const mx::Variant& s, const mx::PackedByteArray& msg);
};
