// The school class's screen; see UI_Screen_User_Interface.h.
#include "src/AppGames/TopDown_Ludorium/SchoolClass/UI_Screen_User_Interface.h"

#include "src/AppGames/TopDown_Ludorium/LudoriumActors.h"

namespace school_class {

// When the scene has loaded, the skeleton's own loading step runs first and the owned items are
// bound to their actors after it. Inventory clicks go straight to the skeleton.
MX_REGISTER_CLASS(UI_Screen_User_Interface)

void UI_Screen_User_Interface::_bind(mx::ClassBinder<UI_Screen_User_Interface>& b) {
    b.method("_on_Scene__on_Scene_Loaded", &UI_Screen_User_Interface::_on_Scene__on_Scene_Loaded);
    b.method("_on_Inventory__on_click", &UI_Screen_User_Interface::_on_Inventory__on_click);
}

void UI_Screen_User_Interface::_on_Scene__on_Scene_Loaded() {
    UI_Screen_Skeleton_TopDown::_on_Scene__on_Scene_Loaded();
    ludorium::bind_owning_actors();
}

}  // namespace school_class
