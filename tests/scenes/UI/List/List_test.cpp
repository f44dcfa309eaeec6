// The list widget: built-in rows, default selection, the pick event, and its sources
// against the local web service (a request, the JSON and CSV caches, the offline case).
#include "scenes/UI/List/List.h"

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/ui/ItemList.h"
#include "src/Singletons.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "tests/support/ServiceTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

class ListTest : public testing::Test, protected mx::test::ServiceTree {
protected:
    void SetUp() override { add_service_tree(); }

    // A list from its scene with the settings applied before it becomes ready.
    List* add_list(const std::function<void(List*)>& configure = {}) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/List/List");
        auto* list = dynamic_cast<List*>(packed ? packed->instance() : nullptr);
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        if (configure) configure(list);
        list->connect_fn("_on_ItemList_items_loaded", list, [this](const Array&) { ++loaded; });
        list->connect_fn("_on_ItemList_item_selected", list, [this](const Array& a) { picked.push_back(a[0].to_int()); });
        ui->add_child(list);
        return list;
    }
    int loaded = 0;
    std::vector<int64_t> picked;
};

TEST_F(ListTest, BuiltInRowsDefaultSelectionAndPicks) {
    List* list = add_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemListLabels.size(), 4);
    EXPECT_EQ(list->itemList()->get_item_text(0), "We shall go this way");
    EXPECT_EQ(list->getSelectedItemIndex(), 0);
    EXPECT_TRUE(list->itemList()->is_selected(0));
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(picked.empty());  // the default selection raises no pick

    list->setSelectedItemIndex(2);
    EXPECT_EQ(picked, std::vector<int64_t>{2});
    EXPECT_EQ(list->getSelectedItemIndex(), 2);
    EXPECT_TRUE(list->itemList()->is_selected(0));  // the highlight stays

    // Neither of these raises the loaded event.
    list->setData2ColLabelValueTable(Array{Array{"a", 1}, Array{"b", 2}});
    list->addData(Array{"c"}, Array{3});
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(list->ItemListLabels, (Array{"a", "b", "c"}));
    EXPECT_EQ(list->itemList()->get_item_count(), 3);

    List* plain = add_list([](List* l) { l->selectDefaultFirstItem = false; });
    EXPECT_EQ(plain->getSelectedItemIndex(), -1);
}

TEST_F(ListTest, RequestRowsAndCachesThatReadBack) {
    const String json = "user://list_cache.json", csv = "user://list_cache.csv";
    // A name with the CSV separators and quotes, stored escaped as the program stores texts.
    service().query("UPDATE SWD_USER SET NAME = 'Ann, \"the\nfirst\"' WHERE ID = 1");
    List* list = add_list([&](List* l) {
        l->sqlDataFile = "SELECT ID, IMAGE, NAME FROM SWD_USER WHERE ID IN (1, 2, 3) ORDER BY ID";
        l->dataJsonFile = json;
        l->dataCsvFile = csv;
        l->cacheNetworkDataOnDataFile = true;
    });
    EXPECT_TRUE(list->ItemListLabels.empty());  // waiting for the reply
    ASSERT_TRUE(settle());
    EXPECT_EQ(list->ItemListLabels, (Array{"1", "2", "3"}));
    EXPECT_EQ(list->ItemListValues[0], (Array{"1", "images/demo/coin_0.png", "Ann, \"the\nfirst\""}));
    EXPECT_EQ(loaded, 1);

    // The CSV cache reads back as the rows that were written, separators and all.
    Variant back = textParser()->fillFromCSVFileToArray(csv, ",");
    EXPECT_EQ(back, Variant(list->ItemListValues));
    // The JSON cache groups by column 1, each row keyed by column 0 without column 1.
    auto parsed = mx::JSON::parse(textParser()->fillFromFileToString(json).as_string_ref());
    Dictionary groups = parsed.result.to_dictionary();
    EXPECT_EQ(groups.size(), 3);
    EXPECT_EQ(groups["images/demo/coin_1.png"].to_dictionary()["2"], Variant(Array{"2", "Bob"}));

    // Offline, the same list shows the JSON cache: one row per group.
    gv->NETWORK_ACTIVE = false;
    list->reload();
    EXPECT_EQ(list->ItemListLabels.size(), 3);
    EXPECT_EQ(list->ItemListLabels[0], "images/demo/coin_0.png");
    EXPECT_EQ(loaded, 2);
}

TEST_F(ListTest, FailedRequestLeavesTheListAndAMissingCsvRaisesNothing) {
    go_unreachable();
    testing::internal::CaptureStdout();
    List* list = add_list([](List* l) { l->sqlDataFile = "SELECT ID FROM SWD_USER"; });
    settle();
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(") get or download FAILED for Network error"), String::npos);
    EXPECT_TRUE(list->ItemListLabels.empty());
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(gv->NETWORK_ACTIVE);

    List* csv = add_list([](List* l) { l->dataCsvFile = "user://no_such.csv"; });
    EXPECT_TRUE(csv->ItemListLabels.empty());
    EXPECT_EQ(loaded, 0);
}

}  // namespace
