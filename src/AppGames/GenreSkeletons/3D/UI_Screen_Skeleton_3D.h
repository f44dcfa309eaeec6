// `UI_Screen_Skeleton_3D`: the game screen of 3D games; it runs the base's handlers and takes
// the 3D camera's moves, which change nothing.
#pragma once

#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton.h"

class UI_Screen_Skeleton_3D : public UI_Screen_Skeleton {
    MX_CLASS(UI_Screen_Skeleton_3D, UI_Screen_Skeleton)
public:
    void _on_Scene__on_Scene_Loaded() override { UI_Screen_Skeleton::_on_Scene__on_Scene_Loaded(); }
    void _on_Scene__on_Scene_Show() override { UI_Screen_Skeleton::_on_Scene__on_Scene_Show(); }
    void _on_Scene__on_Scene_Exit() override { UI_Screen_Skeleton::_on_Scene__on_Scene_Exit(); }
    void _on_GameSession__on_UpdateUI() override { UI_Screen_Skeleton::_on_GameSession__on_UpdateUI(); }
    void _on_Camera__on_ChangeLoc(const mx::Variant&, const mx::Variant&) {}
};
