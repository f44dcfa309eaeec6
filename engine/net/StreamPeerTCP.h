// A TCP client stream on a non-blocking socket: connect, status, available bytes, reads
// and writes that never wait.
//
// The status moves on whenever it is read (and in poll()): connecting becomes connected or
// error, and a connected stream whose peer has closed reads as STATUS_NONE once every byte
// that arrived before the close has been taken. Writes that the socket cannot take at once
// are kept in order and sent on the next call (put_data, poll, get_status); a peer that
// takes nothing while more than MAX_PENDING_WRITE bytes wait makes put_data fail.
#pragma once

#include "engine/net/StreamPeer.h"

namespace mx {

class StreamPeerTCP : public StreamPeer {
    MX_CLASS(StreamPeerTCP, StreamPeer)
public:
    static constexpr size_t MAX_PENDING_WRITE = 8 << 20;

    StreamPeerTCP() = default;
    // Takes an accepted, connected socket (TCPServer::take_connection).
    explicit StreamPeerTCP(int fd);
    ~StreamPeerTCP() override;

    // Starts connecting to a host name or address: OK when started (a refusal seen at once
    // shows as the error status), ERR_INVALID_PARAMETER for an empty host or a port outside
    // 1..65535, ERR_CANT_CONNECT when the name does not resolve or no socket can be made.
    // A stream connects once: a new connection takes a new stream.
    Error connect_to_host(const String& host, int port);
    void disconnect_from_host();
    void set_no_delay(bool on);

    int get_available_bytes() const override;
    Error get_partial_data(uint8_t* out, int n, int& received) override;
    Error put_data(const uint8_t* data, int n) override;
    using StreamPeer::get_partial_data;
    using StreamPeer::put_data;
    Status get_status() const override;
    void poll() override;

    // Bytes put on the stream that the socket has not taken yet.
    size_t get_pending_bytes() const { return pending_.size() - pending_pos_; }
    String get_connected_host() const { return host_; }
    int get_connected_port() const { return port_; }
    // The socket, for a layer on top (TLS) and for waiting on it; -1 when there is none.
    int get_fd() const { return fd_; }

private:
    void update_status() const;
    bool flush() const;  // false on a socket error (the status is then error)
    void fail() const;

    int fd_ = -1;
    String host_;
    int port_ = 0;
    bool no_delay_ = false;
    mutable Status status_ = STATUS_NONE;
    mutable PackedByteArray pending_;
    mutable size_t pending_pos_ = 0;

    Error connect_v(const String& host, int port) { return connect_to_host(host, port); }
    int get_status_code() const { return int(get_status()); }
};

}  // namespace mx
