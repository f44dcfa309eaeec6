// `InventoryHorizontal`: a horizontal bar of slots showing the items the human player's
// actor carries. A click selects a slot (the cursor moves into it) and raises `_on_click`
// with its item; dead items lose their slots.
#pragma once

#include "engine/ui/Control.h"

class InventorySlot;

class InventoryHorizontal : public mx::Control {
    MX_CLASS(InventoryHorizontal, mx::Control)
public:
    bool disabled = false;
    mx::WeakRef<mx::Node> current_selected_slot;
    mx::WeakRef<mx::Node> current_selected_obj;

    void add(mx::Node* item);
    void remove(mx::Node* item);
    void removeAll();
    void spriteIsDead(mx::Node* actor);
    void _on_Slot_click(mx::Node* slot);

    // The slots in the row, left to right.
    std::vector<InventorySlot*> slots() const;

private:
    void _ready();
    void parkCursor();
};
