// Item lists filled and selected by injected clicks and keys: single and multiple
// selection, activation by double click and Enter, columns, scrolling.
#include "engine/ui/ItemList.h"

#include "engine/core/InputMap.h"
#include "engine/ui/Tree.h"
#include "tests/support/UiInput.h"

namespace mx {
namespace {

class ItemListTest : public test::UiInputTest {
protected:
    ItemList* filled(int n, Rect2 rect = Rect2(10, 10, 200, 120)) {
        auto* list = add<ItemList>(rect);
        auto icon = ImageTexture::from_image(Image::create_image(8, 8, Image::FORMAT_RGBA8), 0);
        for (int i = 0; i < n; ++i) {
            list->add_item("Item " + std::to_string(i), i % 2 ? icon : nullptr);
            list->set_item_metadata(i, i * 10);
        }
        return list;
    }
    // The centre of an item on the screen (the list sits under the root, unscaled).
    Vector2 at(ItemList* list, int idx) {
        Rect2 r = list->get_item_rect(idx);
        return list->get_global_position() + r.position + r.size * 0.5;
    }
};

TEST_F(ItemListTest, ClicksSelectAndDoubleClickActivates) {
    ItemList* list = filled(4);
    auto& selected = record(list, "item_selected");
    auto& activated = record(list, "item_activated");
    auto& nothing = record(list, "nothing_selected");
    EXPECT_EQ(list->get_item_icon(1) != nullptr, true);

    click(at(list, 2));
    EXPECT_EQ(selected, std::vector<String>{"[2]"});
    EXPECT_TRUE(list->is_selected(2));
    EXPECT_EQ(list->get_selected_items(), Array{2});
    EXPECT_EQ(list->get_item_metadata(2).to_int(), 20);
    EXPECT_TRUE(list->has_focus());

    click(at(list, 2));  // the only selected item again: no second signal
    EXPECT_EQ(selected.size(), 1u);
    click(at(list, 0));
    EXPECT_EQ(selected.back(), "[0]");
    EXPECT_FALSE(list->is_selected(2));

    double_click(at(list, 3));
    EXPECT_EQ(selected.back(), "[3]");
    EXPECT_EQ(activated, std::vector<String>{"[3]"});

    // Below the last item: nothing; an unselectable or disabled item is passed over.
    click(list->get_global_position() + Vector2(20, 110));
    EXPECT_EQ(nothing.size(), 1u);
    list->set_item_selectable(1, false);
    list->set_item_disabled(0, true);
    size_t before = selected.size();
    click(at(list, 1));
    click(at(list, 0));
    EXPECT_EQ(selected.size(), before);
    EXPECT_TRUE(list->is_selected(3));

    // Selecting from code emits nothing and drops the others.
    list->select(2);
    EXPECT_EQ(list->get_selected_items(), Array{2});
    EXPECT_EQ(selected.size(), before);

    // Keys on the focused list: Down moves and emits, Enter activates.
    key(KEY_DOWN);
    EXPECT_EQ(selected.back(), "[3]");
    key(KEY_ENTER);
    EXPECT_EQ(activated.back(), "[3]");

    // Bad indexes are refused, not crashes.
    list->set_item_text(9, "x");
    EXPECT_EQ(list->get_item_text(-1), "");
    list->remove_item(0);
    EXPECT_EQ(list->get_item_count(), 3);
    EXPECT_EQ(list->get_item_text(0), "Item 1");
}

TEST_F(ItemListTest, MultipleSelectionWithControl) {
    ItemList* list = filled(4);
    list->set_select_mode(ItemList::SELECT_MULTI);
    auto& multi = record(list, "multi_selected");
    click(at(list, 0));
    Input::get_singleton()->parse_input_event([&] {
        auto e = InputEventMouseButton::make(BUTTON_LEFT, true, at(list, 2));
        e->control = true;
        return e;
    }());
    Input::get_singleton()->release_mouse_button(BUTTON_LEFT, at(list, 2));
    frame();
    EXPECT_EQ(list->get_selected_items(), (Array{0, 2}));
    EXPECT_EQ(multi, (std::vector<String>{"[0, True]", "[2, True]"}));
    list->unselect(0);
    EXPECT_EQ(list->get_selected_items(), Array{2});
    // Back to single selection keeps one.
    list->select(3, false);
    list->set_select_mode(ItemList::SELECT_SINGLE);
    EXPECT_EQ(list->get_selected_items().size(), 1);
}

TEST_F(ItemListTest, ColumnsAndVerticalScroll) {
    // Fixed 40-pixel columns, as many as fit in 200 pixels (4 pitch 44 leaves 4 columns).
    ItemList* grid = filled(10, Rect2(0, 0, 200, 300));
    grid->set_max_columns(0);
    grid->set_fixed_column_width(40);
    Rect2 r0 = grid->get_item_rect(0), r1 = grid->get_item_rect(1), r4 = grid->get_item_rect(4);
    EXPECT_EQ(r1.position.y, r0.position.y);
    EXPECT_GT(r1.position.x, r0.position.x);
    EXPECT_EQ(r4.position.x, r0.position.x);  // the fifth item starts the second row
    EXPECT_GT(r4.position.y, r0.position.y);
    grid->set_max_columns(2);
    EXPECT_EQ(grid->get_item_rect(2).position.x, r0.position.x);
    grid->queue_free();
    frame();

    // Thirty rows in a 100-pixel list scroll; the same point then picks a later item.
    ItemList* list = filled(30, Rect2(0, 0, 150, 100));
    real_t max = list->get_v_scroll_max();
    ASSERT_GT(max, 0);
    Vector2 p = at(list, 1);
    EXPECT_EQ(list->get_item_at_position(p - list->get_global_position(), true), 1);
    wheel(p, true);
    EXPECT_GT(list->get_v_scroll_value(), 0);
    list->set_v_scroll_value(1e9);
    EXPECT_EQ(list->get_v_scroll_value(), max);
    click(p);
    EXPECT_GT(list->get_selected_items()[0].to_int(), 20);
    list->set_v_scroll_value(-5);
    EXPECT_EQ(list->get_v_scroll_value(), 0);
    list->select(29);
    list->ensure_current_is_visible();
    EXPECT_EQ(list->get_v_scroll_value(), max);
    EXPECT_TRUE(list->call("set_v_scroll_value", 0.0).is_nil());
    EXPECT_EQ(list->get("v_scroll").to_real(), 0.0);
}

TEST_F(ItemListTest, JoypadAndActionEventsNavigate) {
    // The d-pad's down button and button 0 as the UI actions, as the project maps them.
    InputMap& im = InputMap::get_singleton();
    std::vector<std::pair<String, InputEventRef>> added;
    for (auto [action, button] : {std::pair<const char*, int>{"ui_down", 13}, {"ui_accept", 0}, {"ui_up", 12}}) {
        if (!im.has_action(action)) im.add_action(action);
        InputEventRef e = InputEventJoypadButton::make(0, button, true);
        if (!im.action_has_event(action, *e)) {
            im.action_add_event(action, e);
            added.emplace_back(action, e);
        }
    }
    ItemList* list = filled(3);
    auto& selected = record(list, "item_selected");
    auto& activated = record(list, "item_activated");
    list->grab_focus();
    list->select(0);
    auto pad = [this](int button) {
        Input::get_singleton()->parse_input_event(InputEventJoypadButton::make(0, button, true));
        Input::get_singleton()->parse_input_event(InputEventJoypadButton::make(0, button, false));
        frame();
    };
    pad(13);
    EXPECT_EQ(selected, std::vector<String>{"[1]"});
    pad(0);
    EXPECT_EQ(activated, std::vector<String>{"[1]"});

    // A tree takes action events too (as an on-screen pad sends them).
    auto* tree_ctl = add<Tree>(Rect2(220, 10, 150, 150));
    TreeItem* root = tree_ctl->create_item();
    TreeItem* child = tree_ctl->create_item(root);
    child->select(0);
    tree_ctl->grab_focus();
    Input::get_singleton()->parse_input_event(InputEventAction::make("ui_up", true));
    frame();
    EXPECT_EQ(tree_ctl->get_selected(), root);

    for (auto& [action, e] : added) im.action_erase_event(action, e);
}

}  // namespace
}  // namespace mx
