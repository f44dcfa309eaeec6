// The car race's screen `UI_Screen_User_Interface`: it traces the scene's load before the
// skeleton's loaded step, and names the car clicked in the garage. Scene files name it
// "UI_Screen_User_Interface_CarRacing", since the other sample screens share the script name.
#pragma once

#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton_TopDown.h"

namespace car_racing {

class UI_Screen_User_Interface : public UI_Screen_Skeleton_TopDown {
    MX_CLASS_NAMED(UI_Screen_User_Interface, UI_Screen_Skeleton_TopDown, "UI_Screen_User_Interface_CarRacing")
public:
    void _on_Scene__on_Scene_Loaded() override;
    void _on_Garage__on_click(mx::Node* obj);
};

}  // namespace car_racing
