// `Behavior_CpuCar`: the behaviour node of a computer car in the car race. It takes its parent
// as its actor when ready; the car laps its named navigation path by its own path following,
// so the behaviour adds nothing of its own.
#pragma once

#include "engine/scene/Node.h"

class Behavior_CpuCar : public mx::Node {
    MX_CLASS(Behavior_CpuCar, mx::Node)
public:
    mx::WeakRef<mx::Node> actor;

private:
    void _ready();
};
