// The school class's screen `UI_Screen_User_Interface`: the top-down skeleton screen whose
// inventory click (the selected unit takes the clicked item as its ammunition) is the
// skeleton's. When the scene has loaded, the items the scene names as owned by an actor
// (`ownerSpriteName`, a pupil's love letter) are bound to that actor. Scene files name it
// "UI_Screen_User_Interface_SchoolClass", since the other sample screens share the script name.
#pragma once

#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton_TopDown.h"

namespace school_class {

class UI_Screen_User_Interface : public UI_Screen_Skeleton_TopDown {
    MX_CLASS_NAMED(UI_Screen_User_Interface, UI_Screen_Skeleton_TopDown, "UI_Screen_User_Interface_SchoolClass")
public:
    void _on_Scene__on_Scene_Loaded() override;
    void _on_Inventory__on_click(const mx::Variant& obj) { UI_Screen_Skeleton::_on_Inventory__on_click(obj); }
};

}  // namespace school_class
