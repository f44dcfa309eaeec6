// Polled input: held keys, per-frame "just" states, action strength and deadzones, the
// event texts of project.cfg and pointer events in a canvas item's space.
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/canvas/Node2D.h"
#include "engine/core/InputMap.h"
#include "engine/input/EventText.h"
#include "engine/io/ProjectSettings.h"
#include "engine/scene/SceneTree.h"

namespace mx {
namespace {

// Each test starts and ends with no actions in InputMap and nothing held in Input, since both are
// process-wide singletons and a key left down would carry into the next test. A test loads its
// actions, feeds events through `in`, and reads the polled state straight away. The "just" states
// and the node callbacks follow only once a SceneTree has stepped a frame.
class InputTest : public testing::Test {
protected:
    void SetUp() override {
        InputMap::get_singleton().clear();
        Input::get_singleton()->release_all();
        install_event_text_parser();
    }
    void TearDown() override {
        Input::get_singleton()->release_all();
        InputMap::get_singleton().clear();
    }
    // Actions from project.cfg text, as start-up reads them.
    void load_actions(const String& input_section) {
        // A failed ASSERT leaves only this helper, so the test body then goes on without the
        // actions it asked for.
        ProjectSettings& ps = ProjectSettings::get_singleton();
        // The section header is added here, so callers pass bare name=[ ... ] lines, each with its
        // own line break.
        ASSERT_EQ(ps.parse("[input]\n" + input_section), OK);
        ps.register_input_actions();
        // The actions stay in InputMap after the settings are dropped, which is what the tests
        // poll afterwards.
        ps.reset();
    }
    Input& in = *Input::get_singleton();
};

// Each text is parsed to an event and written back. The written form may differ from the one read:
// "key:f1" comes back as "key:F1".
TEST_F(InputTest, EventTextsReadAndWriteBack) {
    struct Case {
        const char* text;
        const char* written;  // nullptr: refused
    };
    // An optional "@" and number names the device, and an axis needs its direction sign, so
    // "joy_axis:1+" is read while "joy_axis:1" is refused. Mouse buttons count from 1, joypad
    // buttons from 0.
    const Case cases[] = {
        {"key:Up", "key:Up"},
        {"key:f1", "key:F1"},
        {"key:A", "key:A"},
        {"key:7", "key:7"},
        {"key:Control+S", "key:Control+S"},
        {"key:Shift+Tab", "key:Shift+Tab"},
        {"mouse:1", "mouse:1"},
        {"mouse:5", "mouse:5"},
        {"joy_button:0", "joy_button:0"},
        {"joy_button:12@1", "joy_button:12@1"},
        {"joy_axis:1+", "joy_axis:1+"},
        {"joy_axis:0-@0", "joy_axis:0-@0"},
        {"key:NoSuchKey", nullptr},
        {"key:Banana+A", nullptr},
        {"mouse:0", nullptr},
        {"mouse:left", nullptr},
        {"joy_axis:1", nullptr},
        {"joy_button:-1", nullptr},
        {"joy_button:3@x", nullptr},
        {"Up", nullptr},
        {"pad:1", nullptr},
    };
    for (const Case& c : cases) {
        // A refused text gives an empty reference, which is why the loop moves on before anything
        // is dereferenced.
        InputEventRef e = event_from_text(c.text);
        if (!c.written) {
            EXPECT_FALSE(e) << c.text;
            continue;
        }
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(event_to_text(*e), c.written) << c.text;
    }
}

// Uses the project's own project.cfg instead of load_actions, so renaming or dropping one of these
// actions there fails here.
TEST_F(InputTest, ProjectActionsHoldTheNamedActions) {
    ProjectSettings& ps = ProjectSettings::get_singleton();
    ASSERT_EQ(ps.load("res://project.cfg"), OK);
    ps.register_input_actions();
    for (const char* name : {"ui_up", "ui_down", "ui_left", "ui_right", "ui_select", "ui_cancel", "ui_accept", "ui_fight",
                             "ui_fight2", "ui2_up", "ui2_down", "ui2_left", "ui2_right", "ui2_select", "ui2_cancel",
                             "ui2_fight", "ui2_fight2", "click_touch", "change_mouse_input"}) {
        EXPECT_TRUE(InputMap::get_singleton().has_action(name)) << name;
        // An action can be registered with no events, which has_action alone would not show.
        EXPECT_FALSE(InputMap::get_singleton().get_action_list(name).empty()) << name;
    }
    // The two devices do not share keys.
    auto up = InputEventKey::make(KEY_UP, true);
    // This asks the event itself whether it matches the action's list. Nothing is fed to Input, so
    // the polled state plays no part.
    EXPECT_TRUE(up->is_action("ui_up"));
    EXPECT_FALSE(up->is_action("ui2_up"));
    ps.reset();
}

TEST_F(InputTest, HeldKeysAndJustStatesFollowTheFrames) {
    load_actions("ui_up=[ \"key:Up\", \"key:W\" ]\n");
    SceneTree tree;
    tree.step_frames(1);

    in.press_key(KEY_UP);
    // Held at once; "just" belongs to the frame that delivers the event.
    EXPECT_TRUE(in.is_key_pressed(KEY_UP));
    EXPECT_TRUE(in.is_action_pressed("ui_up"));
    // press_key changes the held state at once but leaves the event waiting for the next frame, so
    // "just pressed" is still false between the two.
    EXPECT_FALSE(in.is_action_just_pressed("ui_up"));
    tree.step_frames(1);
    EXPECT_TRUE(in.is_action_just_pressed("ui_up"));
    tree.step_frames(1);
    EXPECT_FALSE(in.is_action_just_pressed("ui_up"));
    EXPECT_TRUE(in.is_action_pressed("ui_up"));

    // A second key of the same action keeps it held when the first goes up.
    in.press_key(KEY_W);
    // W goes down before Up is released, so the action is held throughout. "Just" follows the
    // action and not the single key, hence neither a new press nor a release is reported.
    in.release_key(KEY_UP);
    tree.step_frames(1);
    EXPECT_TRUE(in.is_action_pressed("ui_up"));
    EXPECT_FALSE(in.is_action_just_pressed("ui_up"));
    EXPECT_FALSE(in.is_action_just_released("ui_up"));
    EXPECT_FALSE(in.is_key_pressed(KEY_UP));

    in.release_key(KEY_W);
    tree.step_frames(1);
    EXPECT_FALSE(in.is_action_pressed("ui_up"));
    EXPECT_TRUE(in.is_action_just_released("ui_up"));
    tree.step_frames(1);
    EXPECT_FALSE(in.is_action_just_released("ui_up"));

    // A tap within one frame still counts as pressed in that frame.
    in.press_key(KEY_UP);
    // Both events wait for the same frame, which therefore reports a press and a release while the
    // action is already up. Code that polls only is_action_pressed would miss such a tap.
    in.release_key(KEY_UP);
    tree.step_frames(1);
    EXPECT_TRUE(in.is_action_just_pressed("ui_up"));
    EXPECT_TRUE(in.is_action_just_released("ui_up"));
    EXPECT_FALSE(in.is_action_pressed("ui_up"));
}

// A node that records what it polls in its per-frame step.
class Poller : public Node {
    MX_CLASS(Poller, Node)
public:
    std::vector<bool> just;
    // One entry per call, so the index in `just` is the frame number and its length the number of
    // frames processed.
    void _process(double) { just.push_back(Input::get_singleton()->is_action_just_pressed("ui_select")); }
};
MX_REGISTER_CLASS(Poller)
void Poller::_bind(ClassBinder<Poller>& b) { b.process(&Poller::_process); }

// The steps add up to 1 + 3 + 2 = 6 frames. The press falls between the first and the second, so
// only entry 1 is true.
TEST_F(InputTest, ANodePollingEachFrameSeesOneJustPress) {
    load_actions("ui_select=[ \"key:Space\" ]\n");
    SceneTree tree;
    auto* p = new Poller();
    tree.get_root()->add_child(p);
    tree.step_frames(1);
    in.press_key(KEY_SPACE);
    tree.step_frames(3);
    // Echoes of a held key change nothing.
    in.parse_input_event(InputEventKey::make(KEY_SPACE, true, true));
    tree.step_frames(2);
    EXPECT_EQ(p->just, (std::vector<bool>{false, true, false, false, false, false}));
}

TEST_F(InputTest, AxisStrengthUsesTheDeadzoneAndDevice) {
    load_actions("ui_right=[ \"joy_axis:0+@0\", \"key:Right\" ]\nui2_right=[ \"joy_axis:0+@1\" ]\n");
    // Only ui_right gets this deadzone; ui2_right keeps the one it was registered with.
    InputMap::get_singleton().action_set_deadzone("ui_right", 0.2);

    // 0.1 lies inside the deadzone of 0.2, so the strength is 0 and the action is not pressed,
    // while the raw strength still shows the 0.1.
    in.parse_input_event(InputEventJoypadMotion::make(0, 0, 0.1));
    EXPECT_FALSE(in.is_action_pressed("ui_right"));
    EXPECT_DOUBLE_EQ(in.get_action_strength("ui_right"), 0.0);
    EXPECT_DOUBLE_EQ(in.get_action_raw_strength("ui_right"), 0.1);

    in.parse_input_event(InputEventJoypadMotion::make(0, 0, 0.6));
    EXPECT_TRUE(in.is_action_pressed("ui_right"));
    EXPECT_DOUBLE_EQ(in.get_action_strength("ui_right"), 0.5);  // (0.6 - 0.2) / (1 - 0.2)
    EXPECT_FALSE(in.is_action_pressed("ui2_right"));             // pad 0 is not device 2's pad

    // The other way releases; a key of the action gives full strength.
    in.parse_input_event(InputEventJoypadMotion::make(0, 0, -0.9));
    // The action listens to the positive half of the axis only, so -0.9 counts as no press and not
    // as a strong one.
    EXPECT_FALSE(in.is_action_pressed("ui_right"));
    in.press_key(KEY_RIGHT);
    EXPECT_DOUBLE_EQ(in.get_action_strength("ui_right"), 1.0);
    // The key has to go up before get_axis is read below, or ui_right would still pull against
    // ui2_right.
    in.release_key(KEY_RIGHT);

    in.parse_input_event(InputEventJoypadMotion::make(1, 0, 1.0));
    EXPECT_TRUE(in.is_action_pressed("ui2_right"));
    // The first action is the negative side and the second the positive: 1.0 from pad 1 less 0
    // from ui_right gives 1.0.
    EXPECT_DOUBLE_EQ(in.get_axis("ui_right", "ui2_right"), 1.0);

    // The event's own view of the action agrees.
    auto half = InputEventJoypadMotion::make(0, 0, 0.6);
    // The event applies the same deadzone to its own value, 0.6, although the last value polled
    // from pad 0 is -0.9. An axis event at rest counts as a release even with no press before it.
    EXPECT_TRUE(half->is_action_pressed("ui_right"));
    EXPECT_DOUBLE_EQ(half->get_action_strength("ui_right"), 0.5);
    EXPECT_TRUE(InputEventJoypadMotion::make(0, 0, 0.0)->is_action_released("ui_right"));
}

TEST_F(InputTest, CodePressesActionsAndVectorsStayUnitLong) {
    load_actions("ui_left=[ \"key:Left\" ]\nui_right=[ \"key:Right\" ]\nui_up=[ \"key:Up\" ]\nui_down=[ \"key:Down\" ]\n");
    SceneTree tree;
    // Code can press an action without any device and with a strength of its own.
    in.action_press("ui_up", 0.5);
    EXPECT_TRUE(in.is_action_pressed("ui_up"));
    EXPECT_DOUBLE_EQ(in.get_action_strength("ui_up"), 0.5);
    // A key of the action held as well: the stronger wins, and releasing the code press keeps the key.
    in.press_key(KEY_UP);
    EXPECT_DOUBLE_EQ(in.get_action_strength("ui_up"), 1.0);
    // This lifts only the code's press; the Up key still holds the action, and the vector below
    // relies on that.
    in.action_release("ui_up");
    EXPECT_TRUE(in.is_action_pressed("ui_up"));
    in.press_key(KEY_RIGHT);
    // Up and right are both at full strength, so the plain sum would be (1, -1) with length 1.41.
    // The result is cut to length 1, about (0.71, -0.71), so diagonals are no faster. Up is
    // negative y.
    Vector2 v = in.get_vector("ui_left", "ui_right", "ui_up", "ui_down");
    EXPECT_NEAR(v.length(), 1.0, 1e-9);
    EXPECT_GT(v.x, 0);
    EXPECT_LT(v.y, 0);
    // An action event parsed like a device event presses the action by name.
    in.parse_input_event(InputEventAction::make("ui_down", true));
    EXPECT_TRUE(in.is_action_pressed("ui_down"));
    tree.step_frames(1);
    // The event went through the same path as a device event, so its "just" state also waits for a
    // frame.
    EXPECT_TRUE(in.is_action_just_pressed("ui_down"));
}

// Records the actions its input step sees.
class Receiver : public Node {
    MX_CLASS(Receiver, Node)
public:
    std::vector<String> got;
    // The action tests ask the event and not Input, so the order in `got` is the order of
    // delivery, even when the button is already up by the time the frame runs.
    void _input(const InputEventRef& e) {
        if (e->is_action_pressed("click_touch")) got.push_back("click");
        if (e->is_action_released("click_touch")) got.push_back("release");
        // Keys that carry no character have unicode 0 and are left out; the others are recorded as
        // their decimal code point.
        if (auto* k = dynamic_cast<const InputEventKey*>(e.get()); k && k->unicode) got.push_back(std::to_string(k->unicode));
    }
};
MX_REGISTER_CLASS(Receiver)
void Receiver::_bind(ClassBinder<Receiver>& b) { b.input(&Receiver::_input); }

// All the polling below happens before the first frame. It shows that Input is up to date at once,
// while the node receives nothing until the tree steps.
TEST_F(InputTest, MouseButtonsAndPositionReachTheNodes) {
    load_actions("click_touch=[ \"mouse:1\" ]\n");
    SceneTree tree;
    auto* r = new Receiver();
    tree.get_root()->add_child(r);
    in.press_mouse_button(BUTTON_LEFT, Vector2(30, 40));
    EXPECT_TRUE(in.is_mouse_button_pressed(BUTTON_LEFT));
    EXPECT_EQ(in.get_mouse_button_mask(), int(BUTTON_MASK_LEFT));
    EXPECT_EQ(in.get_mouse_position(), Vector2(30, 40));
    EXPECT_TRUE(in.is_action_pressed("click_touch"));
    in.move_mouse(Vector2(35, 50));
    EXPECT_EQ(in.get_mouse_position(), Vector2(35, 50));
    // Press and release both fall before the frame, yet each must reach the node as its own event.
    in.release_mouse_button(BUTTON_LEFT, Vector2(35, 50));
    EXPECT_FALSE(in.is_mouse_button_pressed(BUTTON_LEFT));
    EXPECT_FALSE(in.is_action_pressed("click_touch"));
    // The wheel is never held.
    in.press_mouse_button(BUTTON_WHEEL_UP, Vector2());
    EXPECT_FALSE(in.is_mouse_button_pressed(BUTTON_WHEEL_UP));
    EXPECT_TRUE(r->got.empty());
    tree.step_frames(1);
    // The move and the wheel event reach no action in the map, so only the two button events leave
    // an entry, in the order they were made.
    EXPECT_EQ(r->got, (std::vector<String>{"click", "release"}));
}

TEST_F(InputTest, TextCommittedAtOnceGivesEveryCharacter) {
    SceneTree tree;
    auto* r = new Receiver();
    tree.get_root()->add_child(r);
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    // SDL delivers text as UTF-8, here one, two and three bytes long. Each character has to become
    // one key event with its code point, so six bytes give three entries and not six.
    std::snprintf(ev.text.text, sizeof ev.text.text, "%s", "a\xC3\xA9\xE5\xA5\xBD");  // "a", "é", a CJK sign
    in.parse_sdl_event(ev);
    tree.step_frames(1);
    // click_touch is not loaded in this test, so the action checks in Receiver add nothing.
    EXPECT_EQ(r->got, (std::vector<String>{"97", "233", "22909"}));
}

TEST_F(InputTest, PointerEventsInACanvasItemsSpace) {
    SceneTree tree;
    auto* item = new Node2D();
    tree.get_root()->add_child(item);
    item->set_position(Vector2(100, 50));
    item->set_scale(Vector2(2, 2));

    auto click = InputEventMouseButton::make(BUTTON_LEFT, true, Vector2(120, 70));
    // make_input_local returns the base event type; the cast gives null if the kind of event were
    // lost on the way.
    auto local = std::dynamic_pointer_cast<InputEventMouseButton>(item->make_input_local(click));
    ASSERT_TRUE(local);
    // The item's position is taken off and its scale divided out: (120 - 100) / 2 = 10 and (70 -
    // 50) / 2 = 10. global_position keeps the untransformed point.
    EXPECT_EQ(local->position, Vector2(10, 10));
    EXPECT_EQ(local->global_position, Vector2(120, 70));
    EXPECT_TRUE(local->pressed);
    EXPECT_EQ(click->position, Vector2(120, 70));  // the original is left alone

    auto motion = InputEventMouseMotion::make(Vector2(100, 50), Vector2(8, -4));
    auto lm = std::dynamic_pointer_cast<InputEventMouseMotion>(item->make_input_local(motion));
    ASSERT_TRUE(lm);
    EXPECT_EQ(lm->position, Vector2(0, 0));
    // A movement is a distance, so it is scaled but not shifted: (8, -4) / 2 = (4, -2).
    EXPECT_EQ(lm->relative, Vector2(4, -2));

    auto drag = InputEventScreenDrag::make(1, Vector2(102, 52), Vector2(2, 2));
    auto ld = std::dynamic_pointer_cast<InputEventScreenDrag>(item->make_input_local(drag));
    ASSERT_TRUE(ld);
    // The finger index is no coordinate and has to come through unchanged.
    EXPECT_EQ(ld->index, 1);
    EXPECT_EQ(ld->position, Vector2(1, 1));
}

TEST_F(InputTest, JoypadsComeAndGo) {
    // No device is named after the button, and pad 0 presses the action all the same.
    load_actions("ui_select=[ \"joy_button:3\" ]\n");
    std::vector<Array> seen;
    in.connect_fn("joy_connection_changed", nullptr, [&](const Array& a) { seen.push_back(a); });
    in.joy_connection_changed(0, true, "Pad");
    EXPECT_TRUE(in.is_joy_known(0));
    EXPECT_EQ(in.get_joy_name(0), "Pad");
    in.parse_input_event(InputEventJoypadButton::make(0, 3, true));
    in.parse_input_event(InputEventJoypadMotion::make(0, JOY_AXIS_LEFT_Y, 0.25));
    EXPECT_TRUE(in.is_joy_button_pressed(0, 3));
    EXPECT_DOUBLE_EQ(in.get_joy_axis(0, JOY_AXIS_LEFT_Y), 0.25);
    EXPECT_TRUE(in.is_action_pressed("ui_select"));
    // A pad that goes away lets go of what it held.
    in.joy_connection_changed(0, false);
    EXPECT_FALSE(in.is_joy_known(0));
    EXPECT_FALSE(in.is_action_pressed("ui_select"));
    // One signal for the arrival and one for the departure. The count is asserted first because
    // seen[1] is read next.
    ASSERT_EQ(seen.size(), 2u);
    // The second argument of the signal says whether the pad is now connected.
    EXPECT_FALSE(seen[1][1].to_bool());
}

}  // namespace
}  // namespace mx
