// The host list against the local web service: today's hosts of the scenario, each pair of
// addresses once, and the pick handed to the multiplayer node.
#include "scenes/Network/UI_NetworkGameList.h"

#include <gtest/gtest.h>

#include "scenes/UI/List/List.h"
#include "src/lib/Lib_network_Multiplayer.h"
#include "tests/support/GameTree.h"
#include "tests/support/ServiceTree.h"

using mx::Array;
using mx::String;
using mx::Variant;

// Records the panel's own selection event.
class GameListPicks : public mx::Node {
    MX_CLASS(GameListPicks, mx::Node)
public:
    // Row indices in the order the panel emitted them, so a test can check the sequence as well as
    // the rows.
    std::vector<int> picks;
    void picked(int index) { picks.push_back(index); }
};
// The panel's signal is connected by the string "picked", so the method has to be bound under
// exactly that name.
MX_REGISTER_CLASS(GameListPicks)
void GameListPicks::_bind(mx::ClassBinder<GameListPicks>& b) { b.method("picked", &GameListPicks::picked); }

namespace {

class GameListTest : public testing::Test, protected mx::test::ServiceTree {
protected:
    // The scenario name, the multiplayer node and the database rows are all in place before a test
    // adds the panel, because adding it already leads to the first request for hosts.
    void SetUp() override {
        add_service_tree();
        gv->gameSession_scenarioName = "Valley";
        mp = new Lib_network_Multiplayer();
        mp->set_name("NetworkMultiplayer");
        ui->add_child(mp);
        // This address returns as the label and value of row 0, and as DEFAULT_IP once row 0 is
        // picked.
        mp->setDefaultIP("192.168.1.50");
        gv->networkMultiplayer = mp;
        // Spliced into the statement without quotes, so the database evaluates it on insert and
        // the rows carry the current local day as YYYYMMDD.
        const String today = "strftime('%Y%m%d', 'now', 'localtime')";
        // Of seven rows only two hosts may reach the list. The third repeats the first, the fourth
        // has a second address that is no IP address, the fifth belongs to another scenario, the
        // sixth to another day, and the last has an empty second address.
        service().query(
            "INSERT INTO SWD_USER_STATS (CRT_DATE, APPLICATION, GAME_SCENARIO, IP, IP_COUNTRY) VALUES "
            "(" + today + ", 'Motorix', 'Valley(Red)', '203.0.113.5', '192.168.1.10'),"
            "(" + today + ", 'Motorix', 'Valley(Blue)', '198.51.100.7', '10.0.0.4'),"
            "(" + today + ", 'Motorix', 'Valley(Red)', '203.0.113.5', '192.168.1.10'),"
            "(" + today + ", 'Motorix', 'Valley(Red)', '203.0.113.5', 'not-an-address'),"
            "(" + today + ", 'Motorix', 'Hills(Red)', '203.0.113.9', '192.168.1.11'),"
            "('20000101', 'Motorix', 'Valley(Red)', '203.0.113.8', '192.168.1.12'),"
            "(" + today + ", 'Motorix', 'Valley(Red)', '203.0.113.6', '')");
    }
    // Reports a failed load with EXPECT, since gtest's ASSERT macros cannot be used in a function
    // that returns a value; the caller then gets nullptr.
    UI_NetworkGameList* add_panel() {
        auto* p = dynamic_cast<UI_NetworkGameList*>(mx::test::instance_scene("scenes/Network/UI_NetworkGameList"));
        EXPECT_TRUE(p);
        if (p) {
            // Connected before the panel enters the tree, so no selection made from then on is
            // missed.
            p->connect("_on_ItemList_item_selected", &picks, "picked");
            ui->add_child(p);
        }
        return p;
    }
    static List* list_of(UI_NetworkGameList* p) { return dynamic_cast<List*>(p->get_node("UserInterface/ListContainer_Panel")); }
    Lib_network_Multiplayer* mp = nullptr;
    GameListPicks picks;
};

TEST_F(GameListTest, TodaysHostsOnceEachAfterTheLocalGame) {
    // Capturing starts before the panel is added, because the lines checked below are printed
    // while its reply is handled.
    testing::internal::CaptureStdout();
    UI_NetworkGameList* p = add_panel();
    ASSERT_TRUE(settle());
    const std::string out = testing::internal::GetCapturedStdout();
    List* l = list_of(p);
    // Labels join both addresses with a backslash, while the values below keep only the first one,
    // which is what a pick hands on.
    EXPECT_EQ(l->ItemListLabels, (Array{"LOCAL GAME (MYIP=192.168.1.50)", "203.0.113.5\\192.168.1.10", "198.51.100.7\\10.0.0.4"}));
    EXPECT_EQ(l->ItemListValues, (Array{"192.168.1.50", "203.0.113.5", "198.51.100.7"}));
    EXPECT_NE(out.find("skipped a host that is not an IP address: 203.0.113.5\\not-an-address"), std::string::npos) << out;
    EXPECT_NE(out.find("networkGameList_HttpHandler ----------------------"), std::string::npos);
    auto reqs = service().requests();
    // The insert in SetUp goes through service().query and is not counted here, so the single
    // request is the panel's own.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_NE(reqs[0]["sql"].to_string().find("\"MULTIPLAYER_HOST_LIST\""), String::npos);

    // A host row: its public address, no discovery; row 0: the address as it was, discovery on.
    p->_on_ListContainer_Panel__on_ItemList_item_selected(2);
    EXPECT_EQ(mp->DEFAULT_IP, "198.51.100.7");
    EXPECT_FALSE(mp->AUTODISCOVER_SERVER_IP);
    // Row 2 has just overwritten DEFAULT_IP, so the local address must come from what the list
    // kept, not from the node's present value.
    p->_on_ListContainer_Panel__on_ItemList_item_selected(0);
    EXPECT_EQ(mp->DEFAULT_IP, "192.168.1.50");
    EXPECT_TRUE(mp->AUTODISCOVER_SERVER_IP);
    EXPECT_EQ(picks.picks, (std::vector<int>{2, 0}));
}

TEST_F(GameListTest, RefreshReusesTheAddressAndAFailureKeepsTheRows) {
    UI_NetworkGameList* p = add_panel();
    ASSERT_TRUE(settle());
    const Array rows = list_of(p)->ItemListLabels;
    // The local game and two hosts: the starting count that makes the later drop to 2 meaningful.
    ASSERT_EQ(rows.size(), 3);
    // The site changes in global_var; the refresh goes to the data layer's address all the same.
    gv->TECH_WEBSITE = "http://127.0.0.1:" + std::to_string(mx::test::closed_port());
    // Removing one host makes a successful refresh visible: 3 rows become 2, whereas a request
    // sent to the closed port would leave 3.
    service().query("DELETE FROM SWD_USER_STATS WHERE IP = '198.51.100.7'");
    p->_on_RefreshButton_button_up();
    ASSERT_TRUE(settle());
    EXPECT_EQ(list_of(p)->ItemListLabels.size(), 2);
    // Now the data layer itself points nowhere: the line, and the rows stay.
    net->init(gv->TECH_WEBSITE);
    testing::internal::CaptureStdout();
    p->_on_RefreshButton_button_up();
    settle();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("get or download FAILED for Network error"), std::string::npos) << out;
    EXPECT_EQ(list_of(p)->ItemListLabels.size(), 2);
    // Without a multiplayer node the reply changes nothing; without parameters only the line.
    gv->networkMultiplayer = nullptr;
    // The handler is called directly with a hand-made reply, the request's name followed by its
    // result, so no service is involved.
    p->networkGameList_HttpHandler(Array{"REFRESH", mx::Dictionary{{"result_code", 0}, {"response_body", ""}}});
    EXPECT_EQ(list_of(p)->ItemListLabels.size(), 2);
    // Put back first, so that the line expected below is owed to the null parameters and not to
    // the absent node.
    gv->networkMultiplayer = mp;
    testing::internal::CaptureStdout();
    p->networkGameList_HttpHandler(Variant());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("networkGameList_HttpHandler:parameters null!!!"), std::string::npos);
}

}  // namespace
