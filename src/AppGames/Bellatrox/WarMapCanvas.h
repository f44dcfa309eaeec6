// `WarMapCanvas`: the war map's overlay canvas (its child "Canvas"), the war game's version
// of the map canvas. Over the base drawing it draws, in the tactical view, each wing's march
// line to its target with a ring round its leader, in blue and violet by turns from side to
// side; and, for the units the debug drawing shows, the selected unit's sight and attack
// circles, each unit's path plan, its lines to its target, preferred cell, leader and enemy,
// and its label with two of its sight marks.
#pragma once

#include "src/AppGames/MapCanvas.h"

class Unit;

class WarMapCanvas : public MapCanvas {
    MX_CLASS(WarMapCanvas, MapCanvas)
public:
    void _draw_SpriteInfo(mx::Node* sprite) override;
    void _draw_UnitInfo(mx::Node* unit);

protected:
    void _draw() override;

private:
    void draw_wings();
};
