// project.cfg: the configured name, first scene, window, singletons and input actions.
#include "engine/io/ProjectSettings.h"

#include <gtest/gtest.h>

#include "engine/core/InputMap.h"

namespace mx {
namespace {

// An event that remembers the text it was made from.
class TextEvent : public InputEvent {
public:
    // Takes the text by value and moves it into the event, so a caller passing a temporary pays
    // for no copy.
    explicit TextEvent(String t) : text(std::move(t)) {}
    String text;
    // Lets a test identify an event through the base class, which is all the input map hands back.
    String as_text() const override { return text; }
};

class ProjectSettingsTest : public testing::Test {
protected:
    // The settings, the parser and the input map are shared by the whole process. The parser must
    // go in any case: the one installed below holds a reference to a local vector that no longer
    // exists once the test body has returned.
    void TearDown() override {
        ProjectSettings::set_event_parser(nullptr);
        ProjectSettings::get_singleton().reset();
        InputMap::get_singleton().clear();
    }
};

TEST_F(ProjectSettingsTest, ReadsTheDocumentedKeys) {
    ProjectSettings& ps = ProjectSettings::get_singleton();
    // Keys contain slashes of their own. A setting's full name is its section, a slash and the
    // key, so "window/width" under [display] becomes "display/window/width".
    ASSERT_EQ(ps.parse("[application]\n"
                       "config/name=\"Bellatrox - Vetera\"\n"
                       "run/main_scene=\"scenes/Vetera/Main\"\n"
                       "[display]\n"
                       "window/width=1280\n"
                       "window/height=720\n"
                       "[autoload]\n"
                       "global_var=\"Global_var\"\n"
                       "java=\"Lib_java\"\n"
                       "jsonParser=\"Lib_io_jsonParser\"\n"),
              OK);
    EXPECT_EQ(ps.get_config_name(), "Bellatrox - Vetera");
    EXPECT_EQ(ps.get_main_scene(), "scenes/Vetera/Main");
    // Built from two separate settings, the width and the height.
    EXPECT_EQ(ps.get_window_size(), Vector2(1280, 720));
    EXPECT_EQ(ps.get_setting("display/window/width").to_int(), 1280);
    EXPECT_FALSE(ps.has_setting("display/window/fullscreen"));
    auto autoloads = ps.get_autoloads();
    std::vector<std::pair<String, String>> expected = {
        {"global_var", "Global_var"}, {"java", "Lib_java"}, {"jsonParser", "Lib_io_jsonParser"}};
    // Comparing vectors of pairs also checks the order. Autoloads must come back as the file lists
    // them, since that is the order in which they are started.
    EXPECT_EQ(autoloads, expected);
}

TEST_F(ProjectSettingsTest, DefaultsWithoutAFile) {
    ProjectSettings& ps = ProjectSettings::get_singleton();
    // The failed load writes to stderr. It is captured only to keep the test output quiet, and its
    // text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ps.load("user://no_project.cfg"), ERR_FILE_NOT_FOUND);
    testing::internal::GetCapturedStderr();
    // The getters stay usable after a failed load and answer with built-in defaults.
    EXPECT_EQ(ps.get_config_name(), "Motorix");
    EXPECT_EQ(ps.get_main_scene(), "");
    EXPECT_EQ(ps.get_window_size(), Vector2(1024, 600));
    EXPECT_TRUE(ps.get_autoloads().empty());
}

TEST_F(ProjectSettingsTest, RepositoryProjectNamesTheDefaultScene) {
    ProjectSettings& ps = ProjectSettings::get_singleton();
    // With no argument the project file of the resource root is read, here the repository's own.
    // Changing the name or first scene there means changing this test as well.
    ASSERT_EQ(ps.load(), OK);
    EXPECT_EQ(ps.get_config_name(), "Motorix");
    EXPECT_EQ(ps.get_main_scene(), "scenes/Motorix/Scene_UI_ScreenMainMenu");
}

TEST_F(ProjectSettingsTest, InputActionsGoToTheInputMapThroughTheParser) {
    ProjectSettings& ps = ProjectSettings::get_singleton();
    // An action takes either a list or a single text; "ui_fight" comes back below as a list of
    // one.
    ASSERT_EQ(ps.parse("[input]\n"
                       "ui_up=[ \"key:Up\", \"key:W\", \"joy_axis:1-\" ]\n"
                       "ui_select=[ \"mouse:1\", \"bogus\" ]\n"
                       "ui_fight=\"joy_button:0\"\n"),
              OK);
    // No parser is installed yet: at this stage the events are plain texts, and they become event
    // objects only on registration.
    auto actions = ps.get_input_actions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "ui_up");
    EXPECT_EQ(actions[0].events, (std::vector<String>{"key:Up", "key:W", "joy_axis:1-"}));
    EXPECT_EQ(actions[2].events, (std::vector<String>{"joy_button:0"}));

    std::vector<String> asked;
    // Notes every text it is given, then returns nullptr for the one it is meant not to know.
    ProjectSettings::set_event_parser([&asked](const String& text) -> InputEventRef {
        asked.push_back(text);
        if (text == "bogus") return nullptr;
        return std::make_shared<TextEvent>(text);
    });
    testing::internal::CaptureStderr();
    ps.register_input_actions();
    String err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ui_select: unknown event \"bogus\""), String::npos) << err;

    InputMap& map = InputMap::get_singleton();
    // The actions keep the order of the file, and "ui_select" exists in spite of its unknown
    // event.
    EXPECT_EQ(map.get_actions(), (std::vector<String>{"ui_up", "ui_select", "ui_fight"}));
    ASSERT_EQ(map.get_action_list("ui_up").size(), 3u);
    EXPECT_EQ(map.get_action_list("ui_up")[1]->as_text(), "key:W");
    // Only the unknown text is dropped: of "mouse:1" and "bogus" one event remains.
    EXPECT_EQ(map.get_action_list("ui_select").size(), 1u);
    // 3 + 2 + 1 texts: the parser was asked once for each, and the unknown one did not stop those
    // after it.
    EXPECT_EQ(asked.size(), 6u);
}

}  // namespace
}  // namespace mx
