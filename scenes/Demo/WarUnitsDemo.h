// The war units demo's director: places the first battle's cells, buildings and two sides'
// units on the war map through the type table, starts the demo session's turns, and shows
// which unit holds the action booking (a cursor on its cell and the turn line). The units
// have no move points: they hold their ground under their standing orders.
#pragma once

#include "engine/scene/Node.h"

class WarUnitsDemo : public mx::Node {
    MX_CLASS(WarUnitsDemo, mx::Node)
public:
    void _on_Scene_Loaded();

private:
    void _process(double delta);
};
