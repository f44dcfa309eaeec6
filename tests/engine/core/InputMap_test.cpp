// The action map: actions, their events, and matching through InputEvent::matches.
#include <gtest/gtest.h>

#include "engine/core/InputMap.h"

using namespace mx;

namespace {
// A stand-in device event: a code and a pressed state.
class CodeEvent : public InputEvent {
    MX_CLASS(CodeEvent, InputEvent)
public:
    CodeEvent(int c = 0, bool p = true) : code(c), pressed(p) {}
    int code;
    bool pressed;
    bool is_pressed() const override { return pressed; }
    bool matches(const InputEvent& other) const override {
        // The cast gives null for an event of another class, so codes are compared only between
        // two CodeEvents. The pressed state is left out on purpose of matching: a release with
        // code 1 belongs to the same action as a press with code 1.
        auto* o = dynamic_cast<const CodeEvent*>(&other);
        return o && o->code == code;
    }
};
}  // namespace

MX_REGISTER_CLASS(CodeEvent)
void CodeEvent::_bind(ClassBinder<CodeEvent>&) {}

class InputMapTest : public testing::Test {
protected:
    // The fixture holds a reference to a singleton, so actions left by one test would be seen by
    // the next unless the map is emptied on both sides.
    void SetUp() override { map.clear(); }
    void TearDown() override { map.clear(); }
    InputMap& map = InputMap::get_singleton();
};

TEST_F(InputMapTest, ActionsMatchTheirEvents) {
    map.add_action("ui_up");
    map.add_action("ui_select");
    map.action_add_event("ui_up", std::make_shared<CodeEvent>(1));
    map.action_add_event("ui_up", std::make_shared<CodeEvent>(2));
    map.action_add_event("ui_up", std::make_shared<CodeEvent>(2));  // already there
    EXPECT_EQ(map.get_action_list("ui_up").size(), 2u);
    // The order is that of adding; sorted names would put ui_select first.
    EXPECT_EQ(map.get_actions(), (std::vector<String>{"ui_up", "ui_select"}));
    EXPECT_TRUE(map.has_action("ui_select"));

    CodeEvent up(2), other(3), released(1, false);
    EXPECT_TRUE(up.is_action("ui_up"));
    EXPECT_TRUE(up.is_action_pressed("ui_up"));
    EXPECT_FALSE(up.is_action("ui_select"));
    EXPECT_FALSE(other.is_action("ui_up"));
    EXPECT_TRUE(released.is_action_released("ui_up"));
    EXPECT_FALSE(released.is_action_pressed("ui_up"));
    EXPECT_FALSE(InputEvent().is_action("ui_up"));  // the base event matches nothing

    // This is a new object with code 2, so the stored event is found by matching and not by its
    // pointer.
    map.action_erase_event("ui_up", std::make_shared<CodeEvent>(2));
    EXPECT_FALSE(up.is_action("ui_up"));
    map.erase_action("ui_up");
    EXPECT_FALSE(map.has_action("ui_up"));
}

TEST_F(InputMapTest, UnknownActionsPrintOncePerName) {
    CodeEvent e(1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(e.is_action("ui2_up"));
    // Two queries for the same unknown name give one line in the expected text below.
    EXPECT_FALSE(e.is_action("ui2_up"));
    map.add_action("dup");
    map.add_action("dup");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "InputMap.event_is_action(): unknown action 'ui2_up'\n"
              "InputMap.add_action(): action 'dup' already exists\n");
}
