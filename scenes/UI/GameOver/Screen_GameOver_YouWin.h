// `Screen_GameOver_YouWin`: the game-over and you-win panels. Leaderboard goes to a scene
// keeping this one on the stack, Play again starts afresh, Exit closes the panel; while the
// panel is visible the UI is modal.
#pragma once

#include "engine/ui/Control.h"

class Screen_GameOver_YouWin : public mx::Control {
    MX_CLASS(Screen_GameOver_YouWin, mx::Control)
public:
    mx::String sceneToLoad_LeaderBoard = "";
    mx::String sceneToLoad_PlayAgain = "";  // "" plays the current scene again

    void _on_LeaderBoard_Button_button_up();
    void _on_PlayAgain_Button_button_up();
    void _on_Exit_button_up();
    void _on_GameOver_visibility_changed();
};
