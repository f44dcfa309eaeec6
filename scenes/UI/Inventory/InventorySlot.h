// `InventorySlot`: one slot of the inventory bar, holding one item and showing its picture.
#pragma once

#include "engine/ui/Control.h"

class InventorySlot : public mx::Control {
    MX_CLASS(InventorySlot, mx::Control)
public:
    int index = 0;
    mx::WeakRef<mx::Node> itemObj;

    // The slot's "Image" shows the picture at the 2D scale.
    void setImage(const mx::Variant& image, mx::Vector2 scale);
    void _on_SlotTemplate_gui_input(const mx::InputEventRef& event);

protected:
    void _draw() override;
};
