/*
 * Registers the 3D game screen with the engine and binds its scene, session and camera handlers
 * under their own names, so signals can call them; the work itself is done in the base class.
 */
#include "src/AppGames/GenreSkeletons/3D/UI_Screen_Skeleton_3D.h"

MX_REGISTER_CLASS(UI_Screen_Skeleton_3D)

void UI_Screen_Skeleton_3D::_bind(mx::ClassBinder<UI_Screen_Skeleton_3D>& b) {
    b.method("_on_Scene__on_Scene_Loaded", &UI_Screen_Skeleton_3D::_on_Scene__on_Scene_Loaded);
    b.method("_on_Scene__on_Scene_Show", &UI_Screen_Skeleton_3D::_on_Scene__on_Scene_Show);
    b.method("_on_Scene__on_Scene_Exit", &UI_Screen_Skeleton_3D::_on_Scene__on_Scene_Exit);
    b.method("_on_GameSession__on_UpdateUI", &UI_Screen_Skeleton_3D::_on_GameSession__on_UpdateUI);
    b.method("_on_Camera__on_ChangeLoc", &UI_Screen_Skeleton_3D::_on_Camera__on_ChangeLoc);
}
