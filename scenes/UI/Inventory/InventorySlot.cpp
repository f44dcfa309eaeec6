// An inventory slot: a framed square with the item's picture, reporting left releases.
#include "scenes/UI/Inventory/InventorySlot.h"

#include "engine/canvas/Sprite2D.h"
#include "engine/input/InputEvents.h"
#include "engine/render/Texture.h"

// Registers a slot that turns a left button release into _on_click with itself as the argument, so
// the bar can use one handler for its slots and read itemObj from the sender.
MX_REGISTER_CLASS(InventorySlot)
void InventorySlot::_bind(mx::ClassBinder<InventorySlot>& b) {
    b.property("index", &InventorySlot::index);
    b.property("itemObj", &InventorySlot::itemObj);
    b.method("setImage", &InventorySlot::setImage);
    b.method("_on_SlotTemplate_gui_input", &InventorySlot::_on_SlotTemplate_gui_input);
    b.signal("_on_click", {"slot"});
}

void InventorySlot::setImage(const mx::Variant& image, mx::Vector2 scale) {
    auto* sprite = get_node_as<mx::Sprite2D>("Image");
    if (!sprite) return;
    // A value that is not a texture casts to null, so the former picture is not kept.
    sprite->set_texture(std::dynamic_pointer_cast<mx::Texture>(image.to_shared_object()));
    sprite->set_scale(scale);
}

void InventorySlot::_on_SlotTemplate_gui_input(const mx::InputEventRef& event) {
    auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get());
    // The press is ignored, so one click raises the signal once.
    if (!mb || mb->button_index != mx::BUTTON_LEFT || mb->pressed) return;
    emit_signal("_on_click", mx::Variant(this));
}

void InventorySlot::_draw() {
    mx::Rect2 r(mx::Vector2(), get_size());
    draw_rect(r, mx::Color(0.1, 0.1, 0.14, 0.85));
    // The frame is drawn one pixel inside the edge: a 64x64 slot gets a 62x62 frame starting at
    // (1, 1).
    draw_rect(r.grow(-1), mx::Color(0.55, 0.55, 0.65, 1), false, 2);
}
