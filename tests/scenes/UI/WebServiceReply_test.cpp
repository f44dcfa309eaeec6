// The screens' request steps against the local web service: a statement built by the query
// helper reaches the service's database as sent, outside texts cannot change the statement,
// and the service refuses anything but its tables' rows.
#include "scenes/UI/WebServiceReply.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "tests/support/ServiceTree.h"

using mx::Array;
using mx::String;
using mx::Variant;

class ReplyCatcher : public mx::Node {
    MX_CLASS(ReplyCatcher, mx::Node)
public:
    std::vector<web_reply::Reply> replies;
    // The result of take is not looked at: one entry is stored per callback, error answers
    // included, so the size of replies counts the answers that came in.
    void onReply(const Variant& p) {
        web_reply::Reply r;
        web_reply::take(p, "onReply", nullptr, r);
        replies.push_back(r);
    }
};
// Requests name their callback as the text "onReply", so the class is registered and the method
// bound under that name.
MX_REGISTER_CLASS(ReplyCatcher)
void ReplyCatcher::_bind(mx::ClassBinder<ReplyCatcher>& b) { b.method("onReply", &ReplyCatcher::onReply); }

namespace {

class WebServiceReplyTest : public testing::Test, protected mx::test::ServiceTree {
protected:
    void SetUp() override {
        add_service_tree();
        catcher = new ReplyCatcher();
        catcher->set_name("Catcher");
        tree.get_root()->add_child(catcher);
    }
    ReplyCatcher* catcher = nullptr;
};

TEST_F(WebServiceReplyTest, OutsideTextsAreStoredAsTheyAreAndChangeNothingElse) {
    // The name carries a quote, a second statement, a comment mark, double quotes and the LIKE
    // wildcards, so a text pasted in unescaped would break or alter the UPDATE.
    const String name = "O'Brien; DELETE FROM SWD_USER -- \"x\" 100%_";
    // A snapshot of the rows other than 3. Comparing it at the end catches both a DELETE that ran
    // and an UPDATE that lost its WHERE.
    Array before = service().query("SELECT ID, NAME FROM SWD_USER WHERE ID <> 3 ORDER BY ID");
    // The text "3; --" goes in through %d and has to arrive as the plain number 3, so row 3 is the
    // one renamed and then read back.
    ASSERT_TRUE(web_reply::send(catcher, "UPDATE SWD_USER SET NAME = %s WHERE ID = %d", Array{name, "3; --"}, "onReply",
                                "UPDATE"));
    // Both requests are queued before settle runs them, and the answers are read in the order of
    // sending: replies[0] is the UPDATE, replies[1] the SELECT.
    ASSERT_TRUE(web_reply::send(catcher, "SELECT NAME, ID FROM SWD_USER WHERE ID = %d", Array{3}, "onReply", "GET"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(catcher->replies.size(), 2u);
    EXPECT_TRUE(web_reply::executed(catcher->replies[0].body)) << web_reply::text_of_body(catcher->replies[0].body);
    Array table = web_reply::table_of(catcher->replies[1].body).to_array();
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(web_reply::restored(table[0].to_array()[0]), name);
    EXPECT_EQ(service().query("SELECT ID, NAME FROM SWD_USER WHERE ID <> 3 ORDER BY ID"), before);
    // The service received the statement as the helper made it (it decrypts on its own).
    auto log = service().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(mx::str(log[1]["sql"]), "SELECT NAME, ID FROM SWD_USER WHERE ID = 3");
}

TEST_F(WebServiceReplyTest, TheServiceRunsOnlyRowStatementsOnItsTables) {
    // getData is handed the finished text without the query helper, so the refusals below are the
    // service's own.
    auto* net = web_reply::data_layer();
    for (const char* text : {"DROP TABLE GM_MESSAGES", "SELECT name FROM sqlite_master",
                             "SELECT ID FROM GM_MESSAGES; DELETE FROM GM_MESSAGES; PRAGMA user_version = 3"}) {
        net->getData(text, catcher, "onReply", Array{"X"});
    }
    ASSERT_TRUE(settle());
    ASSERT_EQ(catcher->replies.size(), 3u);
    for (const auto& r : catcher->replies) {
        // rfind with start 0 can match only at the beginning, so this asks whether the body starts
        // with "Error:".
        EXPECT_EQ(web_reply::text_of_body(r.body).rfind("Error:", 0), 0u) << web_reply::text_of_body(r.body);
        EXPECT_TRUE(web_reply::table_of(r.body).is_nil());
    }
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM GM_MESSAGES").to_int(), 3);  // the delete was rolled back
}

// The status line of the service's answer to a raw request ("" when none comes in 10 s).
std::string raw_status(int port, const std::string& request) {
    // A plain socket is used because the cases need headers with wrong lengths, written byte by
    // byte.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string got;
    // MSG_NOSIGNAL turns a connection closed by the service into a failed send; otherwise SIGPIPE
    // could end the whole test program.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buf[512];
        // The status line may arrive in pieces, so reading goes on until a line end is found. A
        // closed connection or the 10 s time-out makes recv return 0 or -1 and ends the loop.
        for (ssize_t n; got.find("\r\n") == std::string::npos && (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
            got.append(buf, size_t(n));
    }
    ::close(fd);
    // Without a line end find gives npos and substr returns all that came, which is "" when
    // nothing did.
    return got.substr(0, got.find("\r\n"));
}

TEST_F(WebServiceReplyTest, TheServiceAnswersSlowHugeAndMalformedRequestsAndGoesOnServing) {
    // A statement without end is stopped with an error, and the next request is served.
    auto* net = web_reply::data_layer();
    // A nine-way cross join: 7^9 rows.
    String join = "SELECT COUNT(*) FROM SWD_USER_STATS a";
    // The letters b to i add eight aliases to a, which makes nine tables and 7^9 = 40,353,607 row
    // combinations.
    for (char t = 'b'; t <= 'i'; ++t) join += String(", SWD_USER_STATS ") + t;
    net->getData(join + " WHERE a.ID + b.ID + c.ID + d.ID + e.ID + f.ID + g.ID + h.ID + i.ID > 0", catcher, "onReply",
                 Array{"X"});
    // Queued behind the long statement, so its answer of 3 shows that the service recovered after
    // stopping the first.
    net->getData("SELECT COUNT(*) FROM GM_MESSAGES", catcher, "onReply", Array{"X"});
    ASSERT_TRUE(settle());
    ASSERT_EQ(catcher->replies.size(), 2u);
    EXPECT_EQ(web_reply::text_of_body(catcher->replies[0].body).rfind("Error: the statement ran longer than", 0), 0u)
        << web_reply::text_of_body(catcher->replies[0].body);
    EXPECT_EQ(mx::str(web_reply::table_of(catcher->replies[1].body).to_array()[0].to_array()[0]), "3");

    const int port = service().port;
    // The header block is left open here; each case adds its Content-Length and the blank line
    // that ends the headers.
    const std::string post = "POST /php/SoftwareDistribution/viewUserStatListUserRanking.php HTTP/1.1\r\nHost: x\r\n";
    // The first three cases break the length itself. The others give the true body length, for
    // example 14 + 8 + 6 + 1 = 29 for page=0, so that only the page value decides. %C2%B2 is a
    // superscript two, a digit-like character that is no page number.
    struct Case {
        std::string request, status;
    } cases[] = {
        {post + "Content-Length: ten\r\n\r\n", "HTTP/1.1 400"},
        {post + "Content-Length: -5\r\n\r\n", "HTTP/1.1 400"},
        {post + "Content-Length: 999999999999\r\n\r\n", "HTTP/1.1 413"},
        {post + "Content-Length: 34\r\n\r\nOP=EXPORT+DATA&FILTER=&page=%C2%B2", "HTTP/1.1 400"},
        {post + "Content-Length: 30\r\n\r\nOP=EXPORT+DATA&FILTER=&page=-1", "HTTP/1.1 400"},
        {post + "Content-Length: 29\r\n\r\nOP=EXPORT+DATA&FILTER=&page=0", "HTTP/1.1 200"},
    };
    // Twelve characters cover "HTTP/1.1 " and the three-digit code, leaving out the reason text.
    // An empty answer stays empty and fails the comparison.
    for (const Case& c : cases) EXPECT_EQ(raw_status(port, c.request).substr(0, 12), c.status) << c.request;
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM GM_MESSAGES").to_int(), 3);
}

TEST_F(WebServiceReplyTest, NothingIsSentWhileTheNetworkIsInactive) {
    gv->NETWORK_ACTIVE = false;
    EXPECT_FALSE(web_reply::send(catcher, "SELECT 1", {}, "onReply", "GET"));
    // Nothing is run after send, so the empty queue is what shows that the request was dropped and
    // not kept for later.
    EXPECT_TRUE(net->queue.empty());
    EXPECT_TRUE(service().requests().empty());
}

}  // namespace
