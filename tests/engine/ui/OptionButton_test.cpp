// Option buttons picked through their popup list by injected clicks and keys: ids,
// metadata, the caption, closing without a choice, and calls by name.
#include "engine/ui/OptionButton.h"

#include "engine/ui/ItemList.h"
#include "tests/support/UiInput.h"

namespace mx {
namespace {

class OptionButtonTest : public test::UiInputTest {
protected:
    OptionButton* filled() {
        auto* ob = add<OptionButton>(Rect2(20, 20, 160, 30));
        ob->add_item("North", 10);
        ob->add_item("South");  // id -1: its index
        ob->add_separator();
        ob->add_item("East", 30);
        for (int i = 0; i < ob->get_item_count(); ++i) ob->set_item_metadata(i, "m" + std::to_string(i));
        return ob;
    }
    Vector2 on_item(OptionButton* ob, int idx) {
        ItemList* list = ob->get_popup();
        Rect2 r = list->get_item_rect(idx);
        return list->get_global_position() + r.position + r.size * 0.5;
    }
};

TEST_F(OptionButtonTest, PopupChoosesAnItem) {
    OptionButton* ob = filled();
    auto& selected = record(ob, "item_selected");
    // The first item added is the selection; ids and indexes.
    EXPECT_EQ(ob->get_selected(), 0);
    EXPECT_EQ(ob->get_text(), "North");
    EXPECT_EQ(ob->get_selected_id(), 10);
    EXPECT_EQ(ob->get_item_id(1), 1);
    EXPECT_EQ(ob->get_item_index(30), 3);
    EXPECT_EQ(ob->get_item_index(99), -1);

    click(Vector2(60, 35));
    ASSERT_TRUE(ob->is_popup_visible());
    EXPECT_GE(ob->get_popup()->get_global_position().y, 50);  // below the button
    click(on_item(ob, 3));
    EXPECT_FALSE(ob->is_popup_visible());
    EXPECT_EQ(selected, std::vector<String>{"[3]"});
    EXPECT_EQ(ob->get_text(), "East");
    EXPECT_EQ(ob->get_selected_id(), 30);
    EXPECT_EQ(ob->get_selected_metadata().to_string(), "m3");

    // The separator is no choice; a press outside closes the list without one.
    click(Vector2(60, 35));
    click(on_item(ob, 2));
    EXPECT_TRUE(ob->is_popup_visible());
    click(Vector2(390, 290));
    EXPECT_FALSE(ob->is_popup_visible());
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(ob->get_selected(), 3);

    // Picking the item already shown reports it again.
    click(Vector2(60, 35));
    click(on_item(ob, 3));
    EXPECT_EQ(selected.size(), 2u);

    // Keys while the list is open: Down passes over the separator, Enter chooses.
    ob->select(0);
    click(Vector2(60, 35));
    key(KEY_DOWN);
    key(KEY_DOWN);
    EXPECT_EQ(selected.size(), 2u);
    key(KEY_ENTER);
    EXPECT_EQ(selected.back(), "[3]");
    EXPECT_FALSE(ob->is_popup_visible());
    click(Vector2(60, 35));
    key(KEY_ESCAPE);
    EXPECT_FALSE(ob->is_popup_visible());

    // Hiding the button closes its list.
    click(Vector2(60, 35));
    ob->hide();
    EXPECT_FALSE(ob->is_popup_visible());
    ob->show();
    EXPECT_FALSE(ob->is_popup_visible());

    // A disabled item cannot be chosen.
    ob->set_item_disabled(1, true);
    click(Vector2(60, 35));
    click(on_item(ob, 1));
    EXPECT_EQ(ob->get_selected(), 3);
    EXPECT_EQ(selected.size(), 3u);
}

TEST_F(OptionButtonTest, ListLeavesAClippingParent) {
    // The list opens below a button whose parent clips at the button's bottom edge.
    auto* box = add<Control>(Rect2(20, 20, 160, 40));
    box->set_clip_contents(true);
    auto* ob = add<OptionButton>(Rect2(0, 0, 160, 30), box);
    ob->add_item("a");
    ob->add_item("b");
    auto& selected = record(ob, "item_selected");
    click(Vector2(60, 35));
    ASSERT_TRUE(ob->is_popup_visible());
    Vector2 p = on_item(ob, 1);
    ASSERT_GT(p.y, 60);
    click(p);
    EXPECT_EQ(selected, std::vector<String>{"[1]"});
}

TEST_F(OptionButtonTest, CodeChangesAndCallsByName) {
    OptionButton* ob = filled();
    auto& selected = record(ob, "item_selected");
    ob->select(1);
    EXPECT_EQ(ob->get_text(), "South");
    ob->select(2);  // a separator: refused
    EXPECT_EQ(ob->get_selected(), 1);
    ob->select(7);
    EXPECT_EQ(ob->get_selected(), 1);
    ob->remove_item(0);
    EXPECT_EQ(ob->get_selected(), 0);
    EXPECT_EQ(ob->get_text(), "South");
    ob->set_item_text(0, "Down");
    EXPECT_EQ(ob->get_text(), "Down");
    EXPECT_TRUE(selected.empty());

    // The items are one property, so a copy (or a scene file) keeps them and the choice.
    Node* copy_node = ob->duplicate();
    auto* copy = dynamic_cast<OptionButton*>(copy_node);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_item_count(), 3);
    EXPECT_EQ(copy->get_item_id(2), 30);
    EXPECT_EQ(copy->get_item_metadata(2).to_string(), "m3");
    EXPECT_TRUE(copy->is_item_disabled(1));  // the separator
    EXPECT_EQ(copy->get_text(), "Down");
    copy_node->free();
    ob->set("items", Array{Array{"ok"}, 5});  // not a list of items: refused whole
    EXPECT_EQ(ob->get_item_count(), 3);

    ob->clear();
    EXPECT_EQ(ob->get_selected(), -1);
    EXPECT_EQ(ob->get_selected_id(), -1);
    EXPECT_TRUE(ob->get_selected_metadata().is_nil());
    EXPECT_EQ(ob->get_text(), "");
    click(Vector2(60, 35));  // nothing to show
    EXPECT_FALSE(ob->is_popup_visible());

    ob->call("add_item", String("one"));
    ob->call("add_item", String("two"), 5);
    EXPECT_TRUE(ob->set("selected", 1));
    EXPECT_EQ(ob->call("get_selected_id").to_int(), 5);
    EXPECT_EQ(ob->call("get_item_text", 0).to_string(), "one");
    EXPECT_TRUE(selected.empty());
}

}  // namespace
}  // namespace mx
