// The MQTT client's packets: builders, the stream framing, field readers, names and dump.
#include "src/lib/Lib_mqtt.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Json.h"
#include "engine/io/ProjectSettings.h"
#include "engine/net/StreamPeerTLS.h"
#include "src/global_var.h"
#include "src/lib/LinksSupport.h"

using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

namespace mqtt {

// Builds, reads and dumps MQTT packets and runs one client session over a TCP or TLS stream.
// _process opens the stream and calls tick, which follows the stream's status and hands each whole
// packet from FrameReader to on_packet. The login has a fixed order: the connected stream sends
// CONNECT, an accepting CONNACK sets authenticated and asks for the subscription, and SUBACK sets
// subscribed. writePublishMsg refuses to send before all of that is done. Failed connections end
// in drop_failed_stream, which sets a growing wait before the next try.
bool encode_remaining_length(uint32_t length, PackedByteArray& out) {
    if (length > MAX_REMAINING_LENGTH) return false;
    // Runs at least once, because a length of 0 still takes one byte. For 300 the first round
    // leaves 44 with 2 to go, so the bytes are 172 (44 + 128) and 2.
    do {
        uint8_t b = length % 128;
        length /= 128;
        if (length > 0) b |= 128;
        out.push_back(b);
    } while (length > 0);
    return true;
}

// Adds seven bits a byte, the lowest group first: 172, 2 gives 44 + 2 * 128 = 300 with used = 2.
// Without COMPLETE, used stays 0 and value may hold a partial sum.
LengthRead decode_remaining_length(const uint8_t* bytes, size_t n, uint32_t& value, size_t& used) {
    value = 0;
    used = 0;
    uint32_t multiplier = 1;
    for (size_t i = 0; i < n; ++i) {
        value += uint32_t(bytes[i] & 127) * multiplier;
        if (!(bytes[i] & 128)) {
            used = i + 1;
            return LengthRead::COMPLETE;
        }
        // Tested after the end check, so a fourth byte may close the length but may not announce a
        // fifth. This also keeps the sum within 32 bits.
        if (i == 3) return LengthRead::MALFORMED;
        multiplier *= 128;
    }
    return LengthRead::NEED_MORE;
}

// Writes the size as two bytes, high byte first, then the characters; 300 characters start with 1,
// 44. The size is tested before the first write, so a refused text leaves out unchanged.
bool append_text_field(const String& text, PackedByteArray& out) {
    if (text.size() > MAX_TEXT_FIELD) return false;
    out.push_back(uint8_t(text.size() >> 8));
    out.push_back(uint8_t(text.size() & 0xFF));
    out.insert(out.end(), text.begin(), text.end());
    return true;
}

namespace {
void append_u16(uint16_t v, PackedByteArray& out) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v & 0xFF));
}

// First byte, remaining length, then the body; empty when the body is too long.
PackedByteArray frame(uint8_t first, const PackedByteArray& body) {
    PackedByteArray out{first};
    // The size is compared at full width first, since the cast to uint32_t could fold a huge body
    // onto a small length.
    if (body.size() > MAX_REMAINING_LENGTH || !encode_remaining_length(uint32_t(body.size()), out)) return {};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
}  // namespace

PackedByteArray build_connect(const ConnectOptions& o) {
    // A will needs a topic to be published on; without one the flag would announce
    // fields that are not there, so such a will is left out.
    bool will = o.will && !o.will_topic.empty();
    uint8_t flags = 0;
    if (o.clean_session) flags |= 0x02;
    // The will's QoS and retain bits are set only together with the will flag, as the protocol
    // requires. A will_qos other than 1 or 2 leaves both QoS bits at 0.
    if (will) {
        flags |= 0x04;
        if (o.will_qos == 1) flags |= 0x08;
        if (o.will_qos == 2) flags |= 0x10;
        if (o.will_retain) flags |= 0x20;
    }
    // Sets the user name and password bits together, so both fields have to follow in the body,
    // even when the password is empty.
    if (o.send_credentials) flags |= 0xC0;

    PackedByteArray body;
    append_text_field("MQTT", body);
    // After the six bytes of the protocol name this level byte lies at offset 6 of the variable
    // header, the flags at 7, the keep alive at 8 and 9, and the payload from 10.
    // connect_password_start and printMsg count on these offsets.
    body.push_back(4);
    body.push_back(flags);
    // Clamped because the field has 16 bits: 70000 goes out as 65535, where a bare cast would send
    // 4464.
    append_u16(uint16_t(std::clamp(o.keepalive, 0, 65535)), body);
    // The payload fields carry no tags, so a reader knows them only by the flags and this order:
    // client id, will topic, will message, user name, password. One field that is too long makes
    // the whole result empty, which callers take as the error.
    if (!append_text_field(o.client_id, body)) return {};
    if (will && (!append_text_field(o.will_topic, body) || !append_text_field(o.will_message, body))) return {};
    if (o.send_credentials && (!append_text_field(o.user, body) || !append_text_field(o.pswd, body))) return {};
    return frame(0x10, body);
}

PackedByteArray build_subscribe(const String& topic, int qos, uint16_t msg_id) {
    PackedByteArray body;
    append_u16(msg_id, body);
    if (!append_text_field(topic, body)) return {};
    body.push_back(uint8_t(qos));
    // The low bits of 0x82 are fixed by the protocol for a subscription, so packet_name can match
    // the whole byte as 130.
    return frame(0x82, body);
}

PackedByteArray build_publish(const String& topic, const String& msg, bool retain, int qos, uint16_t msg_id) {
    uint8_t first = 0x30;
    if (qos > 0) first |= 0x02;
    if (retain) first |= 0x01;
    PackedByteArray body;
    if (!append_text_field(topic, body)) return {};
    if (qos > 0) append_u16(msg_id, body);
    // The message has no length of its own and runs to the end of the packet, so it has to be
    // appended last.
    body.insert(body.end(), msg.begin(), msg.end());
    return frame(first, body);
}

PackedByteArray pingreq_packet() { return {0xC0, 0x00}; }
PackedByteArray disconnect_packet() { return {0xE0, 0x00}; }

// Compares the whole first byte, flag bits included, rather than the packet type alone. 48 and 49
// are a PUBLISH without and with the retain bit; a byte outside the list gives "?", which
// on_packet only logs and dumps.
String packet_name(uint8_t b) {
    switch (b) {
        case 16: case 22: return "CONNECT";
        case 32: return "CONNACK";
        case 48: case 49: return "PUBLISH";
        case 64: return "PUBACK";
        case 80: return "PUBREC";
        case 98: return "PUBREL";
        case 112: return "PUBCOMP";
        case 130: return "SUBSCRIBE";
        case 144: return "SUBACK";
        case 162: return "UNSUBSCRIBE";
        case 176: return "UNSUBACK";
        case 192: return "PINGREQ";
        case 208: return "PINGRESP";
        case 224: return "DISCONNECT";
        default: return "?";
    }
}

namespace {
// Start of the variable header, 0 when the length bytes are not whole.
size_t variable_header_start(const PackedByteArray& packet) {
    uint32_t value = 0;
    size_t used = 0;
    if (packet.size() < 2 ||
        decode_remaining_length(packet.data() + 1, packet.size() - 1, value, used) != LengthRead::COMPLETE)
        return 0;
    // used is at least 1 here, so a real start is 2 or more and 0 stays free as the failure mark.
    return 1 + used;
}
}  // namespace

// The outputs are written only once the topic is known to fit. No packet id is skipped after the
// topic: the first bytes that packet_name calls PUBLISH, 48 and 49, both mean QoS 0, which carries
// none.
bool parse_publish(const PackedByteArray& packet, String& topic, String& message) {
    size_t vh = variable_header_start(packet);
    if (!vh || vh + 1 >= packet.size()) return false;
    size_t end = vh + 2 + (size_t(packet[vh]) << 8 | packet[vh + 1]);
    // A topic that ends exactly at the packet's end is accepted and gives an empty message.
    if (end > packet.size()) return false;
    topic.assign(packet.begin() + std::ptrdiff_t(vh + 2), packet.begin() + std::ptrdiff_t(end));
    message.assign(packet.begin() + std::ptrdiff_t(end), packet.end());
    return true;
}

bool suback_return_code(const PackedByteArray& packet, int& code) {
    size_t vh = variable_header_start(packet);
    if (!vh || vh + 2 >= packet.size()) return false;
    // Skips the two bytes of the packet id and reads the first return code, which is enough
    // because build_subscribe asks for one topic a packet.
    code = packet[vh + 2];
    return true;
}

bool puback_msg_id(const PackedByteArray& packet, int& msg_id) {
    size_t vh = variable_header_start(packet);
    if (!vh || vh + 1 >= packet.size()) return false;
    msg_id = int(packet[vh]) << 8 | packet[vh + 1];
    return true;
}

// Finds the offset at which the password field starts, its length bytes included, by stepping over
// the fields ahead of it. The packet's own size as the result means that there is no password to
// mask.
size_t connect_password_start(const PackedByteArray& packet) {
    size_t vh = variable_header_start(packet);
    if (!vh || packet_name(packet[0]) != "CONNECT" || vh + 7 >= packet.size()) return packet.size();
    const uint8_t flags = packet[vh + 7];
    if (!(flags & 0x40)) return packet.size();
    // Client id, the will's topic and message, the user name: then the password.
    size_t fields = 1 + ((flags & 0x04) ? 2 : 0) + ((flags & 0x80) ? 1 : 0);
    size_t p = vh + 10;
    // A field that does not fit is masked from its start, whatever it claims to be.
    for (size_t k = 0; k < fields; ++k) {
        if (p + 1 >= packet.size()) return p;
        size_t end = p + 2 + (size_t(packet[p]) << 8 | packet[p + 1]);
        if (end > packet.size()) return p;
        p = end;
    }
    return p;
}

void FrameReader::reset() {
    held_.clear();
    expected_ = 0;
    failed_ = false;
}

void FrameReader::drop() {
    reset();
    // Has to follow reset, which clears the flag. tick reads it to tell a broken stream from a
    // packet that is still arriving.
    failed_ = true;
}

bool FrameReader::take(mx::StreamPeer& stream, size_t n, uint64_t now_ms) {
    size_t at = held_.size();
    // Makes room for n bytes first; the second resize below cuts the buffer back to what really
    // came, so held_.size() counts received bytes only. read works out the missing part from that
    // count.
    held_.resize(at + n);
    int received = 0;
    mx::Error e = stream.get_partial_data(held_.data() + at, int(n), received);
    if (e != mx::OK) {
        links::print_line("read_msg():Error getting data from stream: " + std::to_string(int(e)));
        drop();
        return false;
    }
    held_.resize(at + size_t(std::max(received, 0)));
    // Only bytes that arrived move this time on, so a silent stream runs into the timeout however
    // often it is asked.
    if (received > 0) last_progress_ms_ = now_ms;
    return true;
}

// Measures the silence since the last byte, not the age of the packet, so a long packet may take
// its time as long as bytes keep coming. A timeout discards the held bytes and marks the reader as
// failed.
bool FrameReader::timed_out(uint64_t now_ms) {
    if (now_ms - last_progress_ms_ < READ_IDLE_TIMEOUT_MS) return false;
    links::print_line("read_msg():Error timeout waiting for the rest of the msg: " + std::to_string(held_.size()) +
                      " bytes held" + (expected_ ? " of " + std::to_string(expected_) : String()));
    drop();
    return true;
}

// Collects one packet over as many calls as it takes: held_ and expected_ keep a partial packet
// between calls. True means that out holds a whole packet; false means not yet, or a broken stream
// when failed_ is set.
bool FrameReader::read(mx::StreamPeer& stream, uint64_t now_ms, PackedByteArray& out) {
    failed_ = false;
    if (held_.empty()) {
        int avail = stream.get_available_bytes();
        // Two bytes are the smallest packet, a first byte and a length of 0. A single byte is left
        // in the stream for a later call, and no timeout runs while nothing is held.
        if (avail < 2) {
            if (avail == 1) links::print_line("read_msg():Error received < 2 bytes avail_bytes=1");
            return false;
        }
        if (!take(stream, 2, now_ms)) return false;
        if (held_.size() < 2) return false;  // the stream gave less than it announced
    }
    // expected_ is 0 only while the length is unknown, since a known size is at least 2. Length
    // bytes are fetched one at a time, because each one tells whether another follows.
    while (expected_ == 0) {
        uint32_t value = 0;
        size_t used = 0;
        switch (decode_remaining_length(held_.data() + 1, held_.size() - 1, value, used)) {
            case LengthRead::COMPLETE:
                // Counts the whole packet: first byte, length bytes and body. For a PINGRESP (208,
                // 0) this is 1 + 1 + 0 = 2, so it is complete with the two bytes already held.
                expected_ = 1 + used + value;
                break;
            case LengthRead::MALFORMED:
                links::print_line("read_msg():Error multiplier > 128*128*128");
                drop();
                return false;
            case LengthRead::NEED_MORE: {
                size_t before = held_.size();
                if (stream.get_available_bytes() < 1) {
                    timed_out(now_ms);
                    return false;
                }
                if (!take(stream, 1, now_ms)) return false;
                // Nothing came although a byte was announced; leaving here keeps the loop from
                // spinning within one call.
                if (held_.size() == before) return false;
                break;
            }
        }
    }
    size_t missing = expected_ - held_.size();
    size_t avail = size_t(std::max(stream.get_available_bytes(), 0));
    // Asks for no more than the missing bytes, so the start of a following packet stays in the
    // stream and held_ cannot grow past expected_.
    if (missing && avail && !take(stream, std::min(missing, avail), now_ms)) return false;
    if (held_.size() == expected_) {
        out = std::move(held_);
        // held_ has just been moved from; reset returns it and expected_ to the empty state from
        // which the next packet starts.
        reset();
        return true;
    }
    timed_out(now_ms);
    return false;
}

}  // namespace mqtt

// ---- the node ---------------------------------------------------------------------------

MX_REGISTER_CLASS(Lib_mqtt)
void Lib_mqtt::_bind(mx::ClassBinder<Lib_mqtt>& b) {
    b.property("disabled", &Lib_mqtt::disabled);
    b.property("client_id", &Lib_mqtt::client_id);
    b.property("server", &Lib_mqtt::server);
    b.property("port", &Lib_mqtt::port);
    b.property("autoReconnect", &Lib_mqtt::autoReconnect);
    b.property("useSSL", &Lib_mqtt::useSSL);
    b.property("user", &Lib_mqtt::user);
    b.property("pswd", &Lib_mqtt::pswd);
    b.property("clean_session", &Lib_mqtt::clean_session);
    b.property("keepalive", &Lib_mqtt::keepalive);
    b.property("msg_topic", &Lib_mqtt::msg_topic);
    b.property("msg_retain", &Lib_mqtt::msg_retain);
    b.property("msg_qos", &Lib_mqtt::msg_qos);
    b.property("timeTriggerMs", &Lib_mqtt::timeTriggerMs);
    b.property("DEBUG", &Lib_mqtt::DEBUG);
    b.property("msgId", &Lib_mqtt::msgId);
    b.property("PACKET_TYPE", &Lib_mqtt::get_packet_type);
    b.property("CONNACK_RETCODE", &Lib_mqtt::get_connack_retcode);

    b.method("writeConnectMsg", &Lib_mqtt::writeConnectMsg);
    b.method("writeSubscribeMsg", &Lib_mqtt::writeSubscribeMsg, {0});
    b.method("writePublishMsg", &Lib_mqtt::writePublishMsg, {false, 0});
    b.method("writePingMsg", &Lib_mqtt::writePingMsg);
    b.method("write_msg", &Lib_mqtt::write_msg);
    b.method("read_msg", &Lib_mqtt::read_msg);
    b.method("readMqttString", &Lib_mqtt::readMqttString);
    b.method("readMqttInt16", &Lib_mqtt::readMqttInt16);
    b.method("getMsgType", &Lib_mqtt::getMsgType);
    b.method("printMsg", &Lib_mqtt::printMsg);
    b.method("isFullyConnected", &Lib_mqtt::isFullyConnected);
    b.method("connect_to_server", &Lib_mqtt::connect_to_server);
    b.method("disconnect_from_server", &Lib_mqtt::disconnect_from_server);
    b.method("test", &Lib_mqtt::test);
    b.property("ca_file", &Lib_mqtt::ca_file);
    b.signal("connection_state_changed", {"status", "errorMsg"});
    b.signal("received_message", {"type", "topic", "message"});
    b.ready(&Lib_mqtt::_ready);
    b.process(&Lib_mqtt::_process);
}

const Dictionary& Lib_mqtt::PACKET_TYPE() {
    static const Dictionary table = [] {
        Dictionary d;
        // Lists the same first bytes as the cases in packet_name, so a new case there needs an
        // entry here too.
        for (int b : {16, 22, 32, 48, 49, 64, 80, 98, 112, 130, 144, 162, 176, 192, 208, 224})
            d[Variant(b)] = mqtt::packet_name(uint8_t(b));
        return d;
    }();
    return table;
}

const Dictionary& Lib_mqtt::CONNACK_RETCODE() {
    static const Dictionary table{
        {Variant(0), "Connection Accepted"},
        {Variant(1), "Connection Refused: unacceptable protocol version"},
        {Variant(2), "Connection Refused: identifier rejected"},
        {Variant(3), "Connection Refused: server unavailable"},
        {Variant(4), "Connection Refused: bad user name or password"},
        {Variant(5), "Connection Refused: not authorized"},
    };
    return table;
}

void Lib_mqtt::log_string(const String& text) { links::print_line(links::log_time_prefix() + "Lib_mqtt:" + text); }

void Lib_mqtt::set_stream(mx::Ref<mx::StreamPeer> stream) {
    stream_ = std::move(stream);
    // Bytes held from the previous stream would be taken for the start of the new one's first
    // packet.
    reader_.reset();
}

uint16_t Lib_mqtt::next_msg_id() {
    // Runs from 1 to 65535 and then back to 1. The value 0 is skipped because the protocol does
    // not allow it as a packet id.
    msgId = msgId >= 65535 || msgId < 0 ? 1 : msgId + 1;
    return uint16_t(msgId);
}

bool Lib_mqtt::stream_connected() const {
    return stream_ && connected && stream_->get_status() == mx::StreamPeer::STATUS_CONNECTED;
}

bool Lib_mqtt::isFullyConnected() const { return stream_connected() && authenticated && subscribed; }

// Gives nil when the node is disabled, false when the packet could not be built or sent, and true
// once the stream took it; the subscribe and publish writers answer the same way.
Variant Lib_mqtt::writeConnectMsg() {
    if (disabled) return Variant();
    mqtt::ConnectOptions o;
    o.client_id = client_id;
    o.clean_session = clean_session;
    o.keepalive = keepalive;
    o.will = will_flag;
    o.will_retain = will_retain;
    o.will_qos = will_qos;
    // Without a topic of its own the will goes to msg_topic. If that is empty too, build_connect
    // leaves the will out.
    o.will_topic = will_topic.empty() ? msg_topic : will_topic;
    o.will_message = will_msg;
    // Credentials go only over TLS.
    o.send_credentials = useSSL && !user.empty();
    o.user = user;
    o.pswd = pswd;
    PackedByteArray packet = mqtt::build_connect(o);
    if (packet.empty()) {
        log_string("Send Error: CONNECT field longer than 65535 bytes.");
        return false;
    }
    log_string("Sending Login to server");
    return write_msg(packet);
}

Variant Lib_mqtt::writeSubscribeMsg(const String& topic, int qos) {
    if (disabled) return Variant();
    // The id is not remembered for comparison: on_packet takes the next SUBACK as the answer,
    // whatever id it carries.
    uint16_t id = next_msg_id();
    PackedByteArray packet = mqtt::build_subscribe(topic, qos, id);
    if (packet.empty()) {
        log_string("Send Error: topic longer than 65535 bytes.");
        return false;
    }
    log_string("Sending writeSubscribeMsg:topic " + topic + " msgId=" + std::to_string(id));
    return write_msg(packet);
}

Variant Lib_mqtt::writePublishMsg(const String& topic, const String& msgTxt, bool retain, int qos) {
    if (disabled) return Variant();
    // The reasons are tested in the order of the login, so the log names the first step that is
    // still open.
    if (!isFullyConnected()) {
        if (!stream_connected()) log_string("Send Error: Stream is not currently connected.");
        else if (!authenticated) log_string("Send Error: Authentication not yet completed.");
        else log_string("Send Error: Stream is not fully connected.");
        return false;
    }
    // QoS 0 has no packet id, so the counter does not advance and the 0 passed on is not written
    // by build_publish.
    uint16_t id = qos > 0 ? next_msg_id() : 0;
    PackedByteArray packet = mqtt::build_publish(topic, msgTxt, retain, qos, id);
    if (packet.empty()) {
        log_string("Send Error: topic or message too long for one packet.");
        return false;
    }
    log_string("Sending writePublishMsg:topic " + topic + " msg=" + msgTxt);
    return write_msg(packet);
}

void Lib_mqtt::writePingMsg() {
    if (disabled) return;
    log_string("Sending Ping to server");
    if (stream_) stream_->put_data(mqtt::pingreq_packet());
    // Set whatever became of the write, so that tick waits another half keep-alive period before
    // the next ping.
    clock_lastMsgSent_ms = int64_t(mx::Clock::ticks_msec());
}

Variant Lib_mqtt::write_msg(const PackedByteArray& data) {
    if (disabled) return Variant();
    if (!stream_connected()) {
        log_string("Send Error: Stream is not currently connected.");
        return false;
    }
    String name = getMsgType(data);
    if (DEBUG) {
        log_string("\n" + String(22, '*') + "\nWrite Msg:" + name);
        printMsg(data);
    } else {
        log_string("Write Msg: " + name + " -> Broker");
    }
    mx::Error e = stream_->put_data(data);
    if (e != mx::OK) {
        log_string("Send Error writing to stream: " + std::to_string(int(e)));
        return false;
    }
    // Any packet sent counts as a sign of life for the broker, so a successful write puts off the
    // next ping.
    clock_lastMsgSent_ms = int64_t(mx::Clock::ticks_msec());
    return true;
}

// Gives a byte array for a whole packet and nil otherwise. Nil covers both "not yet" and a failed
// read, which tick tells apart with reader_.failed().
Variant Lib_mqtt::read_msg() {
    if (!stream_ || !connected) return Variant();
    // Polled before the status is read, because polling is what moves a TLS stream on and may
    // change its status.
    if (useSSL) stream_->poll();
    if (stream_->get_status() != mx::StreamPeer::STATUS_CONNECTED) {
        log_string("Warning: read_msg called with bad connection status");
        return Variant();
    }
    PackedByteArray packet;
    if (!reader_.read(*stream_, mx::Clock::ticks_msec(), packet)) return Variant();
    String name = getMsgType(packet);
    String sizes = " msg_size=" + std::to_string(packet.size()) + " vs size=" + std::to_string(packet.size());
    if (DEBUG) {
        log_string("\n" + String(22, '*') + "\nRead Msg: " + name + sizes);
        printMsg(packet);
    } else {
        log_string("Read Msg: <- " + name + sizes);
    }
    return packet;
}

// ---- the session -----------------------------------------------------------------------------

namespace {
int64_t now_ms() { return int64_t(mx::Clock::ticks_msec()); }
String yes_no(bool b) { return Variant(b).to_string(); }

// The developer routine's message: long enough that its packet needs two length bytes.
const char* const TEST_TEXT =
    "The remaining length of an MQTT packet counts the bytes after it: the variable header and "
    "the payload. It is written in one to four bytes, seven bits in each, the least significant "
    "group first; the eighth bit of a byte says that another length byte follows. A length up to "
    "127 takes one byte, up to 16383 two, up to 2097151 three and up to 268435455 four. This text "
    "is longer than 127 characters, so every test message carries two length bytes.";
}  // namespace

void Lib_mqtt::_ready() {
    log_string("_ready: MQTT client node ready");
    log_string("disabled=" + yes_no(disabled));
    log_string("client_id=" + client_id);
    log_string("server=" + server);
    log_string("port=" + std::to_string(port));
    log_string("autoReconnect=" + yes_no(autoReconnect));
    log_string("useSSL=" + yes_no(useSSL));
    log_string("clean_session=" + yes_no(clean_session));
    log_string("keepalive=" + std::to_string(keepalive));
    links::encryption_lib();  // the byte and integer conversions, made when missing
    // _process does nothing before this is set, so no connection is tried until the node is ready.
    inited = true;
}

// The status sent is isFullyConnected(), so listeners get false for the steps in between, such as
// a connected stream whose login is still open.
void Lib_mqtt::state_changed(const String& text) { emit_signal("connection_state_changed", isFullyConnected(), text); }

void Lib_mqtt::clear_session() { connected = authenticated = subscribed = false; }

// With no stream both casts give null and only the reader is reset, so a second call does no harm.
// The session flags are left alone; callers clear them.
void Lib_mqtt::close_stream() {
    if (auto* tls = dynamic_cast<mx::StreamPeerTLS*>(stream_.get())) tls->disconnect_from_stream();
    else if (auto* tcp = dynamic_cast<mx::StreamPeerTCP*>(stream_.get())) tcp->disconnect_from_host();
    set_stream(nullptr);
}

void Lib_mqtt::drop_failed_stream() {
    close_stream();
    clear_session();
    reconnect_at_ms_ = now_ms() + reconnect_wait_ms_;
    // Doubled after use: a first wait of w gives w, 2w, 4w and so on up to the limit. An accepted
    // login or a deliberate disconnect sets it back.
    reconnect_wait_ms_ = std::min(reconnect_wait_ms_ * 2, RECONNECT_WAIT_MAX_MS);
}

Variant Lib_mqtt::connect_to_server() {
    if (server.empty()) return Variant();
    log_string("Connecting to server:" + server + " on port " + std::to_string(port));
    // A value that matches no status, so the next tick reports the new stream's state even if the
    // old stream ended in the same one.
    last_status_ = -1;
    clear_session();
    if (port < 1 || port > 65535) {
        log_string("Error connecting to host: port " + std::to_string(port) + " is not between 1 and 65535.");
        set_stream(nullptr);
        // Goes through the same path as a failed connection, so that autoReconnect waits before
        // trying again instead of repeating the error each frame.
        drop_failed_stream();
        return false;
    }
    auto tcp = std::make_shared<mx::StreamPeerTCP>();
    tcp->set_no_delay(true);
    if (!useSSL) {
        // Stored before connecting, so that drop_failed_stream finds the stream and closes it when
        // the connection fails.
        set_stream(tcp);
        if (tcp->connect_to_host(server, port) != mx::OK) {
            log_string("Error connecting to host.");
            drop_failed_stream();
            return false;
        }
        // False may also mean that the connection is still being made; the stream is kept and tick
        // follows its status from here.
        return tcp->get_status() == mx::StreamPeer::STATUS_CONNECTED;
    }
    auto tls = std::make_shared<mx::StreamPeerTLS>();
    // Has to be set before connect_to_stream below, where the TLS session starts.
    tls->set_ca_file(ca_file);
    set_stream(tls);
    if (tcp->connect_to_host(server, port) != mx::OK) {
        log_string("Error connecting to host.");
        drop_failed_stream();
        return false;
    }
    if (tls->connect_to_stream(tcp, server) != mx::OK) {
        log_string("Error upgrading connection to SSL");
        drop_failed_stream();
        return false;
    }
    // True does not mean connected yet: that flag is set when tick sees STATUS_CONNECTED.
    return true;
}

void Lib_mqtt::disconnect_from_server() {
    // Has to go out before the stream is closed. It tells the broker that the end is intended, so
    // the will is not published.
    if (stream_ && stream_->get_status() == mx::StreamPeer::STATUS_CONNECTED) stream_->put_data(mqtt::disconnect_packet());
    close_stream();
    log_string("Status:Disconnected from host.");
    clear_session();
    last_status_ = -1;
    // A deliberate end: the next connection (with autoReconnect, the next frame) starts afresh.
    reconnect_at_ms_ = 0;
    reconnect_wait_ms_ = RECONNECT_WAIT_FIRST_MS;
    state_changed(" - Disconnected from mqtt broker.");
}

void Lib_mqtt::_process(double) {
    if (!inited || disabled) return;
    const int64_t now = now_ms();
    if (!stream_) {
        // Without autoReconnect a node that has no stream stays idle until connect_to_server is
        // called from outside.
        if (autoReconnect && now >= reconnect_at_ms_) connect_to_server();
        return;
    }
    // A tick handles at most one packet, so timeTriggerMs also limits how fast incoming packets
    // are taken: with 100, ten a second at most.
    if (now - clock_lastTick_ms_ >= timeTriggerMs) {
        tick();
        clock_lastTick_ms_ = now;
        return;
    }
    if (testPublishing && now - clock_lastTest_ms_ >= 1000) {
        publish_test_message();
        clock_lastTest_ms_ = now;
    }
}

void Lib_mqtt::publish_test_message() {
    if (!isFullyConnected()) return;
    Dictionary d;
    global_var* g = get_global_var();
    d["id"] = g ? g->USERABSOLUTEID_HW : String();
    d["value"] = testCounter++;
    d["txt"] = TEST_TEXT;
    writePublishMsg(msg_topic, mx::JSON::print(d), msg_retain, msg_qos);
}

void Lib_mqtt::on_status(mx::StreamPeer::Status status) {
    using S = mx::StreamPeer;
    switch (status) {
        case S::STATUS_NONE: {
            // Read before clear_session resets it, since the choice between reconnecting at once
            // and waiting depends on it.
            const bool worked = authenticated;
            log_string("Status:Disconnected from host.");
            clear_session();
            close_stream();
            state_changed(" - Disconnected from mqtt broker.");
            // A session that was logged in comes back at once; a stream closed before the
            // login was accepted counts as a failed try and waits.
            if (!worked) drop_failed_stream();
            else if (autoReconnect) connect_to_server();
            break;
        }
        case S::STATUS_CONNECTING:
            connected = false;
            log_string("Status:Connecting to host.");
            break;
        case S::STATUS_HANDSHAKING:
            log_string("Status:Performing SSL handshake with host.");
            connected = false;
            break;
        case S::STATUS_CONNECTED:
            log_string("Status:Connected to host.");
            // Has to be set before writeConnectMsg, because write_msg refuses to send while
            // connected is false.
            connected = true;
            state_changed(" - Connected to mqtt broker, " + client_id + " authenticating.");
            writeConnectMsg();
            break;
        case S::STATUS_ERROR:
            log_string("Status:Error with socket stream.");
            connected = false;
            state_changed(" - Error with socket stream.");
            drop_failed_stream();
            break;
        case S::STATUS_ERROR_HOSTNAME_MISMATCH:
            log_string("Status:Error with socket stream: Hostname mismatch.");
            connected = false;
            state_changed(" - Error with socket stream: Hostname mismatch.");
            drop_failed_stream();
            break;
    }
}

// Brings the session up to date with the stream's status, then takes one packet, and only when
// none came looks for a failed read or a due ping.
void Lib_mqtt::tick() {
    if (useSSL) stream_->poll();
    int status = int(stream_->get_status());
    if (status != last_status_) {
        // Stored before on_status runs, because that may call connect_to_server, which sets
        // last_status_ to -1 for the new stream. The other order would overwrite the -1.
        last_status_ = status;
        on_status(mx::StreamPeer::Status(status));
    }
    // Tested again because on_status may have closed the stream or replaced it with one that is
    // not connected yet.
    if (!stream_ || !connected) return;
    Variant packet = read_msg();
    if (packet.get_type() == Variant::BYTE_ARRAY) {
        on_packet(packet.to_byte_array());
        return;
    }
    if (reader_.failed()) {
        // Bytes were lost, so the stream no longer starts at a packet: start afresh.
        log_string("Status:Error reading from stream, packet dropped.");
        clear_session();
        state_changed(" - Error with socket stream: bad packet from mqtt broker.");
        drop_failed_stream();
        return;
    }
    // Pings after half the keep-alive time without a send: with keepalive 60, after 30000 ms. The
    // cast comes before the multiplication so that a large value does not overflow an int.
    if (isFullyConnected() && now_ms() - clock_lastMsgSent_ms >= int64_t(keepalive) * 1000 / 2) writePingMsg();
}

void Lib_mqtt::on_packet(const PackedByteArray& packet) {
    const String name = getMsgType(packet);
    if (name == "CONNACK") {
        // A CONNACK is 32, 2, the acknowledge flags and the return code, so the code is byte 3. A
        // shorter packet gets -1 and is treated as a refusal.
        int code = packet.size() >= 4 ? packet[3] : -1;
        if (code != 0) {
            // A refusal: the broker closes the connection; no subscription is asked for.
            Variant text = CONNACK_RETCODE().get(Variant(code), Variant());
            String why = text.is_nil() ? "Connection Refused: return code " + std::to_string(code) : text.to_string();
            log_string("Status:Connection ACK refused: " + why);
            state_changed(" - " + why);
            drop_failed_stream();
            return;
        }
        log_string("Status:Connection ACK received");
        authenticated = true;
        // Only failures in a row lengthen the wait; an accepted login starts it over.
        reconnect_wait_ms_ = RECONNECT_WAIT_FIRST_MS;
        state_changed("Connected and authenticated to mqtt broker as " + client_id + ", subscribing " + msg_topic);
        // Sent only after the login is accepted. QoS 0 is asked for, so the broker delivers
        // messages without a packet id, the form that parse_publish reads.
        writeSubscribeMsg(msg_topic, 0);
    } else if (name == "SUBACK") {
        int code = -1;
        mqtt::suback_return_code(packet, code);
        if (code == 0x80) {
            log_string("Status:Subscription refused " + std::to_string(code));
            state_changed(" - Subscription to topic " + msg_topic + " refused by mqtt broker, return code " +
                          std::to_string(code));
            // The connection stays open but subscribed stays false, so writePublishMsg goes on
            // refusing.
            return;
        }
        log_string("Status:Subscription ACK received " + std::to_string(code));
        subscribed = true;
        state_changed("Connected,Authenticated to mqtt broker as " + client_id + ", subscribed to topic " + msg_topic);
    } else if (name == "PUBLISH") {
        String topic, message;
        mqtt::parse_publish(packet, topic, message);
        log_string("Got message PUBLISH <-  topic=" + topic + "|msg=" + message);
        emit_signal("received_message", String("PUBLISH"), topic, message);
    } else if (name == "PUBACK") {
        int id = 0;
        mqtt::puback_msg_id(packet, id);
        log_string("Status:Publish msg ACK received " + std::to_string(id));
    } else if (name == "?") {
        log_string("Unknown msg received");
        printMsg(packet);
    } else {
        log_string("Got message " + name + " <-  topic=|msg=");
        // Other known packets, such as PINGRESP, reach listeners under their own name with an
        // empty topic and message.
        emit_signal("received_message", name, String(), String());
    }
}

// Only sets fields: with disabled off and autoReconnect on, _process makes the connection in a
// later frame. A stream that is already open keeps running until it is connected anew.
void Lib_mqtt::test() {
    disabled = false;
    log_string("MQtt testing");
    auto& ps = mx::ProjectSettings::get_singleton();
    server = ps.get_setting("developer/mqtt_test_server", "test.mosquitto.org").to_string();
    port = 8885;
    useSSL = true;
    user = "rw";
    pswd = ps.get_setting("developer/mqtt_test_password", "gravelnut").to_string();
    msg_topic = ps.get_setting("developer/mqtt_test_topic", "motorix/test").to_string();
    msg_retain = true;
    will_flag = true;
    will_msg = client_id + " die msg";
    testPublishing = true;
    autoReconnect = true;
}

// ---- field readers and the dump ------------------------------------------------------------

namespace {
// The text field at i fits when its two length bytes and all its characters lie in data.
bool field_fits(const PackedByteArray& data, size_t i) {
    if (i + 1 >= data.size()) return false;
    size_t len = size_t(data[i]) << 8 | data[i + 1];
    // i + 1 + len is the field's last index. The bytes 0, 2, a, b at i = 0 give 3, which is below
    // the size 4, so the field fits; an empty field needs just its two length bytes.
    return i + 1 + len < data.size();
}
// Reads both length bytes without a check, so field_fits has to hold for i first; the same goes
// for field_text.
size_t field_end(const PackedByteArray& data, size_t i) { return i + 2 + (size_t(data[i]) << 8 | data[i + 1]); }
String field_text(const PackedByteArray& data, size_t i) {
    return String(data.begin() + std::ptrdiff_t(i + 2), data.begin() + std::ptrdiff_t(field_end(data, i)));
}
String bits8(uint8_t b) {
    String s;
    for (int bit = 7; bit >= 0; --bit) s += (b >> bit & 1) ? '1' : '0';
    return s;
}
}  // namespace

String Lib_mqtt::readMqttString(const PackedByteArray& data, int lenStartIndex) {
    // A negative index is caught before the cast: -1 would become the largest size_t, and i + 1 in
    // field_fits would wrap to 0.
    if (lenStartIndex < 0 || !field_fits(data, size_t(lenStartIndex))) return "";
    return field_text(data, size_t(lenStartIndex));
}

int Lib_mqtt::readMqttInt16(const PackedByteArray& data, int i) {
    if (i < 0 || size_t(i) >= data.size()) return 0;
    // On the last byte of the data only that one byte is converted, so the read stays inside the
    // packet.
    size_t n = size_t(i) + 1 < data.size() ? 2 : 1;
    return int(links::encryption_lib()->bytes_to_int(data.data() + i, n));
}

String Lib_mqtt::getMsgType(const PackedByteArray& data) {
    if (data.empty()) return "?";
    return mqtt::packet_name(data[0]);
}

// Works in two passes: first it gathers notes by byte index from the packet's fields, then it
// prints one row a byte with its notes beneath. Whatever lies at or beyond rows_end is left out
// together with its notes.
void Lib_mqtt::printMsg(const PackedByteArray& data) {
    auto conv = links::encryption_lib();
    const String name = getMsgType(data);
    const size_t size = data.size();
    auto num = [](auto v) { return std::to_string(v); };

    uint32_t rem = 0;
    size_t len_bytes = 0;
    bool length_ok = size >= 2 &&
                     mqtt::decode_remaining_length(data.data() + 1, size - 1, rem, len_bytes) == mqtt::LengthRead::COMPLETE;
    // The variable header starts after the length bytes as encoded.
    const size_t vh = 1 + (length_ok ? len_bytes : 1);

    std::map<size_t, std::vector<String>> notes;
    auto note = [&](size_t i, const String& s) {
        // Drops notes past the end, so the code below can mark a place such as vh + 10 without
        // testing first that it exists.
        if (i < size) notes[i].push_back(s);
    };
    size_t rows_end = size;
    bool hide_bytes = false;
    String payload_list;

    if (size >= 2) {
        if (length_ok) {
            size_t actual = size - 1 - len_bytes;
            note(1, "Header Msg Length:" + num(rem) + "vs" + num(actual));
            // rem is what the packet claims and actual is what follows the length bytes; the two
            // differ when the data was cut short or has bytes left over.
            if (rem != actual) note(1, "Parsing error: msg size read " + num(rem) + " is wrong!");
        } else {
            note(1, "Parsing error: msg size read " + num(rem) + " is wrong!");
        }
    }

    if (length_ok && name == "CONNECT") {
        note(vh, "Variable header:");
        if (field_fits(data, vh)) note(vh, "Protocol:" + field_text(data, vh));
        if (vh + 6 < size) note(vh + 6, "Protocol Level:" + num(int(data[vh + 6])));
        uint8_t flags = 0;
        if (vh + 7 < size) {
            flags = data[vh + 7];
            auto bit = [&](int n) { return num((flags >> n) & 1); };
            note(vh + 7, "Connect Flags:" + bits8(flags));
            note(vh + 7, "-7 User Name Flag (" + bit(7) + ")");
            note(vh + 7, "-6 Password Flag (" + bit(6) + ")");
            note(vh + 7, "-5 Will Retain (" + bit(5) + ")");
            note(vh + 7, "-3,4 Will QoS (" + bit(4) + bit(3) + ")");
            note(vh + 7, "-2 Will Flag (" + bit(2) + ")");
            note(vh + 7, "-1 Clean Session (" + bit(1) + ")");
        }
        if (vh + 9 < size) note(vh + 8, "Keep Alive:" + num(readMqttInt16(data, int(vh + 8))));
        note(vh + 10, "Payload:");
        // Walk the payload's fields; with the password flag set, stop where the password
        // begins so that neither its bytes nor its text are shown.
        const bool has_password = flags & 0x40;
        size_t p = vh + 10;
        // The same count as in connect_password_start; the two have to change together if the
        // field order does.
        size_t fields_before_password = 1 + ((flags & 0x04) ? 2 : 0) + ((flags & 0x80) ? 1 : 0);
        for (size_t k = 0; field_fits(data, p); ++k) {
            if (has_password && k == fields_before_password) break;
            note(p, (k == 0 ? "Client Id:" : "String:") + field_text(data, p));
            p = field_end(data, p);
        }
        if (has_password) {
            hide_bytes = true;
            // p is the start of the password or, if an earlier field does not fit, the start of
            // that field. The rows end before it either way, and hide_bytes also holds back the
            // raw byte list.
            rows_end = std::min(rows_end, p);
        }
    } else if (length_ok && name == "SUBSCRIBE") {
        if (vh + 1 < size) note(vh, "Msg Id:" + num(readMqttInt16(data, int(vh))));
        note(vh + 2, "Payload:");
        for (size_t p = vh + 2; field_fits(data, p);) {
            note(p, "Topic:" + field_text(data, p));
            size_t q = field_end(data, p);
            if (q < size) note(p, "Qos:" + num(int(data[q])));
            // Steps over the QoS byte that follows each topic, to the length bytes of the next
            // one.
            p = q + 1;
        }
    } else if (length_ok && name == "SUBACK") {
        if (vh + 1 < size) note(vh, "Msg Id:" + num(readMqttInt16(data, int(vh))));
        note(vh + 2, "Payload:");
        for (size_t i = vh + 2; i < size; ++i) note(i, "Qos:" + num(int(data[i])));
    } else if (length_ok && name == "PUBLISH") {
        if (field_fits(data, vh)) {
            note(vh, "Topic:" + field_text(data, vh));
            size_t ps = field_end(data, vh);
            if (ps < size) {
                payload_list = links::byte_list_text(data.data() + ps, size - ps);
                note(ps, "Txt Message:" + String(data.begin() + std::ptrdiff_t(ps), data.end()));
            }
        }
    } else if (length_ok && name == "CONNACK" && vh + 1 < size) {
        uint8_t code = data[vh + 1];
        // A code that is missing from the table is shown as its number, which is passed as the
        // default.
        Variant text = CONNACK_RETCODE().get(Variant(int(code)), Variant(int(code)));
        note(vh + 1, "CONNACK ret code:" + text.to_string());
    }

    static const char* const full_rows[] = {"CONNECT", "SUBSCRIBE", "PUBLISH", "SUBACK", "UNSUBSCRIBE", "UNSUBACK"};
    // Packet types outside the list show 13 rows at most; min keeps a smaller limit already set.
    if (std::find(std::begin(full_rows), std::end(full_rows), name) == std::end(full_rows))
        rows_end = std::min(rows_end, size_t(13));

    if (size < 256 && !hide_bytes) links::print_line(links::byte_list_text(data));
    if (size == 0 || name == "?") {
        // The size is tested before data[0] is read, because an empty packet also ends up here.
        links::print_line("Msg unknown type:" + (size ? num(int(data[0])) : String()));
        return;
    }
    if (!payload_list.empty()) links::print_line(payload_list);

    String text;
    for (size_t i = 0; i < rows_end; ++i) {
        text += num(i) + ": " + conv->int_to_hex(data[i]) + "\t" + num(int(data[i])) + "\t" + bits8(data[i]) + "\n";
        if (i == 0) text += "Header: type " + name + "\n";
        auto it = notes.find(i);
        if (it == notes.end()) continue;
        for (const String& s : it->second) text += s + "\n";
    }
    links::print_line(text);
}
