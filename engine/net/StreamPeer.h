// Byte streams: the interface that protocol readers read from and write to (TCP and TLS
// streams implement it), and StreamPeerBuffer, an in-memory stream fed by hand.
//
// Nothing here blocks: a read takes what has arrived, and a reader that needs more comes
// back on a later frame.
#pragma once

#include "engine/core/Object.h"

namespace mx {

class StreamPeer : public Object {
    MX_CLASS(StreamPeer, Object)
public:
    // One set of statuses for every stream, so a session can tell all of them apart.
    enum Status {
        STATUS_NONE = 0,        // not connected (never, or no longer)
        STATUS_CONNECTING = 1,  // TCP connection under way
        STATUS_CONNECTED = 2,
        STATUS_ERROR = 3,
        STATUS_HANDSHAKING = 4,               // TLS handshake under way
        STATUS_ERROR_HOSTNAME_MISMATCH = 5,   // TLS: the certificate names another host
    };

    // Bytes that can be taken now.
    virtual int get_available_bytes() const = 0;
    // Up to `n` bytes of what has arrived (possibly none); `received` says how many.
    virtual Error get_partial_data(uint8_t* out, int n, int& received) = 0;
    // All of `n` bytes or none: ERR_UNAVAILABLE, with nothing taken, while fewer have arrived.
    virtual Error get_data(uint8_t* out, int n);
    virtual Error put_data(const uint8_t* data, int n) = 0;
    virtual Status get_status() const = 0;
    // Streams that work in steps (TLS) advance here; readers call it before reading.
    virtual void poll() {}

    Error get_data(int n, PackedByteArray& out);
    Error get_partial_data(int n, PackedByteArray& out);
    Error put_data(const PackedByteArray& data) { return put_data(data.data(), int(data.size())); }

    // Big-endian readers; false (nothing taken) while the bytes have not all arrived.
    bool get_u8(uint8_t& out);
    bool get_u16(uint16_t& out);

private:
    // By-name forms: reads give [error, bytes].
    Array get_data_v(int n);
    Array get_partial_data_v(int n);
    int put_data_v(const PackedByteArray& data) { return int(put_data(data)); }
    int get_status_v() const { return int(get_status()); }
};

// An in-memory stream: feed() queues bytes as if the far end had sent them; what is put
// on the stream collects in the written buffer. Status and errors are set by hand.
class StreamPeerBuffer : public StreamPeer {
    MX_CLASS(StreamPeerBuffer, StreamPeer)
public:
    int get_available_bytes() const override;
    Error get_partial_data(uint8_t* out, int n, int& received) override;
    Error put_data(const uint8_t* data, int n) override;
    using StreamPeer::get_partial_data;
    using StreamPeer::put_data;
    Status get_status() const override { return status_; }

    void feed(const PackedByteArray& bytes);
    const PackedByteArray& get_written() const { return written_; }
    PackedByteArray take_written();
    void set_status(Status s) { status_ = s; }
    // An error other than OK makes every read (or write) fail with it, taking nothing.
    void set_read_error(Error e) { read_error_ = e; }
    void set_write_error(Error e) { write_error_ = e; }

private:
    void feed_v(const PackedByteArray& bytes) { feed(bytes); }
    void set_status_v(int s) { status_ = Status(s); }

    PackedByteArray incoming_;
    size_t read_pos_ = 0;  // taken bytes are dropped in batches, not one by one
    PackedByteArray written_;
    Status status_ = STATUS_CONNECTED;
    Error read_error_ = OK;
    Error write_error_ = OK;
};

}  // namespace mx
