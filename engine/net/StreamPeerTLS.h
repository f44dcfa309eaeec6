// A TLS client stream (OpenSSL) over a TCP stream. The server's certificate is always
// verified, and so is the host name (or address) it was asked for; there is no switch to
// turn that off. The trusted authorities are the system's, or the file given with
// set_ca_file() (per stream) or set_default_ca_file() (every stream without its own).
//
// Statuses: handshaking while the TCP stream connects and the handshake runs, then
// connected; error when either fails or the certificate does not verify; host-name
// mismatch when it verifies but names another host; none once the peer has closed and
// every byte before the close has been taken. Nothing waits: poll() (and the reads of the
// status and the available bytes) move the handshake on and take what has arrived.
#pragma once

#include "engine/net/StreamPeerTCP.h"

namespace mx {

class StreamPeerTLS : public StreamPeer {
    MX_CLASS(StreamPeerTLS, StreamPeer)
public:
    StreamPeerTLS() = default;
    ~StreamPeerTLS() override;

    // Starts TLS over `base` (connecting or connected) for `hostname`. OK when started;
    // ERR_INVALID_PARAMETER without a stream or host name; ERR_CANT_CONNECT when the
    // authorities cannot be loaded or the session cannot be made.
    Error connect_to_stream(const Ref<StreamPeerTCP>& base, const String& hostname);
    void disconnect_from_stream();

    int get_available_bytes() const override;
    Error get_partial_data(uint8_t* out, int n, int& received) override;
    Error put_data(const uint8_t* data, int n) override;
    using StreamPeer::get_partial_data;
    using StreamPeer::put_data;
    Status get_status() const override;
    void poll() override;

    size_t get_pending_bytes() const { return out_.size() - out_pos_; }
    const Ref<StreamPeerTCP>& get_stream() const { return base_; }

    void set_ca_file(const String& path) { ca_file_ = path; }
    const String& get_ca_file() const { return ca_file_; }
    static void set_default_ca_file(const String& path);
    static const String& get_default_ca_file();

private:
    void step() const;       // handshake, reads and pending writes
    void pump_read() const;  // decrypted bytes into in_
    bool flush() const;
    void fail(Status s) const;
    void free_session() const;

    Ref<StreamPeerTCP> base_;
    String ca_file_;
    mutable void* ctx_ = nullptr;  // SSL_CTX*
    mutable void* ssl_ = nullptr;  // SSL*
    mutable Status status_ = STATUS_NONE;
    mutable bool peer_closed_ = false;
    mutable PackedByteArray in_;
    mutable size_t in_pos_ = 0;
    mutable PackedByteArray out_;
    mutable size_t out_pos_ = 0;

    int get_status_code() const { return int(get_status()); }
};

}  // namespace mx
