// `UI_GameStartOrderOfBattle`: the order-of-battle button of a battle scene, shown by the
// start panel once the user has chosen a side. The first press begins the placement phase
// (`startGameSetupMode` of global_var): it marks the allowed rectangle of the allied army and
// the circle of radius 5 round the enemy's king home on the unit tile layer, and the war
// pointer layer lets the user move the own units inside it. The second press ends it: auto-
// zoom back as it was, the button hidden, the game resumed. The child
// "GameStartOrderOfBattle_PlayOriginal" keeps the scenario's placement.
#pragma once

#include "scenes/UI/Buttons/Button_Generic.h"

class UI_GameStartOrderOfBattle : public Button_Generic {
    MX_CLASS(UI_GameStartOrderOfBattle, Button_Generic)
public:
    inline static const mx::String CAPTION_END = "End Placement";
    inline static constexpr int64_t KING_HOME_RADIUS = 5;

    bool original_VIDEO_AUTOZOOM = true;

    void _on_GameStartOrderOfBattle_button_up();
    void _on_GameStartOrderOfBattle_PlayOriginal_button_up();

private:
    void _ready();
    void begin();
    void end();
    void mark_area();
    void hide_button();
};
