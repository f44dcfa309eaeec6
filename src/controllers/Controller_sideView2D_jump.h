// `Controller_sideView2D_jump`: drives a side-view platform fighter: walk left and right,
// jump, two attacks and drop everything; it stays under its actor when that dies.
#pragma once

#include "src/controllers/Controller.h"

class Controller_sideView2D_jump : public Controller {
    MX_CLASS(Controller_sideView2D_jump, Controller)
public:
    void spriteIsDead(mx::Node* sprite);

private:
    void _ready();
    void _process(double delta);
};
