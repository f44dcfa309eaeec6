// The developer self-test scene, the first scene today (run/main_scene of project.cfg):
// runs the self-tests of the date object and the text parser and prints their results.
#pragma once

#include "engine/scene/Node.h"

class motorixPorting : public mx::Node {
    MX_CLASS(motorixPorting, mx::Node)
private:
    void _ready();
};
