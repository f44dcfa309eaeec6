// The grid on its scene: rows from lists, dictionaries and a data file, the fields each
// switch gives, picking by click, scrolling by drag, and the picture of the selection.
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "scenes/UI/Grid/Grid.h"
#include "tests/scenes/UI/WidgetFixture.h"

using mx::Array;
using mx::Variant;
using mx::Vector2;

namespace {

const char* GRID = "scenes/UI/Grid/Grid";

class GridWidget : public ui_test::WidgetTest {
protected:
    Grid* grid(bool selection = true) {
        auto* g = instance<Grid>(GRID);
        g->row_selection_enabled = selection;
        frames(2);  // the grid waits one frame before its start-up
        return g;
    }
    static mx::Node* row(Grid* g, int i) { return g->getListContainer()->get_child(i); }
    static mx::String field(mx::Node* r, const char* f) {
        return r->get_node_as<mx::Label>(mx::String("BoxContainer/") + f)->get_text();
    }
    static Array manyRows(int n) {
        Array rows;
        for (int i = 0; i < n; ++i) rows.push_back(Array{false, Variant(), "r" + std::to_string(i), "x"});
        return rows;
    }
};

TEST_F(GridWidget, DefaultFieldsAndDroppedRows) {
    Grid* g = grid();
    g->set_data(Array{Array{true, Variant(), "left", "right"}, Array{false}, Array{false, Variant(), "one"}});
    ASSERT_EQ(g->getRowCount(), 2);  // a row holding only its check is not added
    mx::Node* r = row(g, 0);
    EXPECT_EQ(r->get_name(), "Row_0");
    EXPECT_TRUE(r->get_node_as<mx::BaseButton>("BoxContainer/CheckBox")->is_pressed());
    EXPECT_FALSE(r->get_node_as<mx::TextureRect>("BoxContainer/TextureRect")->get_texture());
    EXPECT_EQ(field(r, "Field1"), "left");
    EXPECT_EQ(field(r, "Field2"), "right");
    EXPECT_FALSE(r->get_node_as<mx::CanvasItem>("BoxContainer/Field3")->is_visible());
    EXPECT_EQ(field(row(g, 1), "Field1"), "one");
    EXPECT_EQ(field(row(g, 1), "Field2"), "");
}

TEST_F(GridWidget, ImageAndTitleFieldsFindTheirRow) {
    gv_->APPLICATION_TITLE = "Vetera";
    auto* g = instance<Grid>(GRID);
    g->row_field_checkbox = false;
    g->row_field_text2 = false;
    frames(2);
    Array rows{Array{"images/ui/grid_infantry.png", "APPLICATION_TITLE"}, Array{"images/ui/no_such.png", "plain"}};
    g->set_data(rows);
    mx::Node* r = row(g, 0);
    auto* image = dynamic_cast<mx::TextureRect*>(g->getGridRow_Image(r));
    ASSERT_TRUE(image && image->get_texture());
    EXPECT_EQ(image->get_texture()->get_size(), Vector2(32, 32));
    EXPECT_EQ(field(r, "Field1"), "Vetera");
    EXPECT_EQ(rows[0].to_array()[1].to_string(), "Vetera");  // written back into the row
    EXPECT_FALSE(r->get_node_as<mx::CanvasItem>("BoxContainer/CheckBox")->is_visible());
    EXPECT_EQ(g->getItemIndex("images/ui/grid_infantry.png", 0), 0);
    EXPECT_EQ(g->getItemIndex("plain", 1), 1);
    EXPECT_EQ(g->getItemIndex("absent", 0), -1);
    EXPECT_FALSE(dynamic_cast<mx::TextureRect*>(g->getGridRow_Image(row(g, 1)))->get_texture());
}

TEST_F(GridWidget, DataBeforeReadyAndTheSampleRows) {
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(GRID);
    auto* g = dynamic_cast<Grid*>(packed->instance());
    g->set_data(manyRows(3));  // before init: nothing
    EXPECT_EQ(g->getRowCount(), 0);
    g->setDataDict(mx::Dictionary{{"A", Array{true, Variant(), "a"}}, {"B", Array{false, Variant(), "b"}}});
    EXPECT_EQ(g->getRowCount(), 2);
    EXPECT_EQ(row(g, 1)->get_name(), "B");
    g->free();

    auto* s = dynamic_cast<Grid*>(packed->instance());
    s->setDataAtStartup = true;
    ui_layer()->add_child(s);
    frames(2);
    ASSERT_EQ(s->getRowCount(), 4);
    EXPECT_EQ(field(row(s, 3), "Field2"), "row4 col2");
    EXPECT_TRUE(s->getGridRow_Image(row(s, 1))->get("texture").to_object());
}

TEST_F(GridWidget, DataFileRowsArePickedByClick) {
    Grid* g = grid();
    auto& picked = record(g, "_on_ItemGrid_item_selected");
    g->setDataFile("tests/scenes/UI/Grid/grid_rows.json");
    frames();
    ASSERT_EQ(g->getRowCount(), 2);
    EXPECT_EQ(row(g, 0)->get_name(), "Infantry");
    EXPECT_EQ(row(g, 1)->get_name(), "Cavalry");
    EXPECT_EQ(g->getDataFile(), "tests/scenes/UI/Grid/grid_rows.json");
    // Infantry's row is as tall as its 32-pixel image; Cavalry's row follows it.
    auto* second = dynamic_cast<mx::Control*>(row(g, 1));
    Vector2 at = second->get_global_rect().position + second->get_size() * 0.5;
    click(at);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_NE(picked[0].find("[1, Cavalry"), mx::String::npos) << picked[0];
    EXPECT_EQ(g->getSelectedItemIndex(), 1);
    EXPECT_TRUE(second->get_node_as<mx::CanvasItem>("GridElem_Selection")->is_visible());
    g->setSelectedItemIndex(0);
    EXPECT_FALSE(second->get_node_as<mx::CanvasItem>("GridElem_Selection")->is_visible());
    g->setSelectedItemIndex(7);  // outside: nothing
    EXPECT_EQ(g->getSelectedItemIndex(), 0);
    EXPECT_EQ(picked.size(), 2u);
    g->setDataFile("tests/scenes/UI/Grid/no_such_file.json");
    EXPECT_EQ(g->getRowCount(), 0);
}

TEST_F(GridWidget, DragScrollsAndAReleaseAfterDragPicksNothing) {
    Grid* g = grid();
    auto& picked = record(g, "_on_ItemGrid_item_selected");
    g->set_data(manyRows(20));
    frames();
    auto* scroll = g->get_node_as<mx::ScrollContainer>("ScrollContainer");
    // Dragging down at the top keeps the offset at 0.
    press(Vector2(150, 120));
    wait_ms(400);
    move(Vector2(150, 150));
    EXPECT_EQ(scroll->get_v_scroll(), 0);
    release(Vector2(150, 150));
    EXPECT_TRUE(picked.empty());
    // Dragging up by 30 pixels raises the offset by 30: the content follows the finger.
    press(Vector2(150, 200));
    wait_ms(400);
    move(Vector2(150, 170));
    EXPECT_EQ(scroll->get_v_scroll(), 30);
    release(Vector2(150, 170));
    EXPECT_TRUE(picked.empty());
    // A plain click picks the row under the pointer, scrolled.
    click(Vector2(150, 30));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].substr(0, 3), "[1,");  // row 1 sits at 32..62 of the content
    // Without selection the rows are not wired.
    Grid* plain = grid(false);
    plain->set_position(Vector2(0, 0));
    auto& none = record(plain, "_on_ItemGrid_item_selected");
    plain->set_data(manyRows(2));
    frames();
    click(Vector2(150, 40));
    EXPECT_TRUE(none.empty());
}

// A large fill builds its first rows at once and the rest over the next frames; it ends with
// every row in order, and whatever reads or adds rows through the grid sees them all.
TEST_F(GridWidget, LargeFillSpreadOverFrames) {
    Grid* g = grid();
    const int n = 600;
    auto list = [&] { return g->getListContainer()->get_child_count(); };
    g->set_data(manyRows(n));
    EXPECT_EQ(list(), Grid::FILL_AT_ONCE);
    EXPECT_EQ(g->getPendingRowCount(), n - Grid::FILL_AT_ONCE);
    for (int f = 0; f < 1000 && g->getPendingRowCount() > 0; ++f) frames();
    ASSERT_EQ(list(), n);
    for (int i = 0; i < n; ++i) {
        mx::Node* r = row(g, i);
        ASSERT_EQ(r->get_name(), "Row_" + std::to_string(i));
        ASSERT_EQ(field(r, "Field1"), "r" + std::to_string(i));
    }
    // The same picture as the rows built at once, scrolled into the middle.
    auto picture = [&] {
        g->get_node_as<mx::ScrollContainer>("ScrollContainer")->set_v_scroll(9000);
        frames(2);
        render();
        return frame_->get_data();
    };
    const mx::PackedByteArray spread = picture();
    g->set_data(manyRows(n));
    g->finishFill();
    EXPECT_TRUE(spread == picture());

    // A new fill drops the rows left of the one before.
    g->set_data(manyRows(n));
    g->setDataDict(mx::Dictionary{{"A", Array{true, Variant(), "a"}}, {"B", Array{false, Variant(), "b"}}});
    EXPECT_EQ(g->getPendingRowCount(), 0);
    ASSERT_EQ(list(), 2);
    EXPECT_EQ(row(g, 1)->get_name(), "B");

    // Selecting, counting, looking up and adding finish the fill first.
    auto& picked = record(g, "_on_ItemGrid_item_selected");
    g->set_data(manyRows(n));
    g->setSelectedItemIndex(n - 1);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].substr(0, 5), "[599,");
    g->set_data(manyRows(n));
    EXPECT_EQ(g->getItemIndex("r500", 2), 500);
    g->set_data(manyRows(n));
    EXPECT_EQ(g->getRowCount(), n);
    g->set_data(manyRows(n));
    g->add_item("Last", Array{false, Variant(), "last"});
    ASSERT_EQ(list(), n + 1);
    EXPECT_EQ(row(g, n)->get_name(), "Last");
    EXPECT_EQ(field(row(g, n - 1), "Field1"), "r599");
}

// The selection marker is drawn on the picked row, and the rows inside the grid only.
TEST_F(GridWidget, SelectionPicture) {
    Grid* g = grid();
    g->set_data(manyRows(30));
    frames();
    g->setSelectedItemIndex(1);
    frames();
    render();
    // Right of the texts: row 1 (content y 32..62, screen 56..86) is tinted blue.
    mx::Color sel = px(340, 70), other = px(340, 40);
    EXPECT_GT(sel.b, other.b + 0.2);
    EXPECT_GT(count_drawn(mx::Rect2(30, 24, 100, 200)), 200);  // texts and boxes drawn
    EXPECT_EQ(count_drawn(mx::Rect2(362, 0, W - 362, H)), 0);   // nothing right of the grid
    EXPECT_EQ(count_drawn(mx::Rect2(0, 242, 360, H - 242)), 0);  // the 30 rows are clipped
}

}  // namespace
