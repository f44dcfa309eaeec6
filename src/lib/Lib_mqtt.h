// The MQTT 3.1.1 client node: the session (connecting over TCP or TLS, the tick, pings,
// reconnecting, the events) and, under it, the packets it writes, the framing of one
// packet on the incoming stream, the field readers, the packet names and the packet dump.
#pragma once

#include <cstdint>

#include "engine/net/StreamPeer.h"
#include "engine/scene/Node.h"

// Packet bytes and framing, free of any node or session, so the broker and the tests can
// use them alone.
namespace mqtt {

using mx::PackedByteArray;
using mx::String;

constexpr uint32_t MAX_REMAINING_LENGTH = 268435455;  // four length bytes
constexpr size_t MAX_TEXT_FIELD = 65535;              // 16-bit length prefix

// Appends the remaining-length bytes: seven bits a byte, least significant group first,
// bit 7 when another byte follows. False, with nothing appended, above the maximum.
bool encode_remaining_length(uint32_t length, PackedByteArray& out);

enum class LengthRead { COMPLETE, NEED_MORE, MALFORMED };
// Reads the remaining length from the bytes after byte 0. NEED_MORE while the last byte
// given still says that another follows; MALFORMED when a fifth length byte would follow.
LengthRead decode_remaining_length(const uint8_t* bytes, size_t n, uint32_t& value, size_t& used);

// A 16-bit big-endian length and the text's bytes; false when longer than 65535 bytes.
bool append_text_field(const String& text, PackedByteArray& out);

struct ConnectOptions {
    String client_id;
    bool clean_session = true;
    int keepalive = 60;
    bool will = false;
    bool will_retain = false;
    int will_qos = 0;
    String will_topic;  // the topic the will is published on; a will without one is not sent
    String will_message;
    bool send_credentials = false;
    String user;
    String pswd;
};

// Each gives the whole packet, or an empty array when a field or the length does not fit.
PackedByteArray build_connect(const ConnectOptions& o);
PackedByteArray build_subscribe(const String& topic, int qos, uint16_t msg_id);
// QoS above 0 goes out as QoS 1 with the identifier; QoS 0 carries none.
PackedByteArray build_publish(const String& topic, const String& msg, bool retain, int qos, uint16_t msg_id);
PackedByteArray pingreq_packet();     // 0xC0 0x00
PackedByteArray disconnect_packet();  // 0xE0 0x00

// The packet's name by its first byte, "?" when the byte has none.
String packet_name(uint8_t first_byte);

// What the session reads of the packets it receives; each gives false, reading nothing,
// when the packet is too short. Positions count from the end of the length bytes.
// PUBLISH: the topic field, then every later byte as the message.
bool parse_publish(const PackedByteArray& packet, String& topic, String& message);
// SUBACK: the first return code (the granted QoS, or 0x80 for a refusal).
bool suback_return_code(const PackedByteArray& packet, int& code);
// PUBACK: the packet identifier.
bool puback_msg_id(const PackedByteArray& packet, int& msg_id);

// Where the password of a CONNECT begins (the bytes after the user name), so that logs can
// leave it out; the packet's size when it is no CONNECT or carries no password.
size_t connect_password_start(const PackedByteArray& packet);

// Gathers one packet from a stream that may deliver it in pieces. Nothing waits: each
// read() takes what has arrived and keeps a begun packet for the next call. A packet that
// gets no new byte for READ_IDLE_TIMEOUT_MS on the engine clock is dropped, so a broker
// that stops in the middle of a packet never holds the reader.
class FrameReader {
public:
    static constexpr uint64_t READ_IDLE_TIMEOUT_MS = 10000;

    // True with the whole packet in `out`; false while it is incomplete or after an error
    // (printed; the bytes taken are gone and reading goes on from the next byte).
    bool read(mx::StreamPeer& stream, uint64_t now_ms, PackedByteArray& out);
    void reset();
    // True when the last read() dropped bytes (a stream error, a malformed length, the
    // idle timeout): the stream is then out of step with the packets.
    bool failed() const { return failed_; }
    size_t held() const { return held_.size(); }
    bool in_packet() const { return !held_.empty(); }

private:
    bool take(mx::StreamPeer& stream, size_t n, uint64_t now_ms);
    bool timed_out(uint64_t now_ms);

    void drop();  // after an error: the bytes held are gone
    PackedByteArray held_;
    bool failed_ = false;
    size_t expected_ = 0;  // whole packet size once the length bytes are read
    uint64_t last_progress_ms_ = 0;
};

}  // namespace mqtt

class Lib_mqtt : public mx::Node {
    MX_CLASS(Lib_mqtt, mx::Node)
public:
    // Settings (exported).
    bool disabled = false;
    mx::String client_id = "mqtt-explorer-20883485";
    mx::String server = "127.0.0.1";
    int port = 1883;
    bool autoReconnect = false;
    bool useSSL = false;
    mx::String user;
    mx::String pswd;
    bool clean_session = true;
    int keepalive = 60;
    mx::String msg_topic;
    bool msg_retain = false;
    int msg_qos = 0;
    int timeTriggerMs = 1000;

    // Session fields.
    bool DEBUG = false;
    bool will_flag = false;
    bool will_retain = false;
    int will_qos = 0;
    mx::String will_topic;
    mx::String will_msg;
    bool connected = false;      // stream connected
    bool authenticated = false;  // CONNACK received
    bool subscribed = false;     // SUBACK received
    int64_t clock_lastMsgSent_ms = 0;
    int msgId = 0;
    bool testPublishing = false;  // the developer routine's publishing, once a second
    int testCounter = 0;
    bool inited = false;
    // The authorities a TLS broker's certificate must verify against; "" for the default
    // (StreamPeerTLS::set_default_ca_file, else the system's).
    mx::String ca_file;

    // Waits between failed connection attempts: the first, doubled each time up to the cap.
    static constexpr int64_t RECONNECT_WAIT_FIRST_MS = 1000;
    static constexpr int64_t RECONNECT_WAIT_MAX_MS = 30000;

    // The session. connect_to_server gives nil with no server, else whether it started
    // (TCP: whether it is already connected).
    mx::Variant connect_to_server();
    void disconnect_from_server();
    void test();

    // Packets written. Each gives nil while `disabled` is on.
    mx::Variant writeConnectMsg();
    mx::Variant writeSubscribeMsg(const mx::String& topic, int qos = 0);
    mx::Variant writePublishMsg(const mx::String& topic, const mx::String& msgTxt, bool retain = false, int qos = 0);
    void writePingMsg();
    mx::Variant write_msg(const mx::PackedByteArray& data);

    // One whole packet from the stream, or nil (see mqtt::FrameReader).
    mx::Variant read_msg();

    mx::String readMqttString(const mx::PackedByteArray& data, int lenStartIndex);
    int readMqttInt16(const mx::PackedByteArray& data, int lenStartIndex);
    mx::String getMsgType(const mx::PackedByteArray& data);
    void printMsg(const mx::PackedByteArray& data);

    bool isFullyConnected() const;
    // "[h:m:s] Lib_mqtt:" + text.
    void log_string(const mx::String& text);

    // The stream the session opened; nullptr when there is none.
    void set_stream(mx::Ref<mx::StreamPeer> stream);
    const mx::Ref<mx::StreamPeer>& get_stream() const { return stream_; }
    // The next packet identifier: 1 first, and 1 again after 65535 (0 is not allowed).
    uint16_t next_msg_id();

    static const mx::Dictionary& PACKET_TYPE();
    static const mx::Dictionary& CONNACK_RETCODE();

    // When the next connection may be tried, on the engine clock, and the wait after it.
    int64_t get_reconnect_at_ms() const { return reconnect_at_ms_; }
    int64_t get_reconnect_wait_ms() const { return reconnect_wait_ms_; }

private:
    void _ready();
    void _process(double delta);
    void tick();
    void on_status(mx::StreamPeer::Status status);
    void on_packet(const mx::PackedByteArray& packet);
    // Drops the stream after a failure has been reported; the next try waits.
    void drop_failed_stream();
    void clear_session();
    void publish_test_message();
    void state_changed(const mx::String& text);
    void close_stream();
    bool stream_connected() const;
    mx::Dictionary get_packet_type() const { return PACKET_TYPE(); }
    mx::Dictionary get_connack_retcode() const { return CONNACK_RETCODE(); }

    mx::Ref<mx::StreamPeer> stream_;
    mqtt::FrameReader reader_;
    int last_status_ = -1;  // the stream status last seen; -1: none yet
    int64_t clock_lastTick_ms_ = 0;
    int64_t clock_lastTest_ms_ = 0;
    int64_t reconnect_at_ms_ = 0;
    int64_t reconnect_wait_ms_ = RECONNECT_WAIT_FIRST_MS;
};
