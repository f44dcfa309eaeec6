// The web-service status node against the local stand-in and a closed port: its label, its
// one announcement per change of the network flag, and requests passed to the data layer.
#include "scenes/Network/UI_NetworkDB.h"

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "tests/support/ServiceTree.h"

namespace {

using mx::Array;
using mx::String;
using mx::Variant;

class NetworkDBTest : public testing::Test, protected mx::test::ServiceTree {
protected:
    void SetUp() override {
        add_service_tree();
        node = new UI_NetworkDB();
        node->set_name("NetworkDB");
        node->internetSite = service().site();
        label = new mx::Label();
        label->set_name("Label_IP");
        node->add_child(label);
        node->connect_fn("connection_state_changed", nullptr, [this](const Array& a) {
            events.push_back(mx::str(a[0]) + a[1].to_string());
        });
        tree.get_root()->add_child(node);
    }
    UI_NetworkDB* node = nullptr;
    mx::Label* label = nullptr;
    std::vector<String> events;
};

TEST_F(NetworkDBTest, AnnouncesTheStateOnceAndEachChangeWithItsLabel) {
    EXPECT_EQ(net->internetSite, service().site());
    EXPECT_EQ(label->get_text(), "127.0.0.1");
    EXPECT_TRUE(events.empty());  // nothing before the first frame
    tree.step_frames(3);
    EXPECT_EQ(events, (std::vector<String>{"True - Connected to host."}));

    // A write through the stand-in: the data layer's handler reports it.
    testing::internal::CaptureStdout();
    mx::Dictionary rec = node->getExecSql("UPDATE SWD_APPLICATIONS SET VERSION = VERSION WHERE 1 = 0", Array{Variant("UPDATE")});
    EXPECT_FALSE(rec.empty());
    ASSERT_TRUE(settle());
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("getData_Handler(" + rec["id"].to_string() + ") UPDATE EXECUTED"), String::npos) << out;
    EXPECT_EQ(events.size(), 1u);  // successes change nothing

    // The stand-in's port closed: the failed request marks the network down.
    net->init("http://127.0.0.1:" + std::to_string(mx::test::closed_port()));
    node->getExecSql("UPDATE SWD_APPLICATIONS SET VERSION = VERSION WHERE 1 = 0", Array{Variant("UPDATE")});
    ASSERT_TRUE(settle());
    EXPECT_EQ(label->get_text(), "Offline");
    EXPECT_EQ(events, (std::vector<String>{"True - Connected to host.", "False - Disconnected from host."}));

    // Down and up again within one frame: nothing.
    gv->NETWORK_ACTIVE = true;
    gv->NETWORK_ACTIVE = false;
    tree.step_frames(2);
    EXPECT_EQ(events.size(), 2u);
    gv->NETWORK_ACTIVE = true;
    tree.step_frames(1);
    EXPECT_EQ(events.back(), "True - Connected to host.");
    EXPECT_EQ(label->get_text(), "127.0.0.1");
}

}  // namespace
