// The card table's screen; see UI_Screen_User_Interface.h.
#include "scenes/AppGames/Examples/CardGame/UI_Screen_User_Interface.h"

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/ItemCore.h"
#include "src/global_var.h"

namespace card_game {

// Turns cards over on touch and traces items that enter the deck or the trash. Signals arrive
// through the names bound in _bind: an input action passes type checks and a once-a-frame guard
// before flip, while both area handlers share traceEntered. The only state kept is the last turned
// node and its frame.
MX_REGISTER_CLASS(UI_Screen_User_Interface)

void UI_Screen_User_Interface::_bind(mx::ClassBinder<UI_Screen_User_Interface>& b) {
    b.method("_on_Position2D__on_Input_Action", &UI_Screen_User_Interface::_on_Position2D__on_Input_Action);
    b.method("_on_CardDeck_area_entered", &UI_Screen_User_Interface::_on_CardDeck_area_entered);
    b.method("_on_CardTrash_area_entered", &UI_Screen_User_Interface::_on_CardTrash_area_entered);
}

namespace {

void flip(mx::Node* n) {
    // A null node, or one that is not a CanvasItem, is skipped because dynamic_cast gives null.
    if (auto* ci = dynamic_cast<mx::CanvasItem*>(n)) ci->set_visible(!ci->is_visible());
}

}  // namespace

void UI_Screen_User_Interface::_on_Position2D__on_Input_Action(const mx::String& type, const mx::String& targetType,
                                                               const mx::Variant& targetRef) {
    if (type != global_var::INPUT_ACTION_TYPE_TOUCH || targetType != global_var::INPUT_ACTION_TYPETARGET_OBJECT) return;
    auto* card = dynamic_cast<ItemCore*>(targetRef.to_object());
    auto* node = dynamic_cast<mx::Node*>(targetRef.to_object());
    if (!card || !node) return;
    const uint64_t frame = get_tree() ? get_tree()->get_frame() : 0;
    // Node and frame are both compared, so a different card touched in the same frame still turns.
    if (lastTurned_.get() == node && lastTurnedFrame_ == frame) return;  // the same touch
    lastTurned_ = node;
    lastTurnedFrame_ = frame;
    flip(card->node_animatedSprite.get());
    flip(card->node_animatedSprite2.get());
}

void UI_Screen_User_Interface::_on_CardDeck_area_entered(mx::Node* body) { traceEntered("CardDeck", body); }

void UI_Screen_User_Interface::_on_CardTrash_area_entered(mx::Node* body) { traceEntered("CardTrash", body); }

void UI_Screen_User_Interface::traceEntered(const mx::String& where, mx::Node* body) {
    // The body can be an item's DamageArea child; its parent is then taken, so that the disabled
    // test and the traced name belong to the item.
    if (body && body->get_name() == "DamageArea") body = body->get_parent();
    if (!body || body->get("disabled").to_bool()) return;
    mx::print_line("UI_Screen_User_Interface: " + where + " entered by " + body->get_name());
}

}  // namespace card_game
