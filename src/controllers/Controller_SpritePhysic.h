// `Controller_SpritePhysic`: drives a rigid-body actor: left and right push sideways or, with
// steering on, turn it; fight pushes it forward with its emitter on, fight2 back.
#pragma once

#include "src/controllers/Controller.h"

class Controller_SpritePhysic : public Controller {
    MX_CLASS(Controller_SpritePhysic, Controller)
public:
    bool control_left_right_steering = false;

    void _on_Inventory__on_click(mx::Node* obj);
    void _on_SpritePlayer1__on_UseObject(mx::Node* obj);
    void _on_SpritePlayer2__on_UseObject(mx::Node* obj);
    void _on_SpritePlayer1__on_ChangeLoc(const mx::Variant& pos_last, const mx::Variant& newPos);
    void _on_SpritePlayer2__on_ChangeLoc(const mx::Variant& pos_last, const mx::Variant& newPos);

private:
    void _process(double delta);
};
