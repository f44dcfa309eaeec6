// The army and unit popups' shared choice, cursor, close and build.
#include "src/AppGames/BellatroxVetera4X/Scene_UI_Frame.h"

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/GameSession.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;

// Carries an image choice from the click to a built unit. selectImage filters the event, stores
// the faction, lets the virtual storeChoice keep the rest, and moves one shared cursor onto the
// image; the visibility of that cursor is what isSelected reads. A Buy handler calls mapForBuy
// first to check the choice and get the map, then buildAtSelectedLoc, which uses the stored
// faction.
MX_REGISTER_CLASS(Scene_UI_Frame)

void Scene_UI_Frame::_bind(mx::ClassBinder<Scene_UI_Frame>& b) {
    b.property("cursor_node", &Scene_UI_Frame::cursor_node);
    b.property("selectedUnitType", &Scene_UI_Frame::selectedUnitType);
    b.property("selectedUnitPlayer", &Scene_UI_Frame::selectedUnitPlayer);
    b.property("selectedUnitTexture", &Scene_UI_Frame::selectedUnitTexture);
    b.method("selectImage", &Scene_UI_Frame::selectImage);
    b.method("_on_Close_Button_button_up", &Scene_UI_Frame::_on_Close_Button_button_up);
    b.method("isSelected", &Scene_UI_Frame::isSelected);
    b.ready(&Scene_UI_Frame::_ready);
}

void Scene_UI_Frame::_ready() { cursor_node = get_node(imageFolder() + "/Cursor"); }

// Without a cursor node nothing ever counts as selected, so mapForBuy refuses each purchase.
bool Scene_UI_Frame::isSelected() const {
    auto* c = dynamic_cast<mx::CanvasItem*>(cursor_node.get());
    return c && c->is_visible();
}

void Scene_UI_Frame::storeChoice(Node*, const String& imageName) { selectedUnitType = imageName; }

void Scene_UI_Frame::selectImage(const mx::InputEventRef& event, const String& faction, const String& imageName) {
    auto* mb = dynamic_cast<mx::InputEventMouseButton*>(event.get());
    if (!mb || mb->button_index != mx::BUTTON_LEFT || mb->pressed || mb->is_echo()) return;
    Node* image = get_node(imageFolder() + "/" + faction + "/" + imageName);
    if (!image) return;
    selectedUnitPlayer = faction;
    storeChoice(image, imageName);
    // The cursor leaves its old parent before it joins the new image. On the first choice that
    // parent is the image folder itself, later the image chosen before.
    if (auto* cursor = dynamic_cast<mx::CanvasItem*>(cursor_node.get())) {
        if (Node* from = cursor->get_parent()) from->remove_child(cursor);
        image->add_child(cursor);
        cursor->set_visible(true);
    }
    if (global_var* g = get_global_var()) g->alertWindow("Selected " + imageName + " of " + faction);
}

// Hides only the popup; the cursor and the stored choice stay as they are.
void Scene_UI_Frame::_on_Close_Button_button_up() { set_visible(false); }

// The choice is tested before the map, so a player who chose nothing is told so even in a scene
// without a war map.
WarMap* Scene_UI_Frame::mapForBuy() {
    global_var* g = get_global_var();
    if (!g) return nullptr;
    if (!isSelected()) {
        g->alertWindow(NOTHING_SELECTED);
        return nullptr;
    }
    return dynamic_cast<WarMap*>(g->map.get());
}

Node* Scene_UI_Frame::buildAtSelectedLoc(const String& typeKey) {
    global_var* g = get_global_var();
    auto* wm = g ? dynamic_cast<WarMap*>(g->map.get()) : nullptr;
    Node* loc = wm ? wm->userSelectedLoc.get() : nullptr;
    if (!loc) {
        g->alertWindow(NOTHING_SELECTED);
        return nullptr;
    }
    // The name follows the map's counter, so a counter of 7 gives "Unit7". The counter is only
    // read here.
    const String name = "Unit" + std::to_string(wm->buildMapSingleUnit_Counter);
    Node* player = wm->getPlayerFromName(selectedUnitPlayer);
    Node* unit = wm->buildMapSingleUnit(name, typeKey, player, loc->get("row").to_int(), loc->get("col").to_int(),
                                        Variant());
    if (!unit) return nullptr;
    // The new unit gets the session's start date, or an empty text without a session. A unit that
    // lacks initGameScenario is returned as it was built.
    auto* s = dynamic_cast<GameSession*>(g->gameSession.get());
    if (unit->has_method("initGameScenario")) unit->call("initGameScenario", s ? s->historyStartDate : String());
    return unit;
}
