// The inventory bar: slots copied from the template, the selection cursor, dead items.
#include "scenes/UI/Inventory/InventoryHorizontal.h"

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "scenes/UI/Inventory/InventorySlot.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;

// Registers a bar whose slots are the InventorySlot children of HBoxContainer. add copies a slot
// from the template, a slot click toggles the selection, and remove takes away the slot of an
// item. A single Cursor node is shared by the whole bar: it sits in the selected slot, or hidden
// under the bar itself when nothing is selected. Items and the selection are held by weak
// references, so the bar does not keep them alive.
MX_REGISTER_CLASS(InventoryHorizontal)
void InventoryHorizontal::_bind(mx::ClassBinder<InventoryHorizontal>& b) {
    b.property("disabled", &InventoryHorizontal::disabled);
    b.property("current_selected_slot", &InventoryHorizontal::current_selected_slot);
    b.property("current_selected_obj", &InventoryHorizontal::current_selected_obj);
    b.method("add", &InventoryHorizontal::add);
    b.method("remove", &InventoryHorizontal::remove);
    b.method("removeAll", &InventoryHorizontal::removeAll);
    b.method("spriteIsDead", &InventoryHorizontal::spriteIsDead);
    b.method("_on_Slot_click", &InventoryHorizontal::_on_Slot_click);
    b.signal("_on_click", {"item"});
    b.ready(&InventoryHorizontal::_ready);
}

// Returns a snapshot, so a caller may take slots out of the row while looping over it. Children of
// other types are left out.
std::vector<InventorySlot*> InventoryHorizontal::slots() const {
    std::vector<InventorySlot*> out;
    if (Node* row = get_node("HBoxContainer"))
        for (Node* c : row->get_children())
            if (auto* s = dynamic_cast<InventorySlot*>(c)) out.push_back(s);
    return out;
}

void InventoryHorizontal::_ready() {
    // Slots placed in the scene hold their item as their first child besides the picture.
    for (InventorySlot* slot : slots()) {
        for (Node* c : slot->get_children()) {
            if (c->get_name() == "Image") continue;
            slot->itemObj = c;
            // An item lying in a slot is only on display, so its physics and collision are stopped
            // where it offers those methods.
            if (c->has_method("stop_physic")) c->call("stop_physic");
            if (c->has_method("stop_collision")) c->call("stop_collision");
            break;
        }
        // The scene may already hold this connection; without the check a click could run the
        // handler twice and undo its own selection.
        if (!slot->is_connected("_on_click", this, "_on_Slot_click")) slot->connect("_on_click", this, "_on_Slot_click");
    }
    ui_kit::join_dead_listeners(this);
}

// The item is referenced, not moved into the slot. A null item gives a slot without a picture or
// item.
void InventoryHorizontal::add(Node* item) {
    auto* tmpl = get_node_as<InventorySlot>("SlotTemplate");
    Node* row = get_node("HBoxContainer");
    if (!tmpl || !row) {
        mx::print_line((ui_kit::log_prefix(this) + "InventoryHorizontal:") + "add() no slot template or row");
        return;
    }
    auto* slot = dynamic_cast<InventorySlot*>(tmpl->duplicate());
    if (!slot) return;
    // A copy carries no wiring: it gets the template's two connections again.
    slot->connect("gui_input", slot, "_on_SlotTemplate_gui_input");
    slot->connect("_on_click", this, "_on_Slot_click");
    row->add_child(slot);
    slot->set_visible(true);
    slot->itemObj = item;
    if (item) {
        Variant image = item->has_method("getImage") ? item->call("getImage") : Variant();
        Variant scale = item->get("scale");
        // An item without a 2D scale is drawn at (1, 1).
        slot->setImage(image, scale.get_type() == Variant::VECTOR2 ? scale.to_vector2() : mx::Vector2(1, 1));
    }
}

// Brings the cursor back under the bar. It has to leave a slot before that slot is freed, or it
// would be deleted along with it and no later selection could show it.
void InventoryHorizontal::parkCursor() {
    auto* cursor = dynamic_cast<mx::CanvasItem*>(find_node("Cursor", true, false));
    if (!cursor) return;
    if (cursor->get_parent() != this) {
        if (Node* p = cursor->get_parent()) p->remove_child(cursor);
        add_child(cursor);
    }
    cursor->set_visible(false);
}

// Drops the first slot that holds the item and stops there; an item held twice needs two calls. No
// _on_click is raised, even when the selected slot goes.
void InventoryHorizontal::remove(Node* item) {
    for (InventorySlot* slot : slots()) {
        if (slot->itemObj.get() != item) continue;
        slot->itemObj.reset();
        auto* cursor = slot->get_node("Cursor");
        if (cursor) parkCursor();
        // The selection is cleared only if it was this slot; removing another item leaves it
        // alone.
        if (current_selected_slot.get() == slot) {
            current_selected_slot.reset();
            current_selected_obj.reset();
        }
        slot->get_parent()->remove_child(slot);
        slot->queue_free();
        return;
    }
}

void InventoryHorizontal::removeAll() {
    // Weak references cover slots deleted during the loop. The parent test skips slots already
    // taken out of the row, which still exist until their queued deletion runs.
    std::vector<mx::WeakRef<InventorySlot>> present;
    for (InventorySlot* s : slots()) present.emplace_back(s);
    for (auto& ref : present)
        if (InventorySlot* s = ref.get(); s && s->get_parent()) remove(s->itemObj.get());
}

void InventoryHorizontal::spriteIsDead(Node* actor) {
    mx::print_line(get_name() + ":spriteIsDead:" + (actor ? actor->get_name() : mx::String()));
    // A null actor must not reach remove, where it would match a slot without an item.
    if (actor) remove(actor);
}

void InventoryHorizontal::_on_Slot_click(Node* slotNode) {
    global_var* gv = get_global_var();
    // Clicks are ignored while the bar is disabled, a modal window is up, or the game is paused or
    // over.
    if (disabled || (gv && (gv->uxModalMode || gv->GAME_PAUSE || gv->GAME_END))) return;
    auto* slot = dynamic_cast<InventorySlot*>(slotNode);
    if (!slot) return;
    auto* cursor = dynamic_cast<mx::CanvasItem*>(find_node("Cursor", true, false));
    // The cursor is detached first, since both branches give it a new parent.
    if (cursor && cursor->get_parent()) cursor->get_parent()->remove_child(cursor);
    // A second click on the selected slot clears the selection. Clicking slot A, then B, then B
    // again selects A, selects B, and ends with none.
    if (current_selected_slot.get() == slot) {
        current_selected_slot.reset();
        current_selected_obj.reset();
        if (cursor) {
            add_child(cursor);
            cursor->set_visible(false);
        }
    } else {
        current_selected_slot = slot;
        current_selected_obj = slot->itemObj.get();
        if (cursor) {
            slot->add_child(cursor);
            // The position is relative to the parent, so zero puts the cursor at the slot's top
            // left corner.
            if (auto* c = dynamic_cast<mx::Control*>(cursor)) c->set_position(mx::Vector2());
            cursor->set_visible(true);
        }
    }
    // Raised for selecting and for clearing alike, after the fields are updated; a listener tells
    // the two apart by current_selected_obj.
    emit_signal("_on_click", Variant(slot->itemObj.get()));
}
