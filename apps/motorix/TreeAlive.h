// The default first scene until a title's main menu exists: shows that the tree runs.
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
