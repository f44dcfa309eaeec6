// Trees filled from code and picked by injected clicks: selection, folding by the arrow,
// activation by double click and Enter, a hidden root, columns, and freeing items.
#include "engine/ui/Tree.h"

#include "tests/support/UiInput.h"

namespace mx {
namespace {

class TreeTest : public test::UiInputTest {
protected:
    // root (hidden) > Fruits > apple, pear ; Tools > saw
    void SetUp() override {
        UiInputTest::SetUp();
        tree_ctl = add<Tree>(Rect2(20, 20, 240, 200));
        tree_ctl->set_hide_root(true);
        root = tree_ctl->create_item();
        fruits = tree_ctl->create_item(root);
        fruits->set_text(0, "Fruits");
        apple = tree_ctl->create_item(fruits);
        apple->set_text(0, "apple");
        apple->set_metadata(0, "red");
        pear = tree_ctl->create_item(fruits);
        pear->set_text(0, "pear");
        tools = tree_ctl->create_item();  // without a parent: under the root
        tools->set_text(0, "Tools");
        saw = tree_ctl->create_item(tools);
        saw->set_text(0, "saw");
    }
    // A point on an item's text (past the indentation and the fold arrow).
    Vector2 on_text(TreeItem* item) {
        Rect2 r = tree_ctl->get_item_area_rect(item, 0);
        return tree_ctl->get_global_position() + Vector2(r.end().x - 10, r.position.y + r.size.y * 0.5);
    }
    Vector2 on_arrow(TreeItem* item) {
        Rect2 r = tree_ctl->get_item_area_rect(item, 0);
        return tree_ctl->get_global_position() + Vector2(r.position.x + 8, r.position.y + r.size.y * 0.5);
    }
    Tree* tree_ctl = nullptr;
    TreeItem *root = nullptr, *fruits = nullptr, *apple = nullptr, *pear = nullptr, *tools = nullptr, *saw = nullptr;
};

TEST_F(TreeTest, StructureAndVisibleRows) {
    EXPECT_EQ(tree_ctl->get_root(), root);
    EXPECT_EQ(tools->get_parent(), root);
    EXPECT_EQ(root->get_children(), fruits);
    EXPECT_EQ(fruits->get_next(), tools);
    EXPECT_EQ(apple->get_next(), pear);
    EXPECT_EQ(pear->get_next(), nullptr);
    EXPECT_EQ(apple->get_next_visible(), pear);
    EXPECT_EQ(pear->get_next_visible(), tools);
    EXPECT_EQ(tree_ctl->visible_items(), (std::vector<TreeItem*>{fruits, apple, pear, tools, saw}));
    fruits->set_collapsed(true);
    EXPECT_EQ(tree_ctl->visible_items(), (std::vector<TreeItem*>{fruits, tools, saw}));
    tree_ctl->set_hide_root(false);
    EXPECT_EQ(tree_ctl->visible_items().front(), root);
    // Calls by name, as scripts make them.
    Variant item = tree_ctl->call("create_item", Variant(static_cast<Object*>(saw)));
    ASSERT_TRUE(item.to_object());
    item.to_object()->call("set_text", 0, String("blade"));
    EXPECT_EQ(saw->get_children()->get_text(0), "blade");
    EXPECT_EQ(saw->call("get_text", 0).to_string(), "saw");
    // Another tree's item is no parent here; a column out of range is refused.
    Tree other;
    EXPECT_EQ(other.create_item(saw), nullptr);
    apple->set_text(3, "x");
    EXPECT_EQ(apple->get_text(3), "");
}

TEST_F(TreeTest, ClicksSelectFoldAndActivate) {
    auto& selected = record(tree_ctl, "item_selected");
    auto& activated = record(tree_ctl, "item_activated");
    auto& collapsed = record(tree_ctl, "item_collapsed");

    click(on_text(pear));
    EXPECT_EQ(tree_ctl->get_selected(), pear);
    EXPECT_EQ(tree_ctl->get_selected_column(), 0);
    EXPECT_TRUE(pear->is_selected(0));
    EXPECT_EQ(selected.size(), 1u);
    click(on_text(apple));
    EXPECT_EQ(tree_ctl->get_selected(), apple);
    EXPECT_FALSE(pear->is_selected(0));
    EXPECT_EQ(tree_ctl->get_selected()->get_metadata(0).to_string(), "red");
    EXPECT_EQ(selected.size(), 2u);

    // The arrow folds without selecting; the rows below move up.
    click(on_arrow(fruits));
    EXPECT_TRUE(fruits->is_collapsed());
    EXPECT_EQ(collapsed.size(), 1u);
    EXPECT_EQ(tree_ctl->get_selected(), apple);
    click(on_text(tools));  // now the second row
    EXPECT_EQ(tree_ctl->get_selected(), tools);
    EXPECT_EQ(tree_ctl->get_item_area_rect(tools).position.y, tree_ctl->get_item_area_rect(fruits).end().y);
    click(on_arrow(fruits));
    EXPECT_FALSE(fruits->is_collapsed());

    double_click(on_text(saw));
    EXPECT_EQ(tree_ctl->get_selected(), saw);
    EXPECT_EQ(activated.size(), 1u);
    key(KEY_ENTER);
    EXPECT_EQ(activated.size(), 2u);
    key(KEY_UP);
    EXPECT_EQ(tree_ctl->get_selected(), tools);

    // Selecting from code emits nothing; a non-selectable cell ignores clicks.
    size_t n = selected.size();
    apple->select(0);
    EXPECT_EQ(tree_ctl->get_selected(), apple);
    pear->set_selectable(0, false);
    click(on_text(pear));
    EXPECT_EQ(tree_ctl->get_selected(), apple);
    EXPECT_EQ(selected.size(), n);
}

TEST_F(TreeTest, HandlersMayFoldOrRebuild) {
    // A handler that folds the picked folder, then one that rebuilds the whole tree.
    auto& collapsed = record(tree_ctl, "item_collapsed");
    tree_ctl->connect_fn("item_selected", nullptr, [this](const Array&) {
        TreeItem* s = tree_ctl->get_selected();
        if (s->get_child_count() > 0) s->set_collapsed(!s->is_collapsed());
    });
    click(on_text(fruits));
    EXPECT_TRUE(fruits->is_collapsed());
    EXPECT_EQ(collapsed.size(), 1u);
    click(on_text(tools));
    EXPECT_TRUE(tools->is_collapsed());

    Tree* t = tree_ctl;
    t->connect_fn("item_activated", nullptr, [t](const Array&) {
        t->clear();
        t->create_item()->set_text(0, "fresh");
        t->create_item()->set_text(0, "row");
    });
    double_click(on_text(fruits));
    ASSERT_TRUE(t->get_root());
    EXPECT_EQ(t->get_root()->get_children()->get_text(0), "row");
    EXPECT_EQ(t->get_selected(), nullptr);
}

TEST_F(TreeTest, ColumnsIconsAndFreeing) {
    tree_ctl->set_columns(2);
    apple->set_text(1, "sweet");
    auto icon = ImageTexture::from_image(Image::create_image(12, 12, Image::FORMAT_RGBA8), 0);
    apple->set_icon(1, icon);
    EXPECT_EQ(apple->get_icon(1), icon);
    // Two expanding columns share the width (the default background has no margins).
    EXPECT_EQ(tree_ctl->get_column_width(0), 120);
    EXPECT_EQ(tree_ctl->get_column_width(0) + tree_ctl->get_column_width(1), 240);
    Rect2 c1 = tree_ctl->get_item_area_rect(apple, 1);
    click(tree_ctl->get_global_position() + c1.position + c1.size * 0.5);
    EXPECT_EQ(tree_ctl->get_selected(), apple);
    EXPECT_EQ(tree_ctl->get_selected_column(), 1);
    EXPECT_TRUE(apple->is_selected(1));
    EXPECT_FALSE(apple->is_selected(0));

    // Removing an item frees its subtree; references to them read as null.
    Variant weak_saw(static_cast<Object*>(saw));
    Variant weak_apple(static_cast<Object*>(apple));
    root->remove_child(tools);
    EXPECT_EQ(weak_saw.to_object(), nullptr);
    EXPECT_EQ(tree_ctl->visible_items().size(), 3u);
    // Freeing an item as scripts do takes it out of its parent.
    pear->call("free");
    EXPECT_EQ(apple->get_next(), nullptr);
    EXPECT_EQ(tree_ctl->visible_items().size(), 2u);
    tree_ctl->clear();
    EXPECT_EQ(weak_apple.to_object(), nullptr);
    EXPECT_EQ(tree_ctl->get_selected(), nullptr);
    EXPECT_EQ(tree_ctl->get_root(), nullptr);
    TreeItem* fresh = tree_ctl->create_item();
    EXPECT_EQ(fresh, tree_ctl->get_root());
}

// A long tree scrolled: hit tests and row rectangles follow the scroll, a fold, a taller
// icon and a removal at once.
TEST_F(TreeTest, LongTreeFollowsScrollFoldsAndIcons) {
    std::vector<TreeItem*> leaves;
    for (int i = 0; i < 300; ++i) {
        leaves.push_back(tree_ctl->create_item(tools));
        leaves.back()->set_text(0, "leaf " + std::to_string(i));
    }
    real_t h = tree_ctl->get_item_area_rect(apple).size.y;
    ASSERT_GT(h, 0);
    Vector2 top = tree_ctl->get_item_area_rect(fruits).position + Vector2(30, 1);
    tree_ctl->set_v_scroll_value(h * 105);  // rows: Fruits, apple, pear, Tools, saw, leaves...
    EXPECT_EQ(tree_ctl->get_item_at_position(top), leaves[100]);
    EXPECT_EQ(tree_ctl->get_item_area_rect(leaves[100]).position.y, top.y - 1);
    // Folding Fruits lifts every later row by two.
    fruits->set_collapsed(true);
    EXPECT_EQ(tree_ctl->get_item_at_position(top), leaves[102]);
    // An icon taller than the text makes its row taller: 2h + 4 more pushes the rows below
    // down past the top row (leaf 100 now starts 3 pixels below the point).
    auto tall = ImageTexture::from_image(Image::create_image(8, int(h) * 3, Image::FORMAT_RGBA8), 0);
    saw->set_icon(0, tall);
    EXPECT_EQ(tree_ctl->get_item_area_rect(saw).size.y, 3 * int(h) + 4);
    EXPECT_EQ(tree_ctl->get_item_at_position(top), leaves[99]);
    // Without the leaves nothing scrolls.
    root->remove_child(tools);
    EXPECT_EQ(tree_ctl->get_v_scroll_max(), 0);
    EXPECT_EQ(tree_ctl->get_item_at_position(top), fruits);
}

}  // namespace
}  // namespace mx
