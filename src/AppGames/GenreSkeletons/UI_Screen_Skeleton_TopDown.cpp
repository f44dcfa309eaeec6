/*
 * Registers the top-down screen class and binds two handlers, UI update and camera move, under the
 * names scene events use.
 */
#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton_TopDown.h"

MX_REGISTER_CLASS(UI_Screen_Skeleton_TopDown)

void UI_Screen_Skeleton_TopDown::_bind(mx::ClassBinder<UI_Screen_Skeleton_TopDown>& b) {
    b.method("_on_GameSession__on_UpdateUI", &UI_Screen_Skeleton_TopDown::_on_GameSession__on_UpdateUI);
    b.method("_on_Camera2D__on_ChangeLoc", &UI_Screen_Skeleton_TopDown::_on_Camera2D__on_ChangeLoc);
}
