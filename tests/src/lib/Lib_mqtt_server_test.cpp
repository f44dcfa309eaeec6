// The TCP server node and the stub MQTT broker over real TCP on loopback: the fixed
// answers byte for byte, the log lines, clients accepted one a frame and dropped when they
// leave or send what is not MQTT, mosquitto's own clients against the stub, and no
// password in the log.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/core/Clock.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/lib/Lib_mqtt_server.h"
#include "tests/src/lib/LinksCapture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMosquitto.h"
#include "tests/support/TestWebServer.h"

using mx::PackedByteArray;
using mx::Ref;
using mx::StreamPeerTCP;
using mx::String;

namespace {

class StubBroker : public ::testing::Test {
protected:
    void SetUp() override {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Demo/MqttStubServer");
        ASSERT_TRUE(packed);
        stub = dynamic_cast<Lib_mqtt_server*>(packed->instance());
        ASSERT_NE(stub, nullptr);
        EXPECT_EQ(stub->port, 3560);
        stub->port = 0;  // a free port: tests run side by side
        stub->connect_fn("connection_state_changed", nullptr, [this](const mx::Array& a) {
            events.push_back((a[0].to_bool() ? "true" : "false") + a[1].to_string());
        });
    }
    void start() {
        tree.get_root()->add_child(stub);
        port = stub->get_listening_port();
    }
    Ref<StreamPeerTCP> client() {
        auto c = std::make_shared<StreamPeerTCP>();
        EXPECT_EQ(c->connect_to_host("127.0.0.1", port), mx::OK);
        size_t before = stub->connection.size();
        EXPECT_TRUE(run([&] { return stub->connection.size() > before; }));
        return c;
    }
    bool run(const std::function<bool()>& done, double seconds = 5) { return mx::test::run_until(tree, done, seconds); }
    // What the stub sends back to `c` for `sent`, once `want` bytes have come (or none do).
    PackedByteArray answer(const Ref<StreamPeerTCP>& c, const PackedByteArray& sent, size_t want) {
        EXPECT_EQ(c->put_data(sent), mx::OK);
        PackedByteArray got;
        run([&] {
            PackedByteArray part;
            c->get_partial_data(c->get_available_bytes(), part);
            got.insert(got.end(), part.begin(), part.end());
            return want && got.size() >= want;
        }, want ? 5 : 0.2);
        return got;
    }

    LinksCapture out;
    mx::SceneTree tree;
    Lib_mqtt_server* stub = nullptr;
    int port = 0;
    std::vector<String> events;
};

const PackedByteArray SUBACK_AND_PUBLISH = [] {
    PackedByteArray p{144, 3, 0, 1, 0, 49, 40, 0, 6, 116, 111, 112, 105, 99, 49};
    const String payload = "q2VyPjU8Yc0m1Xb7Rt9LkZ3wHs4Nf6Qa";
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}();

PackedByteArray operator+(PackedByteArray a, const PackedByteArray& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(StubBroker, FixedAnswersByteForByte) {
    start();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(out.has_line_ending("TcpServer:Server started at port " + std::to_string(port)));
    EXPECT_TRUE(out.has_line_ending("TcpServer:Server mqtt started"));
    Ref<StreamPeerTCP> c = client();
    EXPECT_TRUE(out.has_line_ending("TcpServer:Client has connected!"));
    ASSERT_EQ(events, std::vector<String>{"true - Connected to peer."});

    mqtt::ConnectOptions o;
    o.client_id = "stub-test";
    struct Case {
        const char* what;
        PackedByteArray sent;
        PackedByteArray expected;
        const char* line;
    };
    const Case cases[] = {
        {"CONNECT", mqtt::build_connect(o), {32, 2, 0, 0}, "TcpServer:Server mqtt IN msg CONNECT -> OUT msg CONNACK"},
        {"PINGREQ", {192, 0}, {208, 0}, "TcpServer:Server mqtt IN msg PINGREQ -> OUT msg PINGRESP"},
        {"SUBSCRIBE with identifier 7", mqtt::build_subscribe("a/b", 0, 7), SUBACK_AND_PUBLISH,
         "TcpServer:Server mqtt IN msg SUBSCRIBE -> OUT msg SUBACK"},
        {"PUBLISH QoS 0: dumped, no answer", mqtt::build_publish("a", "hi", false, 0, 0), {}, "Txt Message:hi"},
        {"PUBLISH retained: no answer", mqtt::build_publish("a", "hi", true, 0, 0), {}, "TcpServer:Server mqtt process_msg [49, 5, 0, 1, 97, 104, 105]"},
        {"PUBLISH QoS 1: not known, no PUBACK", mqtt::build_publish("a", "hi", false, 1, 3), {}, "TcpServer:Server mqtt msg IN msg ?=50"},
        {"DISCONNECT: no answer, the client stays", {224, 0}, {}, "Header: type DISCONNECT"},
        // Whole packets: a CONNECT and a SUBSCRIBE sent together each get their answer.
        {"CONNECT and SUBSCRIBE at once", mqtt::build_connect(o) + mqtt::build_subscribe("t", 0, 2),
         PackedByteArray{32, 2, 0, 0} + SUBACK_AND_PUBLISH, nullptr},
    };
    for (const Case& k : cases) {
        out.clear();
        EXPECT_EQ(answer(c, k.sent, k.expected.size()), k.expected) << k.what;
        if (k.line) {
            EXPECT_NE(out.all().find(k.line), String::npos) << k.what << "\n" << out.all();
        }
    }
    EXPECT_EQ(SUBACK_AND_PUBLISH.size(), 47u);
    EXPECT_EQ(stub->connection.size(), 1u);

    // A packet split across frames is answered once it is whole.
    PackedByteArray connect = mqtt::build_connect(o);
    EXPECT_EQ(answer(c, PackedByteArray(connect.begin(), connect.begin() + 5), 0), PackedByteArray{});
    EXPECT_EQ(answer(c, PackedByteArray(connect.begin() + 5, connect.end()), 4), (PackedByteArray{32, 2, 0, 0}));

    c->disconnect_from_host();
    ASSERT_TRUE(run([&] { return stub->connection.empty(); }));
    EXPECT_TRUE(out.has_line_ending("TcpServer:Client disconnected 0"));
    EXPECT_EQ(events.back(), "false - Disconnected from peer.");
    EXPECT_TRUE(stub->peerstream.empty());
}

TEST_F(StubBroker, ClientsOneAFrameAndBadClientsDropped) {
    start();
    auto a = std::make_shared<StreamPeerTCP>(), b = std::make_shared<StreamPeerTCP>();
    ASSERT_EQ(a->connect_to_host("127.0.0.1", port), mx::OK);
    ASSERT_EQ(b->connect_to_host("127.0.0.1", port), mx::OK);
    // Both wait before the frame: one is taken in it, the other in the next.
    auto both_in = [&] {
        return a->get_status() == mx::StreamPeer::STATUS_CONNECTED && b->get_status() == mx::StreamPeer::STATUS_CONNECTED;
    };
    for (int i = 0; i < 1000 && !both_in(); ++i) usleep(1000);
    ASSERT_TRUE(both_in());
    tree.step_frames(1);
    EXPECT_EQ(stub->connection.size(), 1u);
    tree.step_frames(1);
    EXPECT_EQ(stub->connection.size(), 2u);

    struct Case {
        const char* what;
        PackedByteArray bytes;
        bool close_after;
        uint64_t wait_ms;  // on the virtual clock
    };
    const Case cases[] = {
        {"a length of five bytes", {16, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, false, 0},
        {"half a packet, then silence", {16, 30, 0, 4, 'M'}, false, 11000},
        {"half a packet, then gone", {16, 30, 0, 4}, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Ref<StreamPeerTCP> bad = client();
        size_t before = stub->connection.size();
        ASSERT_EQ(bad->put_data(k.bytes), mx::OK);
        if (k.close_after) bad->disconnect_from_host();
        ASSERT_TRUE(run([&] {
            if (k.wait_ms) mx::Clock::advance_msec(500);
            return stub->connection.size() < before;
        }, 10));
        // The others are still served.
        EXPECT_EQ(answer(a, {192, 0}, 2), (PackedByteArray{208, 0}));
    }
    EXPECT_TRUE(out.has_line_ending("TcpServer:Client dropped: its bytes are not MQTT packets."));
}

TEST_F(StubBroker, DisabledTakenPortAndStop) {
    // Disabled: nothing listens, nothing is logged.
    stub->disabled = true;
    start();
    EXPECT_EQ(port, 0);
    EXPECT_FALSE(out.has_line_ending("Server mqtt started"));
    EXPECT_EQ(out.all().find("Server started at port"), String::npos);

    // A port that is taken: the failure, then the broker's line; nobody is accepted.
    mx::TCPServer holder;
    ASSERT_EQ(holder.listen(0), mx::OK);
    auto* second = new Lib_mqtt_server();
    second->port = holder.get_local_port();
    tree.get_root()->add_child(second);
    const String failed = "TcpServer:Failed to start server on port " + std::to_string(second->port);
    ASSERT_GE(out.lines.size(), 2u);
    EXPECT_TRUE(out.lines[out.lines.size() - 2].ends_with(failed)) << out.all();
    EXPECT_TRUE(out.lines.back().ends_with("TcpServer:Server mqtt started"));
    EXPECT_TRUE(second->inited);
    // A port out of range is refused with one line.
    auto* third = new Lib_network_TcpServer();
    third->port = 70000;
    size_t lines = out.lines.size();
    tree.get_root()->add_child(third);
    ASSERT_EQ(out.lines.size(), lines + 1);
    EXPECT_TRUE(out.lines.back().ends_with("TcpServer:Failed to start server on port 70000"));

    // Loopback unless the setting opens every interface ("*").
    auto* everywhere = new Lib_network_TcpServer();
    everywhere->port = 0;
    everywhere->bind_address = "*";
    tree.get_root()->add_child(everywhere);
    EXPECT_GT(everywhere->get_listening_port(), 0);
    EXPECT_EQ(Lib_network_TcpServer().bind_address, "127.0.0.1");

    // The plain TCP server hands every byte a client sent in a frame to its hook as one
    // message; after stop() its clients are still read, and nobody new comes in.
    auto* tcp = new Lib_network_TcpServer();
    tcp->port = 0;
    tree.get_root()->add_child(tcp);
    auto c = std::make_shared<StreamPeerTCP>();
    ASSERT_EQ(c->connect_to_host("127.0.0.1", tcp->get_listening_port()), mx::OK);
    ASSERT_TRUE(run([&] { return tcp->connection.size() == 1; }));
    const int tcp_port = tcp->get_listening_port();
    tcp->stop();
    out.clear();
    ASSERT_EQ(c->put_data(PackedByteArray{1, 2, 3, 200}), mx::OK);
    ASSERT_TRUE(run([&] { return out.has_line("[1, 2, 3, 200]"); }));
    EXPECT_TRUE(out.has_line_ending("TcpServer:read_msg: size=4"));
    auto late = std::make_shared<StreamPeerTCP>();
    ASSERT_EQ(late->connect_to_host("127.0.0.1", tcp_port), mx::OK);
    tree.step_frames(5);
    EXPECT_EQ(tcp->connection.size(), 1u);
}

// mosquitto's own clients against the stub: the subscriber prints the retained message of
// the SUBSCRIBE answer; a publisher's password never reaches the log.
TEST_F(StubBroker, MosquittoClientsAgainstTheStub) {
    start();
    const std::string p = std::to_string(port);
    const std::string out_file = mx::test::make_temp_dir("stub") + "/sub.txt";
    int pid = mx::test::spawn_shell("mosquitto_sub -V mqttv311 -h 127.0.0.1 -p " + p + " -t topic1 -C 1 -W 10 -v", out_file);
    ASSERT_GT(pid, 0);
    int code = -2;
    ASSERT_TRUE(run([&] {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }, 12));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(mx::test::read_file(out_file), "topic1 q2VyPjU8Yc0m1Xb7Rt9LkZ3wHs4Nf6Qa\n");
    EXPECT_TRUE(out.has_line_ending("TcpServer:Server mqtt IN msg SUBSCRIBE -> OUT msg SUBACK"));

    out.clear();
    const std::string pub_file = out_file + ".pub";
    pid = mx::test::spawn_shell("mosquitto_pub -V mqttv311 -h 127.0.0.1 -p " + p +
                                    " -u someone -P s3cret-Passw0rd -t t -m m -i pubber",
                                pub_file);
    ASSERT_TRUE(run([&] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, 12));
    ASSERT_TRUE(run([&] { return out.all().find("Header: type DISCONNECT") != String::npos; }, 2));
    EXPECT_TRUE(out.has_line_ending("TcpServer:Server mqtt IN msg CONNECT -> OUT msg CONNACK"));
    const String all = out.all();
    EXPECT_NE(all.find("String:someone"), String::npos) << all;
    EXPECT_EQ(all.find("s3cret-Passw0rd"), String::npos) << all;
    // Nor its bytes: "s3c" as decimal bytes.
    EXPECT_EQ(all.find("115, 51, 99"), String::npos) << all;
    EXPECT_NE(all.find(", *]"), String::npos) << all;
}
