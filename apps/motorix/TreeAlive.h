// A scene script that only shows the tree runs (scenes/TreeAlive). The first scene today is
// the self-test scenes/motorixPorting, run/main_scene of project.cfg.
#pragma once

#include "engine/scene/Node.h"

class TreeAlive : public mx::Node {
    MX_CLASS(TreeAlive, mx::Node)
public:
    int frames = 0;

private:
    void _ready();
    void _process(double delta);
    void _exit_tree();
};
