// TCP client streams and the TCP listener over loopback, and TLS streams against the test
// web server's HTTPS ports (Python's ssl on the far side): statuses, exchanges that never
// wait, closes, refusals and certificate checks.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/net/StreamPeerTLS.h"
#include "engine/net/TCPServer.h"
#include "tests/support/TestWebServer.h"

using namespace mx;

namespace {

// Asks at once and then about every millisecond until the condition holds or the time is up. The
// condition does the work of driving the streams, since nothing else runs them between two checks.
// The steady clock keeps the limit right if the system time changes.
bool wait_until(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Copies the characters alone, without a closing zero byte, so the counts in the tests are plain
// text lengths.
PackedByteArray bytes_of(const std::string& s) { return PackedByteArray(s.begin(), s.end()); }

// Everything that arrives within `seconds`, until `want` bytes are held.
std::string read_some(StreamPeer& s, size_t want, double seconds = 5) {
    std::string got;
    // The result of the wait is ignored: on a timeout the caller gets the shorter text and its
    // comparison fails with what did arrive.
    wait_until([&] {
        s.poll();
        PackedByteArray part;
        // Asks for no more than is already there. The text may end up longer than `want` if more
        // comes in with the last piece, so surplus bytes make the comparison fail too.
        if (s.get_available_bytes() > 0 && s.get_partial_data(s.get_available_bytes(), part) == OK)
            got.append(part.begin(), part.end());
        return got.size() >= want;
    }, seconds);
    return got;
}

}  // namespace

TEST(StreamPeerTCP, ExchangesBothWaysAndSeesThePeerClose) {
    TCPServer server;
    // Port 0 lets the system pick a free one, which get_local_port() then reports, so test runs
    // side by side do not collide.
    ASSERT_EQ(server.listen(0), OK);
    ASSERT_GT(server.get_local_port(), 0);
    // Listening twice on the same listener is its own error, distinct from the one for a port that
    // somebody else holds.
    EXPECT_EQ(server.listen(0), ERR_ALREADY_EXISTS);
    EXPECT_FALSE(server.is_connection_available());
    EXPECT_EQ(server.take_connection(), nullptr);

    StreamPeerTCP client;
    client.set_no_delay(true);
    ASSERT_EQ(client.connect_to_host("127.0.0.1", server.get_local_port()), OK);
    // Connecting only starts the attempt, so both ends have to be waited for: the listener for the
    // arrival, the client for its status.
    ASSERT_TRUE(wait_until([&] { return server.is_connection_available(); }));
    Ref<StreamPeerTCP> peer = server.take_connection();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->get_status(), StreamPeer::STATUS_CONNECTED);
    EXPECT_EQ(peer->get_connected_host(), "127.0.0.1");
    ASSERT_TRUE(wait_until([&] { return client.get_status() == StreamPeer::STATUS_CONNECTED; }));

    // Nothing has arrived: a read takes nothing and does not wait.
    EXPECT_EQ(client.get_available_bytes(), 0);
    uint8_t b[4];
    // Starts at -1 so that the zero below must have been written by the call.
    int got = -1;
    EXPECT_EQ(client.get_partial_data(b, 4, got), OK);
    EXPECT_EQ(got, 0);
    // Unlike the partial read, this one wants all four bytes or nothing, so having none is an
    // error and not a short success.
    EXPECT_EQ(client.get_data(b, 4), ERR_UNAVAILABLE);

    ASSERT_EQ(client.put_data(bytes_of("hello")), OK);
    EXPECT_EQ(read_some(*peer, 5), "hello");
    ASSERT_EQ(peer->put_data(bytes_of("world!")), OK);
    EXPECT_EQ(read_some(client, 6), "world!");

    // The peer writes and closes: the bytes before the close are still there to take, and
    // only then does the stream read as ended.
    ASSERT_EQ(peer->put_data(bytes_of("last")), OK);
    peer->disconnect_from_host();
    EXPECT_EQ(peer->get_status(), StreamPeer::STATUS_NONE);
    // Waits until the bytes have arrived without taking them, so the next check can show that
    // unread data keeps the stream connected.
    ASSERT_TRUE(wait_until([&] { return client.get_available_bytes() == 4; }));
    EXPECT_EQ(client.get_status(), StreamPeer::STATUS_CONNECTED);
    EXPECT_EQ(read_some(client, 4), "last");
    EXPECT_TRUE(wait_until([&] { return client.get_status() == StreamPeer::STATUS_NONE; }));
    EXPECT_NE(client.put_data(bytes_of("x")), OK);

    // After stop() nobody more is accepted.
    const int port = server.get_local_port();
    server.stop();
    EXPECT_FALSE(server.is_listening());
    StreamPeerTCP late;
    // The attempt still starts without an error. The refusal appears later in the status, as for
    // any port where nobody listens.
    ASSERT_EQ(late.connect_to_host("127.0.0.1", port), OK);
    EXPECT_TRUE(wait_until([&] { return late.get_status() == StreamPeer::STATUS_ERROR; }));
}

TEST(StreamPeerTCP, LargeWritesWaitInOrderWithoutBlocking) {
    TCPServer server;
    ASSERT_EQ(server.listen(0), OK);
    StreamPeerTCP client;
    ASSERT_EQ(client.connect_to_host("localhost", server.get_local_port()), OK);
    ASSERT_TRUE(wait_until([&] { return server.is_connection_available(); }));
    Ref<StreamPeerTCP> peer = server.take_connection();
    ASSERT_TRUE(wait_until([&] { return client.get_status() == StreamPeer::STATUS_CONNECTED; }));
    // More than the socket buffers hold while the peer reads nothing: the kernel's send
    // buffer alone may grow to 4 MiB here, so go on until the stream itself holds bytes
    // (below the stream's 8 MiB limit).
    std::string sent;
    // At least 64 chunks of 64 KiB are sent, which is 4 MiB, and at most 120, which is 7.5 MiB and
    // so below the stream's limit.
    for (int i = 0; i < 120 && (i < 64 || client.get_pending_bytes() == 0); ++i) {
        // The letter changes from chunk to chunk, so pieces that are swapped, lost or repeated
        // make the final comparison fail.
        std::string chunk(64 * 1024, char('a' + i % 26));
        ASSERT_EQ(client.put_data(bytes_of(chunk)), OK);
        sent += chunk;
    }
    EXPECT_GT(client.get_pending_bytes(), 0u);
    std::string got;
    ASSERT_TRUE(wait_until([&] {
        // One thread drives both ends, so the client must be polled here to pass on what it holds
        // as the reader makes room.
        client.poll();
        PackedByteArray part;
        // Takes up to 64 KiB per round, so at least 64 rounds are needed, hence the longer limit
        // of 20 seconds.
        if (peer->get_partial_data(1 << 16, part) == OK) got.append(part.begin(), part.end());
        return got.size() == sent.size();
    }, 20));
    // Compared as a plain condition, so a failure does not print several megabytes of text.
    EXPECT_TRUE(got == sent);
    EXPECT_EQ(client.get_pending_bytes(), 0u);
}

TEST(StreamPeerTCP, RefusalsAndBadArguments) {
    StreamPeerTCP s;
    EXPECT_EQ(s.connect_to_host("", 1883), ERR_INVALID_PARAMETER);
    EXPECT_EQ(s.connect_to_host("127.0.0.1", 0), ERR_INVALID_PARAMETER);
    EXPECT_EQ(s.connect_to_host("127.0.0.1", 70000), ERR_INVALID_PARAMETER);
    // Names ending in .invalid are reserved and do not resolve. A failed lookup is reported by the
    // call and leaves no attempt behind, unlike a refused connection.
    EXPECT_EQ(s.connect_to_host("no-such-host.invalid", 1883), ERR_CANT_CONNECT);
    EXPECT_EQ(s.get_status(), StreamPeer::STATUS_NONE);
    // Nothing listens: the connection starts and ends in the error status.
    ASSERT_EQ(s.connect_to_host("127.0.0.1", mx::test::closed_port()), OK);
    EXPECT_TRUE(wait_until([&] { return s.get_status() == StreamPeer::STATUS_ERROR; }));
    EXPECT_NE(s.put_data(bytes_of("x")), OK);

    TCPServer a, b;
    ASSERT_EQ(a.listen(0), OK);
    EXPECT_EQ(b.listen(a.get_local_port()), ERR_CANT_CONNECT);  // taken
    EXPECT_EQ(b.listen(-1), ERR_INVALID_PARAMETER);
    EXPECT_EQ(b.listen(0, "not an address"), ERR_INVALID_PARAMETER);
    EXPECT_FALSE(b.is_listening());

    // "*" opens every interface, loopback among them.
    TCPServer all;
    ASSERT_EQ(all.listen(0, "*"), OK);
    StreamPeerTCP c;
    ASSERT_EQ(c.connect_to_host("127.0.0.1", all.get_local_port()), OK);
    EXPECT_TRUE(wait_until([&] { return all.is_connection_available(); }));
    EXPECT_NE(all.take_connection(), nullptr);
}

// Shares one web server among the TLS tests. Its several ports present different certificates, and
// one speaks plain HTTP.
class StreamPeerTLSTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new mx::test::TestWebServer();
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // A TLS stream to `port` for `host`, once its status has settled.
    StreamPeer::Status open(StreamPeerTLS& tls, int port, const String& host, const String& ca) {
        // The local reference ends with this function, so the TLS stream has to keep its own for
        // the exchanges that follow.
        auto tcp = std::make_shared<StreamPeerTCP>();
        // The TCP stream may still be connecting when it is handed over below. The checks here are
        // the non-fatal kind because fatal ones cannot be used in a function that returns a value.
        EXPECT_EQ(tcp->connect_to_host("127.0.0.1", port), OK);
        tls.set_ca_file(ca);
        EXPECT_EQ(tls.connect_to_stream(tcp, host), OK);
        // If the handshake does not finish in time, the status is returned as it is, and the
        // caller's comparison fails on it.
        wait_until([&] { return tls.get_status() != StreamPeer::STATUS_HANDSHAKING; });
        return tls.get_status();
    }
    static mx::test::TestWebServer* server;
};
mx::test::TestWebServer* StreamPeerTLSTest::server = nullptr;

TEST_F(StreamPeerTLSTest, VerifiesTheAuthorityAndTheHostName) {
    // Each case changes one thing from the first: the name asked for, the certificate, the
    // authority or the protocol. A wrong host name has a status of its own, the other failures
    // share the general one.
    struct Case {
        const char* what;
        int port;
        String host;
        bool trust_test_ca;
        StreamPeer::Status status;
    };
    const Case cases[] = {
        {"the test authority's certificate for 127.0.0.1", server->https_port, "127.0.0.1", true, StreamPeer::STATUS_CONNECTED},
        {"the same by name", server->https_port, "localhost", true, StreamPeer::STATUS_CONNECTED},
        {"a trusted certificate for another host", server->wronghost_port, "127.0.0.1", true,
         StreamPeer::STATUS_ERROR_HOSTNAME_MISMATCH},
        {"a certificate nobody trusts", server->untrusted_port, "127.0.0.1", true, StreamPeer::STATUS_ERROR},
        {"the system's authorities do not know the test authority", server->https_port, "127.0.0.1", false,
         StreamPeer::STATUS_ERROR},
        {"not TLS at all", server->http_port, "127.0.0.1", true, StreamPeer::STATUS_ERROR},
    };
    for (const Case& c : cases) {
        StreamPeerTLS tls;
        EXPECT_EQ(open(tls, c.port, c.host, c.trust_test_ca ? String(server->ca_file) : String()), c.status) << c.what;
    }
}

TEST_F(StreamPeerTLSTest, ExchangesAndEndsWithThePeersClose) {
    StreamPeerTLS tls;
    ASSERT_EQ(open(tls, server->https_port, "127.0.0.1", server->ca_file), StreamPeer::STATUS_CONNECTED);
    // The request asks the server to close after its reply, and that close is the end the loop
    // below waits for.
    ASSERT_EQ(tls.put_data(bytes_of("GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")), OK);
    std::string reply;
    ASSERT_TRUE(wait_until([&] {
        PackedByteArray part;
        // Bytes are collected before the status is checked, so the last piece of the reply is not
        // left behind when the stream ends.
        if (tls.get_available_bytes() > 0 && tls.get_partial_data(tls.get_available_bytes(), part) == OK)
            reply.append(part.begin(), part.end());
        return tls.get_status() == StreamPeer::STATUS_NONE;
    })) << reply << " status " << tls.get_status();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("GET /echo"), std::string::npos) << reply;

    // The default authority serves every stream without its own.
    StreamPeerTLS::set_default_ca_file(server->ca_file);
    StreamPeerTLS by_default;
    EXPECT_EQ(open(by_default, server->https_port, "127.0.0.1", ""), StreamPeer::STATUS_CONNECTED);
    // The default belongs to the class and not to one stream, so left in place it would make later
    // streams accept the test authority as well.
    StreamPeerTLS::set_default_ca_file("");

    StreamPeerTLS none;
    EXPECT_EQ(none.connect_to_stream(nullptr, "127.0.0.1"), ERR_INVALID_PARAMETER);
    StreamPeerTLS bad_ca;
    auto tcp = std::make_shared<StreamPeerTCP>();
    ASSERT_EQ(tcp->connect_to_host("127.0.0.1", server->https_port), OK);
    bad_ca.set_ca_file("/no/such/ca.pem");
    // An authority file that cannot be read fails this call directly, before a handshake is there
    // to wait for.
    EXPECT_EQ(bad_ca.connect_to_stream(tcp, "127.0.0.1"), ERR_CANT_CONNECT);
}
