// `Scene_UI_ListDetails`: a list with a poster, a line scroller and a New game button, on
// the scene's user-interface layer. Back returns to the previous scene, keeping this one.
#pragma once

#include "engine/ui/Control.h"

class Scene_UI_ListDetails : public mx::Control {
    MX_CLASS(Scene_UI_ListDetails, mx::Control)
public:
    inline static const mx::String UI_PATH = "Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/";
    inline static const mx::String NEW_GAME_SCENE = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";

    mx::Variant node_list, node_poster, node_textBox, node_newGame;

    void _on_Back_Button_button_up();
    void _on_NewGame_Button_button_up();
    void _on_Scene__on_Scene_Loaded();
    // The list's selection; the screen does nothing more with it.
    void _on_ListContainer_Panel__on_ItemList_item_selected(int index);

private:
    void _ready();
};
