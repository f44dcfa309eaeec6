// The game-over and you-win panels.
#include "scenes/UI/GameOver/Screen_GameOver_YouWin.h"

#include "engine/core/Print.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::String;
using namespace ui_kit;

// Handles the buttons of the end-of-game panels and ties the global uxModalMode flag to the
// panel's visibility. Scene changes go through global_var's deferred call, so the button handler
// finishes before the switch.
MX_REGISTER_CLASS(Screen_GameOver_YouWin)
void Screen_GameOver_YouWin::_bind(mx::ClassBinder<Screen_GameOver_YouWin>& b) {
    b.property("sceneToLoad_LeaderBoard", &Screen_GameOver_YouWin::sceneToLoad_LeaderBoard);
    b.property("sceneToLoad_PlayAgain", &Screen_GameOver_YouWin::sceneToLoad_PlayAgain);
    b.method("_on_LeaderBoard_Button_button_up", &Screen_GameOver_YouWin::_on_LeaderBoard_Button_button_up);
    b.method("_on_PlayAgain_Button_button_up", &Screen_GameOver_YouWin::_on_PlayAgain_Button_button_up);
    b.method("_on_Exit_button_up", &Screen_GameOver_YouWin::_on_Exit_button_up);
    b.method("_on_GameOver_visibility_changed", &Screen_GameOver_YouWin::_on_GameOver_visibility_changed);
}

void Screen_GameOver_YouWin::_on_LeaderBoard_Button_button_up() {
    global_var* g = gv();
    // With no leaderboard scene set, the button does nothing.
    if (g && !sceneToLoad_LeaderBoard.empty()) g->goto_scene_deferred(sceneToLoad_LeaderBoard, false);
}

void Screen_GameOver_YouWin::_on_PlayAgain_Button_button_up() {
    global_var* g = gv();
    if (!g) return;
    // The finished battle is dropped even when the next scene is another one.
    if (g->sharedMemoryDictionary.has("GAME_METADATA")) g->sharedMemoryDictionary["GAME_METADATA"] = mx::Dictionary();
    // Hiding comes before the target is known, so the panel closes even if no scene can be found
    // below. Where the visibility handler is connected, this also ends modal mode.
    hide();
    String target = sceneToLoad_PlayAgain;
    if (target.empty()) {
        mx::Node* scene = g->current_scene.get();
        // A scene with no file name leaves the target empty, just as a missing current scene does,
        // and both end in the printed message.
        target = scene ? scene->get_filename() : String();
    }
    if (target.empty()) {
        mx::print_line(log_prefix(this) + "Screen_GameOver_YouWin:_on_PlayAgain_Button_button_up() no scene to play");
        return;
    }
    g->goto_scene_deferred(target, true);
}

void Screen_GameOver_YouWin::_on_Exit_button_up() {
    hide();
    clear_ui_guards();
}

void Screen_GameOver_YouWin::_on_GameOver_visibility_changed() {
    // The flag is read from the visibility itself, so showing and hiding share this one handler.
    if (global_var* g = gv()) g->uxModalMode = is_visible();
}
