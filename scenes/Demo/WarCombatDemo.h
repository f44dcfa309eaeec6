// The war combat demo's director: on a small field two computer armies stand face to face,
// with archers behind each line, a horseman on the Celtic flank and the two kings behind;
// the sides take turns under the demo session, each unit looks around, picks its enemy and
// strikes (wound tints, damage labels, panic and flank markers, corpses). The line at the
// bottom gives the turn, the side, the acting unit and the living units of each side.
#pragma once

#include "engine/scene/Node.h"

class WarCombatDemo : public mx::Node {
    MX_CLASS(WarCombatDemo, mx::Node)
public:
    void _on_Scene_Loaded();

private:
    void _process(double delta);
    int64_t frames_ = -1;  // frames since the battle was placed; the turns start after the sight settles
};
