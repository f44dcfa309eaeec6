// The war tactics demo's director: places two sides on a war map, builds the tactical model
// (the wings by k-means, their panels), and turn by turn lets the computer side look around,
// choose its tactic from the wings' strengths and send its wings; then it marches the sent
// units a few cells, closes the turn (wings' centres and bounds) and refreshes the panels.
#pragma once

#include <map>

#include "engine/scene/Node.h"

class Unit;

class WarTacticsDemo : public mx::Node {
    MX_CLASS(WarTacticsDemo, mx::Node)
public:
    void _on_Scene_Loaded();

private:
    void _process(double delta);
    void look_around();
    void march_step();
    void close_turn();
    void show_turn_line();
    enum class Phase { IDLE, LOOK, MARCH };
    Phase phase_ = Phase::IDLE;
    int64_t next_ms_ = 0;
    int steps_ = 0;
    int turn_ = 1;
    // A follower keeps the cell offset it had from its leader when the wing was sent.
    std::map<Unit*, std::pair<int64_t, int64_t>> offsets_;
};
