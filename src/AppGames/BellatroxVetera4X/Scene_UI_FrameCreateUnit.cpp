// The create-unit popup.
#include "src/AppGames/BellatroxVetera4X/Scene_UI_FrameCreateUnit.h"

#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/global_var.h"

using mx::Node;

// Buys a unit for the selected army. The handler checks the choice and the army, has the base
// class build the unit on the map, then moves it into the army's "Units" node and hides the popup.
MX_REGISTER_CLASS(Scene_UI_FrameCreateUnit)

void Scene_UI_FrameCreateUnit::_bind(mx::ClassBinder<Scene_UI_FrameCreateUnit>& b) {
    b.method("_on_BuyButton_button_up", &Scene_UI_FrameCreateUnit::_on_BuyButton_button_up);
}

void Scene_UI_FrameCreateUnit::_on_BuyButton_button_up() {
    WarMap* wm = mapForBuy();
    if (!wm) return;
    // Refused before anything is built: a unit without an army would be left over.
    Node* army = wm->userSelectedUnit.get();
    ActorCore* a = ActorCore::of(army);
    Node* holder = army ? army->get_node("Units") : nullptr;
    if (!a || a->getCategoryDesc() != "Army" || !holder) {
        if (global_var* g = get_global_var()) g->alertWindow(NO_ARMY_SELECTED);
        return;
    }
    Node* unit = buildAtSelectedLoc(selectedUnitType);
    if (!unit) return;
    // The unit may already have a parent from the build, so it is detached before the holder takes
    // it.
    if (Node* box = unit->get_parent()) box->remove_child(unit);
    holder->add_child(unit);
    unit->set_owner(holder);
    set_visible(false);
}
