// The province war demo's director: three sides on the Vetera 4X province map, Rome played
// here, the Celts and the Germans by the computer. With `autoplay` the Roman army
// Legio2 recruits two footmen and a horseman and marches on the Celtic army; their clash opens
// the battle scene, whose Roman side plays its order script. When the battle comes back the
// director shows what the province map kept of it. `seed` restarts the random numbers.
#pragma once

#include "engine/scene/Node.h"

class ProvinceWarDemo : public mx::Node {
    MX_CLASS(ProvinceWarDemo, mx::Node)
public:
    bool autoplay = true;
    int64_t seed = 7;
    mx::String attacker = "Legio2";
    mx::String target = "Celtae1";
    // Battles that came back, and the last result shown.
    int64_t battlesReturned = 0;
    mx::String resultText = "";

    void _on_Scene_Loaded();
    void _on_Scene_Show();
    // The result of the last battle as the province map holds it.
    mx::String battleResultText() const;

private:
    void _process(double delta);
    // The province map leaves the tree when the battle scene is pushed over it.
    void _exit_tree() { away_ = true; }
    int64_t next_ms_ = 0;
    bool marching_ = false, away_ = false;
};
