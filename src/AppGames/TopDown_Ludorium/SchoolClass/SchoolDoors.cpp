// The school class's doors and boards; see SchoolDoors.h.
#include "src/AppGames/TopDown_Ludorium/SchoolClass/SchoolDoors.h"

#include "engine/physics2d/CollisionObject2D.h"

namespace school_class {

namespace {

// Doors and boards are handled through their child nodes alone. A door keeps no flag of its own:
// the visibility of its "Sprite" is the state, written by door_set_open and read back by
// door_closed, and the collision bits are switched in the same call.
void set_visible(mx::Node* n, bool on) {
    if (n && n->has_property("visible")) n->set("visible", on);
}

mx::Node* blocking_body(mx::Node* door) {
    for (mx::Node* c : door->get_children())
        if (dynamic_cast<mx::StaticBody2D*>(c)) return c;
    return nullptr;
}

void set_bit0(mx::Node* body, const char* prop, bool on) {
    if (!body || !body->has_property(prop)) return;
    const int64_t v = body->get(prop).to_int();
    // Bit 0 alone changes and the other layers survive: a mask of 5 becomes 4 on opening and 5
    // again on closing.
    body->set(prop, on ? (v | 1) : (v & ~int64_t(1)));
}

}  // namespace

bool door_closed(mx::Node* door) {
    mx::Node* closed = door ? door->get_node("Sprite") : nullptr;
    return closed && closed->get("visible").to_bool();
}

void door_set_open(mx::Node* door, bool open) {
    if (!door) return;
    set_visible(door->get_node("Sprite"), !open);
    set_visible(door->get_node("Sprite_Opened"), open);
    mx::Node* body = blocking_body(door);
    set_bit0(body, "collision_layer", !open);
    set_bit0(body, "collision_mask", !open);
}

void board_write(mx::Node* board, const mx::String& text) {
    if (mx::Node* label = board ? board->get_node("Label") : nullptr; label && label->has_property("text"))
        label->set("text", text);
}

}  // namespace school_class
