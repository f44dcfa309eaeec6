// The developer self-test scene: runs the self-tests of the date object and the text
// parser and prints their results.
#pragma once

#include "engine/scene/Node.h"

class motorixPorting : public mx::Node {
    MX_CLASS(motorixPorting, mx::Node)
private:
    void _ready();
};
