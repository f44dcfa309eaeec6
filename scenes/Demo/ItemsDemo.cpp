// The items demo's director; see ItemsDemo.h.
#include "scenes/Demo/ItemsDemo.h"

#include "src/AppGames/Sprite.h"

// When the scene has loaded, the world is built and its walker gets a single move order; without a
// world or a `Sprite` named Walker, no order is given.
MX_REGISTER_CLASS(ItemsDemo)

void ItemsDemo::_bind(mx::ClassBinder<ItemsDemo>& b) {
    b.property("walker_target", &ItemsDemo::walker_target);
    b.method("_on_Scene_Loaded", &ItemsDemo::_on_Scene_Loaded);
}

void ItemsDemo::_on_Scene_Loaded() {
    mx::Node* units = build_world();
    if (auto* w = dynamic_cast<Sprite*>(units ? units->get_node("Walker") : nullptr)) w->setTargetPos(walker_target);
}
