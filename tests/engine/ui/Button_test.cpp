// Buttons driven by injected pointer events: the order of their signals, toggling, groups,
// the disabled state, and which texture a texture button shows.
#include <gtest/gtest.h>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextureButton.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// Drives real controls through the Input singleton and checks what they emit. A test adds buttons
// under the tree's root, injects pointer events that are each followed by one frame, then compares
// the shared log with the expected signal order. The log grows until a test clears it, so each
// comparison covers everything since the last clear.
class ButtonTest : public testing::Test {
protected:
    // Declared before the tree, so it is destroyed after it: the old size returns only once the
    // controls are gone.
    test::ViewportGuard viewport_;  // the size set below goes back afterwards
    void SetUp() override {
        Viewport::get_singleton()->set_size(Vector2(400, 300));
        Viewport::get_singleton()->set_canvas_transform(Transform2D());
        // Input outlives each test, so a button left held by one would otherwise carry over into
        // the next.
        Input::get_singleton()->release_all();
    }
    // Entries don't say which button sent them, so tests with two buttons must tell them apart by
    // state. The lambdas copy the pointer to a string literal, which stays valid after the loop.
    template <class T>
    T* add(Rect2 r) {
        T* b = new T();
        tree.get_root()->add_child(b);
        b->set_position(r.position);
        b->set_size(r.size);
        for (const char* sig : {"button_down", "button_up", "pressed"})
            b->connect_fn(sig, nullptr, [this, sig](const Array&) { log.push_back(sig); });
        b->connect_fn("toggled", nullptr, [this](const Array& a) {
            log.push_back(a[0].to_bool() ? "toggled:on" : "toggled:off");
        });
        return b;
    }
    void frame() { tree.iteration(1.0 / 60); }
    // Runs a frame after injecting, so callers can check the log and the button's state straight
    // away.
    void press(Vector2 p, int button = BUTTON_LEFT) {
        Input::get_singleton()->press_mouse_button(button, p);
        frame();
    }
    void release(Vector2 p, int button = BUTTON_LEFT) {
        Input::get_singleton()->release_mouse_button(button, p);
        frame();
    }
    void move(Vector2 p) {
        Input::get_singleton()->move_mouse(p);
        frame();
    }
    void click(Vector2 p) {
        press(p);
        release(p);
    }
    using Log = std::vector<String>;
    SceneTree tree;
    Log log;
};

// IN falls inside the 80x30 button at (10, 10) that several tests use; OUT misses it but is still
// within the 400x300 viewport.
const Vector2 IN(20, 20), OUT(300, 250);

TEST_F(ButtonTest, SignalsFromPressAndRelease) {
    auto* b = add<Button>(Rect2(10, 10, 80, 30));
    press(IN);
    EXPECT_EQ(log, (Log{"button_down"}));
    EXPECT_TRUE(b->is_pressed());  // held
    EXPECT_EQ(b->get_draw_mode(), BaseButton::DRAW_HOVER_PRESSED);
    release(IN);
    EXPECT_EQ(log, (Log{"button_down", "button_up", "pressed"}));
    EXPECT_FALSE(b->is_pressed());

    // Released elsewhere: up, but no press. Moving out while held shows it up again.
    log.clear();
    press(IN);
    move(OUT);
    EXPECT_FALSE(b->is_held());
    move(IN);
    EXPECT_TRUE(b->is_held());
    // The button still gets its button_up from a release outside its rect, and coming back in at
    // IN logged no second button_down.
    release(OUT);
    EXPECT_EQ(log, (Log{"button_down", "button_up"}));

    // Other buttons than the mask's do nothing; the mask can take them.
    log.clear();
    press(IN, BUTTON_RIGHT);
    release(IN, BUTTON_RIGHT);
    EXPECT_TRUE(log.empty());
    b->set_button_mask(BUTTON_MASK_LEFT | BUTTON_MASK_RIGHT);
    press(IN, BUTTON_RIGHT);
    release(IN, BUTTON_RIGHT);
    EXPECT_EQ(log, (Log{"button_down", "button_up", "pressed"}));

    // Acting on the press.
    log.clear();
    // The press itself now completes the click, so releasing outside can no longer cancel it and
    // adds only button_up.
    b->set_action_mode(BaseButton::ACTION_MODE_BUTTON_PRESS);
    press(IN);
    EXPECT_EQ(log, (Log{"button_down", "pressed"}));
    release(OUT);
    EXPECT_EQ(log, (Log{"button_down", "pressed", "button_up"}));
}

TEST_F(ButtonTest, ToggleModeAndDisabled) {
    auto* b = add<Button>(Rect2(10, 10, 80, 30));
    b->set_toggle_mode(true);
    click(IN);
    EXPECT_EQ(log, (Log{"button_down", "button_up", "toggled:on", "pressed"}));
    EXPECT_TRUE(b->is_pressed());
    // Nothing is held any more: the toggled-on state and the pointer resting at IN give this mode.
    EXPECT_EQ(b->get_draw_mode(), BaseButton::DRAW_HOVER_PRESSED);
    log.clear();
    click(IN);
    EXPECT_EQ(log, (Log{"button_down", "button_up", "toggled:off", "pressed"}));
    EXPECT_FALSE(b->is_pressed());
    // Set from code: toggled only, or nothing at all.
    log.clear();
    // The second click left the button off, so this is a real change; the silent call then puts it
    // back to off for the disabled checks.
    b->set_pressed(true);
    b->set_pressed_no_signal(false);
    EXPECT_EQ(log, (Log{"toggled:on"}));

    // Disabled: nothing, and the event still stops at the button.
    log.clear();
    b->set_disabled(true);
    click(IN);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(b->is_pressed());
    EXPECT_EQ(b->get_draw_mode(), BaseButton::DRAW_DISABLED);
    // Disabled while held: the press is dropped without signals.
    b->set_disabled(false);
    press(IN);
    b->set_disabled(true);
    release(IN);
    EXPECT_EQ(log, (Log{"button_down"}));
}

TEST_F(ButtonTest, GroupedCheckBoxesActAsRadioButtons) {
    auto group = std::make_shared<ButtonGroup>();
    auto* a = add<CheckBox>(Rect2(10, 10, 80, 20));
    auto* b = add<CheckBox>(Rect2(10, 40, 80, 20));
    EXPECT_TRUE(a->is_toggle_mode());
    a->set_button_group(group);
    b->set_button_group(group);
    click(Vector2(20, 20));
    EXPECT_TRUE(a->is_pressed());
    // y = 50 falls in the second box, which spans 40 to 60; the group, not a click, turns the
    // first one off.
    click(Vector2(20, 50));
    EXPECT_FALSE(a->is_pressed());
    EXPECT_TRUE(b->is_pressed());
    EXPECT_EQ(group->get_pressed_button(), b);
    log.clear();
    click(Vector2(20, 50));  // pressing the pressed one keeps it
    EXPECT_TRUE(b->is_pressed());
    // No toggled entry, because the state did not change, yet pressed is still emitted.
    EXPECT_EQ(log, (Log{"button_down", "button_up", "pressed"}));
}

TEST_F(ButtonTest, TextureButtonShowsTheTextureOfItsState) {
    auto make = [](int w) { return ImageTexture::from_image(Image::create_image(w, 8, Image::FORMAT_RGBA8), 0); };
    auto normal = make(16), pressed = make(17), hover = make(18), disabled = make(19);
    // Starts with no size, so the 16x8 measured below comes from the texture.
    auto* b = add<TextureButton>(Rect2(10, 10, 0, 0));
    b->set_normal_texture(normal);
    EXPECT_EQ(b->get_size(), Vector2(16, 8));  // the normal texture's size
    EXPECT_EQ(b->get_current_texture(), normal);
    // The button covers (10, 10) to (26, 18), so IN at y = 20 would miss it.
    move(Vector2(12, 12));
    EXPECT_EQ(b->get_current_texture(), normal);  // no hover texture: falls back
    b->set_hover_texture(hover);
    EXPECT_EQ(b->get_current_texture(), hover);
    press(Vector2(12, 12));
    EXPECT_EQ(b->get_current_texture(), hover);  // no pressed texture yet
    b->set_pressed_texture(pressed);
    EXPECT_EQ(b->get_current_texture(), pressed);
    release(Vector2(12, 12));
    EXPECT_EQ(log, (Log{"button_down", "button_up", "pressed"}));
    b->set_disabled(true);
    // Disabled wins over hover: the pointer is still on the button and a hover texture is set, but
    // the fallback is the normal one.
    EXPECT_EQ(b->get_current_texture(), normal);
    b->set_disabled_texture(disabled);
    EXPECT_EQ(b->get_current_texture(), disabled);
    // Moves away first, so that enabling the button shows the normal texture and not the hover
    // one.
    move(OUT);
    b->set_disabled(false);
    EXPECT_EQ(b->get_current_texture(), normal);
}

TEST_F(ButtonTest, ButtonMinimumSizeHoldsItsCaption) {
    auto* b = add<Button>(Rect2(0, 0, 0, 0));
    Vector2 empty = b->get_combined_minimum_size();
    b->set_text("A longer caption");
    Vector2 with_text = b->get_combined_minimum_size();
    // A loose bound of 50 pixels keeps the check free of exact font metrics.
    EXPECT_GT(with_text.x, empty.x + 50);
    EXPECT_EQ(b->get_size(), with_text);
    b->set_clip_text(true);
    // With clipping on, the caption no longer counts towards the minimum width, which returns to
    // that of a button without text.
    EXPECT_EQ(b->get_combined_minimum_size().x, empty.x);
}

}  // namespace
}  // namespace mx
