// The AI pet's screen; see UI_Screen_User_Interface.h.
#include "src/AppGames/TopDown_Ludorium/AI_PetFriend/UI_Screen_User_Interface.h"

#include "engine/core/Print.h"
#include "src/AppGames/TopDown_Ludorium/LudoriumActors.h"

namespace ai_pet_friend {

// Routes two scene events into code: the end of loading and an area entering the trash building.
// An entering area is first resolved to the node it stands for, then filtered by its methods and
// category before anything is destroyed, so other visitors are only traced.
MX_REGISTER_CLASS(UI_Screen_User_Interface)

void UI_Screen_User_Interface::_bind(mx::ClassBinder<UI_Screen_User_Interface>& b) {
    b.method("_on_Scene__on_Scene_Loaded", &UI_Screen_User_Interface::_on_Scene__on_Scene_Loaded);
    b.method("_on_Building_Trash_area_entered", &UI_Screen_User_Interface::_on_Building_Trash_area_entered);
}

void UI_Screen_User_Interface::_on_Scene__on_Scene_Loaded() {
    UI_Screen_Skeleton_TopDown::_on_Scene__on_Scene_Loaded();
    ludorium::bind_owning_actors();
}

void UI_Screen_User_Interface::_on_Building_Trash_area_entered(mx::Node* area) {
    mx::Node* node = area;
    // A "DamageArea" stands for its parent, so the checks below run on the parent; any other area
    // is tested itself.
    if (node && node->get_name() == "DamageArea") node = node->get_parent();
    if (!node || !node->has_method("getType")) return;
    const mx::String type = node->call("getType").to_string();
    mx::print_line("UI_Screen:" + get_name() + " collided with (" + type + ") " + node->get_name());
    if (!node->has_property("categoryDesc") || node->get("categoryDesc").to_string() != "Waste") return;
    if (node->has_method("die")) node->call("die");
    // Deferred, so the node is not freed while this handler is still running.
    if (node->has_method("mem_free")) node->call_deferred("mem_free");
}

}  // namespace ai_pet_friend
