// The game-over and you-win panels headless: the modal guard follows the panel, Exit
// clears both guards, Leaderboard and Play again change scene as set, and the picture.
#include "scenes/UI/GameOver/Screen_GameOver_YouWin.h"

#include "engine/ui/Label.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {
namespace {

using mx::Vector2;

class GameOverTest : public WidgetTest {
protected:
    static mx::Dictionary battle(int n) {
        mx::Dictionary d;
        d["Content"] = n;
        return d;
    }
    // The panel as the current scene, as a scene file would make it.
    Screen_GameOver_YouWin* panel(const char* path = "scenes/UI/GameOver/GameOver") {
        auto* p = load<Screen_GameOver_YouWin>(path);
        gv_->current_scene = p;
        return p;
    }
};

TEST_F(GameOverTest, ModalWhileVisibleAndExitClearsBothGuards) {
    auto* p = panel();
    EXPECT_FALSE(gv_->uxModalMode);
    p->show();
    EXPECT_TRUE(gv_->uxModalMode);
    gv_->uxDisableZoom = true;
    // While modal the panel still takes its own clicks.
    click(p->get_node("Exit"));
    EXPECT_FALSE(p->is_visible());
    EXPECT_FALSE(gv_->uxModalMode);
    EXPECT_FALSE(gv_->uxDisableZoom);
}

TEST_F(GameOverTest, LeaderboardAndPlayAgainChangeSceneAsSet) {
    auto* p = panel();
    p->show();
    click(p->get_node("LeaderBoard_Button"));  // no scene set: nothing
    EXPECT_EQ(gv_->current_scene.get(), p);
    EXPECT_EQ(gv_->sceneStack.size(), 0);

    // Play again with no scene set reloads the current scene's own file, freeing this one,
    // and clears the finished battle.
    gv_->sharedMemoryDictionary["GAME_METADATA"] = battle(1);
    click(p->get_node("PlayAgain_Button"));
    auto* again = dynamic_cast<Screen_GameOver_YouWin*>(gv_->current_scene.get());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, p);
    EXPECT_EQ(again->get_filename(), "scenes/UI/GameOver/GameOver");
    EXPECT_EQ(gv_->sceneStack.size(), 0);
    EXPECT_TRUE(gv_->sharedMemoryDictionary["GAME_METADATA"].to_dictionary().empty());
    frames(1);

    again->sceneToLoad_LeaderBoard = "scenes/UI/GameOver/YouWin";
    again->show();
    click(again->get_node("LeaderBoard_Button"));
    EXPECT_EQ(gv_->sceneStack.size(), 1);  // kept on the stack
    EXPECT_EQ(gv_->current_scene.get()->get_filename(), "scenes/UI/GameOver/YouWin");

    // Play again to another scene: the battle dictionary is cleared as well.
    auto* won = dynamic_cast<Screen_GameOver_YouWin*>(gv_->current_scene.get());
    won->sceneToLoad_PlayAgain = "scenes/UI/GameOver/GameOver";
    gv_->sharedMemoryDictionary["GAME_METADATA"] = battle(2);
    won->show();
    click(won->get_node("PlayAgain_Button"));
    EXPECT_EQ(gv_->current_scene.get()->get_filename(), "scenes/UI/GameOver/GameOver");
    EXPECT_TRUE(gv_->sharedMemoryDictionary["GAME_METADATA"].to_dictionary().empty());
}

TEST_F(GameOverTest, YouWinPanelDrawsItsTextInside) {
    auto* p = panel("scenes/UI/GameOver/YouWin");
    p->set_position(Vector2(0, 40));
    p->get_node_as<mx::Label>("Label")->set_text("Marcus won the game!\nGame points: 120");
    p->show();
    render();
    // Green background over the panel, ink of the title and text, nothing below it.
    EXPECT_GT(count_near(mx::Rect2(5, 200, 8, 40), mx::Color(0.06, 0.3, 0.12), 0.1), 250);
    int ink = 0;
    for (int y = 110; y < 180; ++y)
        for (int x = 10; x < 390; ++x)
            if (px(x, y).r > 0.6 && px(x, y).g > 0.6) ++ink;
    EXPECT_GT(ink, 40);
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, 400, 40)), 0);
    EXPECT_EQ(count_drawn(mx::Rect2(0, 261, 400, 39)), 0);
}

}  // namespace
}  // namespace ui_test
