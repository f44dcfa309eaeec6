// HTTP requests against the local test server: pages, posts, downloads, TLS checks,
// failures and cancelling, all delivered from the frame loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/net/HTTPRequest.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestWebServer.h"

using namespace mx;
using mx::test::TestWebServer;

namespace {

// One server serves the whole suite, and its log of requests carries over from test to test. Tests
// therefore look at the newest entries, not at absolute positions.
TestWebServer* server = nullptr;

// What the last completion delivered. Result and code start at -1 because 0 already means success.
// Assigning {} before a request resets it, which wait_done() relies on.
struct Completion {
    int count = 0;
    int result = -1;
    int code = -1;
    Array headers;
    String body;
};

// Takes the first header that starts with the exact name and a colon, case included.
// "Content-Length: 7" gives "7": the name and colon are cut, then the leading spaces. A missing
// header and an empty one both give an empty string.
String header_value(const Array& headers, const String& name) {
    for (int i = 0; i < headers.size(); ++i) {
        String h = headers[i].to_string();
        if (h.rfind(name + ":", 0) == 0) {
            String v = h.substr(name.size() + 1);
            while (!v.empty() && v[0] == ' ') v.erase(0, 1);
            return v;
        }
    }
    return "";
}

// A file that cannot be opened also reads as empty, so comparing with an empty body does not prove
// that the file exists.
String read_file(const String& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

// Each test gets a fresh tree, request node and completion record around the shared server. The
// node's signal fills the record, and that happens while wait_done() steps the tree's frames.
class HTTPRequestTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new TestWebServer();
        // A fatal failure here only leaves this function, so SetUp() checks the server again for
        // each test.
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(server->running());
        req = new HTTPRequest();
        req->set_ca_file(server->ca_file);
        // Shorter than the ten seconds wait_done() allows by default, so a request that hangs ends
        // with a result before the wait gives up.
        req->set_timeout(5);
        // The signal's arguments come in a fixed order: result, status code, headers, body. The
        // count is raised instead of set, so a second completion of the same request can be
        // noticed.
        req->connect_fn("request_completed", nullptr, [this](const Array& a) {
            ++done.count;
            done.result = int(a[0].to_int());
            done.code = int(a[1].to_int());
            done.headers = a[2].to_array();
            PackedByteArray b = a[3].to_byte_array();
            done.body.assign(b.begin(), b.end());
        });
        tree.get_root()->add_child(req);
    }
    // Steps frames until a completion has been counted. A count left from an earlier request would
    // end the wait at once, so reset the record before starting the next one.
    bool wait_done(double seconds = 10) {
        return mx::test::run_until(tree, [this] { return done.count > 0; }, seconds);
    }
    SceneTree tree;
    HTTPRequest* req = nullptr;
    Completion done;
};

TEST_F(HTTPRequestTest, GetAndPostDeliverStatusHeadersAndBodyOnTheFrameLoop) {
    // A 404 is still a successful transfer: the result tells how the exchange went, the code what
    // the server answered.
    ASSERT_EQ(req->request(server->http("/reply?status=404&body=missing"), Array{"X-Test: one"}), OK);
    EXPECT_EQ(done.count, 0);  // never inside request()
    // The refused request must leave the running one alone. Its header is looked up below in the
    // server's newest entry, which would be another request if this one had gone out.
    EXPECT_EQ(req->request(server->http("/echo")), ERR_BUSY);
    ASSERT_TRUE(wait_done());
    EXPECT_EQ(done.result, HTTPRequest::RESULT_SUCCESS);
    EXPECT_EQ(done.code, 404);
    EXPECT_EQ(done.body, "missing");
    EXPECT_EQ(header_value(done.headers, "Content-Length"), "7");
    auto reqs = server->requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(String(reqs.back()["headers"].to_dictionary()["X-Test"]), "one");

    done = {};
    ASSERT_EQ(req->request(server->http("/echo"), Array{"Content-Type: application/x-www-form-urlencoded"},
                           HTTPRequest::METHOD_POST, "A=1&B=two"),
              OK);
    ASSERT_TRUE(wait_done());
    EXPECT_EQ(done.code, 200);
    // The echo page answers with the method and path on one line and then the posted body, so this
    // one string checks all three.
    EXPECT_EQ(done.body, "POST /echo\nA=1&B=two");
    EXPECT_EQ(req->get_http_client_status(), HTTPRequest::STATUS_DISCONNECTED);
}

TEST_F(HTTPRequestTest, DownloadGoesToTheFileNotToMemory) {
    String target = mx::test::make_temp_dir("dl") + "/body.bin";
    req->set_download_file(target);
    ASSERT_EQ(req->request(server->https("/bytes/300000")), OK);
    ASSERT_TRUE(wait_done());
    EXPECT_EQ(done.result, HTTPRequest::RESULT_SUCCESS);
    // With a file set, the body argument of the signal stays empty, while the byte count still
    // covers the whole transfer.
    EXPECT_TRUE(done.body.empty());
    EXPECT_EQ(read_file(target), String(300000, 'x'));
    EXPECT_EQ(req->get_downloaded_bytes(), 300000);

    done = {};
    req->set_download_file("/nonexistent-dir/x/body.bin");
    // The request itself starts. The file that cannot be opened is reported through the signal,
    // like the failures of the transfer.
    ASSERT_EQ(req->request(server->http("/bytes/10")), OK);
    ASSERT_TRUE(wait_done());
    EXPECT_EQ(done.result, HTTPRequest::RESULT_DOWNLOAD_FILE_CANT_OPEN);
}

// The node keeps its curl header list while the headers stay the same: each request must
// still carry exactly its own.
TEST_F(HTTPRequestTest, EachRequestCarriesItsOwnHeaders) {
    // The order matters: a repeat that can reuse the list, a change that must replace it, and an
    // empty set that must drop both old headers.
    const Array sets[] = {Array{"X-Test: one"}, Array{"X-Test: one"}, Array{"X-Test: two", "X-Other: 2"}, Array{}};
    for (const Array& set : sets) {
        done = {};
        ASSERT_EQ(req->request(server->http("/echo"), set), OK);
        ASSERT_TRUE(wait_done());
        ASSERT_EQ(done.result, HTTPRequest::RESULT_SUCCESS);
    }
    auto reqs = server->requests();
    // Earlier tests may have added requests to the shared log, so just the last four are read:
    // entry i sits at size - 4 + i.
    ASSERT_GE(reqs.size(), 4u);
    const char* want_test[] = {"one", "one", "two", ""};
    const char* want_other[] = {"", "", "2", ""};
    for (size_t i = 0; i < 4; ++i) {
        Dictionary h = reqs[reqs.size() - 4 + i]["headers"].to_dictionary();
        SCOPED_TRACE(i);
        // The key is checked before it is read, and a missing header counts as an empty string to
        // match the expected tables.
        EXPECT_EQ(h.has("X-Test") ? String(h["X-Test"]) : String(), want_test[i]);
        EXPECT_EQ(h.has("X-Other") ? String(h["X-Other"]) : String(), want_other[i]);
    }
}

// The file stays open between requests: each body must still be exactly what is left in
// it, shorter after longer, whether emptied first or overwritten in place, and a file
// renamed or removed meanwhile must not be written through the old handle.
TEST_F(HTTPRequestTest, AReusedDownloadFileHoldsExactlyEachBody) {
    const String dir = mx::test::make_temp_dir("reuse");
    const String target = dir + "/body.bin";
    req->set_download_file(target);
    // Both modes run on the same node and path, so the second pass also covers switching the mode
    // while the file is in use.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept in memory" : "file only");
        req->set_keep_file_body(keep);
        // The lengths are 17, 5, 0 and 8. Writing "short" over the first body without cutting the
        // file would leave "shortg-first-body", and the empty body must still clear what came
        // before.
        for (const char* body : {"a-long-first-body", "short", "", "mid-size"}) {
            done = {};
            ASSERT_EQ(req->request(server->http(String("/reply?body=") + body)), OK);
            ASSERT_TRUE(wait_done());
            EXPECT_EQ(done.result, HTTPRequest::RESULT_SUCCESS);
            // Keeping the body in memory does not put it into the signal. It has to be fetched
            // with take_file_body().
            EXPECT_TRUE(done.body.empty());
            EXPECT_EQ(read_file(target), body);
            PackedByteArray kept;
            // Taking hands the body over once: the first call succeeds in the keeping mode, even
            // for an empty body, and the second returns false.
            EXPECT_EQ(req->take_file_body(kept), keep);
            EXPECT_EQ(String(kept.begin(), kept.end()), keep ? String(body) : String());
            EXPECT_FALSE(req->take_file_body(kept));
        }
        // An open handle follows the renamed file, so the node has to notice that its path now
        // names something else. Otherwise "next" would land in moved.bin, which must still hold
        // the last body of the loop.
        ASSERT_EQ(std::rename(target.c_str(), (dir + "/moved.bin").c_str()), 0);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the request starts.
        std::ofstream(target) << "another file, longer than the next body";
        done = {};
        ASSERT_EQ(req->request(server->http("/reply?body=next")), OK);
        ASSERT_TRUE(wait_done());
        EXPECT_EQ(read_file(target), "next");
        EXPECT_EQ(read_file(dir + "/moved.bin"), "mid-size");
        // Now the path names nothing, and the next body has to create the file again instead of
        // going to the removed one.
        std::remove(target.c_str());
        done = {};
        ASSERT_EQ(req->request(server->http("/reply?body=again")), OK);
        ASSERT_TRUE(wait_done());
        EXPECT_EQ(read_file(target), "again");
    }
}

TEST_F(HTTPRequestTest, HttpsVerifiesCertificateAndHostName) {
    // The three addresses differ in the certificate they present, while the node and its authority
    // file stay the same. Both kinds of refusal share one result.
    struct Case {
        const char* what;
        String url;
        int result;
    } cases[] = {
        {"trusted", server->https("/reply?body=ok"), HTTPRequest::RESULT_SUCCESS},
        {"unknown authority", server->https_untrusted("/reply?body=ok"), HTTPRequest::RESULT_SSL_HANDSHAKE_ERROR},
        {"other host name", server->https_wronghost("/reply?body=ok"), HTTPRequest::RESULT_SSL_HANDSHAKE_ERROR},
    };
    for (const auto& c : cases) {
        done = {};
        ASSERT_EQ(req->request(c.url), OK) << c.what;
        ASSERT_TRUE(wait_done()) << c.what;
        EXPECT_EQ(done.result, c.result) << c.what;
        // Result 0 is success. A failed handshake must not deliver any of the reply.
        EXPECT_EQ(done.body, c.result == 0 ? "ok" : "") << c.what;
    }
    // Without the test authority the server is not trusted either.
    done = {};
    req->set_ca_file("");
    // The first case reached this server with the same node, so a connection verified back then
    // must not be reused once the authority has changed.
    ASSERT_EQ(req->request(server->https("/reply?body=ok")), OK);
    ASSERT_TRUE(wait_done());
    EXPECT_EQ(done.result, HTTPRequest::RESULT_SSL_HANDSHAKE_ERROR);
}

TEST_F(HTTPRequestTest, TransportFailuresHaveTheirResults) {
    // Only the stalled case waits for its limit; the others have a wide one.
    struct Case {
        const char* what;
        String url;
        int result;
        double timeout;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(mx::test::closed_port()) + "/", HTTPRequest::RESULT_CANT_CONNECT, 30},
        {"reset mid-body", server->http("/close"), HTTPRequest::RESULT_CONNECTION_ERROR, 30},
        {"stalled", server->http("/stall"), HTTPRequest::RESULT_NO_RESPONSE, 0.5},
    };
    for (const auto& c : cases) {
        done = {};
        req->set_timeout(c.timeout);
        ASSERT_EQ(req->request(c.url), OK) << c.what;
        // Longer than the widest limit of 30 seconds, so even a case that runs into its limit ends
        // with a result to compare, not with a failed wait.
        ASSERT_TRUE(wait_done(40)) << c.what;
        // A failed transfer must complete once, not once for the error and again for the end.
        EXPECT_EQ(done.count, 1) << c.what;
        EXPECT_EQ(done.result, c.result) << c.what;
    }
    // A stall limit ends a transfer that stops moving, without a limit on its length.
    req->set_timeout(0);
    // With the total limit set to 0 above, this one second is what ends the transfer, well within
    // the ten seconds of the wait.
    req->set_stall_timeout(1);
    done = {};
    ASSERT_EQ(req->request(server->http("/stall")), OK);
    ASSERT_TRUE(wait_done());
    EXPECT_EQ(done.result, HTTPRequest::RESULT_NO_RESPONSE);

    // The body of 1000 bytes is ten times the limit, and passing it has a result of its own.
    req->set_body_size_limit(100);
    done = {};
    ASSERT_EQ(req->request(server->http("/bytes/1000")), OK);
    ASSERT_TRUE(wait_done());
    EXPECT_EQ(done.result, HTTPRequest::RESULT_BODY_SIZE_LIMIT_EXCEEDED);
}

TEST_F(HTTPRequestTest, BadAddressesDoNotStartAndCancelEmitsNothing) {
    for (String url : {String(""), String("ftp://127.0.0.1/x"), String("file:///etc/passwd"), String("127.0.0.1/x")})
        EXPECT_EQ(req->request(url), ERR_INVALID_PARAMETER) << url;

    ASSERT_EQ(req->request(server->http("/reply?delay=300&body=late")), OK);
    // Two frames let the request get under way, so the cancel meets a running transfer and not one
    // that has yet to start.
    tree.step_frames(2);
    req->cancel_request();
    EXPECT_EQ(req->get_http_client_status(), HTTPRequest::STATUS_DISCONNECTED);
    // A new request starts at once after a cancel, and only it completes.
    ASSERT_EQ(req->request(server->http("/reply?body=next")), OK);
    ASSERT_TRUE(wait_done());
    // The condition is never true, so this runs for the full half second and gives a late signal
    // from the cancelled request time to show up as a second count.
    mx::test::run_until(tree, [] { return false; }, 0.5);
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(done.body, "next");
}
