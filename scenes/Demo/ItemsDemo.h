// The items demo's director: the actors demo's world building, then the walker is sent
// along its row over the items.
#pragma once

#include "scenes/Demo/ActorsDemo.h"

class ItemsDemo : public ActorsDemo {
    MX_CLASS(ItemsDemo, ActorsDemo)
public:
    mx::Vector2 walker_target{352, 416};

    void _on_Scene_Loaded();
};
