// The war march demo's director: lays out a field with a forest and a Celtic city, places a
// line of Roman guards (static units whose cells are occupied in turns; left out in real
// time), a legion sent to take the city, a leader sent through the forest and a companion
// following him; each marching unit's home is the end of its march. Then the demo session
// runs the turns (or real time, with `realtime`). The turn line shows the turn, the acting
// unit and the city's owner.
#pragma once

#include "engine/scene/Node.h"

class WarMarchDemo : public mx::Node {
    MX_CLASS(WarMarchDemo, mx::Node)
public:
    bool realtime = false;
    void _on_Scene_Loaded();

private:
    void _process(double delta);
};
