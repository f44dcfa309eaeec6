// The edit-army popup.
#include "src/AppGames/BellatroxVetera4X/Scene_UI_FrameEditArmy.h"

// Registers the edit-army popup and binds its add button's handler, whose body is empty.
MX_REGISTER_CLASS(Scene_UI_FrameEditArmy)

void Scene_UI_FrameEditArmy::_bind(mx::ClassBinder<Scene_UI_FrameEditArmy>& b) {
    b.method("_on_AddArmyButton_button_up", &Scene_UI_FrameEditArmy::_on_AddArmyButton_button_up);
}
