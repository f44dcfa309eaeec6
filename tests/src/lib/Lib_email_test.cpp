// The e-mail service against the local test server's endpoint.
#include "src/lib/Lib_email.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "tests/support/NetQueueTree.h"

using mx::Array;
using mx::String;

namespace {

// One server serves the whole suite. It is null before SetUpTestSuite and again after
// TearDownTestSuite.
mx::test::TestWebServer* server = nullptr;

class EmailTest : public testing::Test, protected mx::test::NetQueueTree {
protected:
    static void SetUpTestSuite() {
        server = new mx::test::TestWebServer();
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server && server->running());
        // The server outlives each test, so requests recorded earlier would otherwise spoil the
        // counts below.
        server->clear_requests();
        add_network_queue();
        mail = new Lib_email();
        mail->set_name("EmailService");
        mail->internetSite = server->http("");
        // Collects the first argument of each email_sent in order of arrival: 1 when a reply came,
        // 0 when the request failed.
        mail->connect_fn("email_sent", nullptr, [this](const Array& a) { statuses.push_back(int(a[0].to_int())); });
        tree.get_root()->add_child(mail);
    }
    Lib_email* mail = nullptr;
    std::vector<int> statuses;
};

TEST_F(EmailTest, SendsTheEncodedFormAndReportsOnce) {
    // Both calls have the same arguments and are made before idle() is awaited. They share one
    // request, yet email_sent is raised for each call.
    mail->sendEmail("Monitor alert message", "ops@example.org", "Battery low", "level=9% & falling");
    mail->sendEmail("Monitor alert message", "ops@example.org", "Battery low", "level=9% & falling");
    // Statuses and requests are complete only once the queue is idle, so the test stops here if it
    // never gets there.
    ASSERT_TRUE(idle());
    EXPECT_EQ(statuses, (std::vector<int>{1, 1}));  // two callers, one request
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["path"].to_string(), "/php/includes/emailService.php");
    EXPECT_EQ(reqs[0]["method"].to_string(), "POST");
    // An "&" or "=" in a value stays inside it.
    EXPECT_EQ(reqs[0]["body"].to_string(),
              "SENDER=Monitor%20alert%20message&DEST=ops%40example.org&SUBJ=Battery%20low&MSG=level%3D9%25%20%26%20falling");
}

TEST_F(EmailTest, PlaceholdersAreFilledInBeforeTheValuesAreEncoded) {
    // The title itself holds "&" and "=". Were it filled in after encoding, its raw "&" would end
    // the SENDER field early.
    gv->APPLICATION_TITLE = "Rock & Roll=1";
    mail->sendEmail("APPLICATION_TITLE message", "a@b.c", "s", "m");
    ASSERT_TRUE(idle());
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["body"].to_string(), "SENDER=Rock%20%26%20Roll%3D1%20message&DEST=a%40b.c&SUBJ=s&MSG=m");
}

TEST_F(EmailTest, ErrorPageStillCountsAndFailuresReportZero) {
    // Status 1 means that the server answered, not that the mail was accepted.
    mail->internetSite = server->http("/missing");  // the server answers 404 with a page
    mail->sendEmail("a", "b", "c", "d");
    ASSERT_TRUE(idle());
    EXPECT_EQ(statuses, (std::vector<int>{1}));

    // Nothing listens on this port, so the connection itself fails. That reports 0 and also clears
    // NETWORK_ACTIVE, on which the last step relies.
    mail->internetSite = "http://127.0.0.1:" + std::to_string(mx::test::closed_port());
    mail->sendEmail("a", "b", "c", "d");
    ASSERT_TRUE(idle());
    EXPECT_EQ(statuses, (std::vector<int>{1, 0}));
    EXPECT_FALSE(gv->NETWORK_ACTIVE);
    // With the network marked inactive nothing is sent and nothing is raised.
    mail->internetSite = server->http("");
    server->clear_requests();
    // The text differs from the earlier sends, so merging of duplicates cannot be why no request
    // arrives.
    mail->sendEmail("a", "b", "c", "again");
    ASSERT_TRUE(idle());
    EXPECT_EQ(statuses.size(), 2u);
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
