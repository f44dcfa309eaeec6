// The HTTP queue and the data layer against the local test server: order, merging,
// failures, downloads moved into place, the request token, reply tables and escapes.
#include "src/lib/Lib_network_DataLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/io/FileAccess.h"
#include "engine/net/HTTPRequest.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "tests/support/TestEnv.h"
#include "tests/support/NetQueueTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

// A caller of the queue: records every handler call as (handler name, arguments).
class NetTestCaller : public mx::Node {
    MX_CLASS(NetTestCaller, mx::Node)
public:
    // One handler call as it arrived. params holds the arguments given at queueing time first and
    // the reply record last, and record_of relies on that order.
    struct Call {
        String handler;
        Array params;
    };
    // Calls of both handlers in the order they came, so a test can check sequence as well as
    // content. Tests with several cases clear it between rounds.
    std::vector<Call> calls;
    // Runs inside onReply, after the call is recorded, so a test can queue requests while the
    // queue is still handing out a reply. onOther does not run it, so a follow-up request that
    // names onOther cannot set it off again.
    std::function<void()> after_reply;
    void onReply(const Array& p) {
        calls.push_back({"onReply", p});
        if (after_reply) after_reply();
    }
    void onOther(const Array& p) { calls.push_back({"onOther", p}); }
};
MX_REGISTER_CLASS(NetTestCaller)
void NetTestCaller::_bind(mx::ClassBinder<NetTestCaller>& b) {
    // The queue finds handlers by these names, so they must match the strings the tests pass. A
    // name that is not bound here, such as "noSuchMethod", stands for a handler that does not
    // exist.
    b.method("onReply", &NetTestCaller::onReply);
    b.method("onOther", &NetTestCaller::onOther);
}

namespace {

// Shared by all tests of the suite and null outside it. The DataLayerReplies tests at the end work
// without it.
mx::test::TestWebServer* server = nullptr;

// The record is the last argument, so the call must have at least one. The same dictionary comes
// back, not a copy, which the same_as checks on identity need.
Dictionary record_of(const NetTestCaller::Call& c) { return c.params.back().to_dictionary(); }

class NetworkQueueTest : public testing::Test, protected mx::test::NetQueueTree {
protected:
    // A failed ASSERT only leaves this function, with the server allocated but not running. SetUp
    // therefore tests both the pointer and running() before each test.
    static void SetUpTestSuite() {
        server = new mx::test::TestWebServer();
        ASSERT_TRUE(server->start());
        // This default holds for the whole process. The https download needs it to accept the
        // server's certificate, and the teardown sets it back to empty so that later suites do not
        // inherit it.
        mx::HTTPRequest::set_default_ca_file(server->ca_file);
    }
    static void TearDownTestSuite() {
        mx::HTTPRequest::set_default_ca_file("");
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server && server->running());
        // The server outlives the single test, and the tests count its requests, so the log must
        // start empty each time.
        server->clear_requests();
        add_network_queue();
        a = add_caller("A");
        b = add_caller("B");
    }
    NetTestCaller* add_caller(const String& name) {
        auto* c = new NetTestCaller();
        c->set_name(name);
        tree.get_root()->add_child(c);
        return c;
    }
    // Two callers, so that a test can tell who was called when requests merge. Both are new for
    // each test.
    NetTestCaller* a = nullptr;
    NetTestCaller* b = nullptr;
};

TEST_F(NetworkQueueTest, OneTransferAtATimeInArrivalOrder) {
    // The delay keeps this transfer busy while the next two requests are queued behind it.
    net->getRemotePage(server->http("/reply?delay=100&body=first"), Variant(), a, "onReply", Array{"ONE"});
    net->getRemotePage(server->http("/echo"), "X=1", a, "onReply", Array{"TWO"});
    net->download(server->http("/bytes/5"), "user://third.bin", a, "onReply", Array{"THREE"});
    // The request in transfer stays in the queue until it is finished, so it counts here: one
    // running and two waiting. No frame has run yet, so the first transfer was started from inside
    // the call.
    EXPECT_EQ(net->queue.size(), 3);
    EXPECT_TRUE(net->downloading);
    ASSERT_TRUE(idle());
    ASSERT_EQ(a->calls.size(), 3u);
    const char* kinds[] = {"ONE", "TWO", "THREE"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a->calls[i].params.size(), 2) << i;  // the caller's arguments, then the record
        EXPECT_EQ(a->calls[i].params[0].to_string(), kinds[i]);
        EXPECT_EQ(record_of(a->calls[i])["result_code"].to_int(), Lib_network_http::RESULT_SUCCESS);
    }
    EXPECT_EQ(record_of(a->calls[0])["response_body"].to_string(), "first");
    EXPECT_EQ(record_of(a->calls[1])["response_body"].to_string(), "POST /echo\nX=1");
    // A download's bytes go to its target file, so its record has no body.
    EXPECT_TRUE(record_of(a->calls[2])["response_body"].is_nil());
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0]["path"].to_string(), "/reply");
    EXPECT_EQ(reqs[1]["path"].to_string(), "/echo");
    EXPECT_EQ(reqs[2]["path"].to_string(), "/bytes/5");
    // Pages carry the form type and the device's user agent; downloads none of the program's own.
    Dictionary page_headers = reqs[1]["headers"].to_dictionary();
    EXPECT_EQ(page_headers["Content-Type"].to_string(), "application/x-www-form-urlencoded");
    EXPECT_EQ(page_headers["User-Agent"].to_string(),
              "Mozilla/5.0 (" + gv->OS_NAME + " - " + gv->OS_DEVICE + "_" + gv->OS_LOCALE.to_string() + "_" +
                  gv->OS_RESOLUTION + ")");
    EXPECT_FALSE(reqs[2]["headers"].to_dictionary().has("Content-Type"));
    EXPECT_TRUE(gv->NETWORK_ACTIVE);
}

TEST_F(NetworkQueueTest, EqualRequestsMergeEvenWithTheOneInTransfer) {
    // The delay must outlast the two frames below, so that the second request meets the first one
    // while it is still in transfer.
    const String slow = server->http("/reply?delay=300&body=shared");
    Dictionary first = net->getRemotePage(slow, Variant(), a, "onReply", Array{"GET_A"});
    tree.step_frames(2);
    ASSERT_TRUE(net->downloading);
    Dictionary second = net->getRemotePage(slow, Variant(), b, "onOther", Array{"GET_B"});
    // Separate: another form text, and a download of the same address.
    net->getRemotePage(slow, "K=1", a, "onReply", Array{"POST"});
    net->download(slow, "user://shared.txt", b, "onOther", Array{"FILE"});
    net->getRemotePage(slow, "K=1", b, "onOther", Array{"POST_B"});  // merges with the queued post
    net->download(slow, "user://other.txt", a, "onReply", Array{"OTHER_FILE"});  // another target
    net->download(slow, "user://shared.txt", a, "onReply", Array{"FILE_A"});  // merges with the download
    // Seven calls make four entries: the page for a and b, the post for a and b, the download to
    // shared.txt for b and a, and the download to other.txt. Address, form text and target file
    // must all agree for a merge.
    EXPECT_EQ(net->queue.size(), 4);
    ASSERT_TRUE(idle());

    ASSERT_EQ(a->calls.size(), 4u);
    // FILE_A was queued after OTHER_FILE but is answered before it, because it joined the download
    // to shared.txt that already stood further ahead.
    EXPECT_EQ(a->calls[2].params[0].to_string(), "FILE_A");
    EXPECT_TRUE(record_of(a->calls[2]).same_as(record_of(b->calls[2])));
    EXPECT_EQ(a->calls[3].params[0].to_string(), "OTHER_FILE");
    ASSERT_EQ(b->calls.size(), 3u);
    EXPECT_EQ(a->calls[0].params[0].to_string(), "GET_A");
    EXPECT_EQ(b->calls[0].params[0].to_string(), "GET_B");
    // Both handlers got the same record, the first caller's, in order of registration.
    EXPECT_TRUE(record_of(a->calls[0]).same_as(first));
    EXPECT_TRUE(record_of(b->calls[0]).same_as(first));
    EXPECT_EQ(first["response_body"].to_string(), "shared");
    // One action per caller: the merged request added its handler to the first caller's record.
    EXPECT_EQ(first["actions"].to_array().size(), 2);
    // The callers keep their arrays with the record; the record does not hold it back
    // through its actions, so nothing keeps it once the callers let go.
    for (const Variant& action : first["actions"].to_array()) {
        for (const Variant& arg : action.to_dictionary()["args"].to_array()) {
            EXPECT_FALSE(arg.is_dictionary() && arg.to_dictionary().same_as(first));
        }
    }
    EXPECT_TRUE(second["result_code"].is_nil());  // the merged caller's own record never runs
    // The merged post keeps the post's place in the queue, before the download.
    EXPECT_EQ(b->calls[1].params[0].to_string(), "POST_B");
    EXPECT_EQ(b->calls[2].params[0].to_string(), "FILE");
    EXPECT_EQ(server->requests().size(), 4u);
    EXPECT_EQ(mx::FileAccess::get_file_as_string("user://shared.txt"), "shared");
}

TEST_F(NetworkQueueTest, AHandlerThatQueuesTheNextRequestLeavesTheBodyToTheOthers) {
    const String url = server->http("/reply?body=page1");
    // The new request is queued while b has not been called yet, so b must still find page1 in the
    // record. The follow-up names onOther; with onReply this hook would run again and queue
    // without end.
    a->after_reply = [&] { net->getRemotePage(server->http("/reply?body=page2"), Variant(), a, "onOther", Array{}); };
    net->getRemotePage(url, Variant(), a, "onReply", Array{"FIRST"});
    net->getRemotePage(url, Variant(), b, "onReply", Array{"MERGED"});
    ASSERT_TRUE(idle());
    ASSERT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(record_of(b->calls[0])["response_body"].to_string(), "page1");
    ASSERT_EQ(a->calls.size(), 2u);
    EXPECT_EQ(record_of(a->calls[1])["response_body"].to_string(), "page2");
}

// A finished request merges nothing: the same request queued again from its handler
// (while another still waits), and once more after that, is one new transfer whose reply
// both get.
TEST_F(NetworkQueueTest, TheSameRequestQueuedFromItsHandlerIsANewTransfer) {
    const String url = server->http("/echo");
    int replies = 0;
    a->after_reply = [&] {
        // The reply to AGAIN comes through onReply too and runs this hook a second time. The
        // counter is then 2 and nothing more is queued.
        if (++replies > 1) return;
        net->getRemotePage(url, "K=1", a, "onReply", Array{"AGAIN"});
        net->getRemotePage(url, "K=1", b, "onReply", Array{"MERGED"});
    };
    net->getRemotePage(url, "K=1", a, "onReply", Array{"FIRST"});
    // Keeps the queue from being empty when the handler above queues its requests. They line up
    // behind it, which is why b gets OTHER before MERGED.
    net->getRemotePage(server->http("/reply?body=other"), Variant(), b, "onOther", Array{"OTHER"});
    ASSERT_TRUE(idle());
    ASSERT_EQ(a->calls.size(), 2u);
    ASSERT_EQ(b->calls.size(), 2u);
    EXPECT_EQ(a->calls[1].params[0].to_string(), "AGAIN");
    EXPECT_EQ(b->calls[0].params[0].to_string(), "OTHER");
    EXPECT_EQ(b->calls[1].params[0].to_string(), "MERGED");
    EXPECT_FALSE(record_of(a->calls[0]).same_as(record_of(a->calls[1])));
    EXPECT_TRUE(record_of(a->calls[1]).same_as(record_of(b->calls[1])));
    // FIRST, OTHER, and one transfer shared by AGAIN and MERGED.
    EXPECT_EQ(server->requests().size(), 3u);
}

TEST_F(NetworkQueueTest, TransportFailuresMarkTheNetworkDownAndReportTheResult) {
    // Only the stalled case waits for its limit; the others have a wide one.
    struct Case {
        // One row per way a transfer can break, with the result code the record must carry. The
        // text in what names the row in a failure message.
        const char* what;
        String url;
        int result;
        int stall_timeout;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(mx::test::closed_port()) + "/x", mx::HTTPRequest::RESULT_CANT_CONNECT, 30},
        {"reset mid-body", server->http("/close"), mx::HTTPRequest::RESULT_CONNECTION_ERROR, 30},
        {"stalled", server->http("/stall"), mx::HTTPRequest::RESULT_NO_RESPONSE, 1},
        {"certificate", server->https_untrusted("/reply?body=x"), mx::HTTPRequest::RESULT_SSL_HANDSHAKE_ERROR, 30},
    };
    for (const auto& c : cases) {
        // Set back to true in each round, so that the false expected below comes from this failure
        // and not from the one before.
        gv->NETWORK_ACTIVE = true;
        a->calls.clear();
        net->stall_timeout_sec = c.stall_timeout;
        net->getRemotePage(c.url, Variant(), a, "onReply", Array{"PAGE"});
        ASSERT_TRUE(idle(40)) << c.what;
        EXPECT_FALSE(gv->NETWORK_ACTIVE) << c.what;
        ASSERT_EQ(a->calls.size(), 1u) << c.what;
        Dictionary r = record_of(a->calls[0]);
        EXPECT_EQ(r["result_code"].to_int(), c.result) << c.what;
        EXPECT_TRUE(r["response_body"].is_nil()) << c.what;
    }
    // A success brings the network back.
    net->getRemotePage(server->http("/reply?body=ok"), Variant(), nullptr, Variant(), Array());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(gv->NETWORK_ACTIVE);
}

TEST_F(NetworkQueueTest, RequestsThatCannotStartCallNoHandlerAndTheNextStartsAtOnce) {
    // Without init there is no service address, so the request fails inside the call. The error is
    // found in the returned record, and the network is marked down.
    Dictionary bad = net->getData("SELECT 1", a, "onReply", Array{"DATA"});  // before any init
    EXPECT_EQ(bad["result_code"].to_int(), mx::ERR_INVALID_PARAMETER);
    EXPECT_FALSE(gv->NETWORK_ACTIVE);
    // Delayed so that the request with the unusable address has to wait its turn. It then fails in
    // the middle of the queue, and the request behind it must still run.
    net->getRemotePage(server->http("/reply?delay=200&body=1"), Variant(), a, "onReply", Array{"OK"});
    Dictionary unstartable = net->getRemotePage("ftp://127.0.0.1/x", Variant(), a, "onReply", Array{"BAD"});
    net->getRemotePage(server->http("/reply?body=2"), Variant(), a, "onReply", Array{"OK2"});
    ASSERT_TRUE(idle());
    ASSERT_EQ(a->calls.size(), 2u);
    EXPECT_EQ(a->calls[0].params[0].to_string(), "OK");
    EXPECT_EQ(a->calls[1].params[0].to_string(), "OK2");
    // No handler reports this failure, so the returned record is the one place where the caller
    // can read it.
    EXPECT_EQ(unstartable["result_code"].to_int(), mx::ERR_INVALID_PARAMETER);
    // The getData call above set the flag to false; the pages that got through set it to true
    // again.
    EXPECT_TRUE(gv->NETWORK_ACTIVE);
}

TEST_F(NetworkQueueTest, HandlersOfFreedObjectsAndNullMethodsAreSkipped) {
    // The three equal requests below merge into one stalled transfer with three actions. The short
    // limit ends it after a second.
    net->stall_timeout_sec = 1;
    net->getRemotePage(server->http("/stall"), Variant(), a, "onReply", Array{"GONE"});
    net->getRemotePage(server->http("/stall"), Variant(), b, "onReply", Array{"KEPT"});
    net->getRemotePage(server->http("/stall"), Variant(), b, Variant(), Array{"NULL"});
    // Freed while its action is still waiting. The queue has to notice this before it calls the
    // handler, and the test must not touch a from here on.
    a->free();
    ASSERT_TRUE(idle());
    ASSERT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(b->calls[0].params[0].to_string(), "KEPT");
    // A page with an error status is a success, handed over with its body.
    net->getRemotePage(server->http("/reply?status=500&body=oops"), Variant(), b, "onReply", Array{"ERR"});
    // The transfer itself works, but the method is not bound on b, so the number of calls stays at
    // two: KEPT and ERR.
    net->getRemotePage(server->http("/reply?body=x"), Variant(), b, "noSuchMethod", Array{});
    ASSERT_TRUE(idle());
    ASSERT_EQ(b->calls.size(), 2u);
    EXPECT_EQ(record_of(b->calls[1])["result_code"].to_int(), 0);
    EXPECT_EQ(record_of(b->calls[1])["response_body"].to_string(), "oops");
}

TEST_F(NetworkQueueTest, DownloadsAreRenamedIntoPlaceOnlyWhenWhole) {
    // Old content in place beforehand makes it visible when a broken download touches the target.
    ASSERT_EQ(mx::FileAccess::write_file_atomic("user://target.bin", String("old")), mx::OK);
    struct Case {
        const char* what;
        String url;
        bool replaced;
    } cases[] = {
        {"cut off", server->http("/close"), false},
        {"error status", server->http("/reply?status=404&body=nope"), false},
        {"whole", server->https("/bytes/2048"), true},
    };
    for (const auto& c : cases) {
        a->calls.clear();
        net->download(c.url, "user://target.bin", a, "onReply", Array{"DL"});
        ASSERT_TRUE(idle()) << c.what;
        ASSERT_EQ(a->calls.size(), 1u) << c.what;
        const int64_t rc = record_of(a->calls[0])["result_code"].to_int();
        // A download counts an answer of 404 as a failure, unlike a page request, where an error
        // status is a success with a body. Otherwise the error page would replace the file.
        EXPECT_EQ(rc == 0, c.replaced) << c.what;
        EXPECT_EQ(mx::FileAccess::get_file_as_string("user://target.bin"), c.replaced ? String(2048, 'x') : "old")
            << c.what;
    }
    EXPECT_FALSE(mx::FileAccess::file_exists(gv->TEMP_DOWNLOAD_FILE));  // moved, not copied
    // Never into the project's resources, never out of the user directory.
    for (String target : {String("res://assets/x.bin"), String("user://../x.bin")}) {
        a->calls.clear();
        Dictionary r = net->download(server->http("/bytes/3"), target, a, "onReply", Array{});
        // The target is checked inside the call, so the error is in the record at once and no
        // frame needs to run.
        EXPECT_EQ(r["result_code"].to_int(), mx::ERR_INVALID_PARAMETER) << target;
        EXPECT_TRUE(a->calls.empty());
    }
}

TEST_F(NetworkQueueTest, CancelDropsEverythingAndTheNextRequestStartsAtOnce) {
    net->getRemotePage(server->http("/reply?delay=300&body=a"), Variant(), a, "onReply", Array{});
    net->getRemotePage(server->http("/reply?body=b"), Variant(), a, "onReply", Array{});
    // Two frames get the first transfer going, so that cancel has both a running and a waiting
    // request to drop.
    tree.step_frames(2);
    net->cancel();
    EXPECT_TRUE(net->queue.empty());
    EXPECT_FALSE(net->downloading);
    net->getRemotePage(server->http("/reply?body=c"), Variant(), b, "onReply", Array{"C"});
    // True straight after the call: cancel left nothing behind that would make the new request
    // wait.
    EXPECT_TRUE(net->downloading);
    ASSERT_TRUE(idle());
    // The condition is never true, so the tree runs for the full half second. That is longer than
    // the 300 ms delay of the cancelled reply, which would show up in a's calls if it were still
    // delivered.
    mx::test::run_until(tree, [] { return false; }, 0.5);
    EXPECT_TRUE(a->calls.empty());
    ASSERT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(record_of(b->calls[0])["response_body"].to_string(), "c");
}

TEST_F(NetworkQueueTest, DataRequestsSendTheTokenAndReadTheReplyTable) {
    net->init(server->http(""));
    EXPECT_EQ(net->internetSite_DB, server->http("/php/DB/dbInterface.php"));
    // %s puts the value in quotes and escapes it: the quote becomes @00@, the underscore @07@ and
    // the percent sign @06@. %d keeps the leading whole number, so "42x" becomes 42.
    const String text = Lib_network_DataLayer::prepareRequest(
        "SELECT ID FROM SWD_USER WHERE NAME=%s AND ID=%d", Array{"O'Brien_%", "42x"});
    EXPECT_EQ(text, "SELECT ID FROM SWD_USER WHERE NAME='O@00@Brien@07@@06@' AND ID=42");
    net->getData(text, a, "onReply", Array{"GET_USER"});
    net->getData(text, b, "onReply", Array{"GET_USER"});  // the same request: sent once
    ASSERT_TRUE(idle());
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    const String body = reqs[0]["body"].to_string();
    // Encoding the same text again must give the same token. The comparison with the body sent
    // depends on it, and so does the merging of the two getData calls, since requests merge on
    // equal form text.
    const String token = net->encodeToken(text);
    EXPECT_EQ(body, "DATA=" + token + "&ENCRYPTED=1");
    // Each character can stand in a form value as it is, so the token needs no percent encoding.
    for (char c : token) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') << c;
    String b64 = token;
    // Undoes the token's replacements to get plain Base64 back: a dot was a plus, an underscore an
    // equals sign, and a hyphen a slash.
    for (char& c : b64) c = c == '.' ? '+' : c == '_' ? '=' : c == '-' ? '/' : c;
    EXPECT_EQ(gv->decryptBase64(b64), text);
    // The server answers with a table holding what it received.
    ASSERT_EQ(a->calls.size(), 1u);
    ASSERT_EQ(b->calls.size(), 1u);
    Variant table = net->parseData(record_of(a->calls[0])["response_body"]);
    ASSERT_EQ(table.get_type(), Variant::ARRAY);
    ASSERT_EQ(table.to_array().size(), 1);
    EXPECT_EQ(table.to_array()[0].to_array()[0].to_string(), token);
    // A short text's Base64 ends in "==", which the token carries as "__".
    EXPECT_EQ(gv->encryptBase64("short").substr(gv->encryptBase64("short").size() - 2), "==");
    EXPECT_EQ(net->encodeToken("short").substr(net->encodeToken("short").size() - 2), "__");

    // With column information: unencrypted, two info rows split off.
    a->calls.clear();
    net->getDataFullColInfo("SWD_USER", "SELECT NAME FROM SWD_USER", a, "onReply", Array{"COLS"});
    ASSERT_TRUE(idle());
    ASSERT_EQ(a->calls.size(), 1u);
    // Filled beforehand to show that the call replaces the contents: with the old entry kept, the
    // size would be 3 and not 2.
    Array info{"stale"};
    Variant rows = net->parseDataFullColInfo(record_of(a->calls[0])["response_body"], info);
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0].to_array()[0].to_string(), "INFO_SWD_USER");
    ASSERT_EQ(rows.to_array().size(), 1);
    // The test server puts the text it received into the table. The readable statement here shows
    // that this request went out without the cipher.
    EXPECT_EQ(rows.to_array()[0].to_array()[0].to_string(), "SELECT NAME FROM SWD_USER");
}

TEST_F(NetworkQueueTest, WithTheCipherOffDataRequestsAreNotSentAndFail) {
    net->init(server->http(""));
    // An empty key turns the cipher off. The request must then fail rather than go out as readable
    // text.
    gv->encryption_key = mx::PackedByteArray();  // no valid key file
    // Up to the matching GetCapturedStdout there are only EXPECT checks, because an ASSERT that
    // fails would leave the test with the output still captured.
    testing::internal::CaptureStdout();
    Dictionary r = net->getData("SELECT ID FROM SWD_USER", a, "onReply", Array{"GET_USER"});
    EXPECT_TRUE(a->calls.empty());  // not from inside the call
    // The failure reaches the handler from a later frame, so that a caller is never called back
    // before getData has returned.
    for (int i = 0; i < 3; ++i) tree.iteration(0.016);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(net->queue.empty());
    ASSERT_EQ(a->calls.size(), 1u);
    ASSERT_EQ(a->calls[0].params.size(), 2);
    EXPECT_EQ(a->calls[0].params[0].to_string(), "GET_USER");
    Dictionary got = record_of(a->calls[0]);
    EXPECT_NE(got["result_code"].to_int(), Lib_network_http::RESULT_SUCCESS);
    EXPECT_TRUE(got["response_body"].is_nil());
    EXPECT_TRUE(gv->NETWORK_ACTIVE);  // the network itself is not in question
    EXPECT_NE(out.find("cipher is off"), std::string::npos) << out;
    // One line of output per refused request, with its line end.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_FALSE(r.empty());
}

}  // namespace

TEST(DataLayerReplies, ParseDataOnTheReplyForms) {
    Lib_network_DataLayer dl;
    using Rows = std::vector<std::vector<String>>;
    // A reply is the text between the markers, split into rows at <BR> and into cells at @#@. With
    // several columns the empty piece after the last <BR> is dropped, but with one column it stays
    // as a row with one empty cell, so "v<BR>" gives two rows. Text without any <BR> gives an
    // empty table, which is not the same as the null given when there is no marker.
    struct Case {
        const char* what;
        String body;
        bool is_null;
        Rows rows;
    } cases[] = {
        {"two rows of two", "[*#*]a@#@b<BR>c@#@d<BR>[*#*]", false, {{"a", "b"}, {"c", "d"}}},
        {"no last <BR>", "[*#*]a@#@b<BR>c@#@d[*#*]", false, {{"a", "b"}, {"c", "d"}}},
        {"one column", "[*#*]v<BR>[*#*]", false, {{"v"}, {""}}},
        {"no <BR>", "[*#*]value[*#*]", false, {}},
        {"no marker", "<html>error</html>", true, {}},
        {"empty cell", "[*#*]a@#@@#@c<BR>[*#*]", false, {{"a", "", "c"}}},
        {"outer white space", "[*#*]\n  a@#@ b <BR>  \n[*#*]", false, {{"a", " b "}}},
        {"one marker only", "junk[*#*]x@#@y<BR>", false, {{"x", "y"}}},
        {"text around markers", "Notice<br>[*#*]1@#@2<BR>[*#*]trailer", false, {{"1", "2"}}},
    };
    for (const auto& c : cases) {
        Variant t = dl.parseData(c.body);
        if (c.is_null) {
            EXPECT_TRUE(t.is_nil()) << c.what;
            continue;
        }
        ASSERT_EQ(t.get_type(), Variant::ARRAY) << c.what;
        Array table = t.to_array();
        // Must be an ASSERT: the loop below indexes the table by the expected number of rows, and
        // a shorter table would be read past its end. The check on each row's size does the same
        // for its cells.
        ASSERT_EQ(size_t(table.size()), c.rows.size()) << c.what;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            Array row = table[int(i)].to_array();
            ASSERT_EQ(size_t(row.size()), c.rows[i].size()) << c.what << " row " << i;
            for (size_t j = 0; j < c.rows[i].size(); ++j) EXPECT_EQ(row[int(j)].to_string(), c.rows[i][j]) << c.what;
        }
    }
    // A failed transfer leaves the body null, so handlers can pass it on without a check and get
    // null back.
    EXPECT_TRUE(dl.parseData(Variant()).is_nil());
    Array info;
    EXPECT_TRUE(dl.parseDataFullColInfo(Variant(), info).is_nil());
}

TEST(DataLayerReplies, EscapesBothWays) {
    // Each pair is checked in both directions. Quote, double quote, backspace, carriage return,
    // tab, backslash, percent and underscore become @00@ to @07@ in that order. A line feed and a
    // lone @ stay as they are, and restoring must leave them alone too.
    struct Case {
        String plain, escaped;
    } cases[] = {
        {"it's 50%_off \\o/", "it@00@s 50@06@@07@off @05@o/"},
        {"say \"hi\"\ttab\rcr\bbs", "say @01@hi@01@@04@tab@03@cr@02@bs"},
        {"line\nfeed @ at", "line\nfeed @ at"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lib_network_DataLayer::cleanStringSpecialChars(c.plain), c.escaped);
        EXPECT_EQ(Lib_network_DataLayer::restoreStringSpecialChars(c.escaped), c.plain);
    }
    // prepareRequest: texts quoted and escaped, ids whole numbers, nothing else pasted.
    EXPECT_EQ(Lib_network_DataLayer::prepareRequest("UPDATE T SET A=%s WHERE ID=%d AND P LIKE '10%%'",
                                                    Array{"x' OR '1'='1", "7; DROP TABLE T"}),
              "UPDATE T SET A='x@00@ OR @00@1@00@=@00@1' WHERE ID=7 AND P LIKE '10%'");
    // 3.9 loses its fraction and is not rounded. The third placeholder has no value left, and a
    // missing text becomes an empty quoted one.
    EXPECT_EQ(Lib_network_DataLayer::prepareRequest("ID=%d,%d,%s", Array{3.9, "-12"}), "ID=3,-12,''");
    // A search pattern: the value's own wildcards are escaped, the pattern's are not.
    EXPECT_EQ(Lib_network_DataLayer::prepareRequest("NAME LIKE %l", Array{"50%_o'k"}), "NAME LIKE '%50@06@@07@o@00@k%'");
    // A zero byte would end the text the cipher reads, cutting off the conditions after it.
    EXPECT_EQ(Lib_network_DataLayer::prepareRequest("DELETE FROM T WHERE N=%s AND ID=%d", Array{String("a\0b", 3), 5}),
              "DELETE FROM T WHERE N='ab' AND ID=5");
}

TEST(DataLayerReplies, FormValuesAreEncoded) {
    // A list of pairs keeps its order. A space becomes %20 and a real plus %2B, so the two cannot
    // be confused, and é is encoded as its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(Lib_network_http::buildFormData(Array{Array{"NAME", "a&b=c"}, Array{"MSG", "50% off+ é"}}),
              "NAME=a%26b%3Dc&MSG=50%25%20off%2B%20%C3%A9");
    Dictionary d;
    d["OP"] = "STORE";
    // A number is written as its plain text, without quotes.
    d["PTS"] = 12;
    EXPECT_EQ(Lib_network_http::buildFormData(d), "OP=STORE&PTS=12");
}
