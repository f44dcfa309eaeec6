// Scroll containers (layout, clamped offsets, wheel and touch drag, clipped drawing) and
// popups and dialogs (modality, signals, buttons), from injected input.
#include <gtest/gtest.h>

#include "engine/core/InputMap.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Dialogs.h"
#include "engine/ui/Label.h"
#include "engine/ui/Popup.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollContainer.h"
#include "tests/support/CanvasFixture.h"
#include "tests/support/UiInput.h"

namespace mx {
namespace {

class UiScrollTest : public test::UiInputTest {
protected:
    // A 100x50 scroll container at the origin holding one content control of `min` size
    // that lets the pointer through.
    ScrollContainer* make(Vector2 min) {
        sc = add<ScrollContainer>(Rect2(0, 0, 100, 50));
        content = new Control();
        content->set_custom_minimum_size(min);
        content->set_mouse_filter(Control::MOUSE_FILTER_PASS);
        sc->add_child(content);
        frame();
        return sc;
    }
    void touch_drag(Vector2 from, Vector2 by) {
        Input::get_singleton()->parse_input_event(InputEventScreenTouch::make(0, true, from));
        frame();
        Input::get_singleton()->parse_input_event(InputEventScreenDrag::make(0, from + by, by));
        frame();
        Input::get_singleton()->parse_input_event(InputEventScreenTouch::make(0, false, from + by));
        frame();
    }
    ScrollContainer* sc = nullptr;
    Control* content = nullptr;
};

TEST_F(UiScrollTest, BarsRangesAndClampedOffsets) {
    make(Vector2(80, 200));
    ScrollBar* v = sc->get_v_scrollbar();
    ScrollBar* h = sc->get_h_scrollbar();
    EXPECT_TRUE(v->is_visible());
    EXPECT_FALSE(h->is_visible());  // 80 fits beside the vertical bar
    EXPECT_EQ(v->get_rect(), Rect2(100 - ScrollBar::THICKNESS, 0, ScrollBar::THICKNESS, 50));
    EXPECT_EQ(content->get_rect(), Rect2(0, 0, 80, 200));
    EXPECT_EQ(sc->get_child(sc->get_child_count() - 1), v);  // bars drawn over the content

    sc->set_v_scroll(30);
    EXPECT_EQ(content->get_position(), Vector2(0, -30));
    sc->set_v_scroll(1000);
    EXPECT_EQ(sc->get_v_scroll(), 150);
    sc->set("scroll_vertical", -5);
    EXPECT_EQ(sc->get("scroll_vertical").to_int(), 0);

    // Wider content: both bars, each view shortened by the other bar.
    content->set_custom_minimum_size(Vector2(150, 200));
    sc->set_v_scroll(1000);
    EXPECT_TRUE(h->is_visible());
    EXPECT_EQ(v->get_page(), 50 - ScrollBar::THICKNESS);
    EXPECT_EQ(sc->get_v_scroll(), 200 - (50 - ScrollBar::THICKNESS));
    sc->set_h_scroll(20);
    EXPECT_EQ(content->get_position(), Vector2(-20, -158));

    // Content that fits and expands fills the view; the offsets return to 0.
    content->set_custom_minimum_size(Vector2(10, 10));
    content->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    frame();
    EXPECT_FALSE(v->is_visible());
    EXPECT_EQ(content->get_rect(), Rect2(0, 0, 100, 10));
    EXPECT_EQ(sc->get_v_scroll(), 0);

    // Vertical scrolling off: the content takes the height and the container's minimum follows.
    sc->set_enable_v_scroll(false);
    content->set_custom_minimum_size(Vector2(10, 300));
    frame();
    EXPECT_FALSE(v->is_visible());
    EXPECT_EQ(sc->get_combined_minimum_size().y, 300);
}

TEST_F(UiScrollTest, OffsetsGivenBeforeTheTreeAndCopies) {
    auto* loose = new ScrollContainer();
    loose->set("scroll_vertical", 40);  // as a scene file sets it, before the node has a parent
    auto* c = new Control();
    c->set_custom_minimum_size(Vector2(50, 300));
    loose->add_child(c);
    loose->set_size(Vector2(100, 50));
    tree.get_root()->add_child(loose);
    frame();
    EXPECT_EQ(loose->get_v_scroll(), 40);
    EXPECT_EQ(c->get_position().y, -40);

    // A copy takes over the copied bars rather than making more.
    Node* copy = loose->duplicate();
    tree.get_root()->add_child(copy);
    frame();
    int bars = 0;
    for (Node* n : copy->get_children()) bars += dynamic_cast<ScrollBar*>(n) ? 1 : 0;
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(copy->get_child_count(), 3);
    EXPECT_EQ(static_cast<ScrollContainer*>(copy)->get_v_scroll(), 40);
}

TEST_F(UiScrollTest, WheelTouchDragAndFocusFollowing) {
    make(Vector2(80, 200));
    wheel(Vector2(40, 20), true);
    EXPECT_EQ(sc->get_v_scroll(), 6);  // an eighth of the 50-pixel page
    wheel(Vector2(40, 20), false);
    wheel(Vector2(40, 20), false);
    EXPECT_EQ(sc->get_v_scroll(), 0);

    auto& started = record(sc, "scroll_started");
    auto& ended = record(sc, "scroll_ended");
    touch_drag(Vector2(40, 40), Vector2(0, -30));  // content follows the finger up
    EXPECT_EQ(sc->get_v_scroll(), 30);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(ended.size(), 1u);
    touch_drag(Vector2(40, 10), Vector2(0, 45));
    EXPECT_EQ(sc->get_v_scroll(), 0);  // never above the top
    sc->set_deadzone(20);
    touch_drag(Vector2(40, 40), Vector2(0, -10));
    EXPECT_EQ(sc->get_v_scroll(), 0);  // within the dead zone

    // The scroll bar's grabber drags too: down by 10 of the 50 - 12.5 free pixels.
    ScrollBar* v = sc->get_v_scrollbar();
    Vector2 g = v->get_grabber_rect().position + v->get_position() + Vector2(4, 2);
    Input::get_singleton()->press_mouse_button(BUTTON_LEFT, g);
    frame();
    Input::get_singleton()->move_mouse(g + Vector2(0, 10));
    frame();
    Input::get_singleton()->release_mouse_button(BUTTON_LEFT, g + Vector2(0, 10));
    frame();
    EXPECT_NEAR(sc->get_v_scroll(), 150 * 10 / (50 - 12.5), 1);

    // A focused descendant out of view is scrolled into view.
    sc->set_v_scroll(0);
    auto* box = new VBoxContainer();
    sc->remove_child(content);
    delete content;
    sc->add_child(box);
    std::vector<Button*> buttons;
    for (int i = 0; i < 8; ++i) {
        auto* b = new Button("B" + std::to_string(i));
        b->set_custom_minimum_size(Vector2(60, 20));
        box->add_child(b);
        buttons.push_back(b);
    }
    sc->set_follow_focus(true);
    frame();
    buttons[5]->grab_focus();
    frame();
    Rect2 r = buttons[5]->get_global_rect();
    EXPECT_GE(r.position.y, 0);
    EXPECT_LE(r.end().y, 50);
    EXPECT_GT(sc->get_v_scroll(), 0);

    // The wheel over a button (which stops the pointer) still scrolls the container.
    sc->set_v_scroll(0);
    frame();
    wheel(Vector2(30, 10), true);
    EXPECT_GT(sc->get_v_scroll(), 0);
}

class UiScrollPixelTest : public test::CanvasFixture {};

TEST_F(UiScrollPixelTest, ContentIsClippedAndBarsDrawnOverIt) {
    auto* sc = add<ScrollContainer>();
    sc->set_position(Vector2(10, 10));
    sc->set_size(Vector2(30, 20));
    auto* red = add<ColorRect>(sc);
    red->set_frame_color(Color(1, 0, 0, 1));
    red->set_custom_minimum_size(Vector2(40, 60));
    tree_->iteration(1.0 / 60);
    render();
    EXPECT_EQ(px(15, 15), 0xff0000ffu);
    EXPECT_EQ(px(15, 35), 0x000000ffu);  // below the container
    EXPECT_EQ(px(45, 15), 0x000000ffu);  // right of it
    EXPECT_NE(px(36, 12), 0xff0000ffu);  // the vertical bar over the content
    sc->set_v_scroll(100);
    render();
    EXPECT_EQ(px(15, 15), 0xff0000ffu);
    EXPECT_EQ(red->get_position().y, -(60 - (20 - ScrollBar::THICKNESS)));
}

class UiPopupTest : public test::UiInputTest {
protected:
    static Vector2 center(Rect2 r) { return r.position + r.size / 2; }
    void SetUp() override {
        UiInputTest::SetUp();
        InputMap& m = InputMap::get_singleton();
        const std::pair<const char*, int> keys[] = {{"ui_cancel", KEY_ESCAPE}, {"ui_accept", KEY_ENTER}};
        for (auto [action, key] : keys) {
            if (m.has_action(action)) continue;
            m.add_action(action);
            m.action_add_event(action, InputEventKey::make(key, true));
        }
    }
};

TEST_F(UiPopupTest, PopupIsModalAndReportsHiding) {
    auto* behind = add<Button>(Rect2(0, 0, 400, 300));
    auto& behind_pressed = record(behind, "pressed");
    auto* p = add<PopupPanel>(Rect2(0, 0, 10, 10));
    auto* inner = new Button("in");
    p->add_child(inner);
    auto& inner_pressed = record(inner, "pressed");
    auto& shown = record(p, "about_to_show");
    auto& hidden = record(p, "popup_hide");
    frame();
    EXPECT_FALSE(p->is_visible());

    p->popup_centered(Vector2(100, 60));
    EXPECT_TRUE(p->is_visible());
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(p->get_rect(), Rect2(150, 120, 100, 60));
    EXPECT_EQ(gui::top_modal(), p);
    EXPECT_EQ(inner->get_rect(), Rect2(0, 0, 100, 60));  // fitted into the panel
    EXPECT_EQ(tree.get_root()->get_child(tree.get_root()->get_child_count() - 1), p);  // in front

    click(Vector2(200, 150));
    EXPECT_EQ(inner_pressed.size(), 1u);
    EXPECT_TRUE(p->is_visible());
    click(Vector2(10, 10));  // outside: closes it and goes no further
    EXPECT_FALSE(p->is_visible());
    EXPECT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(behind_pressed.empty());
    EXPECT_EQ(gui::top_modal(), nullptr);
    click(Vector2(10, 10));
    EXPECT_EQ(behind_pressed.size(), 1u);

    // Escape with the focus inside, and hide(), close it too; hiding twice reports once.
    p->popup(Rect2(10, 10, 50, 50));
    EXPECT_EQ(p->get_rect(), Rect2(10, 10, 50, 50));
    inner->grab_focus();
    key(KEY_ESCAPE);
    EXPECT_FALSE(p->is_visible());
    p->popup_centered_ratio(0.5);
    EXPECT_EQ(p->get_rect(), Rect2(100, 75, 200, 150));
    p->hide();
    p->hide();
    EXPECT_EQ(hidden.size(), 3u);
    // Shown without popup() it is not modal and reports nothing when hidden.
    p->show();
    EXPECT_EQ(gui::top_modal(), nullptr);
    p->hide();
    EXPECT_EQ(hidden.size(), 3u);

    // Exclusive: presses outside and Escape are swallowed, the popup stays.
    p->set("popup_exclusive", true);
    p->popup_centered(Vector2(100, 60));
    click(Vector2(10, 10));
    inner->grab_focus();
    key(KEY_ESCAPE);
    EXPECT_TRUE(p->is_visible());
    EXPECT_EQ(behind_pressed.size(), 1u);
    click(Vector2(200, 150));
    EXPECT_EQ(inner_pressed.size(), 2u);
    p->hide();
    click(Vector2(10, 10));
    EXPECT_EQ(behind_pressed.size(), 2u);
}

TEST_F(UiPopupTest, DialogsConfirmCancelAndCustomActions) {
    auto* d = add<ConfirmationDialog>(Rect2(0, 0, 10, 10));
    d->set("dialog_text", String("Sure?"));
    EXPECT_EQ(d->get_title(), "Please Confirm...");
    std::vector<String> order;
    d->connect_fn("popup_hide", nullptr, [&](const Array&) { order.push_back("hide"); });
    d->connect_fn("confirmed", nullptr, [&](const Array&) { order.push_back("confirmed"); });
    auto& actions = record(d, "custom_action");
    Button* later = d->add_button("Later", true, "later");
    frame();
    d->popup_centered();
    frame();
    EXPECT_EQ(d->get_label()->get_text(), "Sure?");
    EXPECT_TRUE(d->get_ok()->has_focus());
    Vector2 m = d->get_combined_minimum_size();
    EXPECT_GE(d->get_size().x, std::max<real_t>(200, m.x));
    // The label sits above the row of buttons, all inside the dialog.
    Rect2 label = d->get_label()->get_global_rect(), ok = d->get_ok()->get_global_rect();
    EXPECT_LE(label.end().y, ok.position.y);
    EXPECT_TRUE(d->get_global_rect().encloses(ok));

    click(center(ok));
    EXPECT_EQ(order, (std::vector<String>{"hide", "confirmed"}));
    EXPECT_FALSE(d->is_visible());

    d->popup_centered();
    frame();
    click(center(d->get_cancel()->get_global_rect()));
    EXPECT_FALSE(d->is_visible());
    EXPECT_EQ(order.size(), 3u);  // hidden, not confirmed

    d->set_hide_on_ok(false);
    d->popup_centered();
    frame();
    click(center(later->get_global_rect()));
    EXPECT_EQ(actions, (std::vector<String>{"[later]"}));
    d->get_ok()->grab_focus();  // the click gave it to the other button
    key(KEY_ENTER);
    EXPECT_TRUE(d->is_visible());
    EXPECT_EQ(order.back(), "confirmed");

    // The close box in the title bar, and dragging the title bar.
    Rect2 close = d->get_close_rect();
    close.position += d->get_global_position();
    Vector2 bar = d->get_global_position() + Vector2(20, -WindowDialog::TITLE_HEIGHT / 2);
    Vector2 before = d->get_position();
    Input::get_singleton()->press_mouse_button(BUTTON_LEFT, bar);
    frame();
    Input::get_singleton()->move_mouse(bar + Vector2(15, 5));
    frame();
    Input::get_singleton()->release_mouse_button(BUTTON_LEFT, bar + Vector2(15, 5));
    frame();
    EXPECT_EQ(d->get_position(), before + Vector2(15, 5));
    close.position += Vector2(15, 5);
    click(center(close));
    EXPECT_FALSE(d->is_visible());

    // A copy has one set of parts.
    Node* copy = d->duplicate();
    tree.get_root()->add_child(copy);
    frame();
    EXPECT_EQ(copy->get_child_count(), 2);
    EXPECT_EQ(static_cast<AcceptDialog*>(copy)->get_label()->get_text(), "Sure?");
}

}  // namespace
}  // namespace mx
