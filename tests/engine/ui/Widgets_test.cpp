// Display controls: label lines and sizes, rich text lines and scrolling, and headless
// pixel checks of colour rects, panels, texture and nine-patch rects.
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/NinePatchRect.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/TextureRect.h"
#include "tests/support/CanvasFixture.h"

namespace mx {
namespace {

using test::CanvasFixture;

class UiWidgetTest : public CanvasFixture {};

TEST_F(UiWidgetTest, LabelSizesLinesAndWrapping) {
    auto* label = add<Label>();
    label->set_text("ab\nabcd");
    Ref<Font> f = label->get_label_font();
    ASSERT_TRUE(f);
    EXPECT_EQ(label->get_line_count(), 2);
    Vector2 min = label->get_combined_minimum_size();
    EXPECT_EQ(min.x, std::ceil(f->get_string_size("abcd").x));
    EXPECT_EQ(min.y, std::ceil(2 * f->get_height() + label->get_constant("line_spacing")));
    EXPECT_EQ(label->get_size(), min);  // grown to its text
    EXPECT_EQ(label->get_mouse_filter(), Control::MOUSE_FILTER_IGNORE);

    // A larger font size asks for more room.
    label->set_font_size(32);
    EXPECT_GT(label->get_combined_minimum_size().y, min.y * 1.5);
    label->set_font_size(0);

    // Wrapped: narrow widths give more lines, and the width no longer grows.
    label->set_text("one two three four five six");
    label->set_autowrap(true);
    label->set_size(Vector2(40, 0));
    int narrow = label->get_line_count();
    EXPECT_GT(narrow, 2);
    EXPECT_EQ(label->get_size().x, 40);
    EXPECT_GE(label->get_size().y, narrow * f->get_height());
    label->set_size(Vector2(1000, label->get_size().y));
    EXPECT_EQ(label->get_line_count(), 1);

    label->set("text", Variant(String("x")));
    label->set_visible_characters(0);
    EXPECT_EQ(label->get_total_character_count(), 1);
    EXPECT_EQ(label->get_percent_visible(), 0.0);
}

TEST_F(UiWidgetTest, RichTextLinesAndScrolling) {
    auto* rt = add<RichTextLabel>();
    rt->set_size(Vector2(60, 40));
    Ref<Font> f = rt->get_text_font();
    ASSERT_TRUE(f);
    for (int i = 0; i < 10; ++i) {
        if (i) rt->newline();
        rt->add_text("L" + std::to_string(i));
    }
    EXPECT_EQ(rt->get_line_count(), 10);
    int fit = int(40 / f->get_height());
    EXPECT_EQ(rt->get_visible_line_count(), fit);
    EXPECT_TRUE(rt->is_scroll_bar_visible());
    rt->scroll_to_line(3);
    EXPECT_EQ(rt->get_scroll_row(), 3);
    rt->scroll_to_line(99);  // clamped: the last rows fill the view
    EXPECT_EQ(rt->get_scroll_row(), 10 - fit);
    rt->clear();
    EXPECT_EQ(rt->get_line_count(), 1);
    EXPECT_EQ(rt->get_scroll_row(), 0);
    EXPECT_FALSE(rt->is_scroll_bar_visible());

    // BBCode: colours become runs, unknown brackets stay text, "\n" starts lines.
    rt->set_use_bbcode(true);
    rt->append_bbcode("[color=#ff0000]red[/color] and [b]bold[/b] [x]\nnext");
    EXPECT_EQ(rt->get_text(), "red and bold [x]\nnext");
    EXPECT_EQ(rt->get_line_count(), 2);
    rt->call("append_text", String("[center]mid[/center]"));
    EXPECT_EQ(rt->get_text(), "red and bold [x]\nnextmid");

    // Following keeps the last row in view.
    rt->clear();
    rt->set_scroll_follow(true);
    for (int i = 0; i < 10; ++i) rt->add_text("row\n");
    EXPECT_EQ(rt->get_scroll_row(), rt->get_max_scroll_row());
    EXPECT_GT(rt->get_scroll_row(), 0);
}

TEST_F(UiWidgetTest, ColorRectAndPanelDrawHeadless) {
    auto* back = add<ColorRect>();
    back->set("color", Variant(String("#ff0000")));  // text colours work in scene files
    back->set_position(Vector2(4, 4));
    back->set_size(Vector2(20, 10));
    auto* panel = add<Panel>();
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = Color(0, 0, 1, 1);
    box->border_color = Color(0, 1, 0, 1);
    box->set_border_width_all(2);
    panel->add_stylebox_override("panel", box);
    panel->set_position(Vector2(30, 20));
    panel->set_size(Vector2(20, 20));
    auto* tinted = add<ColorRect>();
    tinted->set_frame_color(Color(1, 1, 1, 1));
    tinted->set_modulate(Color(0, 1, 1, 1));
    tinted->set_position(Vector2(0, 40));
    tinted->set_size(Vector2(8, 8));
    render();
    EXPECT_EQ(px(5, 5), 0xff0000ffu);
    EXPECT_EQ(px(23, 13), 0xff0000ffu);
    EXPECT_EQ(px(24, 14), 0x000000ffu);  // just outside
    EXPECT_EQ(px(30, 20), 0x00ff00ffu);  // border
    EXPECT_EQ(px(40, 30), 0x0000ffffu);  // centre
    EXPECT_EQ(px(4, 44), 0x00ffffffu);   // modulate tints it
    back->hide();
    render();
    EXPECT_EQ(px(5, 5), 0x000000ffu);
}

TEST_F(UiWidgetTest, TextureAndNinePatchRectsDraw) {
    // 4x4: red with a 1-pixel green border.
    auto tex = make_texture(4, 4, [](int x, int y) {
        bool edge = x == 0 || y == 0 || x == 3 || y == 3;
        return edge ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
    });
    auto* tr = add<TextureRect>();
    tr->set_texture(tex);
    EXPECT_EQ(tr->get_size(), Vector2(4, 4));  // its minimum size is the texture's
    tr->set_expand(true);
    tr->set_size(Vector2(16, 16));
    auto* np = add<NinePatchRect>();
    np->set_texture(tex);
    for (int m = 0; m < 4; ++m) np->set_patch_margin(m, 1);
    np->set_position(Vector2(30, 10));
    np->set_size(Vector2(20, 20));
    render();
    EXPECT_EQ(px(8, 8), 0xff0000ffu);  // scaled up: the middle is red
    EXPECT_EQ(px(1, 1), 0x00ff00ffu);  // the border scaled to 4 pixels
    EXPECT_EQ(px(30, 10), 0x00ff00ffu);
    EXPECT_EQ(px(31, 20), 0xff0000ffu);  // the nine-patch border stays 1 pixel
    EXPECT_EQ(px(49, 20), 0x00ff00ffu);
    EXPECT_EQ(px(40, 20), 0xff0000ffu);
}

}  // namespace
}  // namespace mx
