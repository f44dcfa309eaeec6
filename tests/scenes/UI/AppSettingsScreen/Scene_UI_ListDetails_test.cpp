// The list-details and tree-to-list screens headless: the nodes they bind, New game
// through the fade to the battle and back, and Back to the scene they came from.
#include "scenes/UI/AppSettingsScreen/Scene_UI_ListDetails.h"
#include "scenes/UI/AppSettingsScreen/Scene_UI_TreeToList.h"

#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {
namespace {

using mx::Vector2;

// Starts each test with an ImageBox scene as the current one, so that a screen opened on top has
// somewhere to go back to. The tests then compare node pointers, which tells a scene that was kept
// from one loaded afresh.
class ScreensTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Follows the base SetUp, so this size replaces whatever the base gave the viewport.
        mx::Viewport::get_singleton()->set_size(Vector2(1024, 600));
        game_ = load<mx::Node>("scenes/UI/Buttons/ImageBox");
        gv_->current_scene = game_;
    }
    mx::Node* open(const char* path) {
        gv_->goto_scene_deferred(mx::String(path), false);
        // Lets one frame pass before reading the current scene. The result can be null, so callers
        // assert on it before use.
        frames(1);
        return gv_->current_scene.get();
    }
    mx::Node* game_ = nullptr;
    // Ends in a slash, so node paths are appended directly.
    const mx::String UI = "UserInterface/UserInterfaceCanvasLayer/";
};

TEST_F(ScreensTest, ListDetailsBindsItsNodesStartsANewGameAndGoesBack) {
    mx::Node* scene = open("scenes/UI/AppSettingsScreen/Scene_UI_ListDetails");
    ASSERT_TRUE(scene);
    auto* screen = scene->get_node_as<Scene_UI_ListDetails>(UI + "Scene_UI_ListDetails");
    ASSERT_TRUE(screen);
    const mx::String mid = UI + "HSeparator/Middle/";
    EXPECT_EQ(screen->node_list.to_object(), scene->get_node(mid + "ListContainer_Panel"));
    EXPECT_EQ(screen->node_poster.to_object(), scene->get_node(mid + "Poster"));
    EXPECT_EQ(screen->node_textBox.to_object(), scene->get_node(mid + "TextBoxPlus"));
    mx::Node* newGame = scene->get_node(UI + "HSeparator/Bottom/ButtonToolbar/Buttons/NewGame_Button");
    EXPECT_EQ(screen->node_newGame.to_object(), newGame);

    click(newGame->get_node("TextureButton"));
    // The click only records the path and starts the fade; the scene is still the list here.
    EXPECT_EQ(gv_->scene_path_to_load, Scene_UI_ListDetails::NEW_GAME_SCENE);
    EXPECT_TRUE(gv_->effectFadeIn.get()->get("visible").to_bool());
    // The fade overlay's own test sees it finish between 200 and 600 ms, so 800 ms leaves a
    // margin.
    run_ms(800);  // the fade ends: the battle opens, the list waits on the stack
    mx::Node* battle = gv_->current_scene.get();
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->get_filename(), Scene_UI_ListDetails::NEW_GAME_SCENE);
    gv_->goback_scene_deferred(true);
    frames(1);
    // The same instance must return, not a reload: the Back click below still uses this pointer.
    EXPECT_EQ(gv_->current_scene.get(), scene);

    click(scene->get_node(UI + "HSeparator/Bottom/ButtonToolbar/Buttons/Back_Button/TextureButton"));
    frames(1);
    EXPECT_EQ(gv_->current_scene.get(), game_);
}

TEST_F(ScreensTest, TreeToListBindsItsTreeAndGoesBack) {
    mx::Node* scene = open("scenes/UI/AppSettingsScreen/Scene_UI_TreeToList");
    ASSERT_TRUE(scene);
    auto* screen = scene->get_node_as<Scene_UI_TreeToList>(UI + "Scene_UI_TreeToList");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->node_tree.to_object(), scene->get_node(UI + "HSeparator/Middle/Tree_Panel"));
    click(scene->get_node(UI + "HSeparator/Back_Button/TextureButton"));
    frames(1);
    EXPECT_EQ(gv_->current_scene.get(), game_);
}

}  // namespace
}  // namespace ui_test
