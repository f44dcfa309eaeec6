// The best-scores panel against the local web service: the scenario's results labelled and
// marked for the local user, and the panel hidden after a failed request.
#include "scenes/Network/UI_NetworkBestScores.h"

#include <gtest/gtest.h>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "scenes/UI/AppLeaderBoard/ScoreLabels.h"
#include "scenes/UI/List/List.h"
#include "tests/support/ServiceTree.h"

using mx::Array;
using mx::String;

namespace {

class BestScoresTest : public testing::Test, protected mx::test::ServiceTree {
protected:
    void SetUp() override {
        add_service_tree();
        be_user("dev-ann", "1", "Ann");
        gv->gameSession_scenarioName = "Austerlitz";
    }
    UI_NetworkBestScores* add_panel() {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Network/UI_NetworkBestScores");
        auto* p = dynamic_cast<UI_NetworkBestScores*>(packed ? packed->instance() : nullptr);
        EXPECT_TRUE(p);
        if (p) ui->add_child(p);
        return p;
    }
};

TEST_F(BestScoresTest, ResultsOfTheScenarioWithTheLocalUsersMarked) {
    UI_NetworkBestScores* p = add_panel();
    ASSERT_TRUE(settle());
    auto* list = dynamic_cast<List*>(p->get_node("UserInterface/ListContainer_Panel"));
    EXPECT_EQ(list->ItemListLabels, (Array{"Austerlitz (Napoleon) v.1.0 Ann p.1200", "Austerlitz (Kutuzov) v.1.0 Bob p.900",
                                           "Austerlitz (Napoleon) v.1.1 Unknown p.300"}));
    EXPECT_FALSE(list->ItemListIcons[0].is_nil());
    EXPECT_TRUE(list->ItemListIcons[1].is_nil());
    // The label of a row with an empty name: exactly these characters.
    EXPECT_EQ(score_labels::scenarioResult(Array{"K", "1200", "dev-ann", "", "1.0"}), "K v.1.0 Unknown p.1200");
    EXPECT_EQ(score_labels::rankingEntry(2, Array{"d", "Eve", "1", "2", "0", "0", "7"}), "3 Eve (7)");
}

TEST_F(BestScoresTest, AFailedRequestHidesThePanel) {
    go_unreachable();
    UI_NetworkBestScores* p = add_panel();
    settle();
    EXPECT_FALSE(p->is_visible());
}

}  // namespace
