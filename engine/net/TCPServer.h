// A TCP listener: listen on an address and port, take the waiting connections one at a
// time as StreamPeerTCP streams, stop. Nothing waits: is_connection_available() asks.
#pragma once

#include "engine/net/StreamPeerTCP.h"

namespace mx {

class TCPServer : public Object {
    MX_CLASS(TCPServer, Object)
public:
    TCPServer() = default;
    ~TCPServer() override;

    // Listens on `bind_address` ("*" for every interface, else an IPv4 or IPv6 address);
    // port 0 takes a free one (get_local_port()). ERR_INVALID_PARAMETER for a port outside
    // 0..65535 or an address that is not one, ERR_ALREADY_EXISTS while listening,
    // ERR_CANT_CONNECT when the port cannot be bound.
    Error listen(int port, const String& bind_address = "127.0.0.1");
    bool is_listening() const { return fd_ >= 0; }
    bool is_connection_available() const;
    // The next waiting connection, or nullptr when none waits.
    Ref<StreamPeerTCP> take_connection();
    void stop();
    int get_local_port() const { return local_port_; }

private:
    int fd_ = -1;
    int local_port_ = 0;

    int listen_v(int port, const String& address) { return int(listen(port, address)); }
};

}  // namespace mx
