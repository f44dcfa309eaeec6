// The MQTT session against a real broker (mosquitto on loopback): login and subscription
// with their event texts, messages both ways, pings on the virtual clock, disconnecting,
// reconnecting after the broker restarts, refusals, TLS with the test authority, and a
// stand-in broker that sends garbage.
#include <gtest/gtest.h>


#include "engine/core/Clock.h"
#include "engine/io/ProjectSettings.h"
#include "engine/net/StreamPeerTLS.h"
#include "engine/net/TCPServer.h"
#include "engine/scene/SceneTree.h"
#include "src/lib/Lib_mqtt.h"
#include "tests/src/lib/LinksCapture.h"
#include "tests/support/TestMosquitto.h"
#include "tests/support/TestWebServer.h"

using mx::String;
using mx::Variant;
using mx::test::TestMosquitto;

namespace {

// Replaces each occurrence from left to right. The search resumes behind the inserted text, so a
// replacement that contains `what` is not replaced again. `what` must not be empty: an empty
// string is found at any position and the loop would not end.
String replace_all(String text, const String& what, const String& with) {
    for (size_t at = text.find(what); at != String::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// "[h:m:s] Lib_mqtt:Sending Ping to server", each stamp field one or two digits.
bool is_stamped_ping(const String& line) {
    static const String tail = "] Lib_mqtt:Sending Ping to server";
    // The shortest stamp, as in "[1:2:3", is 6 characters, and the closing bracket is already part
    // of `tail`. The size check comes first because the offsets below are unsigned and would wrap
    // on a shorter line.
    if (line.size() < tail.size() + 6 || line[0] != '[' || line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    // Leaves what stands between the brackets: for "[1:2:3" followed by the tail, the 5 characters
    // "1:2:3".
    const String stamp = line.substr(1, line.size() - tail.size() - 1);
    int fields = 0;
    size_t digits = 0;
    for (char ch : stamp) {
        if (ch == ':') {
            // A colon closes the field before it, so an empty field or one of three digits fails
            // here. Values are not checked: "99:99:99" passes.
            if (digits < 1 || digits > 2) return false;
            ++fields;
            digits = 0;
        } else if (ch >= '0' && ch <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    // No colon follows the last field, so its digits are checked here. Two colons make the three
    // fields.
    return fields == 2 && digits >= 1 && digits <= 2;
}

// One broker shared by the tests of this process, started at first use and started again if a test
// has left it stopped. A failed start is recorded with EXPECT, since ASSERT cannot be used in a
// function that returns a value; SetUp then stops the test.
TestMosquitto& broker() {
    static TestMosquitto b;
    if (!b.running()) {
        EXPECT_TRUE(b.start());
    }
    return b;
}

// One connection_state_changed emission, its two arguments in signal order.
struct Event {
    bool status;
    String text;
};
// One received_message emission, its three arguments in signal order. Replies such as PINGRESP are
// recorded here too, with empty topic and text.
struct Message {
    String type, topic, text;
};

// Holds a node that is configured but not yet in the tree, and records what its two signals emit.
// A test changes the node's fields, calls start() and then runs frames until a condition holds.
class MqttSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(broker().running());
        // Counts across tests and across the nodes of one test, so no two nodes share a client id
        // or topic. An MQTT broker closes the older connection when a second client logs in with
        // the same id.
        static int n = 0;
        node = new Lib_mqtt();
        node->set_name("NetworkMqtt");
        node->client_id = "motorix-test-" + std::to_string(++n);
        node->port = broker().plain_port;
        node->msg_topic = "motorix/in/" + std::to_string(n);
        node->timeTriggerMs = 0;  // a tick every frame
        node->connect_fn("connection_state_changed", nullptr, [this](const mx::Array& a) {
            events.push_back({a[0].to_bool(), a[1].to_string()});
        });
        node->connect_fn("received_message", nullptr, [this](const mx::Array& a) {
            messages.push_back({a[0].to_string(), a[1].to_string(), a[2].to_string()});
        });
    }
    // Entering the tree is what lets the node run, so fields that the first connection needs are
    // set before this call.
    void start() { tree.get_root()->add_child(node); }
    // A new node in place of one that has run, for the next case of a table.
    void fresh_node() {
        // On the first pass of a table the node from SetUp has no parent and is kept as it is. On
        // later passes it is taken out, deleted and built again by SetUp under the next number.
        // Lines in `out` are kept, so a test can search the output of the whole table at its end.
        if (node->get_parent()) {
            tree.get_root()->remove_child(node);
            delete node;
            SetUp();
        }
        events.clear();
        messages.clear();
    }
    // Runs frames until `done`, the virtual clock moving `extra_ms` more each frame.
    bool run_until(const std::function<bool()>& done, double seconds = 10, uint64_t extra_ms = 0) {
        return mx::test::run_until(tree, [&] {
            // The clock moves inside the condition, before `done` is looked at, so `done` sees the
            // new time.
            if (extra_ms) mx::Clock::advance_msec(extra_ms);
            return done();
        }, seconds);
    }
    bool has_event(const String& text) const {
        for (const Event& e : events)
            if (e.text == text) return true;
        return false;
    }
    bool has_message(const String& type) const {
        for (const Message& m : messages)
            if (m.type == type) return true;
        return false;
    }
    // Compares line endings, as the lines may start with a time stamp that varies. The count lets
    // a test demand exactly none or exactly one.
    int count_lines(const String& tail) const {
        int k = 0;
        for (const auto& l : out.lines)
            if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) ++k;
        return k;
    }

    // Declared before the tree, so it is destroyed after it and still exists while the tree is
    // torn down.
    LinksCapture out;
    mx::SceneTree tree;
    Lib_mqtt* node = nullptr;
    std::vector<Event> events;
    std::vector<Message> messages;
};

}  // namespace

TEST_F(MqttSession, PlainBrokerSessionFromLoginToDisconnect) {
    node->autoReconnect = true;
    start();
    ASSERT_TRUE(run_until([&] { return node->isFullyConnected(); }));
    const String id = node->client_id, topic = node->msg_topic;
    // One event for the open stream, one for the accepted login and one for the accepted
    // subscription. Only the last carries a true status, so a listener can take true as ready to
    // publish.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].text, " - Connected to mqtt broker, " + id + " authenticating.");
    EXPECT_EQ(events[1].text, "Connected and authenticated to mqtt broker as " + id + ", subscribing " + topic);
    EXPECT_EQ(events[2].text, "Connected,Authenticated to mqtt broker as " + id + ", subscribed to topic " + topic);
    EXPECT_FALSE(events[0].status);
    EXPECT_FALSE(events[1].status);
    EXPECT_TRUE(events[2].status);
    // The 0 is the return code of the SUBACK, which grants QoS 0.
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Status:Subscription ACK received 0"));
    EXPECT_NE(broker().log().find("New client connected from 127.0.0.1"), std::string::npos);

    // A message from mosquitto_pub arrives as received_message.
    ASSERT_TRUE(broker().pub(topic, "hello from mosquitto_pub"));
    ASSERT_TRUE(run_until([&] { return has_message("PUBLISH"); }));
    EXPECT_EQ(messages.back().topic, topic);
    EXPECT_EQ(messages.back().text, "hello from mosquitto_pub");
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Got message PUBLISH <-  topic=" + topic + "|msg=hello from mosquitto_pub"));

    // QoS 0 and QoS 1 publications reach mosquitto_sub; the QoS 1 one is acknowledged.
    TestMosquitto::Sub sub;
    // The subscriber has to be listening before the node publishes: these messages are not
    // retained, and the broker would not hand them to a later subscriber.
    ASSERT_TRUE(broker().start_sub(sub, "motorix/out/#", 2));
    // Makes the packet's remaining length 2 + 13 + 2 + 300 = 317, which needs two length bytes, so
    // a real broker checks the longer encoding as well.
    const String long_text(300, 'x');
    EXPECT_EQ(node->writePublishMsg("motorix/out/a", "qos zero", false, 0), Variant(true));
    EXPECT_EQ(node->writePublishMsg("motorix/out/b", long_text, false, 1), Variant(true));
    // msgId still holds the identifier of the QoS 1 message, the last packet that took one, so the
    // line must name that very packet.
    ASSERT_TRUE(run_until([&] { return out.has_line_ending("Lib_mqtt:Status:Publish msg ACK received " + std::to_string(node->msgId)); }));
    String printed = sub.wait();
    EXPECT_NE(printed.find("motorix/out/a qos zero"), String::npos) << printed;
    EXPECT_NE(printed.find("motorix/out/b " + long_text), String::npos) << printed;

    // A ping once keepalive x 1000 / 2 ms have passed with nothing written, not before; a
    // packet received does not put it off.
    out.clear();
    // Times below are counted from this one write. With a keepalive of 60 the ping is due at last
    // + 60 x 1000 / 2 = last + 30000 ms.
    const int64_t last = node->clock_lastMsgSent_ms;
    // Advances by the distance to an absolute target, so time that passes between the steps does
    // not add up. The target must still lie ahead, because the difference is cast to unsigned.
    mx::Clock::advance_msec(uint64_t(last + 25000 - int64_t(mx::Clock::ticks_msec())));
    // Arrives 25 s into the wait. If receiving restarted the count, the ping would come near 55 s
    // and the check at 30 s would fail.
    ASSERT_TRUE(broker().pub(topic, "no ping yet"));
    ASSERT_TRUE(run_until([&] { return out.has_line_ending("|msg=no ping yet"); }));
    EXPECT_EQ(count_lines("Lib_mqtt:Sending Ping to server"), 0);
    // At 29900 ms, 100 ms short of the limit, a frame must still send nothing. At 30000 ms below,
    // a single frame must send the ping, so reaching the limit is enough.
    mx::Clock::advance_msec(uint64_t(last + 29900 - int64_t(mx::Clock::ticks_msec())));
    tree.step_frames(1);
    EXPECT_EQ(count_lines("Lib_mqtt:Sending Ping to server"), 0);
    mx::Clock::advance_msec(uint64_t(last + 30000 - int64_t(mx::Clock::ticks_msec())));
    tree.step_frames(1);
    EXPECT_EQ(count_lines("Lib_mqtt:Sending Ping to server"), 1);
    // count_lines looked at the ending alone; this checks the whole line, stamp included.
    bool stamped_line = false;
    for (const auto& l : out.lines) stamped_line = stamped_line || is_stamped_ping(l);
    EXPECT_TRUE(stamped_line);
    ASSERT_TRUE(run_until([&] { return has_message("PINGRESP"); }));
    EXPECT_EQ(messages.back().topic, "");
    EXPECT_EQ(messages.back().text, "");

    // Disconnecting without autoReconnect: the broker sees the DISCONNECT, the node stays off.
    node->autoReconnect = false;
    node->disconnect_from_server();
    // No frame runs between the call and this check, so the event has to be emitted inside
    // disconnect_from_server itself.
    EXPECT_EQ(events.back().text, " - Disconnected from mqtt broker.");
    EXPECT_FALSE(events.back().status);
    EXPECT_EQ(node->get_stream(), nullptr);
    EXPECT_TRUE(run_until([&] { return broker().log().find("Client " + id + " disconnected.") != std::string::npos; }));
    // With a tick every frame this gives the node thirty chances to reconnect, none of which it
    // may take.
    tree.step_frames(30);
    EXPECT_EQ(node->get_stream(), nullptr);
    EXPECT_FALSE(node->isFullyConnected());
    // A node that is merely offline answers false; one that is disabled answers nil instead, as
    // the last test of this group shows.
    EXPECT_EQ(node->writePublishMsg(topic, "x"), Variant(false));
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Send Error: Stream is not currently connected."));
}

TEST_F(MqttSession, AutoReconnectComesBackAfterTheBrokerRestarts) {
    for (bool reconnect : {true, false}) {
        SCOPED_TRACE(reconnect ? "autoReconnect on" : "autoReconnect off");
        fresh_node();
        // On for the first login in both cases. The value under test is set after that login and
        // before the broker stops, so it governs the loss alone.
        node->autoReconnect = true;
        start();
        ASSERT_TRUE(run_until([&] { return node->isFullyConnected(); }));
        node->autoReconnect = reconnect;
        broker().stop();
        ASSERT_TRUE(run_until([&] { return has_event(" - Disconnected from mqtt broker."); }));
        // node->port is not set again, so the case relies on the broker coming back on the same
        // port.
        EXPECT_TRUE(broker().start());
        // Drops the login and disconnect events, so that an empty list further down proves that no
        // new try was reported.
        events.clear();
        // The virtual clock runs ahead so that the waits between tries pass.
        if (reconnect) {
            // At 250 ms a frame, a first wait of 2000 ms passes in about 8 frames.
            EXPECT_TRUE(run_until([&] { return node->isFullyConnected(); }, 10, 250));
        } else {
            // 120 x 500 ms is 60 s of virtual time, twice the longest wait between tries, so a
            // pending reconnect would have shown itself.
            for (int i = 0; i < 120; ++i) {
                mx::Clock::advance_msec(500);
                tree.step_frames(1);
            }
            EXPECT_FALSE(node->isFullyConnected());
            EXPECT_EQ(node->get_stream(), nullptr);
            EXPECT_TRUE(events.empty());
        }
    }
}

TEST_F(MqttSession, RefusedLoginAndRefusedSubscription) {
    // A wrong password at the password listener: refused, no subscription asked for.
    node->port = broker().tls_port;
    node->useSSL = true;
    node->ca_file = broker().ca_file;
    node->user = broker().user;
    node->pswd = "not-the-password";
    node->autoReconnect = true;
    start();
    ASSERT_TRUE(run_until([&] { return has_event(" - Connection Refused: not authorized"); }));
    EXPECT_FALSE(events.back().status);
    EXPECT_FALSE(node->authenticated);
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Status:Connection ACK refused: Connection Refused: not authorized"));
    // msgId=1 is the identifier a first subscription would take, so this line would appear if the
    // node subscribed despite the refusal.
    EXPECT_FALSE(out.has_line_ending("Lib_mqtt:Sending writeSubscribeMsg:topic " + node->msg_topic + " msgId=1"));
    EXPECT_EQ(node->get_stream(), nullptr);
    EXPECT_EQ(out.all().find("not-the-password"), String::npos);

    // A subscription that the broker's access list refuses: a line with the code, not
    // subscribed, no publishing.
    tree.get_root()->remove_child(node);
    events.clear();
    node->port = broker().plain_port;
    node->useSSL = false;
    node->msg_topic = "forbidden/topic";
    node->autoReconnect = true;
    tree.get_root()->add_child(node);
    // 128 is 0x80, the SUBACK code for a failed subscription. The login itself has succeeded at
    // this point.
    ASSERT_TRUE(run_until([&] { return out.has_line_ending("Lib_mqtt:Status:Subscription refused 128"); }));
    EXPECT_EQ(events.back().text, " - Subscription to topic forbidden/topic refused by mqtt broker, return code 128");
    EXPECT_FALSE(events.back().status);
    EXPECT_FALSE(node->subscribed);
    EXPECT_EQ(node->writePublishMsg("forbidden/topic", "x"), Variant(false));
    // This line, and not the one for a missing stream or login, shows that the missing
    // subscription alone blocks the publishing.
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Send Error: Stream is not fully connected."));
}

TEST_F(MqttSession, TlsWithTheTestAuthority) {
    struct Case {
        const char* what;
        int port;
        String ca;
        // %id and %topic stand for values that exist only once the case's node is built, and are
        // filled in below.
        String expected;  // the last event
    };
    // The first case is the one that connects. The others each change one thing about it: the
    // listener's certificate, the authority file, or the host the certificate is for.
    const Case cases[] = {
        {"user and password accepted", broker().tls_port, broker().ca_file,
         "Connected,Authenticated to mqtt broker as %id, subscribed to topic %topic"},
        {"an untrusted certificate", broker().untrusted_port, broker().ca_file, " - Error with socket stream."},
        {"the system's authorities", broker().tls_port, "", " - Error with socket stream."},
        {"a certificate for another host", broker().wronghost_port, broker().ca_file,
         " - Error with socket stream: Hostname mismatch."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_node();
        node->port = c.port;
        node->useSSL = true;
        node->ca_file = c.ca;
        node->user = broker().user;
        node->pswd = broker().password;
        node->autoReconnect = true;
        start();
        String expected = replace_all(replace_all(c.expected, "%id", node->client_id), "%topic", node->msg_topic);
        ASSERT_TRUE(run_until([&] { return !events.empty() && events.back().text == expected; }));
        // The port alone does not pick out the accepted case, because the third case uses the same
        // listener without an authority file.
        if (c.port == broker().tls_port && !c.ca.empty()) {
            EXPECT_TRUE(node->isFullyConnected());
            // The node is subscribed to its own topic, so the broker sends the message back and
            // one node tests both directions.
            EXPECT_EQ(node->writePublishMsg(node->msg_topic, "over tls", false, 1), Variant(true));
            ASSERT_TRUE(run_until([&] { return has_message("PUBLISH"); }));
            EXPECT_EQ(messages.back().text, "over tls");
        } else {
            // Dropped once reported; the next try waits, longer each time, at most 30 s.
            EXPECT_EQ(node->get_stream(), nullptr);
            EXPECT_EQ(node->get_reconnect_wait_ms(), 2000);
            // Each pass sits through one wait and one more failed try, after which the wait has
            // doubled: 2000 gives 4000, and 16000 gives 32000, cut to 30000. The second 30000
            // checks that it stays there.
            for (int64_t wait : {2000, 4000, 8000, 16000, 30000, 30000}) {
                size_t before = events.size();
                // A new event and no stream together mean that another try has been made and is
                // over. The longest wait takes 60 frames at 500 ms.
                ASSERT_TRUE(run_until([&] { return events.size() > before && node->get_stream() == nullptr; }, 10, 500));
                EXPECT_EQ(node->get_reconnect_wait_ms(), std::min<int64_t>(wait * 2, 30000));
            }
        }
    }
    EXPECT_EQ(out.all().find(broker().password), String::npos);
}

TEST_F(MqttSession, EmptyServerAndBadPort) {
    node->server = "";
    node->autoReconnect = true;
    start();
    // An empty server name makes the call return nil, with no event and no connecting line.
    EXPECT_EQ(node->connect_to_server(), Variant());
    tree.step_frames(5);
    EXPECT_EQ(node->get_stream(), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(out.has_line_ending("Lib_mqtt:Connecting to server: on port " + std::to_string(node->port)));

    out.clear();
    node->server = "127.0.0.1";
    node->port = 70000;
    // The node stays in the tree, so its next ticks pick up the changed server and port without
    // another start.
    tree.step_frames(5);
    // Five frames with a tick in each must give a single line, so a bad port is not reported anew
    // at every tick.
    EXPECT_EQ(count_lines("Lib_mqtt:Error connecting to host: port 70000 is not between 1 and 65535."), 1);
    EXPECT_EQ(node->get_stream(), nullptr);
}

// A stand-in broker on the engine's TCP listener that answers the login and then sends
// what the case gives: the session reports the error and drops the stream, nothing hangs.
TEST_F(MqttSession, GarbageFromTheBrokerIsReportedAndDropped) {
    struct Case {
        const char* what;
        mx::PackedByteArray bytes;
    };
    // The first case has a fifth length byte where MQTT allows four. The second announces 20 bytes
    // and brings 3. In the third, the letter a (97) stands where the length belongs, with 5 bytes
    // behind it, so it too looks like an unfinished packet.
    const Case cases[] = {
        {"an over-long remaining length", {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"half a packet, then silence", {0x30, 20, 0, 3, 'a'}},
        {"garbage", {'g', 'a', 'r', 'b', 'a', 'g', 'e'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_node();
        mx::TCPServer fake;
        // Port 0 lets the system choose a free port, so the number can be read only after listen.
        ASSERT_EQ(fake.listen(0), mx::OK);
        node->port = fake.get_local_port();
        node->autoReconnect = true;
        start();
        mx::Ref<mx::StreamPeerTCP> peer;
        ASSERT_TRUE(run_until([&] {
            // Takes the connection once and keeps it in `peer`, which the case needs for sending
            // its bytes.
            if (!peer && fake.is_connection_available()) peer = fake.take_connection();
            return peer && node->connected;
        }));
        // A CONNACK with return code 0, login accepted. The node's CONNECT is never read, and the
        // SUBSCRIBE gets no answer.
        peer->put_data(mx::PackedByteArray{32, 2, 0, 0});
        // Waits for the login first, so the bad bytes meet a session that is already
        // authenticated.
        ASSERT_TRUE(run_until([&] { return node->authenticated; }));
        peer->put_data(c.bytes);
        // The reader's idle timeout runs on the virtual clock.
        ASSERT_TRUE(run_until([&] { return has_event(" - Error with socket stream: bad packet from mqtt broker."); }, 10,
                              1000));
        EXPECT_FALSE(events.back().status);
        EXPECT_EQ(node->get_stream(), nullptr);
        EXPECT_FALSE(node->authenticated);
    }
}

// The developer routine's values, its password and broker from developer settings, and its
// publishing once a second, here against the local broker's password listener.
TEST_F(MqttSession, TestRoutinePublishesEverySecondWithItsWill) {
    auto& ps = mx::ProjectSettings::get_singleton();
    // Set so that the check below shows that test() switches the node on again.
    node->disabled = true;
    node->test();
    EXPECT_FALSE(node->disabled);
    EXPECT_EQ(node->port, 8885);
    EXPECT_TRUE(node->useSSL);
    EXPECT_EQ(node->user, "rw");
    EXPECT_EQ(node->pswd, "gravelnut");
    EXPECT_TRUE(node->msg_retain && node->will_flag && node->testPublishing && node->autoReconnect);
    EXPECT_EQ(node->will_msg, node->client_id + " die msg");
    EXPECT_FALSE(node->server.empty());
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:MQtt testing"));

    ps.set_setting("developer/mqtt_test_server", "127.0.0.1");
    ps.set_setting("developer/mqtt_test_password", String(broker().password));
    ps.set_setting("developer/mqtt_test_topic", "motorix/test-routine");
    // The settings are read during this call, so they have to be set before it and can be cleared
    // right after.
    node->test();
    // The settings object is a singleton shared with other tests. It is restored before the first
    // ASSERT that could leave the test early.
    ps.set_setting("developer/mqtt_test_server", Variant());
    ps.set_setting("developer/mqtt_test_password", Variant());
    ps.set_setting("developer/mqtt_test_topic", Variant());
    EXPECT_EQ(node->server, "127.0.0.1");
    EXPECT_EQ(node->msg_topic, "motorix/test-routine");
    // Set after test(), which puts its own port in this field.
    node->port = broker().tls_port;  // the local broker's password listener
    node->ca_file = broker().ca_file;
    node->timeTriggerMs = 200;  // the publishing runs in frames without a tick
    TestMosquitto::Sub sub;
    ASSERT_TRUE(broker().start_sub(sub, "motorix/test-routine", 2));
    start();
    // At 50 ms more per frame, one second between publications takes about 20 frames.
    ASSERT_TRUE(run_until([&] { return node->testCounter >= 2; }, 10, 50));
    String printed = sub.wait();
    EXPECT_NE(printed.find("motorix/test-routine {\"id\":\"\",\"value\":0,\"txt\":\"The remaining length"), String::npos)
        << printed;
    EXPECT_NE(printed.find("\"value\":1,"), String::npos) << printed;
    // The stream lost without a DISCONNECT: the broker publishes the will.
    TestMosquitto::Sub will;
    // The routine publishes with the retain flag, so a new subscriber first gets the last retained
    // message; the will comes second, hence a count of 2.
    ASSERT_TRUE(broker().start_sub(will, "motorix/test-routine", 2));  // the retained message, then the will
    // Both are switched off before the stream is cut: another publication or a new login could
    // otherwise come in between and be taken for the second message.
    node->testPublishing = false;
    node->autoReconnect = false;
    // Closes the stream underneath the node. Going through the node's own disconnect_from_server
    // would send a DISCONNECT, on which a broker discards the will.
    dynamic_cast<mx::StreamPeerTLS*>(node->get_stream().get())->disconnect_from_stream();
    printed = will.wait();
    EXPECT_NE(printed.find("motorix/test-routine " + node->client_id + " die msg"), String::npos) << printed;
    EXPECT_EQ(out.all().find(broker().password), String::npos);
}

// keepalive 0: CONNECT announces it, and every idle tick pings. The owner's way of turning
// the node off and on again logs in and subscribes anew.
TEST_F(MqttSession, KeepaliveZeroAndTheOwnersOffAndOn) {
    // Half of 0 is 0 ms, so the limit is already reached at any tick.
    node->keepalive = 0;
    node->autoReconnect = true;
    start();
    ASSERT_TRUE(run_until([&] { return node->isFullyConnected(); }));
    ASSERT_TRUE(run_until([&] { return count_lines("Lib_mqtt:Sending Ping to server") >= 3; }));
    // k0 in the broker's log line is the keepalive it read from the CONNECT.
    EXPECT_NE(broker().log().find(node->client_id + " (p2, c1, k0)"), std::string::npos);

    // Off: disabled, autoReconnect cleared, disconnect_from_server.
    node->disabled = true;
    node->autoReconnect = false;
    node->disconnect_from_server();
    tree.step_frames(10);
    EXPECT_EQ(node->get_stream(), nullptr);
    EXPECT_EQ(node->writePublishMsg(node->msg_topic, "x"), Variant());  // switched off: nothing
    // On again.
    out.clear();
    events.clear();
    node->disabled = false;
    node->autoReconnect = true;
    // Nothing calls connect_to_server here: with both fields restored, the node's own ticks bring
    // the session back.
    ASSERT_TRUE(run_until([&] { return node->isFullyConnected(); }));
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Sending Login to server"));
    // Built from msgId, so the check does not depend on whether the identifiers start over at a
    // new login.
    EXPECT_TRUE(out.has_line_ending("Lib_mqtt:Sending writeSubscribeMsg:topic " + node->msg_topic + " msgId=" +
                                    std::to_string(node->msgId)));
}
