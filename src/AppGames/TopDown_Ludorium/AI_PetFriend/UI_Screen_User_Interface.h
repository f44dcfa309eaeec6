// The AI pet's screen `UI_Screen_User_Interface`: the top-down skeleton screen with a trash
// building, "Building_Trash", that destroys the waste thrown into it. When the scene has
// loaded it also gives each item the scene names as owned by an actor (`ownerSpriteName`)
// that actor as its owner, so the pet's own bowls stay where they are when it eats from them.
// Scene files name it "UI_Screen_User_Interface_AI_PetFriend", since the other sample screens
// share the script name.
#pragma once

#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton_TopDown.h"

namespace ai_pet_friend {

class UI_Screen_User_Interface : public UI_Screen_Skeleton_TopDown {
    MX_CLASS_NAMED(UI_Screen_User_Interface, UI_Screen_Skeleton_TopDown, "UI_Screen_User_Interface_AI_PetFriend")
public:
    void _on_Scene__on_Scene_Loaded() override;
    void _on_Building_Trash_area_entered(mx::Node* area);
};

}  // namespace ai_pet_friend
