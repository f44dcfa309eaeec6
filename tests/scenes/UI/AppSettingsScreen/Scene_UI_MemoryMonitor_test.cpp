// The memory monitor headless: the shared-memory dump without secrets, the selected unit's
// brain, attributes and trace, the AI button without a unit, and Back.
#include "scenes/UI/AppSettingsScreen/Scene_UI_MemoryMonitor.h"

#include "engine/ui/RichTextLabel.h"
#include "src/AuthenticatedUser.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {

// A map with a selected unit, a unit with its debug texts, and a brain.
class MonitorMap : public mx::Node {
    MX_CLASS(MonitorMap, mx::Node)
public:
    // Empty until a test assigns it, which gives the case of a map without a selected unit.
    mx::Variant userSelectedUnit;
};
class MonitorUnit : public mx::Node {
    MX_CLASS(MonitorUnit, mx::Node)
public:
    mx::Array debugTrace;
    // The AI button test matches this text word for word, so change both together.
    mx::String toStringDebug() const { return "name=Legio I lifePoints=80"; }
};
class MonitorBrain : public mx::Node {
    MX_CLASS(MonitorBrain, mx::Node)
public:
    mx::Dictionary toDictionary() const {
        mx::Dictionary d;
        d["task"] = "GO_TO";
        // Planted under a password key next to a harmless entry: the test expects GO_TO in the
        // text and brainpass nowhere.
        d["net_password"] = "brainpass";
        return d;
    }
};
MX_REGISTER_CLASS(MonitorMap)
void MonitorMap::_bind(mx::ClassBinder<MonitorMap>& b) { b.property("userSelectedUnit", &MonitorMap::userSelectedUnit); }
MX_REGISTER_CLASS(MonitorUnit)
void MonitorUnit::_bind(mx::ClassBinder<MonitorUnit>& b) {
    b.property("debugTrace", &MonitorUnit::debugTrace);
    b.method("toStringDebug", &MonitorUnit::toStringDebug);
}
MX_REGISTER_CLASS(MonitorBrain)
void MonitorBrain::_bind(mx::ClassBinder<MonitorBrain>& b) { b.method("toDictionary", &MonitorBrain::toDictionary); }

namespace {

class MemoryMonitorTest : public WidgetTest {
protected:
    static constexpr const char* PATH = "scenes/UI/AppSettingsScreen/Scene_UI_MemoryMonitor";
    // Sets the current scene directly instead of travelling to it, so no earlier scene is recorded
    // by this helper. The Back test therefore opens the monitor through goto_scene_deferred.
    Scene_UI_MemoryMonitor* monitor() {
        auto* m = load<Scene_UI_MemoryMonitor>(PATH);
        gv_->current_scene = m;
        return m;
    }
};

// Covers two ways for a secret to reach the dump: as the value of a password key in a nested
// dictionary, and in the middle of an ordinary string such as the note. Harmless neighbours like
// user42 must survive, so blanking everything would fail too.
TEST_F(MemoryMonitorTest, SharedMemoryDumpNeverShowsASecret) {
    // The proxy password and the key are set before the dump, as the note below repeats both
    // values in free text.
    gv_->set_setting("network", "Net_Pwd", "proxy-pass-77");
    gv_->encryption_key_str = "0123456789abcdef0123456789abcdef";
    mx::Dictionary meta;
    meta["name"] = "Cannae";
    mx::Dictionary hand;
    hand["login"] = "user42";
    hand[AuthenticatedUser::USER_PWD_KEY] = "game-server-secret";
    gv_->sharedMemoryDictionary["GAME_METADATA"] = meta;
    gv_->sharedMemoryDictionary["handover"] = hand;
    gv_->sharedMemoryDictionary["note"] = "proxy is proxy-pass-77 and key 0123456789abcdef0123456789abcdef";
    auto* m = monitor();
    m->_on_SharedMem_Button_button_up();
    std::string text = m->getText();
    EXPECT_NE(text.find("GAME_METADATA"), std::string::npos) << text;
    EXPECT_NE(text.find("Cannae"), std::string::npos) << text;
    EXPECT_NE(text.find("user42"), std::string::npos) << text;
    // The last entry is half of the 32-character key, which is this half written twice. Searching
    // for the half also catches a key that was masked only in part.
    for (const char* secret : {"game-server-secret", "proxy-pass-77", "0123456789abcdef"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
    // A masked value leaves a visible mark instead of vanishing from the text.
    EXPECT_NE(text.find("***"), std::string::npos);
    // The dictionary itself is untouched.
    EXPECT_EQ(hand[AuthenticatedUser::USER_PWD_KEY].to_string(), "game-server-secret");
}

TEST_F(MemoryMonitorTest, AiButtonShowsTheSelectedUnit) {
    auto* m = monitor();
    auto* body = m->get_node_as<mx::RichTextLabel>("Panel_Text/VBoxContainer/RichTextLabel");
    // A known text to start from: a press that has nothing to show must leave it exactly as it
    // was.
    body->set_text("shared memory dump");
    m->_on_AI_Button_button_up();  // no map
    EXPECT_EQ(m->getText(), "shared memory dump");
    auto* map = add<MonitorMap>(root(), "Map");
    gv_->map = map;
    m->_on_AI_Button_button_up();  // no selected unit
    EXPECT_EQ(m->getText(), "shared memory dump");

    auto* unit = add<MonitorUnit>(root(), "Unit");
    // Steps 0 to 44 are 45 entries, and the text below begins at step 5, so only the last 40 are
    // shown.
    for (int i = 0; i < 45; ++i) unit->debugTrace.push_back("step " + std::to_string(i));
    map->userSelectedUnit = mx::Variant(unit);
    m->_on_AI_Button_button_up();  // without a brain the text before stays
    std::string text = m->getText();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this string. It also proves that the attributes were appended after the
    // old dump.
    EXPECT_EQ(text.rfind("shared memory dump\n\n* Object Attributes * \nname=Legio I lifePoints=80\n"
                         "* Object DebugTrace * \n\nstep 5\nstep 6",
                         0),
              0u)
        << text;
    // The line break matters: a plain "step 4" would also be found in "step 40" to "step 44".
    EXPECT_EQ(text.find("step 4\n"), std::string::npos);
    EXPECT_NE(text.find("\nstep 44"), std::string::npos);

    // The brain is looked up as a child of the unit, so the node name is part of the test. With it
    // present the text is started anew and the old dump disappears.
    add<MonitorBrain>(unit, "Behavior_AIbrain");
    m->_on_AI_Button_button_up();
    text = m->getText();
    EXPECT_EQ(text.find("shared memory dump"), std::string::npos);
    EXPECT_NE(text.find("GO_TO"), std::string::npos) << text;
    EXPECT_EQ(text.find("brainpass"), std::string::npos) << text;
    EXPECT_NE(text.find("* Object Attributes * "), std::string::npos);
}

TEST_F(MemoryMonitorTest, BackReturnsToTheGameAndFreesTheMonitor) {
    auto* game = load<mx::Control>("scenes/UI/Buttons/ImageBox");
    gv_->current_scene = game;
    gv_->goto_scene_deferred(mx::String(PATH), false);
    // The cast gives null for no scene as well as for one of another type, and the assertion stops
    // the test in both cases.
    auto* m = dynamic_cast<Scene_UI_MemoryMonitor*>(gv_->current_scene.get());
    ASSERT_NE(m, nullptr);
    // A raw pointer would dangle once the monitor is freed; the weak reference reads as null
    // instead.
    mx::WeakRef<mx::Node> gone = m;
    m->_on_Back_Button_button_up();
    // The checks wait two frames after Back, since the monitor is not expected to be gone while
    // its own handler runs.
    frames(2);
    EXPECT_EQ(gv_->current_scene.get(), game);
    EXPECT_EQ(gone.get(), nullptr);
}

}  // namespace
}  // namespace ui_test
