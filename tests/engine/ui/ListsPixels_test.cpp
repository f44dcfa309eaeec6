// Headless pixel checks of the list controls: the selected row of an item list and of a
// tree is highlighted, a collapsed branch draws no rows, and an open option list covers
// what lies below its button.
#include <gtest/gtest.h>

#include "engine/ui/ColorRect.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/Tree.h"
#include "tests/support/CanvasFixture.h"

namespace mx {
namespace {

constexpr uint32_t RED = 0xff0000ff, BLUE = 0x0000ffff, GREEN = 0x00ff00ff;

class ListsPixelTest : public test::CanvasFixture {};

TEST_F(ListsPixelTest, SelectedRowsAndOpenList) {
    auto* list = add<ItemList>();
    list->set_size(Vector2(30, 48));
    list->add_color_override("selection_color", Color(1, 0, 0, 1));
    for (const char* t : {"a", "b", "c"}) list->add_item(t);
    list->select(1);
    Rect2 r1 = list->get_item_rect(1), r0 = list->get_item_rect(0);

    auto* tree = add<Tree>();
    tree->set_position(Vector2(32, 0));
    tree->set_size(Vector2(32, 48));
    tree->add_color_override("selection_color", Color(0, 0, 1, 1));
    tree->set_hide_root(true);
    TreeItem* root = tree->create_item();
    TreeItem* folder = tree->create_item(root);
    tree->create_item(folder)->set_text(0, "x");
    TreeItem* last = tree->create_item(root);
    last->select(0);
    folder->set_collapsed(true);
    Rect2 t1 = tree->get_item_area_rect(last);

    render();
    EXPECT_EQ(px(1, int(r1.position.y + r1.size.y / 2)), RED);
    EXPECT_NE(px(1, int(r0.position.y + r0.size.y / 2)), RED);
    // Folded: the last item is the second row, right under the folder.
    EXPECT_EQ(t1.position.y, tree->get_item_area_rect(folder).end().y);
    EXPECT_EQ(px(33 + 1, int(t1.position.y + t1.size.y / 2)), BLUE);
    EXPECT_NE(px(33 + 1, int(t1.position.y - 2)), BLUE);

    // An open option list is drawn over a green rect that comes later in the tree.
    list->queue_free();
    tree->queue_free();
    tree_->iteration(0);
    auto* ob = add<OptionButton>();
    ob->set_size(Vector2(40, 12));
    ob->add_item("a");
    ob->add_item("b");
    ob->add_item("c");
    auto* green = add<ColorRect>();
    green->set_frame_color(Color(0, 1, 0, 1));
    green->set_position(Vector2(0, 14));
    green->set_size(Vector2(64, 34));
    ob->show_popup();
    ASSERT_TRUE(ob->is_popup_visible());
    Rect2 lr = ob->get_popup()->get_global_rect();
    ASSERT_GE(lr.position.y, ob->get_size().y);  // below the button
    ASSERT_LT(lr.end().x + 2, 64);
    int y = int(std::min<real_t>(lr.position.y + 4, 47));
    render();
    EXPECT_NE(px(int(lr.position.x) + 2, y), GREEN);
    EXPECT_EQ(px(int(lr.end().x) + 2, y), GREEN);  // beside the list
    ob->hide_popup();
    render();
    EXPECT_EQ(px(int(lr.position.x) + 2, y), GREEN);
}

TEST_F(ListsPixelTest, ScrollIndicatorFollowsTheScroll) {
    auto* list = add<ItemList>();
    list->set_size(Vector2(64, 48));
    for (int i = 0; i < 20; ++i) list->add_item(std::to_string(i));
    render();
    uint32_t top = px(62, 2), bottom = px(62, 45);
    EXPECT_NE(top, bottom);  // the thumb at the top
    list->set_v_scroll_value(1e9);
    render();
    EXPECT_EQ(px(62, 2), bottom);
    EXPECT_EQ(px(62, 45), top);
}

}  // namespace
}  // namespace mx
