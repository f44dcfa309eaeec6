// The create-army popup.
#include "src/AppGames/BellatroxVetera4X/Scene_UI_FrameCreateArmy.h"

#include "engine/canvas/Node2D.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;

// Buys an army that wears the chosen portrait. storeChoice keeps the picture's texture, and the
// Buy handler builds the army through the base class, gives it the faction's flag and the
// portrait, scales it, makes it the selected unit and hides the popup.
MX_REGISTER_CLASS(Scene_UI_FrameCreateArmy)

void Scene_UI_FrameCreateArmy::_bind(mx::ClassBinder<Scene_UI_FrameCreateArmy>& b) {
    b.method("_on_BuyButton_button_up", &Scene_UI_FrameCreateArmy::_on_BuyButton_button_up);
}

void Scene_UI_FrameCreateArmy::storeChoice(Node* image, const String&) {
    // The image name is ignored: whichever portrait is picked, the type is "Army" and only the
    // texture differs.
    selectedUnitType = "Army";
    selectedUnitTexture = image->has_property("texture") ? image->get("texture") : mx::Variant();
}

void Scene_UI_FrameCreateArmy::_on_BuyButton_button_up() {
    WarMap* wm = mapForBuy();
    if (!wm) return;
    Node* army = buildAtSelectedLoc(selectedUnitType);
    // A failed build leaves the popup open.
    if (!army) return;
    if (Node* player = wm->getPlayerFromName(selectedUnitPlayer))
        if (Node* flag = army->get_node("FlagFrame/Flag"); flag && flag->has_property("texture"))
            flag->set("texture", WarMap::flagTextureOf(player));
    if (Node* image = army->get_node("Image"); image && image->has_property("texture"))
        image->set("texture", selectedUnitTexture);
    if (auto* body = dynamic_cast<mx::Node2D*>(army)) body->set_scale(mx::Vector2(ARMY_SCALE, ARMY_SCALE));
    wm->setUserSelectedUnit(army);
    set_visible(false);
}
