/*
 * Registers the platform screen class with the engine and exposes its UI-update and camera-move
 * handlers by name for scene wiring.
 */
#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton_Platform.h"

MX_REGISTER_CLASS(UI_Screen_Skeleton_Platform)

void UI_Screen_Skeleton_Platform::_bind(mx::ClassBinder<UI_Screen_Skeleton_Platform>& b) {
    b.method("_on_GameSession__on_UpdateUI", &UI_Screen_Skeleton_Platform::_on_GameSession__on_UpdateUI);
    b.method("_on_Camera2D__on_ChangeLoc", &UI_Screen_Skeleton_Platform::_on_Camera2D__on_ChangeLoc);
}
