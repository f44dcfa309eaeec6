// `Controller_grid4D`: drives a top-down actor in four directions through the command codes;
// the on-screen stick, when deflected, moves it at the stick's intensity instead, and the
// key F drops everything it carries.
#pragma once

#include "src/controllers/Controller.h"

class Controller_grid4D : public Controller {
    MX_CLASS(Controller_grid4D, Controller)
public:
    void _on_Inventory__on_click(mx::Node* obj);
    void _on_UseObject(mx::Node* obj);
    void _on_DropObject(mx::Node* obj);
    void _on_ChangeLoc(const mx::Variant& pos_last, const mx::Variant& newPos);

private:
    void _process(double delta);
};
