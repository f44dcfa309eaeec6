// MQTT packets byte for byte, the framing of read_msg over an in-memory stream, the field
// readers and the packet dump.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "src/lib/Lib_mqtt.h"
#include "tests/src/lib/LinksCapture.h"

using mx::PackedByteArray;
using mx::String;
using mx::Variant;

namespace {

// Takes ints so that values from 0x80 up, characters and computed lengths can be mixed without
// casts. Each is cut to its low 8 bits.
PackedByteArray bytes(std::initializer_list<int> v) {
    PackedByteArray out;
    for (int b : v) out.push_back(uint8_t(b));
    return out;
}
// `a` is a copy, so shared pieces such as a common header can be joined repeatedly without
// changing.
PackedByteArray operator+(PackedByteArray a, const PackedByteArray& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
PackedByteArray text(const String& s) { return PackedByteArray(s.begin(), s.end()); }
// An MQTT string: a two-byte length, high byte first, then the characters. "topic1" becomes 0, 6
// and six letters. Two bytes can hold lengths up to 65535.
PackedByteArray field(const String& s) { return bytes({int(s.size() >> 8), int(s.size() & 0xFF)}) + text(s); }

// A node on an in-memory stream, with no broker and no scene tree. Tests feed the bytes the node
// is to read and compare those it wrote.
class MqttClient : public ::testing::Test {
protected:
    void SetUp() override {
        stream = std::make_shared<mx::StreamPeerBuffer>();
        mqtt_node.set_stream(stream);
        // Set by hand in place of a real connection; with the flag false, reads and writes give up
        // before they touch the stream.
        mqtt_node.connected = true;
    }
    // Publishing needs both flags. They are set directly here, without a CONNACK or SUBACK.
    void fully_connect() { mqtt_node.authenticated = mqtt_node.subscribed = true; }
    Variant read() { return mqtt_node.read_msg(); }

    Lib_mqtt mqtt_node;
    std::shared_ptr<mx::StreamPeerBuffer> stream;
    LinksCapture out;
};

}  // namespace

// ---- remaining length ----------------------------------------------------------------------

TEST(MqttRemainingLength, EncodesAndDecodesAtTheBoundaries) {
    struct Case {
        uint32_t length;
        PackedByteArray encoded;
    };
    // Each byte carries 7 bits, lowest first, and its top bit says that another follows. 128 is 0
    // in the low bits plus 1 x 128, so 0x80 0x01. The rows sit on both sides of each change in
    // byte count, up to 128^4 - 1 = 268435455.
    const Case cases[] = {
        {0, bytes({0x00})},
        {127, bytes({0x7F})},
        {128, bytes({0x80, 0x01})},
        {16383, bytes({0xFF, 0x7F})},
        {16384, bytes({0x80, 0x80, 0x01})},
        {2097151, bytes({0xFF, 0xFF, 0x7F})},
        {2097152, bytes({0x80, 0x80, 0x80, 0x01})},
        {268435455, bytes({0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const Case& c : cases) {
        PackedByteArray got;
        ASSERT_TRUE(mqtt::encode_remaining_length(c.length, got)) << c.length;
        EXPECT_EQ(got, c.encoded) << c.length;
        uint32_t value = 0;
        size_t used = 0;
        EXPECT_EQ(mqtt::decode_remaining_length(got.data(), got.size(), value, used), mqtt::LengthRead::COMPLETE);
        EXPECT_EQ(value, c.length);
        // `used` is the number of length bytes, which tells a caller where the packet's content
        // begins.
        EXPECT_EQ(used, got.size());
        // Every proper prefix asks for more.
        EXPECT_EQ(mqtt::decode_remaining_length(got.data(), got.size() - 1, value, used), mqtt::LengthRead::NEED_MORE);
    }
    PackedByteArray none;
    // One above the largest length that four bytes can hold. It is refused, and the output array
    // stays empty.
    EXPECT_FALSE(mqtt::encode_remaining_length(268435456, none));
    EXPECT_TRUE(none.empty());
    uint32_t value = 0;
    size_t used = 0;
    PackedByteArray five = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    EXPECT_EQ(mqtt::decode_remaining_length(five.data(), five.size(), value, used), mqtt::LengthRead::MALFORMED);
    // Four bytes are enough to refuse: the fourth still has its top bit set, so waiting for a
    // fifth could not make the length valid.
    EXPECT_EQ(mqtt::decode_remaining_length(five.data(), 4, value, used), mqtt::LengthRead::MALFORMED);
}

// ---- packets written ---------------------------------------------------------------------

TEST_F(MqttClient, ConnectPacketsByteForByte) {
    // The protocol name as a string field, then protocol level 4, which is MQTT 3.1.1.
    const PackedByteArray header = bytes({0, 4}) + text("MQTT") + bytes({4});
    // The node's default client id, 22 characters, so the field takes 24 bytes. With the 7 bytes
    // above, one flag byte and two for the keepalive, the shortest packet has a remaining length
    // of 34.
    const PackedByteArray cid = field("mqtt-explorer-20883485");
    struct Case {
        const char* what;
        std::function<void(Lib_mqtt&)> setup;
        PackedByteArray expected;
    };
    // The byte after the header holds the connect flags: 0x80 user, 0x40 password, 0x20 will
    // retain, 0x08 and 0x10 will QoS 1 and 2, 0x04 will, 0x02 clean session. So 0xC2 is user,
    // password and clean session, and 0x2E is a retained will at QoS 1 with clean session. The
    // payload order is fixed: client id, will topic, will message, user, password.
    const Case cases[] = {
        {"defaults; without TLS the user is never sent", [](Lib_mqtt& m) { m.user = "rw"; m.pswd = "pw"; },
         bytes({0x10, 34}) + header + bytes({0x02, 0, 60}) + cid},
        {"TLS with user and password", [](Lib_mqtt& m) { m.useSSL = true; m.user = "rw"; m.pswd = "gravelnut"; },
         bytes({0x10, 49}) + header + bytes({0xC2, 0, 60}) + cid + field("rw") + field("gravelnut")},
        {"TLS with an empty password", [](Lib_mqtt& m) { m.useSSL = true; m.user = "rw"; },
         bytes({0x10, 40}) + header + bytes({0xC2, 0, 60}) + cid + field("rw") + bytes({0, 0})},
        {"TLS without a user", [](Lib_mqtt& m) { m.useSSL = true; m.pswd = "pw"; },
         bytes({0x10, 34}) + header + bytes({0x02, 0, 60}) + cid},
        {"clean session off, keep alive 0", [](Lib_mqtt& m) { m.clean_session = false; m.keepalive = 0; },
         bytes({0x10, 34}) + header + bytes({0x00, 0, 0}) + cid},
        {"will on the session topic, QoS 1, retained",
         [](Lib_mqtt& m) { m.will_flag = true; m.will_qos = 1; m.will_retain = true; m.msg_topic = "IOT/x"; m.will_msg = "bye"; },
         bytes({0x10, 46}) + header + bytes({0x2E, 0, 60}) + cid + field("IOT/x") + field("bye")},
        {"will QoS 2 on its own topic", [](Lib_mqtt& m) { m.will_flag = true; m.will_qos = 2; m.will_topic = "w"; m.msg_topic = "t"; },
         bytes({0x10, 39}) + header + bytes({0x16, 0, 60}) + cid + field("w") + field("")},
        {"a will without any topic is left out", [](Lib_mqtt& m) { m.will_flag = true; m.will_msg = "bye"; },
         bytes({0x10, 34}) + header + bytes({0x02, 0, 60}) + cid},
    };
    for (const Case& c : cases) {
        // A new node for each case, so fields set by one setup do not reach the next.
        Lib_mqtt m;
        auto s = std::make_shared<mx::StreamPeerBuffer>();
        m.set_stream(s);
        m.connected = true;
        c.setup(m);
        // The login has to be writable while `authenticated` is still false, unlike a publication.
        EXPECT_EQ(m.writeConnectMsg(), Variant(true)) << c.what;
        EXPECT_EQ(s->get_written(), c.expected) << c.what;
    }
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Sending Login to server"));
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Write Msg: CONNECT -> Broker"));
}

TEST_F(MqttClient, SubscribeAndPublishShareOneIdentifierCounter) {
    fully_connect();
    EXPECT_EQ(mqtt_node.writeSubscribeMsg("topic1"), Variant(true));
    // Remaining length 11 = 2 for the identifier + 8 for the topic field + 1 for the requested
    // QoS.
    EXPECT_EQ(stream->take_written(), bytes({0x82, 11, 0, 1}) + field("topic1") + bytes({0}));
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Sending writeSubscribeMsg:topic topic1 msgId=1"));

    EXPECT_EQ(mqtt_node.writePublishMsg("a/b", "hi"), Variant(true));  // QoS 0: no identifier
    // Remaining length 7 = 5 for the topic field + 2 for the text. The message has no length of
    // its own; it runs to the end of the packet.
    EXPECT_EQ(stream->take_written(), bytes({0x30, 7}) + field("a/b") + text("hi"));
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Sending writePublishMsg:topic a/b msg=hi"));

    EXPECT_EQ(mqtt_node.writePublishMsg("a/b", "hi", true), Variant(true));
    // Retain is the lowest bit of the first byte, so 0x30 becomes 0x31.
    EXPECT_EQ(stream->take_written(), bytes({0x31, 7}) + field("a/b") + text("hi"));

    EXPECT_EQ(mqtt_node.writePublishMsg("a/b", "hi", false, 1), Variant(true));
    // QoS 1 sets bit 0x02 in the first byte and puts two identifier bytes behind the topic. The
    // identifier is 2: the subscription took 1, and the QoS 0 messages took none.
    EXPECT_EQ(stream->take_written(), bytes({0x32, 9}) + field("a/b") + bytes({0, 2}) + text("hi"));

    // QoS 2 goes out as QoS 1 with the next identifier.
    EXPECT_EQ(mqtt_node.writePublishMsg("a/b", "hi", true, 2), Variant(true));
    EXPECT_EQ(stream->take_written(), bytes({0x33, 9}) + field("a/b") + bytes({0, 3}) + text("hi"));

    EXPECT_EQ(mqtt_node.writeSubscribeMsg("t", 1), Variant(true));
    // Identifier 4 follows on from the publications, and the last byte now asks for QoS 1.
    EXPECT_EQ(stream->take_written(), bytes({0x82, 6, 0, 4}) + field("t") + bytes({1}));

    mqtt_node.msgId = 65535;  // 0 is not a valid identifier
    mqtt_node.writeSubscribeMsg("t");
    // After 65535 the counter goes on with 1.
    EXPECT_EQ(stream->take_written(), bytes({0x82, 6, 0, 1}) + field("t") + bytes({0}));
}

TEST_F(MqttClient, PublishLengthTakesASecondByteAt128) {
    fully_connect();
    mqtt_node.writePublishMsg("t", String(124, 'x'));  // 2 + 1 + 124 = 127
    PackedByteArray p = stream->take_written();
    // One type byte, one length byte and 127 bytes of content.
    EXPECT_EQ(p.size(), 129u);
    EXPECT_EQ(p[1], 0x7F);
    mqtt_node.writePublishMsg("t", String(125, 'x'));  // 128
    p = stream->take_written();
    // One character more adds two bytes: the character itself and the second length byte. The
    // topic field therefore starts at index 3 instead of 2.
    ASSERT_EQ(p.size(), 131u);
    EXPECT_EQ(p[1], 0x80);
    EXPECT_EQ(p[2], 0x01);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[4], 1);
    EXPECT_EQ(p[5], 't');
}

TEST_F(MqttClient, PublishIsRefusedUntilFullyConnected) {
    struct Case {
        mx::StreamPeer::Status status;
        bool authenticated, subscribed;
        const char* line;
    };
    // The rows follow the order of the checks: stream, login, subscription. The first row has both
    // flags set, so the stream's status alone can refuse; the second lacks both flags and must
    // name the login.
    const Case cases[] = {
        {mx::StreamPeer::STATUS_NONE, true, true, "Send Error: Stream is not currently connected."},
        {mx::StreamPeer::STATUS_CONNECTED, false, false, "Send Error: Authentication not yet completed."},
        {mx::StreamPeer::STATUS_CONNECTED, true, false, "Send Error: Stream is not fully connected."},
    };
    for (const Case& c : cases) {
        out.clear();
        stream->set_status(c.status);
        mqtt_node.authenticated = c.authenticated;
        mqtt_node.subscribed = c.subscribed;
        // QoS 1 is used because such a packet would take an identifier, which the check after the
        // loop relies on.
        EXPECT_EQ(mqtt_node.writePublishMsg("t", "m", false, 1), Variant(false)) << c.line;
        EXPECT_TRUE(out.has_line_ending(String("Lib_mqtt:") + c.line)) << out.all();
        EXPECT_TRUE(stream->get_written().empty());
    }
    EXPECT_EQ(mqtt_node.msgId, 0);  // a refused packet takes no identifier
}

TEST_F(MqttClient, WriteMsgReportsEveryOutcome) {
    // Moves the clock off its starting value, so a send time that was never updated would not
    // match by chance.
    mx::Clock::advance_msec(1234);
    EXPECT_EQ(mqtt_node.write_msg(mqtt::disconnect_packet()), Variant(true));
    EXPECT_EQ(stream->take_written(), bytes({0xE0, 0x00}));
    // The send time is what the keepalive ping is measured from, so a successful write has to
    // record it.
    EXPECT_EQ(mqtt_node.clock_lastMsgSent_ms, int64_t(mx::Clock::ticks_msec()));
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Write Msg: DISCONNECT -> Broker"));

    stream->set_write_error(mx::ERR_UNAVAILABLE);
    EXPECT_EQ(mqtt_node.write_msg(mqtt::pingreq_packet()), Variant(false));
    // The number at the end of the line is the stream's error code, here that of ERR_UNAVAILABLE.
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Send Error writing to stream: 2"));
    stream->set_write_error(mx::OK);

    // The stream itself still reports a good status; the node's own flag is enough to stop the
    // write.
    mqtt_node.connected = false;
    EXPECT_EQ(mqtt_node.write_msg(mqtt::pingreq_packet()), Variant(false));
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Send Error: Stream is not currently connected."));

    // Switched off, nothing is written and nothing is returned.
    mqtt_node.connected = true;
    mqtt_node.disabled = true;
    // Every other condition for sending is met, so the switch alone explains that nothing goes
    // out.
    fully_connect();
    out.clear();
    // Nil keeps "switched off" apart from false, which means that a write was tried and failed.
    EXPECT_TRUE(mqtt_node.write_msg(mqtt::pingreq_packet()).is_nil());
    EXPECT_TRUE(mqtt_node.writeConnectMsg().is_nil());
    EXPECT_TRUE(mqtt_node.writeSubscribeMsg("t").is_nil());
    EXPECT_TRUE(mqtt_node.writePublishMsg("t", "m").is_nil());
    mqtt_node.writePingMsg();
    EXPECT_TRUE(stream->get_written().empty());
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(mqtt_node.msgId, 0);
}

TEST_F(MqttClient, PingGoesStraightOnTheStream) {
    mx::Clock::advance_msec(500);
    // The node is connected but not logged in here, and the ping is still written.
    mqtt_node.writePingMsg();
    EXPECT_EQ(stream->take_written(), bytes({0xC0, 0x00}));
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Sending Ping to server"));
    // A ping counts as a write, so the next one is due a full interval later.
    EXPECT_EQ(mqtt_node.clock_lastMsgSent_ms, int64_t(mx::Clock::ticks_msec()));
}

TEST_F(MqttClient, CallsByName) {
    fully_connect();
    // Calls through the name table, which has to supply the default QoS that the C++ declaration
    // would give.
    mqtt_node.call("writeSubscribeMsg", "topic1");  // qos defaults to 0
    EXPECT_EQ(stream->take_written(), bytes({0x82, 11, 0, 1}) + field("topic1") + bytes({0}));
    EXPECT_EQ(mqtt_node.call("writePublishMsg", "t", "m"), Variant(true));
    EXPECT_EQ(mqtt_node.call("getMsgType", bytes({208, 0})), Variant("PINGRESP"));
    // The table is keyed by the whole first byte, and 22 is a second key for CONNECT beside 16.
    EXPECT_EQ(mqtt_node.get("PACKET_TYPE").to_dictionary().get(Variant(22)), Variant("CONNECT"));
    EXPECT_EQ(mqtt_node.get("CONNACK_RETCODE").to_dictionary().get(Variant(4)),
              Variant("Connection Refused: bad user name or password"));
    // Setting a property by name must reach the C++ field itself.
    mqtt_node.set("client_id", "dev-1");
    EXPECT_EQ(mqtt_node.client_id, "dev-1");
}

// ---- reading: framing over the stream -------------------------------------------------------

TEST_F(MqttClient, ReadsBackToBackPacketsOneAtATime) {
    // Two whole packets are waiting at once. One read hands out the first and leaves the second
    // for the next call.
    stream->feed(bytes({32, 2, 0, 0, 208, 0}));
    EXPECT_EQ(read(), Variant(bytes({32, 2, 0, 0})));
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Read Msg: <- CONNACK msg_size=4 vs size=4"));
    EXPECT_EQ(read(), Variant(bytes({208, 0})));
    EXPECT_TRUE(read().is_nil());
}

TEST_F(MqttClient, GathersAPacketArrivingInPieces) {
    // The content is 3 bytes of topic field and 197 of text.
    PackedByteArray body = field("t") + text(String(197, 'x'));  // remaining length 200: 0xC8 0x01
    PackedByteArray packet = bytes({0x30, 0xC8, 0x01}) + body;

    stream->feed(bytes({0x30}));
    EXPECT_TRUE(read().is_nil());
    EXPECT_TRUE(out.has_line("read_msg():Error received < 2 bytes avail_bytes=1"));
    EXPECT_EQ(stream->get_available_bytes(), 1);  // the byte stays for a later read

    // Two bytes are now available, enough to begin, but 0xC8 has its top bit set and the length is
    // not complete yet.
    stream->feed(bytes({0xC8}));  // split inside the length bytes
    EXPECT_TRUE(read().is_nil());
    stream->feed(bytes({0x01}));
    EXPECT_TRUE(read().is_nil());
    // The length is known by now, 200, but 50 bytes of content are not enough, so the read returns
    // nil without an error line.
    stream->feed(PackedByteArray(body.begin(), body.begin() + 50));
    EXPECT_TRUE(read().is_nil());
    stream->feed(PackedByteArray(body.begin() + 50, body.end()) + bytes({208, 0}));
    // The returned packet includes the bytes of the earlier calls, which the reader has kept
    // between them.
    EXPECT_EQ(read(), Variant(packet));
    EXPECT_EQ(stream->get_available_bytes(), 2);  // never more than the packet is taken
    EXPECT_EQ(read(), Variant(bytes({208, 0})));
    int errors = 0;
    // Adds 1 for a line that contains "Error" and 0 for one that does not.
    for (const String& l : out.lines) errors += l.find("Error") != String::npos;
    EXPECT_EQ(errors, 1) << out.all();  // only the lone first byte
}

TEST_F(MqttClient, RefusesAFifthLengthByteAndGoesOnWithTheNextByte) {
    // The fourth 0xFF still announces another length byte, which is refused. The five bytes up to
    // there are dropped, and reading goes on at 32, the start of a CONNACK.
    stream->feed(bytes({0x30, 0xFF, 0xFF, 0xFF, 0xFF, 32, 2, 0, 0}));
    EXPECT_TRUE(read().is_nil());
    EXPECT_TRUE(out.has_line("read_msg():Error multiplier > 128*128*128"));
    EXPECT_EQ(read(), Variant(bytes({32, 2, 0, 0})));
}

TEST_F(MqttClient, AcceptsAFourByteLengthAndWaitsForTheBody) {
    // The same start, but 0x7F ends the length at the allowed maximum of 268435455. The packet is
    // valid so far, however unlikely its size.
    stream->feed(bytes({0x30, 0xFF, 0xFF, 0xFF, 0x7F, 0, 1, 't'}));
    EXPECT_TRUE(read().is_nil());
    // The 3 bytes of content have been taken off the stream and are held by the reader.
    EXPECT_EQ(stream->get_available_bytes(), 0);
    for (const String& l : out.lines) EXPECT_EQ(l.find("Error"), String::npos) << l;
}

TEST_F(MqttClient, DropsAPacketThatStopsArriving) {
    // Announces 5 bytes of content, 7 in all, and brings 4 bytes in total.
    stream->feed(bytes({0x30, 5, 0, 1}));
    EXPECT_TRUE(read().is_nil());
    // One millisecond short of the timeout the packet is still waited for, and nothing is printed.
    mx::Clock::advance_msec(mqtt::FrameReader::READ_IDLE_TIMEOUT_MS - 1);
    EXPECT_TRUE(read().is_nil());
    EXPECT_TRUE(out.lines.empty()) << out.all();
    mx::Clock::advance_msec(1);
    EXPECT_TRUE(read().is_nil());
    EXPECT_TRUE(out.has_line("read_msg():Error timeout waiting for the rest of the msg: 4 bytes held of 7"));
    // The held bytes are gone after the timeout, so this is read as a new packet and not as the
    // missing rest.
    stream->feed(bytes({208, 0}));
    EXPECT_EQ(read(), Variant(bytes({208, 0})));

    // Bytes that keep coming put the deadline off.
    out.clear();
    stream->feed(bytes({0x30, 5}));
    // Each byte arrives 1 ms before the deadline, and the read at the top of the next pass takes
    // it and starts the wait again. The packet takes almost five timeouts in all and is still
    // delivered, because the limit is on silence and not on total time.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(read().is_nil());
        mx::Clock::advance_msec(mqtt::FrameReader::READ_IDLE_TIMEOUT_MS - 1);
        stream->feed(bytes({'x'}));
    }
    EXPECT_EQ(read(), Variant(bytes({0x30, 5, 'x', 'x', 'x', 'x', 'x'})));
}

TEST_F(MqttClient, ReadGivesNothingOnABadStream) {
    stream->feed(bytes({208, 0}));
    // Without a connection the read returns nil and prints nothing, while a bad stream status
    // below gives a warning.
    mqtt_node.connected = false;
    EXPECT_TRUE(read().is_nil());
    EXPECT_TRUE(out.lines.empty());

    mqtt_node.connected = true;
    stream->set_status(mx::StreamPeer::STATUS_ERROR);
    EXPECT_TRUE(read().is_nil());
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Warning: read_msg called with bad connection status"));

    stream->set_status(mx::StreamPeer::STATUS_CONNECTED);
    stream->set_read_error(mx::FAILED);
    EXPECT_TRUE(read().is_nil());
    EXPECT_TRUE(out.has_line("read_msg():Error getting data from stream: 1"));
    stream->set_read_error(mx::OK);
    // The packet fed at the start is still complete, so none of the failed reads took bytes from
    // it.
    EXPECT_EQ(read(), Variant(bytes({208, 0})));

    // `connected` is set but there is no stream at all; the read must give nil here too.
    Lib_mqtt no_stream;
    no_stream.connected = true;
    EXPECT_TRUE(no_stream.read_msg().is_nil());
}

// ---- field readers, names, received packets ----------------------------------------------

TEST(MqttFields, ReadersStayInsideTheData) {
    Lib_mqtt m;
    // Two string fields: a correct one of 3 characters, then one that claims 5 characters and
    // holds a single one.
    const PackedByteArray d = bytes({0, 3, 'a', 'b', 'c', 0, 5, 'x'});
    EXPECT_EQ(m.readMqttString(d, 0), "abc");
    EXPECT_EQ(m.readMqttString(d, 5), "");   // the field runs past the end
    EXPECT_EQ(m.readMqttString(d, 7), "");   // its length does not fit
    EXPECT_EQ(m.readMqttString(d, 8), "");
    EXPECT_EQ(m.readMqttString(d, -1), "");
    EXPECT_EQ(m.readMqttString(bytes({0, 0}), 0), "");
    EXPECT_EQ(m.readMqttString(bytes({0, 1, 'z'}), 0), "z");

    // High byte first: 1 x 256 + 2 = 258, and from index 1, 2 x 256 + 3 = 515.
    EXPECT_EQ(m.readMqttInt16(bytes({1, 2, 3}), 0), 258);
    EXPECT_EQ(m.readMqttInt16(bytes({1, 2, 3}), 1), 515);
    EXPECT_EQ(m.readMqttInt16(bytes({1, 2, 3}), 2), 3);  // the last byte alone
    // Starting past the end gives 0 instead of reading beyond the array.
    EXPECT_EQ(m.readMqttInt16(bytes({1, 2, 3}), 3), 0);
    // The result is unsigned, so the highest value is 65535 and not -1.
    EXPECT_EQ(m.readMqttInt16(bytes({0xFF, 0xFF}), 0), 65535);
}

TEST(MqttFields, PacketNamesByFirstByte) {
    Lib_mqtt m;
    // Names are found by the exact first byte, flags included, not by the type in its upper half:
    // 48 and 49 give PUBLISH, while 50, 51 and 56 give a question mark.
    const std::pair<int, const char*> cases[] = {
        {16, "CONNECT"}, {22, "CONNECT"}, {32, "CONNACK"}, {48, "PUBLISH"}, {49, "PUBLISH"}, {64, "PUBACK"},
        {80, "PUBREC"}, {98, "PUBREL"}, {112, "PUBCOMP"}, {130, "SUBSCRIBE"}, {144, "SUBACK"},
        {162, "UNSUBSCRIBE"}, {176, "UNSUBACK"}, {192, "PINGREQ"}, {208, "PINGRESP"}, {224, "DISCONNECT"},
        {50, "?"}, {51, "?"}, {56, "?"}, {0, "?"}, {17, "?"}, {255, "?"},
    };
    for (auto [b, name] : cases) EXPECT_EQ(m.getMsgType(bytes({b, 0})), name) << b;
    EXPECT_EQ(m.getMsgType({}), "?");
    // Counts first-byte values, not names: CONNECT and PUBLISH have two keys each.
    EXPECT_EQ(Lib_mqtt::PACKET_TYPE().size(), 16);
}

TEST(MqttFields, ReceivedPacketsAreReadAfterTheirLengthBytes) {
    String topic, message;
    // Remaining length 200 = 9 for the topic field + 191 for the text. It takes two length bytes,
    // so the topic starts at index 3; in the short packet below it starts at 2.
    PackedByteArray big = bytes({0x30, 0xC8, 0x01}) + field("IOT/dev") + text(String(191, 'y'));
    ASSERT_TRUE(mqtt::parse_publish(big, topic, message));
    EXPECT_EQ(topic, "IOT/dev");
    EXPECT_EQ(message, String(191, 'y'));
    ASSERT_TRUE(mqtt::parse_publish(bytes({0x31, 3, 0, 1, 't'}), topic, message));
    EXPECT_EQ(topic, "t");
    // Nothing follows the topic, which makes an empty message and not an error.
    EXPECT_EQ(message, "");
    // The topic claims 9 characters where 1 is left, so the packet is refused.
    EXPECT_FALSE(mqtt::parse_publish(bytes({0x30, 3, 0, 9, 't'}), topic, message));
    // The length byte announces another that never comes.
    EXPECT_FALSE(mqtt::parse_publish(bytes({0x30, 0x80}), topic, message));

    int v = -1;
    EXPECT_TRUE(mqtt::suback_return_code(bytes({144, 3, 0, 1, 0x80}), v));
    EXPECT_EQ(v, 0x80);
    // The packet ends after the identifier, so there is no return code to give.
    EXPECT_FALSE(mqtt::suback_return_code(bytes({144, 2, 0, 1}), v));
    EXPECT_TRUE(mqtt::puback_msg_id(bytes({64, 2, 1, 7}), v));
    // The identifier is read high byte first: 1 x 256 + 7 = 263.
    EXPECT_EQ(v, 263);
    EXPECT_FALSE(mqtt::puback_msg_id(bytes({64, 2, 1}), v));
}

// ---- the dump ----------------------------------------------------------------------------

TEST_F(MqttClient, DumpOfAConnect) {
    mqtt_node.writeConnectMsg();
    PackedByteArray p = stream->take_written();
    // Drops the lines of the write itself, so that the two counted below come from printMsg alone.
    out.clear();
    mqtt_node.printMsg(p);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0].substr(0, 14), "[16, 34, 0, 4,");
    const String& d = out.lines[1];
    // Position 0 means that the dump starts with this text. A row holds the index, then the byte
    // in hex, decimal and binary, and notes follow the row they belong to.
    EXPECT_EQ(d.find("0: 0000000000000010\t16\t00010000\nHeader: type CONNECT\n1: 0000000000000022\t34\t00100010\n"), 0u);
    // The packet has 2 + 34 = 36 bytes, so index 35 is its last row and shows that the dump
    // reaches the end.
    for (const char* s : {"\nHeader Msg Length:34vs34\n", "\nVariable header:\nProtocol:MQTT\n", "\nProtocol Level:4\n",
                          "\nConnect Flags:00000010\n-7 User Name Flag (0)\n-6 Password Flag (0)\n-5 Will Retain (0)\n"
                          "-3,4 Will QoS (00)\n-2 Will Flag (0)\n-1 Clean Session (1)\n",
                          "\nKeep Alive:60\n", "\nPayload:\nClient Id:mqtt-explorer-20883485\n", "\n35: "})
        EXPECT_NE(d.find(s), String::npos) << s << "\n" << d;
    EXPECT_EQ(d.find("Parsing error"), String::npos);
}

TEST_F(MqttClient, ConnectDumpNeverShowsThePassword) {
    mqtt_node.useSSL = true;
    mqtt_node.user = "rw";
    mqtt_node.pswd = "gravelnut";
    mqtt_node.will_flag = true;
    mqtt_node.msg_topic = "IOT/x";
    mqtt_node.will_msg = "bye";
    mqtt_node.DEBUG = true;  // the write dumps the packet too
    mqtt_node.writeConnectMsg();
    const PackedByteArray p = stream->take_written();
    // 61 = 34 for the plain login + 7 will topic + 5 will message + 4 user + 11 password field. Of
    // the 63 bytes in total, the last 11 are the password field, which therefore begins at index
    // 52.
    ASSERT_EQ(p.size(), 2u + 61);
    const String all = out.all();
    EXPECT_EQ(all.find("gravelnut"), String::npos);
    for (const char* s : {"\nString:IOT/x\n", "\nString:bye\n", "\nString:rw\n"}) EXPECT_NE(all.find(s), String::npos) << s;
    // Rows end with the user-name field: the password's length bytes start at 52.
    EXPECT_NE(all.find("\n51: "), String::npos);
    EXPECT_EQ(all.find("\n52: "), String::npos);
    // The plain byte list would give the password as numbers, so for this packet it must not be
    // printed at all.
    for (const String& l : out.lines) EXPECT_NE(l.find("[16, 61,"), 0u) << "byte list printed: " << l;

    // Cut short anywhere, the dump still shows no password byte.
    for (size_t n = 1; n <= p.size(); ++n) {
        out.clear();
        mqtt_node.printMsg(PackedByteArray(p.begin(), p.begin() + std::ptrdiff_t(n)));
        const String cut = out.all();
        EXPECT_EQ(cut.find("\n52: "), String::npos) << n;
        // Looks for just the beginning of the password, since a cut packet may hold no more than a
        // part of it.
        EXPECT_EQ(cut.find("gravel"), String::npos) << n;
    }
}

TEST_F(MqttClient, DumpReadsTheLengthAsEncoded) {
    fully_connect();
    mqtt_node.writePublishMsg("t", String(197, 'x'));  // remaining length 200, two bytes
    PackedByteArray p = stream->take_written();
    out.clear();
    mqtt_node.printMsg(p);
    const String all = out.all();
    EXPECT_NE(all.find("\nHeader Msg Length:200vs200\n"), String::npos);
    EXPECT_EQ(all.find("Parsing error"), String::npos);
    // The topic's note appears at byte 3, behind the type byte and two length bytes. The message's
    // note follows at 3 + 3 = 6.
    EXPECT_NE(all.find("\n3: 0000000000000000\t0\t00000000\nTopic:t\n"), String::npos);
    EXPECT_NE(all.find("\n6: 0000000000000078\t120\t01111000\nTxt Message:" + String(197, 'x') + "\n"), String::npos);
    // Builds the expected list: 197 times 120, the code of the letter x, separated by commas.
    String payload_list = "[120";
    for (int i = 1; i < 197; ++i) payload_list += ", 120";
    EXPECT_TRUE(out.has_line(payload_list + "]"));  // the payload's bytes as a list

    out.clear();
    mqtt_node.printMsg(bytes({144, 3, 0, 1}));  // claims 3 bytes, holds 2
    // The dump gives the announced length beside the one found, and reports an error when they
    // differ.
    EXPECT_NE(out.all().find("\nHeader Msg Length:3vs2\nParsing error: msg size read 3 is wrong!\n"), String::npos);
}

TEST(MqttDump, AnnotationsByPacketType) {
    Lib_mqtt m;
    struct Case {
        PackedByteArray packet;
        std::vector<const char*> expected;
        // Text that must not appear, which checks that the dump stops where the data ends and does
        // not invent a field.
        std::vector<const char*> absent;
    };
    // The rows pair complete packets with ones that are cut short or outside the tables. A return
    // code without a name, as 9, is shown as its number, and a PUBLISH whose topic does not fit
    // gets no topic or message note.
    const Case cases[] = {
        {bytes({0x82, 11, 0, 1}) + field("topic1") + bytes({0}),
         {"\n2: 0000000000000000\t0\t00000000\nMsg Id:1\n", "\nPayload:\nTopic:topic1\nQos:0\n"}, {}},
        {bytes({0x82, 10, 0, 7}) + field("a") + bytes({1}) + field("b") + bytes({2}),
         {"Msg Id:7\n", "\nPayload:\nTopic:a\nQos:1\n", "\nTopic:b\nQos:2\n"}, {}},
        {bytes({0x82, 5, 0, 7}) + field("a"), {"\nPayload:\nTopic:a\n"}, {"Qos:"}},  // the QoS byte is missing
        {bytes({144, 3, 0, 1, 0}), {"Msg Id:1\n", "\nPayload:\nQos:0\n"}, {}},
        {bytes({32, 2, 0, 5}), {"\nCONNACK ret code:Connection Refused: not authorized\n"}, {}},
        {bytes({32, 2, 0, 0}), {"\nCONNACK ret code:Connection Accepted\n"}, {}},
        {bytes({32, 2, 0, 9}), {"\nCONNACK ret code:9\n"}, {}},
        {bytes({192, 0}), {"Header: type PINGREQ\n", "\nHeader Msg Length:0vs0\n"}, {"\n2: "}},
        // Packets outside the six full-dump types end after byte 12.
        {bytes({64, 18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), {"\n12: "}, {"\n13: "}},
        {bytes({0x30, 7, 0, 9, 't'}), {"Header Msg Length:7vs3"}, {"Topic:", "Txt Message:"}},
        {bytes({0x30, 0xFF, 0xFF, 0xFF, 0xFF, 1}), {"Parsing error: msg size read"}, {"Topic:"}},
        {bytes({16}), {"Header: type CONNECT\n"}, {"Header Msg Length"}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so text from an earlier packet cannot satisfy or spoil a
        // check.
        LinksCapture out;
        m.printMsg(c.packet);
        const String all = out.all();
        for (const char* s : c.expected) EXPECT_NE(all.find(s), String::npos) << s << "\n" << all;
        for (const char* s : c.absent) EXPECT_EQ(all.find(s), String::npos) << s << "\n" << all;
    }

    LinksCapture out;
    // For a first byte without a name, the dump consists of the byte list and one line with the
    // number, and no rows follow.
    m.printMsg(bytes({50, 0}));
    EXPECT_EQ(out.lines, (std::vector<String>{"[50, 0]", "Msg unknown type:50"}));
}
