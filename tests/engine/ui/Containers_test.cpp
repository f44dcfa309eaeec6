// Containers (box, grid, margin), progress bars and clipping controls, headless.
#include <gtest/gtest.h>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/TextureProgress.h"
#include "tests/support/CanvasFixture.h"

namespace mx {
namespace {

using test::CanvasFixture;

class UiContainerTest : public CanvasFixture {
protected:
    // Sorting is deferred to the end of the frame.
    void frame() { tree_->iteration(1.0 / 60); }
    Control* child(Node* parent, Vector2 min, int h_flags = Control::SIZE_FILL, real_t ratio = 1) {
        auto* c = add<Control>(parent);
        c->set_custom_minimum_size(min);
        c->set_h_size_flags(h_flags);
        c->set_stretch_ratio(ratio);
        return c;
    }
    static constexpr uint32_t RED = 0xff0000ff, BLUE = 0x0000ffff, BLACK = 0x000000ff;
};

TEST_F(UiContainerTest, HBoxSharesSpaceByRatioAndKeepsMinimums) {
    auto* box = add<HBoxContainer>();
    box->set_separation(5);
    Control* a = child(box, Vector2(20, 10));
    Control* b = child(box, Vector2(10, 10), Control::SIZE_EXPAND_FILL, 1);
    Control* c = child(box, Vector2(10, 10), Control::SIZE_EXPAND_FILL, 3);
    Control* d = child(box, Vector2(8, 6));
    d->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    frame();
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(20 + 10 + 10 + 8 + 15, 10));
    box->set_size(Vector2(215, 30));
    frame();
    // 215 - 15 separation - 28 fixed = 172 shared 1:3.
    EXPECT_EQ(a->get_rect(), Rect2(0, 0, 20, 30));
    EXPECT_EQ(b->get_rect(), Rect2(25, 0, 43, 30));
    EXPECT_EQ(c->get_rect(), Rect2(73, 0, 129, 30));
    EXPECT_EQ(d->get_rect(), Rect2(207, 12, 8, 6));  // centred across the row

    // A share below the minimum: b keeps its minimum and c takes the rest.
    b->set_custom_minimum_size(Vector2(100, 10));
    frame();
    EXPECT_EQ(b->get_rect().size.x, 100);
    EXPECT_EQ(c->get_rect(), Rect2(130, 0, 72, 30));

    // Hidden children take no room; shown again, they do.
    b->hide();
    frame();
    EXPECT_EQ(c->get_rect(), Rect2(25, 0, 177, 30));
    b->show();
    frame();
    EXPECT_EQ(c->get_rect().position.x, 130);

    // A box too small for its children grows to its minimum.
    box->set_size(Vector2(10, 10));
    frame();
    EXPECT_EQ(box->get_size(), box->get_combined_minimum_size());
}

TEST_F(UiContainerTest, VBoxAlignmentAndLateChildren) {
    auto* box = add<VBoxContainer>();
    box->set_size(Vector2(40, 100));
    box->set_alignment(BoxContainer::ALIGN_CENTER);
    Control* a = child(box, Vector2(10, 20));
    Control* b = child(box, Vector2(30, 10), Control::SIZE_SHRINK_END);
    frame();
    // 20 + 4 (default separation) + 10 = 34, centred in 100.
    EXPECT_EQ(a->get_rect(), Rect2(0, 33, 40, 20));
    EXPECT_EQ(b->get_rect(), Rect2(10, 57, 30, 10));
    box->set_alignment(BoxContainer::ALIGN_END);
    frame();
    EXPECT_EQ(b->get_rect().end().y, 100);

    // A child added later, moved or removed re-sorts the column.
    Control* c = child(box, Vector2(10, 6));
    box->move_child(c, 0);
    frame();
    EXPECT_EQ(c->get_rect(), Rect2(0, 100 - 44, 40, 6));
    EXPECT_EQ(a->get_rect().position.y, 100 - 34);
    box->remove_child(c);
    delete c;
    frame();
    EXPECT_EQ(a->get_rect().position.y, 100 - 34);
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(30, 34));
}

TEST_F(UiContainerTest, GridColumnsRowsAndExpansion) {
    auto* grid = add<GridContainer>();
    grid->set_columns(2);
    grid->set_hseparation(2);
    grid->set_vseparation(3);
    const Vector2 mins[5] = {{10, 5}, {20, 8}, {14, 4}, {6, 6}, {8, 9}};
    std::vector<Control*> kids;
    for (Vector2 m : mins) kids.push_back(child(grid, m));
    frame();
    // Columns 14 and 20 wide, rows 8, 6 and 9 tall.
    EXPECT_EQ(grid->get_combined_minimum_size(), Vector2(14 + 2 + 20, 8 + 6 + 9 + 6));
    EXPECT_EQ(kids[0]->get_rect(), Rect2(0, 0, 14, 8));
    EXPECT_EQ(kids[1]->get_rect(), Rect2(16, 0, 20, 8));
    EXPECT_EQ(kids[3]->get_rect(), Rect2(16, 11, 20, 6));
    EXPECT_EQ(kids[4]->get_rect(), Rect2(0, 20, 14, 9));

    // A child expanding horizontally makes its column take the width left.
    kids[2]->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    grid->set_size(Vector2(100, 29));
    frame();
    EXPECT_EQ(kids[0]->get_rect().size.x, 78);
    EXPECT_EQ(kids[1]->get_rect(), Rect2(80, 0, 20, 8));

    grid->set_columns(0);  // at least one column
    EXPECT_EQ(grid->get_columns(), 1);
    frame();
    EXPECT_EQ(kids[4]->get_rect().position.y, 5 + 8 + 4 + 6 + 4 * 3);
}

TEST_F(UiContainerTest, MarginAndCenterContainers) {
    auto* mc = add<MarginContainer>();
    mc->set("custom_constants/margin_left", 3);
    mc->set("custom_constants/margin_top", 4);
    mc->set_margin_value(Control::MARGIN_RIGHT, 5);
    mc->set_margin_value(Control::MARGIN_BOTTOM, 6);
    mc->set_margin_value(7, 1);  // refused
    Control* k = child(mc, Vector2(10, 10));
    mc->set_size(Vector2(50, 40));
    frame();
    EXPECT_EQ(k->get_rect(), Rect2(3, 4, 42, 30));
    EXPECT_EQ(mc->get_combined_minimum_size(), Vector2(18, 20));

    auto* cc = add<CenterContainer>();
    cc->set_size(Vector2(50, 40));
    Control* m = child(cc, Vector2(10, 6));
    frame();
    EXPECT_EQ(m->get_rect(), Rect2(20, 17, 10, 6));
}

TEST_F(UiContainerTest, ProgressBarValuesAndFill) {
    auto* bar = add<ProgressBar>();
    std::vector<double> seen;
    bar->connect_fn("value_changed", nullptr, [&](const Array& a) { seen.push_back(a[0].to_float()); });
    bar->set_min(10);
    bar->set_max(30);
    bar->set_value(15);
    EXPECT_DOUBLE_EQ(bar->get_as_ratio(), 0.25);
    bar->set_value(99);
    EXPECT_EQ(bar->get_value(), 30);
    bar->set_value(-5);
    EXPECT_EQ(bar->get_value(), 10);
    bar->set_value(std::nan(""));
    EXPECT_EQ(bar->get_value(), 10);
    EXPECT_EQ(seen, (std::vector<double>{10, 15, 30, 10}));  // the first from set_min
    bar->set_max(5);  // below the minimum: the range closes at the minimum
    EXPECT_EQ(bar->get_max(), 10);

    // Properties by name, in scene-file order (value before the limits) outside the tree.
    auto* loose = new ProgressBar();
    loose->set("value", 150);
    loose->set("max_value", 200);
    EXPECT_EQ(loose->get("value").to_float(), 150);
    delete loose;

    // Pixels: half filled with the "fg" box over the "bg" box.
    bar->set_percent_visible(false);
    bar->set_min(0);
    bar->set_max(100);
    bar->set_value(50);
    auto fg = std::make_shared<StyleBoxFlat>();
    fg->bg_color = Color(1, 0, 0, 1);
    auto bg = std::make_shared<StyleBoxFlat>();
    bg->bg_color = Color(0, 0, 1, 1);
    bar->add_stylebox_override("fg", fg);
    bar->add_stylebox_override("bg", bg);
    bar->set_size(Vector2(40, 10));
    render();
    EXPECT_EQ(px(5, 5), RED);
    EXPECT_EQ(px(25, 5), BLUE);
    EXPECT_EQ(px(45, 5), BLACK);
    bar->set_fill_mode(ProgressBar::FILL_END_TO_BEGIN);
    render();
    EXPECT_EQ(px(5, 5), BLUE);
    EXPECT_EQ(px(25, 5), RED);
}

TEST_F(UiContainerTest, TextureProgressLinearAndRadial) {
    auto* tp = add<TextureProgress>();
    tp->set_progress_texture(make_texture(20, 10, [](int, int) { return Color(1, 0, 0, 1); }));
    tp->set_under_texture(make_texture(20, 10, [](int, int) { return Color(0, 0, 1, 1); }));
    EXPECT_EQ(tp->get_combined_minimum_size(), Vector2(20, 10));
    tp->set_value(50);
    render();
    EXPECT_EQ(px(5, 5), RED);
    EXPECT_EQ(px(15, 5), BLUE);
    tp->set_fill_mode(TextureProgress::FILL_BOTTOM_TO_TOP);
    render();
    EXPECT_EQ(px(5, 2), BLUE);
    EXPECT_EQ(px(5, 8), RED);

    // Clockwise from up: a quarter fills the top-right quadrant.
    tp->set_fill_mode(TextureProgress::FILL_CLOCKWISE);
    tp->set_value(25);
    render();
    EXPECT_EQ(px(15, 2), RED);
    EXPECT_EQ(px(5, 2), BLUE);
    EXPECT_EQ(px(15, 8), BLUE);
    tp->set_fill_mode(TextureProgress::FILL_COUNTER_CLOCKWISE);
    render();
    EXPECT_EQ(px(15, 2), BLUE);
    EXPECT_EQ(px(5, 2), RED);
    tp->set_value(0);
    render();
    EXPECT_EQ(px(5, 2), BLUE);

    tp->set("tint_progress", String("#nothex"));  // refused, tint kept
    EXPECT_EQ(tp->get_tint_progress(), Color(1, 1, 1, 1));
    tp->set("tint_progress", String("#80ff0000"));
    EXPECT_NEAR(tp->get_tint_progress().a, 0.5, 0.01);
}

TEST_F(UiContainerTest, ClippingControlsCutTheirDescendants) {
    auto* outer = add<ColorRect>();
    outer->set_frame_color(Color(0, 0, 1, 1));
    outer->set_position(Vector2(10, 10));
    outer->set_size(Vector2(20, 20));
    auto* inner = add<ColorRect>(outer);
    inner->set_frame_color(Color(1, 0, 0, 1));
    inner->set_position(Vector2(10, 10));
    inner->set_size(Vector2(30, 30));
    render();
    EXPECT_EQ(px(35, 35), RED);  // no clipping yet
    outer->set_clip_contents(true);
    render();
    EXPECT_EQ(px(15, 15), BLUE);
    EXPECT_EQ(px(25, 25), RED);
    EXPECT_EQ(px(35, 35), BLACK);
    EXPECT_EQ(px(25, 35), BLACK);

    // Nested clips intersect; a grandchild beyond both is not drawn at all.
    inner->set_clip_contents(true);
    auto* deep = add<ColorRect>(inner);
    deep->set_frame_color(Color(0, 1, 0, 1));
    deep->set_position(Vector2(-15, -15));
    deep->set_size(Vector2(10, 10));
    auto* gone = add<ColorRect>(inner);
    gone->set_frame_color(Color(0, 1, 0, 1));
    gone->set_position(Vector2(25, 25));
    gone->set_size(Vector2(5, 5));
    render();
    EXPECT_EQ(px(12, 12), BLUE);  // deep lies outside inner
    EXPECT_EQ(px(22, 22), RED);
    EXPECT_EQ(px(37, 37), BLACK);
    // Items drawn after a clipped group are not clipped.
    auto* after = add<ColorRect>();
    after->set_frame_color(Color(0, 1, 0, 1));
    after->set_position(Vector2(50, 40));
    after->set_size(Vector2(5, 5));
    render();
    EXPECT_EQ(px(52, 42), 0x00ff00ffu);
    // A top-level child is not clipped by its parents.
    auto* top = add<ColorRect>(inner);
    top->set_as_toplevel(true);
    top->set_frame_color(Color(0, 1, 0, 1));
    top->set_position(Vector2(2, 40));
    top->set_size(Vector2(4, 4));
    render();
    EXPECT_EQ(px(3, 41), 0x00ff00ffu);
}

// A container keeps its minimum size; every kind of change reaches it at once, through
// nested containers too, in the tree or outside it.
TEST_F(UiContainerTest, KeptMinimumSizesFollowEveryChange) {
    auto* outer = add<VBoxContainer>();
    auto* row = add<HBoxContainer>(outer);
    Control* a = child(row, Vector2(10, 5));
    Control* b = child(outer, Vector2(20, 8));
    frame();
    EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(20, 5 + 4 + 8));
    a->set_custom_minimum_size(Vector2(30, 12));  // a grandchild
    EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(30, 12 + 4 + 8));
    outer->set_separation(1);
    EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(30, 21));
    b->hide();
    EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(30, 12));
    b->show();
    outer->move_child(b, 0);
    frame();
    EXPECT_EQ(b->get_rect().position.y, 0);
    EXPECT_EQ(row->get_rect().position.y, 9);
    // Outside a tree: a removed child, then an added one.
    root()->remove_child(outer);
    outer->remove_child(b);
    EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(30, 12));
    child(row, Vector2(5, 40));
    EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(35 + 4, 40));
    delete b;
    delete outer;
}

// A long list in a scrolling view draws the rows in view only, and the right ones after
// scrolling; a top-level child of the list is drawn wherever the list has scrolled.
TEST_F(UiContainerTest, ScrolledListDrawsOnlyTheRowsInView) {
    auto* view = add<ScrollContainer>();
    view->set_size(Vector2(W, H));
    auto* list = add<VBoxContainer>(view);
    list->set_separation(0);
    for (int i = 0; i < 300; ++i) {
        auto* r = add<ColorRect>(list);
        r->set_custom_minimum_size(Vector2(40, 10));
        r->set_frame_color(i % 2 ? Color(0, 0, 1, 1) : Color(1, 0, 0, 1));
    }
    auto* badge = add<ColorRect>(list);
    badge->set_as_toplevel(true);
    badge->set_frame_color(Color(0, 1, 0, 1));
    badge->set_position(Vector2(0, 0));
    badge->set_size(Vector2(4, 4));
    frame();
    frame();
    render();
    EXPECT_EQ(px(20, 5), RED);
    EXPECT_EQ(px(20, 15), BLUE);
    EXPECT_EQ(px(1, 1), 0x00ff00ffu);
    view->set_v_scroll(2015);  // row 201 starts at 2010
    frame();
    render();
    EXPECT_EQ(px(20, 0), BLUE);   // row 201
    EXPECT_EQ(px(20, 10), RED);   // row 202
    EXPECT_EQ(px(20, 40), BLUE);  // row 205
    EXPECT_EQ(px(1, 1), 0x00ff00ffu);
    // A row in view redrawn while scrolled.
    dynamic_cast<ColorRect*>(list->get_child(202))->set_frame_color(Color(0, 1, 0, 1));
    render();
    EXPECT_EQ(px(20, 10), 0x00ff00ffu);
}

TEST_F(UiContainerTest, ClassesAndCallsByName) {
    const char* classes[] = {"HBoxContainer", "VBoxContainer", "GridContainer", "MarginContainer", "CenterContainer",
                             "PanelContainer", "ProgressBar", "TextureProgress", "HScrollBar", "VScrollBar",
                             "ScrollContainer", "Popup", "PopupPanel", "WindowDialog", "AcceptDialog",
                             "ConfirmationDialog", "HSeparator", "VSeparator"};
    for (const char* cls : classes) {
        auto* n = dynamic_cast<Control*>(ClassDB::instantiate(cls));
        ASSERT_TRUE(n) << cls;
        root()->add_child(n);
    }
    frame();
    auto* bar = add<ProgressBar>();
    bar->call("set_max", 10);
    bar->call("set_value", 20);
    EXPECT_EQ(bar->call("get_value").to_float(), 10);
    EXPECT_EQ(bar->get("max_value").to_float(), 10);
    auto* grid = add<GridContainer>();
    grid->call("set_columns", 3);
    EXPECT_EQ(grid->get("columns").to_int(), 3);
    auto* tp = add<TextureProgress>();
    tp->call("set_tint_under", String("#00ff00"));
    EXPECT_EQ(tp->get_tint_under(), Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace mx
