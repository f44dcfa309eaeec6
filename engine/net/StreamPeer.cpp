// Byte streams: the shared read helpers and the in-memory stream.
#include "engine/net/StreamPeer.h"

#include <algorithm>
#include <cstring>

namespace mx {

// Builds whole reads, big-endian numbers and the by-name forms on two calls that each stream
// supplies, get_available_bytes and get_partial_data. StreamPeerBuffer answers them from memory:
// feed appends to incoming_, reads move read_pos_ through it, and writes collect apart in
// written_, so what is put on the stream is not read back.
MX_REGISTER_CLASS(StreamPeer)
void StreamPeer::_bind(ClassBinder<StreamPeer>& b) {
    b.method("get_available_bytes", &StreamPeer::get_available_bytes);
    b.method("get_data", &StreamPeer::get_data_v);
    b.method("get_partial_data", &StreamPeer::get_partial_data_v);
    b.method("put_data", &StreamPeer::put_data_v);
    b.method("get_status", &StreamPeer::get_status_v);
    b.method("poll", &StreamPeer::poll);
}

// Asks for the count before taking a byte, which is what makes the read all or nothing: with 3
// bytes there and n = 4, the 3 stay for a later try. A stream that reports 0 bytes because it has
// closed also gives ERR_UNAVAILABLE, so a waiting reader must watch get_status too.
Error StreamPeer::get_data(uint8_t* out, int n) {
    if (n < 0) return ERR_INVALID_PARAMETER;
    if (n == 0) return OK;
    if (get_available_bytes() < n) return ERR_UNAVAILABLE;
    int received = 0;
    Error e = get_partial_data(out, n, received);
    if (e != OK) return e;
    return received == n ? OK : FAILED;
}

Error StreamPeer::get_data(int n, PackedByteArray& out) {
    out.clear();
    if (n < 0) return ERR_INVALID_PARAMETER;
    PackedByteArray buf(static_cast<size_t>(n));
    Error e = get_data(buf.data(), n);
    if (e == OK) out = std::move(buf);
    return e;
}

Error StreamPeer::get_partial_data(int n, PackedByteArray& out) {
    out.clear();
    if (n < 0) return ERR_INVALID_PARAMETER;
    // Sized by what has arrived, not by n: asking for 1000 with 12 there allocates 12.
    PackedByteArray buf(size_t(std::min(n, std::max(get_available_bytes(), 0))));
    int received = 0;
    Error e = get_partial_data(buf.data(), int(buf.size()), received);
    if (e != OK) return e;
    buf.resize(size_t(received));
    out = std::move(buf);
    return OK;
}

bool StreamPeer::get_u8(uint8_t& out) { return get_data(&out, 1) == OK; }

bool StreamPeer::get_u16(uint16_t& out) {
    uint8_t b[2];
    if (get_data(b, 2) != OK) return false;
    // The first byte is the high one: 0x12 then 0x34 gives 0x1234.
    out = uint16_t(b[0] << 8 | b[1]);
    return true;
}

// On an error the bytes are an empty array, since get_data clears its output first.
Array StreamPeer::get_data_v(int n) {
    PackedByteArray out;
    Error e = get_data(n, out);
    return Array{Variant(int(e)), Variant(out)};
}

Array StreamPeer::get_partial_data_v(int n) {
    PackedByteArray out;
    Error e = get_partial_data(n, out);
    return Array{Variant(int(e)), Variant(out)};
}

MX_REGISTER_CLASS(StreamPeerBuffer)
void StreamPeerBuffer::_bind(ClassBinder<StreamPeerBuffer>& b) {
    b.method("feed", &StreamPeerBuffer::feed_v);
    b.method("set_status", &StreamPeerBuffer::set_status_v);
}

int StreamPeerBuffer::get_available_bytes() const { return int(incoming_.size() - read_pos_); }

Error StreamPeerBuffer::get_partial_data(uint8_t* out, int n, int& received) {
    received = 0;
    if (read_error_ != OK) return read_error_;
    if (n < 0) return ERR_INVALID_PARAMETER;
    size_t take = std::min(size_t(n), incoming_.size() - read_pos_);
    if (take) std::memcpy(out, incoming_.data() + read_pos_, take);
    read_pos_ += take;
    received = int(take);
    // With everything taken, resetting costs no copying.
    if (read_pos_ == incoming_.size()) {
        incoming_.clear();
        read_pos_ = 0;
    } else if (read_pos_ > 4096 && read_pos_ * 2 > incoming_.size()) {
        // Runs only when the taken part is the larger one, so fewer bytes move than were read. Of
        // 10000 bytes, 5000 taken are left in place; at 5001 the remaining 4999 move to the front.
        incoming_.erase(incoming_.begin(), incoming_.begin() + std::ptrdiff_t(read_pos_));
        read_pos_ = 0;
    }
    return OK;
}

Error StreamPeerBuffer::put_data(const uint8_t* data, int n) {
    if (write_error_ != OK) return write_error_;
    if (n < 0) return ERR_INVALID_PARAMETER;
    written_.insert(written_.end(), data, data + n);
    return OK;
}

void StreamPeerBuffer::feed(const PackedByteArray& bytes) { incoming_.insert(incoming_.end(), bytes.begin(), bytes.end()); }

PackedByteArray StreamPeerBuffer::take_written() {
    PackedByteArray out;
    out.swap(written_);
    return out;
}

}  // namespace mx
