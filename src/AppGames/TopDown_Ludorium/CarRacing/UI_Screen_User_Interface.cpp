// The car race's screen; see UI_Screen_User_Interface.h.
#include "src/AppGames/TopDown_Ludorium/CarRacing/UI_Screen_User_Interface.h"

#include "engine/core/Print.h"

namespace car_racing {

// Handles the race screen's load event and clicks in the garage. Both handlers write trace lines,
// and loading also runs the skeleton's own step, which the override must keep calling.
MX_REGISTER_CLASS(UI_Screen_User_Interface)

void UI_Screen_User_Interface::_bind(mx::ClassBinder<UI_Screen_User_Interface>& b) {
    b.method("_on_Scene__on_Scene_Loaded", &UI_Screen_User_Interface::_on_Scene__on_Scene_Loaded);
    b.method("_on_Garage__on_click", &UI_Screen_User_Interface::_on_Garage__on_click);
}

void UI_Screen_User_Interface::_on_Scene__on_Scene_Loaded() {
    mx::print_line("UI_Screen_User_Interface: _on_Scene__on_Scene_Loaded()");
    UI_Screen_Skeleton_TopDown::_on_Scene__on_Scene_Loaded();
}

void UI_Screen_User_Interface::_on_Garage__on_click(mx::Node* obj) {
    if (!obj) return;
    // An object without a "type" property is still reported, as "type=?", so the click never goes
    // unnoticed in the output.
    const mx::String type = obj->has_property("type") ? mx::str(obj->get("type")) : mx::String("?");
    mx::print_line("UI_Screen_User_Interface: _on_Garage__on_click() " + obj->get_name() + " type=" + type);
}

}  // namespace car_racing
