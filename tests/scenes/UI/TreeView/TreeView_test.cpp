// The tree view on its scene: folders and leaves from a fixture file and from code, the
// "ID_LABEL" leaf format, marked keys, picks and double picks, bad texts, and its picture.
#include <gtest/gtest.h>

#include "engine/ui/Tree.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "tests/scenes/UI/WidgetFixture.h"

using mx::Array;
using mx::Dictionary;
using mx::TreeItem;
using mx::Variant;
using mx::Vector2;

namespace {

const char* VIEW = "scenes/UI/TreeView/TreeView";
const char* FIXTURE = "tests/scenes/UI/TreeView/tree_fixture.json";

class TreeViewWidget : public ui_test::WidgetTest {
protected:
    TreeView* view(const mx::String& file = "", bool collapsed = false) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(VIEW);
        auto* v = dynamic_cast<TreeView*>(packed->instance());
        v->dataFile = file;
        v->treeCollapsedDefault = collapsed;
        v->set_position(Vector2(10, 10));
        ui_layer()->add_child(v);
        frames();
        return v;
    }
    static TreeItem* item(TreeView* v, int i) { return dynamic_cast<TreeItem*>(v->nodeArray[i].to_object()); }
    static std::vector<mx::String> labels(TreeView* v) {
        std::vector<mx::String> out;
        for (int i = 0; i < v->nodeArray.size(); ++i) out.push_back(item(v, i)->get_text(0));
        return out;
    }
    // The middle of an item's text on the screen.
    static Vector2 at(TreeView* v, TreeItem* it) {
        auto* t = v->get_node_as<mx::Tree>("Tree");
        mx::Rect2 r = t->get_item_area_rect(it, 0);
        return t->get_global_position() + r.position + Vector2(60, r.size.y / 2);
    }
    mx::Ref<mx::Texture> icon(const char* name) {
        return mx::ResourceLoader::load_as<mx::Texture>(mx::String("assets/images/ui/") + name + ".png");
    }
};

TEST_F(TreeViewWidget, FixtureFileInIdLabelFormat) {
    TreeView* v = view(FIXTURE);
    EXPECT_EQ(v->jsonVersion, "1.0");
    EXPECT_EQ(v->jsonFormat, "ID_LABEL");
    EXPECT_EQ(labels(v), (std::vector<mx::String>{"Engines", "Pump", "Valve", "Fruits", "apple=red", "Loose=5"}));
    EXPECT_EQ(item(v, 1)->get_parent(), item(v, 0));
    EXPECT_EQ(item(v, 0)->get_parent(), v->rootItem.get());
    auto& picked = record(v, "_on_ItemList_item_selected");
    auto& doubled = record(v, "_on_ItemList_item_doubleClick");

    click(at(v, item(v, 1)));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], "[12]");
    EXPECT_EQ(v->selectedItemIndex.to_int(), 12);
    EXPECT_EQ(v->selectedItemValue.to_int(), 12);
    EXPECT_EQ(v->selectedItem.get(), item(v, 1));

    // A folder picks -1 and toggles.
    TreeItem* engines = item(v, 0);
    click(at(v, engines));
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[1], "[-1]");
    EXPECT_TRUE(engines->is_collapsed());
    EXPECT_EQ(v->selectedItemValue.get_type(), Variant::DICTIONARY);
    click(at(v, engines));
    EXPECT_FALSE(engines->is_collapsed());

    // A double pick on Valve.
    mx::Input::get_singleton()->press_mouse_button(mx::BUTTON_LEFT, at(v, item(v, 2)));
    mx::Input::get_singleton()->release_mouse_button(mx::BUTTON_LEFT, at(v, item(v, 2)));
    frames();
    auto e = mx::InputEventMouseButton::make(mx::BUTTON_LEFT, true, at(v, item(v, 2)));
    e->doubleclick = true;
    mx::Input::get_singleton()->parse_input_event(e);
    release(at(v, item(v, 2)));
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_EQ(doubled[0], "[13]");

    // The format stays for a later dictionary without header.
    v->setDataDictionary(Dictionary{{"Tools", Dictionary{{"7", Array{7, "Hammer"}}}}}, v->rootItem.get());
    EXPECT_EQ(labels(v), (std::vector<mx::String>{"Tools", "Hammer"}));
    v->clear();
    EXPECT_EQ(v->jsonFormat, "ID_LABEL");
    EXPECT_EQ(v->nodeArray.size(), 0);
}

TEST_F(TreeViewWidget, PlainDictionaryAndMarkedKeys) {
    TreeView* v = view();
    v->setDataDictionary(Dictionary{{"Fruits", Dictionary{{"Key", "F1"}, {"apple", "red"}}},
                                    {"Veg", Dictionary{{"Key", "V1"}, {"leek", Array{"V7", "Leek"}}}}},
                         v->rootItem.get());
    EXPECT_EQ(labels(v), (std::vector<mx::String>{"Fruits", "apple=red", "Veg", "leek"}));
    item(v, 0)->set_collapsed(true);
    v->selectKeys(Array{"F1", "V7"});
    EXPECT_EQ(item(v, 0)->get_icon(0), icon("tree_leaf_selected"));  // the folder holding Key F1
    EXPECT_FALSE(item(v, 0)->is_collapsed());
    EXPECT_EQ(item(v, 1)->get_icon(0), icon("tree_leaf"));
    EXPECT_EQ(item(v, 2)->get_icon(0), icon("tree_leaf"));  // folders unmarked get the leaf icon
    EXPECT_EQ(item(v, 3)->get_icon(0), icon("tree_leaf_selected"));  // a list's first element
    // The two icons by name, as the screens read them.
    EXPECT_EQ(v->get("nodeTextureObj").to_object(), icon("tree_leaf").get());
    EXPECT_EQ(v->get("nodeSelectedTextureObj").to_object(), icon("tree_leaf_selected").get());
    // Picking a plain leaf gives -1 and its value.
    click(at(v, item(v, 1)));
    EXPECT_EQ(v->selectedItemIndex.to_int(), -1);
    EXPECT_EQ(v->selectedItemValue.to_string(), "red");
    // Given the root twice, only the second dictionary shows.
    v->setDataDictionary(Dictionary{{"only", 1}}, v->rootItem.get());
    EXPECT_EQ(labels(v), (std::vector<mx::String>{"only=1"}));
}

TEST_F(TreeViewWidget, CollapsedByDefaultAndBuiltItemByItem) {
    TreeView* v = view(FIXTURE, true);
    EXPECT_TRUE(item(v, 0)->is_collapsed());
    EXPECT_TRUE(item(v, 3)->is_collapsed());
    TreeItem* folder = v->addFolderToParent("Cat", Dictionary{{"Key", "C"}}, nullptr);
    TreeItem* leaf = v->addChildToParent("Leaf", Array{3, "Three"}, folder);
    EXPECT_TRUE(folder->is_collapsed());
    EXPECT_EQ(leaf->get_parent(), folder);
    EXPECT_EQ(folder->get_icon(0), icon("tree_folder"));
    EXPECT_EQ(v->nodeArray.size(), 8);
    v->selectKeys(Array{3});
    EXPECT_FALSE(folder->is_collapsed());  // the marked leaf's parent opens
}

TEST_F(TreeViewWidget, BrokenAndHugeTextsDoNotStopIt) {
    TreeView* v = view();
    mx::String huge(100000, 'w');
    v->setDataDictionary(Dictionary{{"bad\xff\xfe", "x\xc3"}, {"big", huge}, {"", ""}}, v->rootItem.get());
    v->setLabel("caption \xf0\x28");
    ASSERT_EQ(v->nodeArray.size(), 3);
    frames();
    render();
    EXPECT_GT(count_drawn(mx::Rect2(10, 34, 280, 60)), 0);
    EXPECT_EQ(count_drawn(mx::Rect2(292, 0, W - 292, H)), 0);  // the huge row stays inside
}

// The rows are drawn inside the view, one per item, the folder icon on the first row.
TEST_F(TreeViewWidget, Picture) {
    TreeView* v = view(FIXTURE);
    render();
    auto* t = v->get_node_as<mx::Tree>("Tree");
    mx::Rect2 first = t->get_item_area_rect(item(v, 0), 0);
    mx::Rect2 last = t->get_item_area_rect(item(v, 5), 0);
    Vector2 origin = t->get_global_position();
    EXPECT_GT(count_drawn(mx::Rect2(origin + first.position, first.size)), 20);
    EXPECT_GT(count_drawn(mx::Rect2(origin + last.position, last.size)), 20);
    // The folder icon's yellow shows in the first row.
    bool yellow = false;
    for (int x = 0; x < 60 && !yellow; ++x) {
        mx::Color c = px(int(origin.x + first.position.x) + x, int(origin.y + first.position.y + first.size.y / 2));
        yellow = c.r > 0.8 && c.g > 0.6 && c.b < 0.45;
    }
    EXPECT_TRUE(yellow);
    EXPECT_EQ(count_drawn(mx::Rect2(0, 280, W, H - 280)), 0);
}

}  // namespace
