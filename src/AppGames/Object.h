// `Object`: the plain item on the 2D map (a pick-up, a bonus, a trap, a weapon): an area that
// reports the bodies and areas entering it and does not move by physics. Its data and
// operations are the shared item half (ItemCore); scene files name the class "ObjectItem",
// since the engine's base object holds the name "Object". Type text "Object".
#pragma once

#include "engine/physics2d/Area2D.h"
#include "src/AppGames/ItemCore.h"

class Object : public mx::Area2D, public ItemCore {
    MX_CLASS_NAMED(Object, mx::Area2D, "ObjectItem")
public:
    mx::Node2D* item_node() override { return this; }
    const mx::Node2D* item_node() const override { return this; }

    // Contact handlers, wired in the item's scene.
    void _on_ObjectCollectable_body_entered(mx::Node* body);
    void _on_area_entered(mx::Node* area);

protected:
    void _ready();
    void _process(double delta);
};
