// `UI_Screen_Skeleton_Platform`: the game screen of platform (side-view) 2D games; it runs the base's handlers.
#pragma once

#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton.h"

class UI_Screen_Skeleton_Platform : public UI_Screen_Skeleton {
    MX_CLASS(UI_Screen_Skeleton_Platform, UI_Screen_Skeleton)
public:
    void _on_GameSession__on_UpdateUI() override { UI_Screen_Skeleton::_on_GameSession__on_UpdateUI(); }
    void _on_Camera2D__on_ChangeLoc(const mx::Variant& pos_last, const mx::Variant& newPos) override {
        UI_Screen_Skeleton::_on_Camera2D__on_ChangeLoc(pos_last, newPos);
    }
};
