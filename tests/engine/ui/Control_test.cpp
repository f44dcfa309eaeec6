// Controls: layout from anchors and margins, minimum size, and event routing with
// overlapping controls (front-most first, stop / pass / ignore, grabbing, focus, hit tests).
#include "engine/ui/Control.h"

#include <gtest/gtest.h>

#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/UiInput.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// Drives controls in a live SceneTree and compares the resulting rectangles, logs and counters
// with exact values. The layout tests set anchors, margins and sizes on children of a parent of
// known size and read the rect straight back, with no frame in between. The routing tests inject
// mouse and key input; a handler on each control made by the fixture appends to a shared log in
// delivery order, while a probe node counts what reaches the unhandled step. Log and counter build
// up over a test, so a step that needs a fresh reading clears them first.
class UiTestUnhandledProbe : public Node {
    MX_CLASS(UiTestUnhandledProbe, Node)
public:
    int count = 0;
    void on_unhandled(const InputEventRef&) { ++count; }
};
MX_REGISTER_CLASS(UiTestUnhandledProbe)
void UiTestUnhandledProbe::_bind(ClassBinder<UiTestUnhandledProbe>& b) {
    // The handler counts only because it is registered here. It never accepts the event, so
    // counting does not change the routing.
    b.unhandled_input(&UiTestUnhandledProbe::on_unhandled);
}

// A control that accepts every event it gets (as a script calling accept_event would).
class UiTestAccepter : public Control {
    MX_CLASS(UiTestAccepter, Control)
public:
    void on_gui(const InputEventRef&) { accept_event(); }
};
MX_REGISTER_CLASS(UiTestAccepter)
void UiTestAccepter::_bind(ClassBinder<UiTestAccepter>& b) { b.gui_input(&UiTestAccepter::on_gui); }

// A 200 x 100 parent at (0, 0) under the root.
class ControlLayoutTest : public testing::Test {
protected:
    test::ViewportGuard viewport_;  // the size set below goes back afterwards
    void SetUp() override {
        Viewport::get_singleton()->set_size(Vector2(400, 300));
        parent = new Control();
        tree.get_root()->add_child(parent);
        parent->set_size(Vector2(200, 100));
    }
    // Declared after viewport_, so it is destroyed before it: the tree and its controls are gone
    // by the time the old viewport size returns.
    SceneTree tree;
    Control* parent = nullptr;
};

TEST_F(ControlLayoutTest, AnchorsAndMarginsGiveTheRect) {
    struct Case {
        const char* what;
        real_t anchors[4];
        real_t margins[4];
        Vector2 min;
        int grow_h;
        Rect2 want;
    };
    // Anchors and margins are listed left, top, right, bottom, and an edge lies at anchor * parent
    // size + margin. For the full rect, left is 0 * 200 + 10 = 10 and right is 1 * 200 - 10 = 190,
    // so the width is 180. In the minimum size rows the edges 10 and 20 give 10 where 30 is
    // needed: END keeps the left edge at 10, BEGIN keeps the right edge at 20 and starts at -10,
    // BOTH puts half of the missing 20 on each side and starts at 0.
    const Case cases[] = {
        {"fixed top-left", {0, 0, 0, 0}, {10, 5, 60, 25}, {}, 1, Rect2(10, 5, 50, 20)},
        {"full rect with a border", {0, 0, 1, 1}, {10, 10, -10, -10}, {}, 1, Rect2(10, 10, 180, 80)},
        {"stuck to the right", {1, 0, 1, 0}, {-50, 0, -10, 20}, {}, 1, Rect2(150, 0, 40, 20)},
        {"centred", {0.5, 0.5, 0.5, 0.5}, {-20, -10, 20, 10}, {}, 1, Rect2(80, 40, 40, 20)},
        {"bottom wide", {0, 1, 1, 1}, {0, -30, 0, 0}, {}, 1, Rect2(0, 70, 200, 30)},
        {"min size grows the end", {0, 0, 0, 0}, {10, 0, 20, 10}, {30, 0}, Control::GROW_DIRECTION_END,
         Rect2(10, 0, 30, 10)},
        {"min size grows the begin", {0, 0, 0, 0}, {10, 0, 20, 10}, {30, 0}, Control::GROW_DIRECTION_BEGIN,
         Rect2(-10, 0, 30, 10)},
        {"min size grows both ways", {0, 0, 0, 0}, {10, 0, 20, 10}, {30, 0}, Control::GROW_DIRECTION_BOTH,
         Rect2(0, 0, 30, 10)},
        {"crossed edges are held at the minimum", {0, 0, 0, 0}, {50, 0, 20, 10}, {}, 1, Rect2(50, 0, 0, 10)},
    };
    for (const Case& c : cases) {
        auto* ctl = new Control();
        ctl->set_custom_minimum_size(c.min);
        ctl->set_h_grow_direction(c.grow_h);
        for (int m = 0; m < 4; ++m) {
            // The true keeps the margin while the anchor moves; the next line then writes the
            // margin from the table. All this happens before the control has a parent, so the rect
            // has to come out right from add_child alone.
            ctl->set_anchor(m, c.anchors[m], true, false);
            ctl->set_margin(m, c.margins[m]);
        }
        parent->add_child(ctl);
        EXPECT_EQ(ctl->get_rect(), c.want) << c.what;
        ctl->free();
    }
}

TEST_F(ControlLayoutTest, ParentResizeMovesAnchoredChildrenAndKeepsMargins) {
    auto* ctl = new Control();
    parent->add_child(ctl);
    // Keeping the new control's zero margins makes it fill the parent. The right margin of -10 set
    // next then puts the right edge at 300 - 10 = 290 after the resize.
    ctl->set_anchors_preset(Control::PRESET_WIDE, true);
    ctl->set_margin(Control::MARGIN_RIGHT, -10);
    int resized = 0;
    // Connected after the setup, so only the parent's resize is counted. Width and height both
    // change there, yet one signal is expected.
    ctl->connect_fn("resized", nullptr, [&](const Array&) { ++resized; });
    parent->set_size(Vector2(300, 50));
    EXPECT_EQ(ctl->get_rect(), Rect2(0, 0, 290, 50));
    EXPECT_EQ(ctl->get_margin(Control::MARGIN_RIGHT), -10);
    EXPECT_EQ(resized, 1);
    // Top-level controls follow the viewport instead of their parent.
    auto* top = new Control();
    top->set_as_toplevel(true);
    parent->add_child(top);
    top->set_anchors_preset(Control::PRESET_WIDE);
    // Changing the anchors alone may leave the edges where they were, so the margins are preset as
    // well to fill the 400 x 300 viewport.
    top->set_margins_preset(Control::PRESET_WIDE);
    EXPECT_EQ(top->get_size(), Vector2(400, 300));
}

TEST_F(ControlLayoutTest, PositionSizeAndAnchorChangesKeepTheOtherEdges) {
    auto* ctl = new Control();
    parent->add_child(ctl);
    ctl->set_position(Vector2(20, 30));
    ctl->set_size(Vector2(40, 10));
    EXPECT_EQ(ctl->get_rect(), Rect2(20, 30, 40, 10));
    ctl->set_position(Vector2(5, 5));
    EXPECT_EQ(ctl->get_rect(), Rect2(5, 5, 40, 10));  // size kept
    // Moving an anchor without keeping the margin leaves the edge where it was ...
    ctl->set_anchor(Control::MARGIN_RIGHT, 1.0);
    EXPECT_EQ(ctl->get_rect(), Rect2(5, 5, 40, 10));
    // The right edge is at 5 + 40 = 45, and an anchor of 1.0 measures from 200, so the margin
    // becomes -155. With the parent at 260 the edge moves to 260 - 155 = 105, a width of 100.
    EXPECT_EQ(ctl->get_margin(Control::MARGIN_RIGHT), 45 - 200);
    // ... and from then on the right edge follows the parent.
    parent->set_size(Vector2(260, 100));
    EXPECT_EQ(ctl->get_rect(), Rect2(5, 5, 100, 10));
    // Pushing a begin anchor past the end anchor drags the end anchor along.
    ctl->set_anchor(Control::MARGIN_LEFT, 0.5);
    // The bottom anchor is still 0 here, so 1.0 pushes it. The left anchor's 0.5 stayed below the
    // right one's 1.0 and pushed nothing.
    ctl->set_anchor(Control::MARGIN_TOP, 1.0);
    EXPECT_EQ(ctl->get_anchor(Control::MARGIN_BOTTOM), 1.0);
    EXPECT_EQ(ctl->get_rect(), Rect2(5, 5, 100, 10));
    // A size below the minimum is raised to it.
    ctl->set_custom_minimum_size(Vector2(150, 0));
    EXPECT_EQ(ctl->get_size().x, 150);
    ctl->set_size(Vector2(10, 10));
    // The minimum is applied per axis: x is held at 150, while y has a minimum of 0 and takes the
    // 10.
    EXPECT_EQ(ctl->get_size(), Vector2(150, 10));
    // The global rect adds the parents' transforms.
    parent->set_position(Vector2(100, 50));
    EXPECT_EQ(ctl->get_global_rect().position, Vector2(105, 55));
}

TEST_F(ControlLayoutTest, ColoursFromText) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t rgba;
    };
    // Eight digits put alpha first, while the expected value has it last: #80ff8000 becomes ff8000
    // with alpha 80. Four digits work the same way with each digit doubled, so #ff80 is alpha ff,
    // then ff, 88, 00. Text that does not parse gives opaque black and a false flag.
    const Case cases[] = {
        {"#ff8000", true, 0xff8000ff}, {"#80ff8000", true, 0xff800080}, {"ff8000", true, 0xff8000ff},
        {"red", true, 0xff0000ff},     {"#ff80", true, 0xff8800ff},     {"#12345", false, 0x000000ff},
        {"nonsense", false, 0x000000ff},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected result, so the check fails if color_from leaves
        // the flag untouched.
        bool ok = !c.ok;
        Color col = Control::color_from(Variant(String(c.text)), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(col.to_rgba32(), c.rgba) << c.text;
    }
    auto* ctl = new Control();
    parent->add_child(ctl);
    ctl->set("custom_colors/font_color", Variant(String("#00ff00")));
    EXPECT_EQ(ctl->get_color("font_color").to_rgba32(), 0x00ff00ffu);
    ctl->call("add_color_override", String("font_color_hover"), String("#400000ff"));
    EXPECT_EQ(ctl->get_color("font_color_hover").to_rgba32(), 0x0000ff40u);
    // No font override was set, so this one has to come from a fallback.
    EXPECT_TRUE(ctl->get_font("font"));
}

// Two overlapping controls: `back` 0..100 x 0..100, `front` 50..150 x 50..150 (later sibling).
class GuiRoutingTest : public mx::test::UiInputTest {
protected:
    void SetUp() override {
        UiInputTest::SetUp();
        probe = new UiTestUnhandledProbe();
        tree.get_root()->add_child(probe);
        back = make("Back", tree.get_root(), Rect2(0, 0, 100, 100));
        front = make("Front", tree.get_root(), Rect2(50, 50, 100, 100));
    }
    // Adds a control, a plain one unless c is given, and logs each gui_input it gets as
    // "Name:down@(x, y)", "Name:up@(x, y)" or "Name:key" plus the scancode. The position is in the
    // control's own space. The parent takes the control, so a test frees one only to take it out
    // early.
    Control* make(const String& name, Node* parent, Rect2 r, Control* c = nullptr) {
        if (!c) c = new Control();
        c->set_name(name);
        parent->add_child(c);
        c->set_position(r.position);
        c->set_size(r.size);
        c->connect_fn("gui_input", nullptr, [this, c](const Array& a) {
            auto* ev = dynamic_cast<InputEvent*>(a[0].to_object());
            String s = c->get_name();
            if (auto* mb = dynamic_cast<InputEventMouseButton*>(ev))
                s += mb->pressed ? ":down@" : ":up@", s += Variant(mb->position).to_string();
            else if (auto* k = dynamic_cast<InputEventKey*>(ev))
                s += ":key" + std::to_string(k->scancode);
            log.push_back(s);
        });
        return c;
    }
    void press(Vector2 p) {
        Input::get_singleton()->press_mouse_button(BUTTON_LEFT, p);
        frame();
    }
    void release(Vector2 p) {
        Input::get_singleton()->release_mouse_button(BUTTON_LEFT, p);
        frame();
    }
    std::vector<String> names() const {
        std::vector<String> out;
        // An entry without a colon, from an event that is neither mouse button nor key, is kept
        // whole.
        for (const String& s : log) out.push_back(s.substr(0, s.find(':')));
        return out;
    }
    UiTestUnhandledProbe* probe = nullptr;
    Control* back = nullptr;
    Control* front = nullptr;
    std::vector<String> log;
};

TEST_F(GuiRoutingTest, FrontMostFirstAndTheFilterDecidesWhoElseSeesIt) {
    struct Case {
        int front_filter;
        bool front_accepts;
        std::vector<String> want;
        bool unhandled_reached;
    };
    using V = std::vector<String>;
    // A click is a press and a release, so each receiver shows up twice, and passing gives Front,
    // Back for the press and again for the release. The last row passes too, but accepting the
    // event keeps it from Back.
    const Case cases[] = {
        {Control::MOUSE_FILTER_STOP, false, V{"Front", "Front"}, false},
        {Control::MOUSE_FILTER_PASS, false, V{"Front", "Back", "Front", "Back"}, false},  // Back stops
        {Control::MOUSE_FILTER_IGNORE, false, V{"Back", "Back"}, false},
        {Control::MOUSE_FILTER_PASS, true, V{"Taker", "Taker"}, false},
    };
    for (const Case& c : cases) {
        Control* f = c.front_accepts ? make("Taker", tree.get_root(), Rect2(50, 50, 100, 100), new UiTestAccepter())
                                     : front;
        if (c.front_accepts) front->hide();
        // The setting outlasts its row: the third one leaves front on IGNORE, which is why it is
        // put back to STOP after the loop.
        f->set_mouse_filter(c.front_filter);
        log.clear();
        probe->count = 0;
        click(Vector2(75, 75));  // over both
        EXPECT_EQ(names(), c.want) << c.front_filter << " " << c.front_accepts;
        EXPECT_EQ(probe->count, c.unhandled_reached ? 2 : 0);
        if (c.front_accepts) f->free(), front->show();
    }
    // Where only the back one is, it alone gets the click; outside both, the unhandled step does.
    front->set_mouse_filter(Control::MOUSE_FILTER_STOP);
    log.clear();
    click(Vector2(20, 20));
    EXPECT_EQ(log, (std::vector<String>{"Back:down@(20, 20)", "Back:up@(20, 20)"}));
    back->set_mouse_filter(Control::MOUSE_FILTER_PASS);
    log.clear();
    probe->count = 0;
    click(Vector2(20, 20));
    EXPECT_EQ(probe->count, 2);  // a passing control lets the event reach _unhandled_input
    click(Vector2(300, 250));
    // The counter was not reset, so this is two events from each of the two clicks.
    EXPECT_EQ(probe->count, 4);
}

TEST_F(GuiRoutingTest, ZOrderCanvasLayersAndVisibilityDecideTheFrontMost) {
    back->set_z_index(1);  // drawn after front now
    log.clear();
    click(Vector2(75, 75));
    EXPECT_EQ(names(), (std::vector<String>{"Back", "Back"}));

    auto* layer = new CanvasLayer();
    layer->set_layer(0);  // same index as the default canvas, which draws first
    layer->set_offset(Vector2(200, 0));
    tree.get_root()->add_child(layer);
    Control* over = make("Layered", layer, Rect2(-150, 0, 100, 100));  // screen 50..150 x 0..100
    log.clear();
    click(Vector2(75, 75));
    // Back's z index of 1 does not lift it over the layer, which draws after the whole default
    // canvas.
    EXPECT_EQ(names(), (std::vector<String>{"Layered", "Layered"}));
    EXPECT_EQ(log[0], "Layered:down@(25, 75)");  // in the control's own space

    over->hide();
    log.clear();
    click(Vector2(75, 75));
    EXPECT_EQ(names(), (std::vector<String>{"Back", "Back"}));
    // Now the control itself is visible and only its layer is hidden, which must be enough to take
    // it out of the routing.
    layer->hide();
    over->show();
    log.clear();
    click(Vector2(75, 75));
    EXPECT_EQ(names(), (std::vector<String>{"Back", "Back"}));
}

TEST_F(GuiRoutingTest, ClippingParentsCutTheirChildrenOut) {
    Control* child = make("Child", back, Rect2(80, 0, 100, 20));  // sticks out of back to x=180
    log.clear();
    click(Vector2(170, 10));
    // The point is outside Back's own rect, so without clipping a child can be hit where its
    // parent cannot.
    EXPECT_EQ(names(), (std::vector<String>{"Child", "Child"}));
    back->set_clip_contents(true);
    log.clear();
    click(Vector2(170, 10));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(gui::control_at(&tree, Vector2(170, 10)), nullptr);
    EXPECT_EQ(gui::control_at(&tree, Vector2(90, 10)), child);
}

TEST_F(GuiRoutingTest, ThePressedControlGetsTheReleaseWhereverItHappens) {
    press(Vector2(20, 20));
    release(Vector2(300, 250));
    EXPECT_EQ(log, (std::vector<String>{"Back:down@(20, 20)", "Back:up@(300, 250)"}));
    EXPECT_EQ(gui::mouse_grabber(), nullptr);
    // A control freed while it holds the grab leaves nothing dangling.
    press(Vector2(120, 120));
    front->free();
    front = nullptr;
    log.clear();
    release(Vector2(20, 20));
    click(Vector2(20, 20));
    // With the grabber gone, the release goes to the control under the mouse: one entry for it and
    // two for the click.
    EXPECT_EQ(names(), (std::vector<String>{"Back", "Back", "Back"}));
}

TEST_F(GuiRoutingTest, KeysGoToTheFocusOwner) {
    int entered = 0, exited = 0;
    back->connect_fn("focus_entered", nullptr, [&](const Array&) { ++entered; });
    back->connect_fn("focus_exited", nullptr, [&](const Array&) { ++exited; });
    back->grab_focus();  // FOCUS_NONE refuses
    EXPECT_FALSE(back->has_focus());
    back->set_focus_mode(Control::FOCUS_CLICK);
    front->set_focus_mode(Control::FOCUS_ALL);
    click(Vector2(20, 20));  // a click gives the focus
    EXPECT_TRUE(back->has_focus());
    EXPECT_EQ(Control::get_focus_owner(), back);
    log.clear();
    probe->count = 0;
    Input::get_singleton()->press_key(KEY_A);
    tree.iteration(1.0 / 60);
    EXPECT_EQ(log, (std::vector<String>{"Back:key" + std::to_string(KEY_A)}));
    // Only the press was sent so far; the key is released at the end of the test.
    EXPECT_EQ(probe->count, 1);  // not accepted: the unhandled step sees the key too
    front->grab_focus();
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(back->has_focus());
    front->release_focus();
    EXPECT_EQ(Control::get_focus_owner(), nullptr);
    back->grab_focus();
    // One from the click and one from this grab, so the refused grab at the start emitted nothing.
    EXPECT_EQ(entered, 2);
    back->hide();
    EXPECT_FALSE(back->has_focus());
    // Input is a singleton that outlives the test, so the key must not stay held for the next one.
    Input::get_singleton()->release_key(KEY_A);
}

TEST_F(GuiRoutingTest, HitTestFindsVisibleControlsOfTheUiGroup) {
    EXPECT_FALSE(tree.is_point_over_ui(Vector2(75, 75)));  // not in the group
    back->add_to_group("UI");
    front->set_mouse_filter(Control::MOUSE_FILTER_IGNORE);  // the filter does not matter here
    front->add_to_group("UI");
    // Front is found over Back although it ignores the mouse in event routing.
    EXPECT_EQ(tree.get_ui_control_at(Vector2(75, 75)), front);
    EXPECT_EQ(tree.get_ui_control_at(Vector2(20, 20)), back);
    EXPECT_FALSE(tree.is_point_over_ui(Vector2(300, 20)));
    front->hide();
    EXPECT_EQ(tree.get_ui_control_at(Vector2(75, 75)), back);
    // A hidden parent hides the child from the test too.
    Control* child = make("Child", back, Rect2(0, 0, 10, 10));
    child->add_to_group("UI");
    back->hide();
    EXPECT_FALSE(tree.is_point_over_ui(Vector2(5, 5)));
    // Checks only that the method can be called by name and returns a value, whatever that value
    // is.
    EXPECT_TRUE(tree.call("is_point_over_ui", Vector2(5, 5)).is_nil() == false);
}

}  // namespace
}  // namespace mx
