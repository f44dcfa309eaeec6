// The physics demo's director: builds the demo scenario's map, then, frame by frame, sends
// each blue walker the spawner brings toward the red archer's side and sets the archer on
// the first living blue actor.
#pragma once

#include <vector>

#include "scenes/Demo/ActorsDemo.h"

class ActorsPhysicsDemo : public ActorsDemo {
    MX_CLASS(ActorsPhysicsDemo, ActorsDemo)
public:
    mx::Vector2 walker_target{736, 224};
    mx::String shooter_name = "Archer";
    mx::String enemy_player = "Blue";

    void _on_Scene_Loaded();

private:
    void _process(double delta);
    std::vector<mx::WeakRef<mx::Node>> sent_;
    bool started_ = false;
};
